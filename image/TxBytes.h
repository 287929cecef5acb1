#pragma once
// Little-endian fields of the data files (sprite sets, maps), at bytes already known to be in
// bounds.
#include <cstdint>

inline uint16_t TxLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline int16_t TxLe16s(const uint8_t* p) { return static_cast<int16_t>(TxLe16(p)); }

inline uint32_t TxLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline void TxPutLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

inline void TxPutLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
