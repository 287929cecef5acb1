/*
 * Lets the status keymap settle the cursor first, then shifts the window, since the scroll offset
 * depends on the final cell.
 */
#include "CKsKeymapScroll.h"

int CKsKeymapScroll::ProcessKey(int key) {
  const int result = CKsKeymapStatus::ProcessKey(key);
  UpdateScroll();
  return result;
}

void CKsKeymapScroll::UpdateScroll() {
  // With scrollX_ 0 and scrollW_ 4, a cursor at column 5 gives scrollX_ 5 - 4 + 1 = 2.
  if (x_ < scrollX_) scrollX_ = x_;
  else if (x_ >= scrollX_ + scrollW_) scrollX_ = x_ - scrollW_ + 1;
  if (y_ < scrollY_) scrollY_ = y_;
  else if (y_ >= scrollY_ + scrollH_) scrollY_ = y_ - scrollH_ + 1;
}

void CKsKeymapScroll::SetScrollWindow(int x, int y, int w, int h) {
  scrollX_ = x;
  scrollY_ = y;
  scrollW_ = w;
  scrollH_ = h;
}
