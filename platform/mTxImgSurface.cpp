/*
 * Describes the surface's geometry in a bitmap header; Create refills it through Header() before
 * the pixels are made.
 */
#include "mTxImgSurface.h"

#include <new>

mTxImgSurface* mTxImgSurface::Make() { return new (std::nothrow) mTxImgSurface(); }

bool mTxImgSurface::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxImgSurface") || mTxSurface::IsKindOf(name);
}

bool mTxImgSurface::FillBitmapInfo(mTxBitmapInfo* info) {
  if (!info) return BadArgument();
  *info = mTxBitmapInfo{};
  info->size = 40;
  info->width = width_;
  // Negative height marks top-down rows, matching Row(0) at the start of the pixel memory.
  info->height = -height_;
  info->planes = 1;
  info->bitCount = static_cast<uint16_t>(bitsPerPixel_);
  if (pixelFormat_ == kMtxFormatRgb555) {
    // Compression 3 puts the masks in force, here five bits per colour.
    info->compression = 3;
    info->masks[0] = 0x7C00;
    info->masks[1] = 0x03E0;
    info->masks[2] = 0x001F;
  } else if (pixelFormat_ >= 0 && pixelFormat_ <= 6) {
    info->compression = 3;
    info->masks[0] = 0xF800;
    info->masks[1] = 0x07E0;
    info->masks[2] = 0x001F;
  }
  return true;
}
