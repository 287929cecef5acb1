#pragma once
// A surface whose pixels are a GDI DIB section, so the display can select it into device
// contexts. Its lines are as long as the system makes them (a multiple of four bytes), so the
// keep-width flag and row compaction do not apply to it.
#include "mTxImgSurface.h"

class mTxImgSurfaceWin32 : public mTxImgSurface {
 public:
  static mTxImgSurfaceWin32* Make();

  const char* GetClassName() const override { return "mTxImgSurfaceWin32"; }
  bool IsKindOf(const char* name) const override;
  // Makes the DIB section from the bitmap header; the bitmap field holds its handle.
  bool MakePixels() override;
  // The system owns the line length: refused, nothing changes.
  bool CompactRows() override { return false; }

 protected:
  mTxImgSurfaceWin32() = default;
  ~mTxImgSurfaceWin32() override;
  int32_t LineBytes(int32_t width, int32_t bits) const override;
  // Deletes the DIB section, which takes its bits along.
  void FreePixels() override;
};
