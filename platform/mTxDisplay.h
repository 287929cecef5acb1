#pragma once
// The display: the front and back surfaces and the window the frame is presented to. The base
// draws nothing; the system's display kinds do the copying.
#include "mTxObject.h"

#include <cstdint>

class mTxImgSurface;

class mTxDisplay : public mTxObject {
 public:
  static mTxDisplay* Make();

  const char* GetClassName() const override { return "mTxDisplay"; }
  bool IsKindOf(const char* name) const override;

  virtual mTxImgSurface* GetFrontSurface() const { return front_; }
  virtual void SetFrontSurface(mTxImgSurface* surface);
  virtual mTxImgSurface* GetBackSurface() const { return back_; }
  virtual void SetBackSurface(mTxImgSurface* surface);
  // Kept for whoever sets it; the display does not read it.
  virtual int32_t GetValue() const { return value_; }
  virtual void SetValue(int32_t value) { value_ = value; }
  // 0 copies 1:1, 1 stretches to the window's client area.
  virtual int32_t GetPresentMode() const { return presentMode_; }
  virtual void SetPresentMode(int32_t mode) { presentMode_ = mode; }
  // All three are needed (else 10001 and false).
  virtual bool Attach(uintptr_t window, mTxImgSurface* front, mTxImgSurface* back);
  // Lets go of both surfaces and forgets the window; true.
  virtual bool Detach();
  // False when it is the window already in use.
  virtual bool Reattach(uintptr_t window);
  virtual bool Present() { return false; }

  uintptr_t Window() const { return window_; }

 protected:
  mTxDisplay() = default;
  ~mTxDisplay() override;

  int32_t presentMode_ = 0;

 private:
  mTxImgSurface* front_ = nullptr;
  mTxImgSurface* back_ = nullptr;
  uintptr_t window_ = 0;
  int32_t value_ = 0;
};
