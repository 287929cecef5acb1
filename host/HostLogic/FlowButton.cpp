/*
 * Keeps a button's picture in step with its state: touches and cancels run the virtual OnPress and
 * OnRelease, then SetImage chooses what DrawSelf will draw.
 */
#include "FlowButton.h"

#include "OverlayHost.h"

void FlowButton::SetImage(FlowBitmap* image) {
  if (image && image->Usable()) {
    current_ = image;
  } else {
    current_ = normal_.Usable() ? &normal_ : nullptr;
  }
}

void FlowButton::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) {
    SetImage(current_);
  } else if (disabled_.Usable()) {
    SetImage(&disabled_);
  }
}

void FlowButton::DrawSelf() {
  if (!current_) return;
  current_->SetTarget(TheOverlayHost().drawTarget);
  current_->Draw(x_, y_);
}

void FlowButton::OnTouch(int x, int y, int state) {
  if (!enabled_) return;
  if (state == 1) {
    OnPress(x, y);
    // Without a usable pressed picture this shows the normal one, or nothing when that is missing
    // too.
    SetImage(&pressedImage_);
    pressed_ = true;
  } else if (state == 2) {
    // Still marked pressed here: a release may depend on its own press.
    OnRelease(x, y);
    SetImage(&normal_);
    pressed_ = false;
  }
}

void FlowButton::Unpress() {
  pressed_ = false;
  SetImage(&normal_);
}

void FlowButton::Reset() { Unpress(); }

void FlowButton::ResetEx() { Unpress(); }

void FlowButton::Cancel() {
  // OnRelease runs before Unpress, so an override that checks pressed_ still sees the press.
  if (pressed_) OnRelease(0, 0);
  Unpress();
}
