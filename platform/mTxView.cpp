/*
 * Ties a view to its display, frame and window collection; Make hands out a view only once its
 * collection exists.
 */
#include "mTxView.h"

#include "mTxCollectionWnd.h"
#include "mTxDisplay.h"
#include "mTxFrameWnd.h"

#include <new>

mTxView* mTxView::Make() {
  auto* view = new (std::nothrow) mTxView();
  if (!view) return nullptr;
  view->windows_ = mTxCollectionWnd::Make();
  if (!view->windows_) {
    view->Release();
    return nullptr;
  }
  return view;
}

// Term here ends in mTxWnd::Term, which ~mTxWnd runs again, so that must stay harmless on a second
// call.
mTxView::~mTxView() { mTxView::Term(); }

bool mTxView::IsKindOf(const char* name) const { return mTxNameIs(name, "mTxView") || mTxWnd::IsKindOf(name); }

void mTxView::SetDisplay(mTxDisplay* display) { mTxAssign(display_, display, this); }
void mTxView::SetFrame(mTxFrameWnd* frame) { mTxAssign(frame_, frame, this); }

bool mTxView::Term() {
  mTxClear(display_);
  mTxClear(frame_);
  mTxClear(windows_);
  return mTxWnd::Term();
}
