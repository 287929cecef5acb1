/*
 * Declares the plain background part, which adds just its kind number and a Draw to the base
 * class.
 */
#pragma once
// Popup object of kind 0: a panel.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CKsUIPopupPlaneObj : public CKsUIPopupObj {
 public:
  CKsUIPopupPlaneObj(int px, int py, int pw, int ph, uint32_t borderColour, uint32_t fillColour)
      : CKsUIPopupObj(kPlane, px, py, pw, ph, borderColour, fillColour) {}

  void Draw(int dx, int dy, int radius) override;
};
