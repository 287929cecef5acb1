/*
 * Keeps RGB565 pixels and an optional mask plane in separate heap blocks. Create works in a fixed
 * order: drop the old memory, compute the geometry, fill the header if there is one, then allocate
 * from the computed size. Pixel access checks the format first, then the coordinates, and reaches
 * pixels through the line pitch but mask bytes through the plain width.
 */
#include "mTxSurface.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Drops the low bits of each channel, so a round trip loses them: 255, 255, 255 packs to 0xFFFF
// and unpacks to 248, 252, 248.
uint16_t Pack565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void Unpack565(uint16_t p, uint8_t* r, uint8_t* g, uint8_t* b) {
  *r = static_cast<uint8_t>((p >> 11) << 3);
  *g = static_cast<uint8_t>(((p >> 5) & 63) << 2);
  *b = static_cast<uint8_t>((p & 31) << 3);
}

}  // namespace

mTxSurface* mTxSurface::Make() { return new (std::nothrow) mTxSurface(); }

// During destruction the virtual call resolves to this class's FreePixels, so a subclass that gets
// its memory elsewhere must free it in its own destructor.
mTxSurface::~mTxSurface() {
  FreePixels();
  FreeMask();
}

bool mTxSurface::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxSurface") || mTxObject::IsKindOf(name);
}

int32_t mTxSurface::BitsOfFormat(int32_t format) {
  static constexpr int32_t kBits[] = {1, 4, 8, 16, 16, 16, 16, 24, 32, 32, 32, 48, 64, 64};
  if (format < 0 || format >= static_cast<int32_t>(sizeof kBits / sizeof kBits[0])) return 0;
  return kBits[format];
}

int32_t mTxSurface::LineBytes(int32_t width, int32_t bits) const {
  // Lines of an odd width are padded to an even one unless the caller asked to keep it.
  const int64_t pixels = keepWidth_ ? width : (width + 1) & ~1;
  // At 16 bits a width of 5 gives 6 * 16 / 8 = 12 bytes, or 10 with keep-width on.
  return static_cast<int32_t>(pixels * bits / 8);
}

bool mTxSurface::CreateGeometry(int32_t width, int32_t height, int32_t format) {
  if (width <= 0 || height <= 0) return BadArgument();
  const int32_t bits = BitsOfFormat(format);
  // The line and size words are 32-bit: refuse a surface they cannot describe.
  const int64_t line = ((static_cast<int64_t>(width) + 1) * bits + 31) / 8;
  // The estimate is never below the real line: for width 5 at 16 bits it is 15 bytes against 12.
  if (line * height > std::numeric_limits<int32_t>::max()) return BadArgument();
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bits;
  bytesPerLine_ = LineBytes(width, bits);
  size_ = bytesPerLine_ * height;
  pixelFormat_ = format;
  // The geometry is already stored at this point, so a false answer does not mean the fields are
  // unchanged.
  if (format != kMtxFormatRgb565) {
    SetLastError(kMtxErrPixelFormat);
    return false;
  }
  return true;
}

bool mTxSurface::Create(const mTxSize* size, int32_t format) {
  if (!size) return BadArgument();
  return Create(size->cx, size->cy, format);
}

bool mTxSurface::Create(int32_t width, int32_t height, int32_t format) {
  // Tested before anything is freed, so a refused format leaves the old pixels and mask in place;
  // a refused size does not.
  if (format != kMtxFormatRgb565) {
    SetLastError(kMtxErrPixelFormat);
    return false;
  }
  // A second creation replaces the pixels; the mask plane no longer fits them.
  FreePixels();
  FreeMask();
  if (!CreateGeometry(width, height, format)) return false;
  if (mTxBitmapInfo* info = Header()) FillBitmapInfo(info);
  // The result is dropped because CheckPixels looks at the pointer itself and sets the error.
  MakePixels();
  return CheckPixels();
}

