#pragma once
// A view of a frame window: it knows the display and the frame and keeps a collection of
// windows.
#include "mTxWnd.h"

class mTxCollection;
class mTxDisplay;
class mTxFrameWnd;

class mTxView : public mTxWnd {
 public:
  static mTxView* Make();

  const char* GetClassName() const override { return "mTxView"; }
  bool IsKindOf(const char* name) const override;

  virtual mTxDisplay* GetDisplay() const { return display_; }
  virtual void SetDisplay(mTxDisplay* display);
  virtual mTxFrameWnd* GetFrame() const { return frame_; }
  virtual void SetFrame(mTxFrameWnd* frame);
  virtual bool OnAttached() { return true; }
  virtual bool OnDetached() { return true; }
  virtual void Update() {}
  // Lets go of the display, the frame and the windows, then the window's own references.
  bool Term() override;

  mTxCollection* Windows() const { return windows_; }

 protected:
  mTxView() = default;
  ~mTxView() override;

 private:
  mTxDisplay* display_ = nullptr;
  mTxFrameWnd* frame_ = nullptr;
  mTxCollection* windows_ = nullptr;
};
