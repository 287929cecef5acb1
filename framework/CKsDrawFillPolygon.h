#pragma once
// ".gui" item 8, a filled polygon (two points: a line in the item's colour).
#include "CKsDrawPolygon.h"

#include <cstdint>

class CKsDrawFillPolygon : public CKsDrawPolygon {
 public:
  CKsDrawFillPolygon() : CKsDrawPolygon(kFillPolygon) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, u8 point count, the points, fill colour.
  bool Load(KsGuiReader& reader) override;

  uint16_t fill = 0;
};