bool mTxSurface::FillBitmapInfo(mTxBitmapInfo* info) { return info ? true : BadArgument(); }

bool mTxSurface::MakePixels() {
  if (size_ <= 0) return false;
  pixels_ = std::calloc(static_cast<size_t>(size_), 1);
  return pixels_ != nullptr;
}

bool mTxSurface::CheckPixels() { return pixels_ ? true : BadArgument(); }

void mTxSurface::FreePixels() {
  std::free(pixels_);
  pixels_ = nullptr;
}

// Removes the padding pixel of odd widths: at width 5 and 16 bits the rows move from 12 to 10
// bytes apart. Row pointers taken earlier no longer fit afterwards.
bool mTxSurface::CompactRows() {
  if (keepWidth_ || !pixels_) return false;
  const int32_t packed = width_ * bitsPerPixel_ / 8;
  if (packed == bytesPerLine_) return true;
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(packed) * height_));
  // Nothing has been changed yet, so a failed allocation leaves the surface as it was.
  if (!buffer) return false;
  for (int32_t y = 0; y < height_; ++y) {
    std::memcpy(buffer + static_cast<size_t>(y) * packed, static_cast<uint8_t*>(pixels_) + static_cast<size_t>(y) * bytesPerLine_,
                static_cast<size_t>(packed));
  }
  std::memcpy(pixels_, buffer, static_cast<size_t>(packed) * height_);
  std::free(buffer);
  bytesPerLine_ = packed;
  return true;
}

// Needs the geometry from Create. The new plane starts at 0, fully transparent, and replaces an
// earlier one.
bool mTxSurface::AllocMask() {
  if (size_ <= 0) return BadArgument();
  FreeMask();
  const int32_t bytes = width_ * height_;
  mask_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  if (!mask_) return false;
  maskSize_ = bytes;
  return true;
}

void mTxSurface::FreeMask() {
  std::free(mask_);
  mask_ = nullptr;
  maskSize_ = 0;
}

bool mTxSurface::SetPixel(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  if (pixelFormat_ != kMtxFormatRgb565) return true;
  if (!Contains(x, y) || !pixels_) return false;
  Row(y)[x] = Pack565(r, g, b);
  return true;
}

bool mTxSurface::SetMask(int32_t x, int32_t y, uint8_t value) {
  if (pixelFormat_ != kMtxFormatRgb565) return true;
  if (!Contains(x, y)) return false;
  // Without a mask plane the value is dropped and the answer is still true.
  if (mask_) mask_[static_cast<size_t>(y) * width_ + x] = value;
  return true;
}

bool mTxSurface::GetPixel(int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b) const {
  if (pixelFormat_ != kMtxFormatRgb565) return true;
  if (!Contains(x, y) || !pixels_ || !r || !g || !b) return false;
  Unpack565(Row(y)[x], r, g, b);
  return true;
}

// A surface without a mask plane reports mask 0, the same value as a transparent pixel.
bool mTxSurface::GetPixelMask(int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* mask) const {
  if (pixelFormat_ != kMtxFormatRgb565) return true;
  if (!mask || !GetPixel(x, y, r, g, b)) return false;
  *mask = mask_ ? mask_[static_cast<size_t>(y) * width_ + x] : 0;
  return true;
}

// Only null is checked; the caller must pass an address inside the pixel memory.
bool mTxSurface::SetPixelAt(uint16_t* address, uint8_t r, uint8_t g, uint8_t b) const {
  if (pixelFormat_ != kMtxFormatRgb565) return true;
  if (!address) return false;
  *address = Pack565(r, g, b);
  return true;
}

bool mTxSurface::GetPixelAt(const uint16_t* address, uint8_t* r, uint8_t* g, uint8_t* b) const {
  if (pixelFormat_ != kMtxFormatRgb565) return true;
  if (!address || !r || !g || !b) return false;
  Unpack565(*address, r, g, b);
  return true;
}
