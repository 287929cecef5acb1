/*
 * Builds and splits words byte by byte, so the result depends neither on the machine's byte order
 * nor on the pointer's alignment.
 */
#pragma once
// Little-endian words of the map file and its records.
#include <cstdint>

inline uint16_t DvReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t DvReadLe32(const uint8_t* p) {
  // Widened first: 0x80 shifted by 24 overflows a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void DvWriteLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void DvWriteLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
