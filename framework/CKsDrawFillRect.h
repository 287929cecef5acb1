#pragma once
// ".gui" item 2, a filled rectangle with its outline.
#include "CKsDrawRect.h"

#include <cstdint>

class CKsDrawFillRect : public CKsDrawRect {
 public:
  CKsDrawFillRect() : CKsDrawRect(kFillRect) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, w, h, fill colour.
  bool Load(KsGuiReader& reader) override;

  uint16_t fill = 0;
};
