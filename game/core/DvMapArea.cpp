/*
 * Read and Write mirror each other's ten byte offsets; change one only together with the other.
 */
#include "DvMapArea.h"

DvMapArea DvMapArea::Read(const uint8_t* b) {
  DvMapArea a;
  a.x = b[0];
  a.y = b[1];
  a.w = b[2];
  a.h = b[3];
  // Bytes FF FF combine to 65535, which the cast turns into -1.
  a.target = static_cast<int16_t>(b[4] | (b[5] << 8));
  a.facing = b[6];
  a.closed = b[7];
  a.arrivalX = b[8];
  a.arrivalY = b[9];
  return a;
}

void DvMapArea::Write(uint8_t* b) const {
  b[0] = x;
  b[1] = y;
  b[2] = w;
  b[3] = h;
  b[4] = static_cast<uint8_t>(target & 0xFF);
  b[5] = static_cast<uint8_t>((target >> 8) & 0xFF);
  b[6] = facing;
  b[7] = closed;
  b[8] = arrivalX;
  b[9] = arrivalY;
}
