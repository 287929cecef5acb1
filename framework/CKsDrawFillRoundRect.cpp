/*
 * Draws a rounded box as fill, outline and optional bevel, or replaces it with a flash in one
 * colour. The highlight counter picks the picture: 1 and 2 give the stepped flash, 8 and 16 the
 * one with cut corners, and other counts the normal box.
 */
#include "CKsDrawFillRoundRect.h"

#include "CKsGraphics.h"

namespace {

constexpr uint32_t kFlashColour = 0xFFFF;
// Insets of the stepped flash's rows from the top and the bottom edge; 255 ends the corner.
constexpr uint8_t kFlashSteps[] = {4, 2, 1, 1, 255};

}  // namespace

void CKsDrawFillRoundRect::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden()) return;
  const int left = x + dx;
  const int top = y + dy;
  switch (HighlightCount()) {
    case 1:
    case 2: DrawStepFlash(graphics, left, top); return;
    case 8:
    case 16: DrawCutFlash(graphics, left, top); return;
    default: break;
  }
  const uint32_t inside = colourOverride ? colourOverride : fill;
  graphics->FillRoundRect(left, top, w, h, radius, inside);
  graphics->DrawRoundRect(left, top, w, h, radius, Colour(colourOverride));
  // An override is meant to paint the whole item in one colour, so the bevel, which derives from
  // fill, is left out.
  if (bevel && !colourOverride) graphics->DrawBevel(left, top, w, h, fill, 1, true);
}

void CKsDrawFillRoundRect::DrawStepFlash(CKsGraphics* graphics, int left, int top) const {
  const int right = left + w - 1;
  const int bottom = top + h - 1;
  int row = 0;
  // Works inwards from both edges. At height 20 it draws four rows at each end, and the block
  // below fills the 12 between them; at height 5 it stops after row 2 and no block is left.
  for (; kFlashSteps[row] != 255 && 2 * row < h; ++row) {
    const int in = kFlashSteps[row];
    // The platform's fill covers x to x + w.
    graphics->FillRect(left + in, top + row, right - in - (left + in), 1, kFlashColour);
    // With an odd height the two halves can meet: at height 5, row 2 is the same from both ends
    // and is filled once.
    if (bottom - row != top + row) {
      graphics->FillRect(left + in, bottom - row, right - in - (left + in), 1, kFlashColour);
    }
  }
  if (top + row <= bottom - row) graphics->FillRect(left, top + row, w - 1, h - 2 * row, kFlashColour);
}

void CKsDrawFillRoundRect::DrawCutFlash(CKsGraphics* graphics, int left, int top) const {
  const int right = left + w - 1;
  const int bottom = top + h - 1;
  // A box of 40 by 16 loses 5 pixels across and 2 down at its corners; a side below 8 gives a cut
  // of 0.
  const int cx = w / 8;
  const int cy = h / 8;
  const int32_t xs[8] = {left + cx, right - cx, right, right, right - cx, left + cx, left, left};
  const int32_t ys[8] = {top, top, top + cy, bottom - cy, bottom, bottom, bottom - cy, top + cy};
  graphics->FillPolygon(xs, ys, 8, kFlashColour);
}

bool CKsDrawFillRoundRect::Load(KsGuiReader& reader) {
  CKsDrawRoundRect::Load(reader);
  fill = reader.U16();
  bevel = reader.U8();
  return reader.ok;
}
