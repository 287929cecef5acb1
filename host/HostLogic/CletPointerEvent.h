#pragma once
// The six-word pointer record of events 23 to 25: sent by the touch overlay, passed by address and
// valid only during the event call. The game library keeps its own copy of this definition; the
// two must stay word for word the same.
#include <cstddef>
#include <cstdint>

struct CletPointerEvent {
  int32_t x;
  int32_t y;
  int32_t type;      // the event type again
  int32_t key;       // the key code the touch stands for
  int32_t argument;  // an item index or an option row, else 0
  int32_t value;     // an option's value, else 0
};

static_assert(sizeof(CletPointerEvent) == 24, "six 32-bit words");
static_assert(offsetof(CletPointerEvent, key) == 12 && offsetof(CletPointerEvent, value) == 20,
              "the game reads words 3 to 5 by position");
