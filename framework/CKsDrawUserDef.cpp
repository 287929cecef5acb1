/*
 * Passes the placed rectangle, both colours and the argument to a callback; the 8-bit index always
 * fits the 256-entry table.
 */
#include "CKsDrawUserDef.h"

void CKsDrawUserDef::Draw(CKsGraphics*, int dx, int dy, uint32_t colourOverride) {
  if (Hidden()) return;
  if (KsUserDrawProc proc = callbacks[callback]) proc(x + dx, y + dy, w, h, colour, colourOverride, argument);
}

bool CKsDrawUserDef::Load(KsGuiReader& reader) {
  CKsDrawRect::Load(reader);
  callback = reader.U8();
  argument = reader.U8();
  return reader.ok;
}
