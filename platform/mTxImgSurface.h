#pragma once
// A surface with a Windows bitmap header, so its pixels can back a device-independent bitmap.
// Nothing of this system is decoded from encoded image data: the loaders answer false.
#include "mTxSurface.h"

class mTxImgSurface : public mTxSurface {
 public:
  static mTxImgSurface* Make();

  const char* GetClassName() const override { return "mTxImgSurface"; }
  bool IsKindOf(const char* name) const override;
  // Header size 40, top-down rows, one plane; bit-field masks for the 16-bit formats.
  bool FillBitmapInfo(mTxBitmapInfo* info) override;

  virtual bool StartDecoder() { return false; }
  virtual void ShutDownDecoder() {}
  virtual bool LoadBitmapFile(const char16_t*) { return false; }
  virtual bool LoadImageFile(const char16_t*) { return false; }
  virtual bool DecodeFromMemory(const void*, int32_t) { return false; }

  const mTxBitmapInfo& BitmapInfo() const { return info_; }

 protected:
  mTxImgSurface() = default;
  mTxBitmapInfo* Header() override { return &info_; }

  mTxBitmapInfo info_{};
};
