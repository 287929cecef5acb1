/*
 * Flips the option between 0 and 1 on each press, changes the picture to match, then reports the
 * new value.
 */
#include "OptionToggleButton.h"

#include "OverlayEvents.h"

void OptionToggleButton::OnPress(int x, int y) {
  value_ ^= 1;
  if (value_) {
    normal_.Delete();
    // With normal_ just deleted, SetImage has no fallback left and current_ becomes null.
    SetImage(nullptr);
  } else {
    normal_.Load(painter_, pictureId_);
    SetImage(&normal_);
  }
  SendCletPointer(kCletPointerPress, x, y, -2, row_, value_);
}

void OptionToggleButton::OnRelease(int x, int y) { SendCletPointer(kCletPointerRelease, x, y, -5, row_, value_); }
