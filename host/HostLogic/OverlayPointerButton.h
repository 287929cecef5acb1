#pragma once
// An overlay button that sends pointer records: 23 on press, 24 on release, each with the
// touch's frame position. Cancelling it only unpresses it.
#include "FlowButton.h"

struct PointerButtonMessages {
  int pressKey = 0;
  int pressArgument = 0;
  int releaseKey = 0;
  int releaseArgument = 0;
  // The release is sent only when this button took the press before.
  bool releaseAfterOwnPress = false;
};

class OverlayPointerButton : public FlowButton {
 public:
  explicit OverlayPointerButton(const PointerButtonMessages& messages) : messages_(messages) {}

  void OnPress(int x, int y) override;
  void OnRelease(int x, int y) override;
  void Cancel() override { Unpress(); }

 private:
  PointerButtonMessages messages_;
};
