#pragma once
// A 16-bit rectangle: frame bounds, collision boxes and clip rectangles.
#include <cstdint>

struct TxRect16 {
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
};
