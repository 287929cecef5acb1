#pragma once
// ".gui" item 3, an outlined rectangle with rounded corners.
#include "CKsDrawRect.h"

#include <cstdint>

class CKsDrawRoundRect : public CKsDrawRect {
 public:
  CKsDrawRoundRect() : CKsDrawRect(kRoundRect) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, w, h, u8 radius.
  bool Load(KsGuiReader& reader) override;

  uint8_t radius = 0;

 protected:
  explicit CKsDrawRoundRect(uint8_t itemType) : CKsDrawRect(itemType) {}
};
