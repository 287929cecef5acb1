#pragma once
// ".gui" item 1, an outlined rectangle; also the base of the items placed by a rectangle.
#include "CKsDrawDataBase.h"

#include <cstdint>

class CKsDrawRect : public CKsDrawDataBase {
 public:
  CKsDrawRect() : CKsDrawDataBase(kRect) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, w, h.
  bool Load(KsGuiReader& reader) override;
  void Move(int dy) override { y = static_cast<int16_t>(y - dy); }

  int16_t x = 0;
  int16_t y = 0;
  int16_t w = 0;
  int16_t h = 0;

 protected:
  explicit CKsDrawRect(uint8_t itemType) : CKsDrawDataBase(itemType) {}
};
