#pragma once
// A rectangle of pixels with its geometry and an optional mask plane (one byte a pixel,
// 0 transparent ... 255 opaque). The base keeps its pixels in a zero-filled heap block.
#include "mTxObject.h"
#include "mTxTypes.h"

#include <cstdint>

// The Windows bitmap header with the three bit-field masks, field for field.
struct mTxBitmapInfo {
  uint32_t size;
  int32_t width;
  int32_t height;  // negative: rows run top-down
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;  // 0 plain, 3 bit fields
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
  uint32_t masks[3];  // red, green, blue
};

class mTxSurface : public mTxObject {
 public:
  static mTxSurface* Make();
  // Bits per pixel of a pixel format number, 0 for an unknown one.
  static int32_t BitsOfFormat(int32_t format);

  const char* GetClassName() const override { return "mTxSurface"; }
  bool IsKindOf(const char* name) const override;

  virtual int32_t GetSize() const { return size_; }
  virtual void SetSize(int32_t bytes) { size_ = bytes; }
  virtual int32_t GetPixelFormat() const { return pixelFormat_; }
  virtual bool GetKeepWidth() const { return keepWidth_ != 0; }
  virtual void SetKeepWidth(bool keep) { keepWidth_ = keep ? 1 : 0; }
  virtual void KeepWidthOn() { SetKeepWidth(true); }
  virtual void KeepWidthOff() { SetKeepWidth(false); }
  virtual bool Create(const mTxSize* size, int32_t format);
  // Geometry, bitmap header and pixel memory; only format 5 (else 30002).
  virtual bool Create(int32_t width, int32_t height, int32_t format);
  virtual bool Create(int32_t width, int32_t height) { return Create(width, height, pixelFormat_); }
  virtual bool LoadFromData(const void*, int32_t) { return false; }
  virtual bool CreateFromBitmap(uintptr_t) { return false; }
  virtual void Reserved() {}
  virtual bool IsReady() const { return true; }
  // The base only checks that a header is given.
  virtual bool FillBitmapInfo(mTxBitmapInfo* info);
  virtual bool MakePixels();
  // 10001 when the pixel memory is missing.
  virtual bool CheckPixels();

  // The geometry step: width, height, bits, bytes per line and size for the format; false and
  // 30002 for any format but 5, 10001 for sizes that are not positive or too large.
  bool CreateGeometry(int32_t width, int32_t height, int32_t format);
  // Packs the rows to width x bytes-per-pixel apart (heap surfaces only, keep-width off).
  virtual bool CompactRows();

  bool AllocMask();
  void FreeMask();

  // Pixel operations on RGB565 surfaces; other formats are left alone and answer true.
  bool SetPixel(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b);
  bool SetMask(int32_t x, int32_t y, uint8_t value);
  bool GetPixel(int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b) const;
  bool GetPixelMask(int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* mask) const;
  bool SetPixelAt(uint16_t* address, uint8_t r, uint8_t g, uint8_t b) const;
  bool GetPixelAt(const uint16_t* address, uint8_t* r, uint8_t* g, uint8_t* b) const;
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BytesPerLine() const { return bytesPerLine_; }
  int32_t BitsPerPixel() const { return bitsPerPixel_; }
  int32_t MaskSize() const { return maskSize_; }
  uintptr_t Bitmap() const { return bitmap_; }
  uint8_t* Mask() const { return mask_; }
  void* Pixels() const { return pixels_; }
  uint16_t* Row(int32_t y) const {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(pixels_) + static_cast<intptr_t>(y) * bytesPerLine_);
  }

 protected:
  mTxSurface() = default;
  ~mTxSurface() override;
  // Bytes per line for the geometry step; heap surfaces honour the keep-width flag.
  virtual int32_t LineBytes(int32_t width, int32_t bits) const;
  // The surface's own bitmap header, which Create fills; the base has none.
  virtual mTxBitmapInfo* Header() { return nullptr; }
  // Frees the pixel memory as it was made.
  virtual void FreePixels();

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bytesPerLine_ = 0;
  int32_t bitsPerPixel_ = 0;
  int32_t maskSize_ = 0;
  uintptr_t bitmap_ = 0;
  uint8_t* mask_ = nullptr;
  void* pixels_ = nullptr;
  int32_t size_ = 0;
  int32_t pixelFormat_ = kMtxFormatRgb565;
  uint8_t keepWidth_ = 0;
};
