#pragma once
// Popup object of kind 6: an image of a sprite set at the part's corner.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CTxPZxBitmap;

class CKsUIPopupImage : public CKsUIPopupObj {
 public:
  // Holds one reference on the image (which may be null) while it lives.
  CKsUIPopupImage(int px, int py, int pw, int ph, CTxPZxBitmap* picture, uint32_t borderColour, uint32_t fillColour);
  ~CKsUIPopupImage() override;

  void Draw(int dx, int dy, int radius) override;

  CTxPZxBitmap* image;
};
