#pragma once
// Popup object of kind 7: a frame of a sprite set at the part's corner.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CTxPZxFrame;

class CKsUIPopupFrame : public CKsUIPopupObj {
 public:
  // Holds one reference on the frame (which may be null) while it lives.
  CKsUIPopupFrame(int px, int py, int pw, int ph, CTxPZxFrame* picture, uint32_t borderColour, uint32_t fillColour);
  ~CKsUIPopupFrame() override;

  void Draw(int dx, int dy, int radius) override;

  CTxPZxFrame* frame;
};
