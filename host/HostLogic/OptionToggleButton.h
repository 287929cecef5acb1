#pragma once
// The on/off option row: each press flips the value; at 1 the row's picture is dropped (nothing
// is drawn for it), back at 0 it is loaded again.
#include "FlowButton.h"
#include "OverlayPainter.h"

class OptionToggleButton : public FlowButton {
 public:
  OptionToggleButton(OverlayPainter& painter, int pictureId, int row)
      : painter_(painter), pictureId_(pictureId), row_(row) {}

  int Value() const { return value_; }

  // Pointer 23 {x, y, 23, -2, row, new value}.
  void OnPress(int x, int y) override;
  // Pointer 24 {x, y, 24, -5, row, value}.
  void OnRelease(int x, int y) override;

 private:
  OverlayPainter& painter_;
  int pictureId_;
  int row_;
  int value_ = 0;
};
