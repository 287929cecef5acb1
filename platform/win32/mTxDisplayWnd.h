#pragma once
// The GDI display: Present copies the back surface into the front surface's memory device
// context, sends the host window 0x1114 with that context so the host can draw its overlay into
// the frame, and copies the front surface to the window, 1:1 or stretched with halftone.
#include "mTxDisplay.h"

#include <cstdint>

class mTxDisplayWnd : public mTxDisplay {
 public:
  static mTxDisplayWnd* Make();

  const char* GetClassName() const override { return "mTxDisplayWnd"; }
  bool IsKindOf(const char* name) const override;
  // Detaches first; with a window and a front surface it takes the window's device context and
  // makes memory contexts holding the front and the back bitmap.
  bool Attach(uintptr_t window, mTxImgSurface* front, mTxImgSurface* back) override;
  bool Detach() override;
  // Remakes the contexts for the new window; false for the same window or without a front surface.
  bool Reattach(uintptr_t window) override;
  // False without window, front context, window context or back surface.
  bool Present() override;

  // The front surface's memory device context (an HDC); 0 when detached.
  uintptr_t FrontContext() const { return frontDC_; }

 protected:
  mTxDisplayWnd() { presentMode_ = 1; }
  ~mTxDisplayWnd() override;

 private:
  void MakeContexts(bool selectBack);
  void ReleaseContexts(uintptr_t window);

  uintptr_t windowDC_ = 0;
  uintptr_t frontDC_ = 0;
  uintptr_t frontPrevious_ = 0;
  uintptr_t backDC_ = 0;
  uintptr_t backPrevious_ = 0;
};
