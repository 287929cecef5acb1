#pragma once
// The six-word pointer record of events 23 to 25: sent by the host's touch overlay, passed by
// address and valid only during the event call.
#include <cstdint>

struct CletPointerEvent {
  int32_t x;
  int32_t y;
  int32_t type;      // the event type again
  int32_t key;       // the key code the touch stands for
  int32_t argument;  // an item index or an option row, else 0
  int32_t value;     // an option's value, else 0
};
