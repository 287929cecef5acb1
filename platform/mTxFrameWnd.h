#pragma once
// A frame window: a window that owns a display, a graphics object and its views.
#include "mTxWnd.h"

class mTxCollection;
class mTxDisplay;
class mTxView;

class mTxFrameWnd : public mTxWnd {
 public:
  static mTxFrameWnd* Make();

  const char* GetClassName() const override { return "mTxFrameWnd"; }
  bool IsKindOf(const char* name) const override;

  virtual mTxCollection* GetViews() const { return views_; }
  virtual void SetViews(mTxCollection* views);
  virtual mTxDisplay* GetDisplay() const { return display_; }
  virtual void SetDisplay(mTxDisplay* display);
  virtual mTxGraphics* GetGraphics() const { return graphics_; }
  virtual void SetGraphics(mTxGraphics* graphics);
  // Stores what is given; a view gets the display and the frame as its owner and becomes the
  // one view. False without a views collection (Init makes it).
  virtual bool Attach(mTxDisplay* display, mTxGraphics* graphics, mTxView* view);
  // Lets go of the display and the graphics object, then runs Term.
  virtual bool Detach();
  bool Init() override;
  bool Term() override;

 protected:
  mTxFrameWnd() = default;
  ~mTxFrameWnd() override;

 private:
  mTxCollection* views_ = nullptr;
  mTxDisplay* display_ = nullptr;
  mTxGraphics* graphics_ = nullptr;
};
