#pragma once
// Event codes that host calls and the framework's own posts are turned into.
#include <cstdint>

enum KsEventType : int32_t {
  KS_EVT_KEY_PRESS = 2,
  KS_EVT_KEY_RELEASE = 3,
  KS_EVT_POINTER_PRESS = 23,
  KS_EVT_POINTER_RELEASE = 24,
  KS_EVT_POINTER_3 = 25,
  KS_EVT_APP_START = 0xA000,
  KS_EVT_APP_DESTROY = 0xA001,
  KS_EVT_APP_PAUSE = 0xA002,
  KS_EVT_APP_RESUME = 0xA003,
  KS_EVT_KEY_PRESS_AFTER = 0xA100,
  KS_EVT_PAINT = 0xA600,
  KS_EVT_DEFERRED_CALL = 0xA801,
};
