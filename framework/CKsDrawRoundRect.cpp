/*
 * Outlines a rounded rectangle, whose radius byte is read after the base rectangle because the
 * record stores it there.
 */
#include "CKsDrawRoundRect.h"

#include "CKsGraphics.h"

void CKsDrawRoundRect::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden()) return;
  graphics->DrawRoundRect(x + dx, y + dy, w, h, radius, Colour(colourOverride));
}

bool CKsDrawRoundRect::Load(KsGuiReader& reader) {
  CKsDrawRect::Load(reader);
  radius = reader.U8();
  return reader.ok;
}
