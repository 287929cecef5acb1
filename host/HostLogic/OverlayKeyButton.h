#pragma once
// An overlay button that sends key events: a fixed sequence on press and another on release.
#include "CletKeyTable.h"
#include "FlowButton.h"

#include <vector>

struct KeyButtonMessages {
  std::vector<CletKeyEvent> press;
  std::vector<CletKeyEvent> release;
  // The release is sent only when this button took the press before.
  bool releaseAfterOwnPress = false;
  // Cancelling only unpresses the button; no release is sent.
  bool quietCancel = false;
};

class OverlayKeyButton : public FlowButton {
 public:
  explicit OverlayKeyButton(KeyButtonMessages messages) : messages_(std::move(messages)) {}

  void OnPress(int x, int y) override;
  void OnRelease(int x, int y) override;
  void Cancel() override;

 private:
  KeyButtonMessages messages_;
};
