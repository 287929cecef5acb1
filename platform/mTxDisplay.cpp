/*
 * Holds a display's counted surfaces and its plain window handle; Attach sets all three, Detach
 * drops them and Reattach changes the window alone.
 */
#include "mTxDisplay.h"

#include "mTxImgSurface.h"

#include <new>

mTxDisplay* mTxDisplay::Make() { return new (std::nothrow) mTxDisplay(); }

mTxDisplay::~mTxDisplay() { mTxDisplay::Detach(); }

bool mTxDisplay::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxDisplay") || mTxObject::IsKindOf(name);
}

void mTxDisplay::SetFrontSurface(mTxImgSurface* surface) { mTxAssign(front_, surface, this); }
void mTxDisplay::SetBackSurface(mTxImgSurface* surface) { mTxAssign(back_, surface, this); }

bool mTxDisplay::Attach(uintptr_t window, mTxImgSurface* front, mTxImgSurface* back) {
  // Checked before anything is stored, so a refused call leaves the earlier window and surfaces in
  // place.
  if (!window || !front || !back) return BadArgument();
  window_ = window;
  SetFrontSurface(front);
  SetBackSurface(back);
  return true;
}

bool mTxDisplay::Detach() {
  mTxClear(front_);
  mTxClear(back_);
  window_ = 0;
  return true;
}

bool mTxDisplay::Reattach(uintptr_t window) {
  if (window == window_) return false;
  window_ = window;
  return true;
}
