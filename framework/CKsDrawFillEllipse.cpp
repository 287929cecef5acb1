#include "CKsDrawFillEllipse.h"

#include "CKsGraphics.h"

void CKsDrawFillEllipse::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden()) return;
  // The outline's box reaches x + w, so the fill takes one pixel more each way.
  graphics->FillEllipseBlend(x + dx, y + dy, w + 1, h + 1, colourOverride ? colourOverride : fill,
                             CKsGraphics::kWhole);
  graphics->DrawArc(x + dx, y + dy, w, h, Colour(colourOverride), 0, 360);
}

bool CKsDrawFillEllipse::Load(KsGuiReader& reader) {
  CKsDrawRect::Load(reader);
  fill = reader.U16();
  return reader.ok;
}
