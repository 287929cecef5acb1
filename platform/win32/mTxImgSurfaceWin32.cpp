/*
 * Keeps a surface's pixels in a DIB section, memory that both GDI and plain pointer writes can
 * reach. MakePixels sets bitmap_ and pixels_ together and FreePixels clears them together, so
 * neither outlives the other.
 */
#include "mTxImgSurfaceWin32.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace {

// The header with room for the three bit-field masks.
struct BitmapInfoWithMasks {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

}  // namespace

mTxImgSurfaceWin32* mTxImgSurfaceWin32::Make() { return new (std::nothrow) mTxImgSurfaceWin32(); }

// The base destructor would free the bits as a heap block: they go with the section here.
mTxImgSurfaceWin32::~mTxImgSurfaceWin32() { mTxImgSurfaceWin32::FreePixels(); }

bool mTxImgSurfaceWin32::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxImgSurfaceWin32") || mTxImgSurface::IsKindOf(name);
}

// Rounds the bits up to whole 32-bit words: 5 pixels of 16 bits are 80 bits, 111 / 32 = 3 words,
// 12 bytes. The 64-bit product cannot overflow.
int32_t mTxImgSurfaceWin32::LineBytes(int32_t width, int32_t bits) const {
  return static_cast<int32_t>((static_cast<int64_t>(width) * bits + 31) / 32 * 4);
}

bool mTxImgSurfaceWin32::MakePixels() {
  if (size_ <= 0) return false;
  BitmapInfoWithMasks info{};
  info.header.biSize = info_.size;
  info.header.biWidth = info_.width;
  info.header.biHeight = info_.height;
  info.header.biPlanes = info_.planes;
  info.header.biBitCount = info_.bitCount;
  info.header.biCompression = info_.compression;
  // GDI reads the masks right behind the header when the compression is BI_BITFIELDS.
  for (int i = 0; i < 3; ++i) info.masks[i] = info_.masks[i];
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) return false;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  DeleteDC(memory);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return false;
  }
  // Relies on size_ being no larger than the section.
  std::memset(bits, 0, static_cast<size_t>(size_));
  bitmap_ = reinterpret_cast<uintptr_t>(section);
  pixels_ = bits;
  return true;
}

void mTxImgSurfaceWin32::FreePixels() {
  // Fails while a device context still holds the bitmap, so a display must let go first.
  if (bitmap_) DeleteObject(reinterpret_cast<HBITMAP>(bitmap_));
  bitmap_ = 0;
  pixels_ = nullptr;
}
