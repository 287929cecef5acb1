#pragma once
// Base of every bitmap: a platform image (none for run-length images) and its size.
#include <cstdint>

class CTcxBitmap {
 public:
  // Width and height read this until set.
  static constexpr uint16_t kUnset = 0xFFFF;

  CTcxBitmap() = default;
  virtual ~CTcxBitmap() = default;
  CTcxBitmap(const CTcxBitmap&) = delete;
  CTcxBitmap& operator=(const CTcxBitmap&) = delete;

  uintptr_t platformImage = 0;
  uint16_t width = kUnset;
  uint16_t height = kUnset;
  uint8_t flags = 0;
};
