#pragma once
// ".gui" item 4, a filled rounded rectangle with its outline and an optional raised bevel.
// While its highlight counter is 1, 2, 8 or 16 it flashes as a white shape instead.
#include "CKsDrawRoundRect.h"

#include <cstdint>

class CKsDrawFillRoundRect : public CKsDrawRoundRect {
 public:
  CKsDrawFillRoundRect() : CKsDrawRoundRect(kFillRoundRect) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, w, h, u8 radius, fill colour, u8 bevel flag.
  bool Load(KsGuiReader& reader) override;

  uint16_t fill = 0;
  uint8_t bevel = 0;

 private:
  // Counter 1 and 2: corners stepped by the row insets of a table; 8 and 16: corners cut by an
  // eighth of the width and height.
  void DrawStepFlash(CKsGraphics* graphics, int left, int top) const;
  void DrawCutFlash(CKsGraphics* graphics, int left, int top) const;
};
