#pragma once
// Popup object of kind 1: a panel with a sunken bevel, behind a text.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CKsUIPopupTextPlaneObj : public CKsUIPopupObj {
 public:
  CKsUIPopupTextPlaneObj(int px, int py, int pw, int ph, uint32_t borderColour, uint32_t fillColour)
      : CKsUIPopupObj(kTextPlane, px, py, pw, ph, borderColour, fillColour) {}

  void Draw(int dx, int dy, int radius) override;
};
