#include "OptionSliderButton.h"

#include "OverlayEvents.h"

namespace {

// Frame to design units: the overlay's layout was made at twice the frame's size.
constexpr int kDesignScale = 2;

}  // namespace

int OptionSliderButton::StepAt(SliderSteps steps, int designX) {
  if (steps == SliderSteps::Three) {
    // 290 itself counts as the top step: the press at frame x 145 gives 2, at 146 gives 1.
    if (designX < 290) return 0;
    if (designX == 290 || designX >= 350) return 2;
    return 1;
  }
  if (designX <= 277) return 0;
  if (designX <= 322) return 1;
  if (designX <= 367) return 2;
  return 3;
}

int OptionSliderButton::ExtraWidthAt(SliderSteps steps, int step) {
  return steps == SliderSteps::Three ? (step - 2) * 30 : (step - 3) * 22;
}

void OptionSliderButton::OnPress(int x, int y) {
  const int designX = kDesignScale * x;
  step_ = StepAt(steps_, designX);
  normal_.SetExtraWidth(ExtraWidthAt(steps_, step_));
  SendCletPointer(kCletPointerPress, designX, kDesignScale * y, -2, row_, step_);
}

void OptionSliderButton::OnRelease(int x, int y) { SendCletPointer(kCletPointerRelease, x, y, -5, row_, step_); }
