#pragma once
// ".gui" item 6, a filled ellipse with its outline.
#include "CKsDrawEllipse.h"

#include <cstdint>

class CKsDrawFillEllipse : public CKsDrawEllipse {
 public:
  CKsDrawFillEllipse() : CKsDrawEllipse(kFillEllipse) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, w, h, fill colour.
  bool Load(KsGuiReader& reader) override;

  uint16_t fill = 0;
};
