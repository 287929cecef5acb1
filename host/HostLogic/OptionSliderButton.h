#pragma once
// A stepped option row: a press chooses the step from its place, the bar picture is squeezed to
// show it, and the step goes to the game as the option's value.
#include "FlowButton.h"

enum class SliderSteps {
  Three,  // picture quality 0 to 2
  Four,   // game speed 0 to 3
};

class OptionSliderButton : public FlowButton {
 public:
  OptionSliderButton(SliderSteps steps, int row) : steps_(steps), row_(row) {}

  // The step of a press at design x (twice the frame x).
  static int StepAt(SliderSteps steps, int designX);
  // How much narrower than its picture the bar is drawn at a step.
  static int ExtraWidthAt(SliderSteps steps, int step);

  int Step() const { return step_; }

  // Pointer 23 {design x, design y, 23, -2, row, step}, in design units.
  void OnPress(int x, int y) override;
  // Pointer 24 {x, y, 24, -5, row, step}, in frame units, with the last step.
  void OnRelease(int x, int y) override;

 private:
  SliderSteps steps_;
  int row_;
  int step_ = 0;
};
