#pragma once
// A picture on the overlay that takes no clicks (the how-to picture, the option row captions).
#include "FlowButton.h"

class OverlayPictureButton : public FlowButton {
 public:
  bool HitTest(int, int, int) override { return false; }
};
