#pragma once
// ".gui" item 5, the outline of the ellipse in a rectangle.
#include "CKsDrawRect.h"

#include <cstdint>

class CKsDrawEllipse : public CKsDrawRect {
 public:
  CKsDrawEllipse() : CKsDrawRect(kEllipse) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;

 protected:
  explicit CKsDrawEllipse(uint8_t itemType) : CKsDrawRect(itemType) {}
};
