#pragma once
// Bounded little-endian reading of a ".gui" file: a read past the end gives 0 and clears ok.
#include <cstddef>
#include <cstdint>

struct KsGuiReader {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;

  KsGuiReader(const uint8_t* bytes, const uint8_t* stop) : p(bytes), end(stop) {}
  // The next n bytes, or null (ok cleared) when fewer are left.
  const uint8_t* Take(size_t n);
  uint8_t U8();
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
};
