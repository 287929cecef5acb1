/*
 * Draws the panel first and the sunken bevel over it, so the fill cannot cover the bevel.
 */
#include "CKsUIPopupTextPlaneObj.h"

#include "CKsGraphics.h"

void CKsUIPopupTextPlaneObj::Draw(int dx, int dy, int radius) {
  DrawPanel(dx, dy, radius);
  if (CKsGraphics* g = CKsGraphics::Instance()) {
    g->DrawBevel(x + dx, y + dy, w - 1, h - 1, CKsGraphics::PixelOf(fill), (style & kRounded) ? 1 : 0, false);
  }
}
