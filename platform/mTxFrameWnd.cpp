/*
 * Ties a display, a graphics object and a collection of views to a window. Attach needs the
 * collection that Init makes, while Detach drops the display and graphics and then runs Term,
 * which empties and drops the collection.
 */
#include "mTxFrameWnd.h"

#include "mTxCollectionView.h"
#include "mTxDisplay.h"
#include "mTxGraphics.h"
#include "mTxView.h"

#include <new>

mTxFrameWnd* mTxFrameWnd::Make() { return new (std::nothrow) mTxFrameWnd(); }

mTxFrameWnd::~mTxFrameWnd() {
  mTxClear(display_);
  mTxClear(graphics_);
  mTxFrameWnd::Term();
}

bool mTxFrameWnd::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxFrameWnd") || mTxWnd::IsKindOf(name);
}

void mTxFrameWnd::SetViews(mTxCollection* views) { mTxAssign(views_, views, this); }
void mTxFrameWnd::SetDisplay(mTxDisplay* display) { mTxAssign(display_, display, this); }
void mTxFrameWnd::SetGraphics(mTxGraphics* graphics) { mTxAssign(graphics_, graphics, this); }

bool mTxFrameWnd::Init() {
  if (!mTxWnd::Init()) return false;
  mTxCollection* views = mTxCollectionView::Make();
  if (!views) return false;
  SetViews(views);
  // The frame holds its own reference by now, so the one from Make is given back.
  views->Release();
  return true;
}

bool mTxFrameWnd::Term() {
  // Emptied explicitly, so the views leave even if someone else still holds the collection.
  if (views_) views_->RemoveAll();
  mTxClear(views_);
  return mTxWnd::Term();
}

bool mTxFrameWnd::Attach(mTxDisplay* display, mTxGraphics* graphics, mTxView* view) {
  if (!views_) return false;
  // A null display or graphics argument keeps the one the frame already has.
  if (display) SetDisplay(display);
  if (graphics) SetGraphics(graphics);
  if (view) {
    view->SetDisplay(display);
    view->SetOwner(this);
    views_->RemoveAll();
    views_->Add(view);
  }
  return true;
}

bool mTxFrameWnd::Detach() {
  mTxClear(display_);
  mTxClear(graphics_);
  return Term();
}
