#pragma once
// Popup object of kind 2: a button panel; the popup counts its buttons and moves the focus
// among them.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CKsUIPopupButton : public CKsUIPopupObj {
 public:
  static constexpr int kRadius = 3;

  CKsUIPopupButton(int px, int py, int pw, int ph, uint32_t borderColour, uint32_t fillColour)
      : CKsUIPopupObj(kButton, px, py, pw, ph, borderColour, fillColour) {}

  // Rounded buttons always take radius 3.
  void Draw(int dx, int dy, int radius) override;
};
