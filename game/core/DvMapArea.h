#pragma once
// A portal area of a map file (10 bytes): the tiles x..x+w, y..y+h (both ends included) lead to
// the target map (0: back to the previous one).
#include <cstdint>

struct DvMapArea {
  static constexpr int32_t kBytes = 10;

  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t w = 0;
  uint8_t h = 0;
  int16_t target = 0;
  uint8_t facing = 0;   // on arrival: 0 up, 1 right, 2 down, 3 left
  uint8_t closed = 0;   // set at run time: 1 closed, 0 open
  uint8_t arrivalX = 0;
  uint8_t arrivalY = 0;

  static DvMapArea Read(const uint8_t* bytes);
  void Write(uint8_t* bytes) const;
  bool Contains(int32_t tx, int32_t ty) const { return tx >= x && tx <= x + w && ty >= y && ty <= y + h; }
};
