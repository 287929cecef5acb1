/*
 * Fills a polygon through shifted copies of its points, or draws a line when there are just two.
 */
#include "CKsDrawFillPolygon.h"

#include "CKsGraphics.h"

void CKsDrawFillPolygon::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden() || count < 2) return;
  if (count == 2) {
    graphics->DrawLine(xs[0] + dx, ys[0] + dy, xs[1] + dx, ys[1] + dy, Colour(colourOverride));
    return;
  }
  // The arrays that Offset hands back belong to this method, which deletes them after the fill.
  int32_t* px = nullptr;
  int32_t* py = nullptr;
  if (!Offset(dx, dy, &px, &py)) return;
  graphics->FillPolygon(px, py, count, colourOverride ? colourOverride : fill);
  delete[] px;
  delete[] py;
}

bool CKsDrawFillPolygon::Load(KsGuiReader& reader) {
  if (!CKsDrawPolygon::Load(reader)) return false;
  fill = reader.U16();
  return reader.ok;
}
