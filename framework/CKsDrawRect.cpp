/*
 * Outlines a stored rectangle at the caller's offset; derived loaders call this Load first, so its
 * fields lead their records.
 */
#include "CKsDrawRect.h"

#include "CKsGraphics.h"

void CKsDrawRect::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden()) return;
  graphics->DrawRect(x + dx, y + dy, w, h, Colour(colourOverride));
}

bool CKsDrawRect::Load(KsGuiReader& reader) {
  CKsDrawDataBase::Load(reader);
  x = reader.I16();
  y = reader.I16();
  w = reader.I16();
  h = reader.I16();
  return reader.ok;
}
