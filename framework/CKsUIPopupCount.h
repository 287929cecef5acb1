#pragma once
// Popup object of kind 4: a number chooser from 1 to its maximum. Up or "2" counts up, down or "8"
// down, wrapping at both ends.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CKsUIPopupCount : public CKsUIPopupObj {
 public:
  // A maximum below 1 is taken as 1.
  CKsUIPopupCount(int px, int py, int pw, int ph, int maximum, uint32_t borderColour, uint32_t fillColour);

  // The value, zero-padded to the maximum's digits, centred in a black frame.
  void Draw(int dx, int dy, int radius) override;
  int Key(int key) override;

  int value = 1;
  int maximum;
};
