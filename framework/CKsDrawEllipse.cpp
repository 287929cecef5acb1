/*
 * Draws the outline as a full arc of 360 degrees inside the item's rectangle.
 */
#include "CKsDrawEllipse.h"

#include "CKsGraphics.h"

void CKsDrawEllipse::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden()) return;
  graphics->DrawArc(x + dx, y + dy, w, h, Colour(colourOverride), 0, 360);
}
