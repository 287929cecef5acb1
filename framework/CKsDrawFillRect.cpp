/*
 * Paints the fill first and the outline over it, so the border keeps its own colour unless an
 * override replaces both.
 */
#include "CKsDrawFillRect.h"

#include "CKsGraphics.h"

void CKsDrawFillRect::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden()) return;
  graphics->FillRect(x + dx, y + dy, w, h, colourOverride ? colourOverride : fill);
  graphics->DrawRect(x + dx, y + dy, w, h, Colour(colourOverride));
}

bool CKsDrawFillRect::Load(KsGuiReader& reader) {
  CKsDrawRect::Load(reader);
  fill = reader.U16();
  return reader.ok;
}
