#pragma once
// Small value records shared by the mTx graphics objects.
#include <cstdint>

struct mTxPoint {
  int32_t x;
  int32_t y;
};

struct mTxSize {
  int32_t cx;
  int32_t cy;
};

// A colour as the renderer keeps it: one byte per channel.
struct mTxRGBA {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;
  bool operator==(const mTxRGBA&) const = default;
};

// Last-error words of the mTx objects.
constexpr int32_t kMtxErrBadArgument = 10001;
constexpr int32_t kMtxErrPixelFormat = 30002;

// Pixel format numbers follow the order of the GDI+ formats; 5 is RGB565, the only one created.
constexpr int32_t kMtxFormatRgb555 = 4;
constexpr int32_t kMtxFormatRgb565 = 5;
