#pragma once
// A cloud shadow drifting over an outdoor map: its place in map pixels and its picture (0 to 2)
// of the "Cloud" sprite set.
#include <cstdint>

struct tagCLOUDINFO {
  int16_t x;
  int16_t y;
  uint32_t picture;
};
