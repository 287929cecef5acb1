/*
 * Keeps a polygon's points in two owned arrays and draws them as an outline. Load fills the arrays
 * from the record, Move shifts them for good, and Draw works on a shifted copy, so the stored
 * points survive repeated draws.
 */
#include "CKsDrawPolygon.h"

#include "CKsGraphics.h"

CKsDrawPolygon::~CKsDrawPolygon() {
  delete[] xs;
  delete[] ys;
}

// On success the caller owns both arrays and releases them with delete[]; on false nothing is left
// to release.
bool CKsDrawPolygon::Offset(int dx, int dy, int32_t** outX, int32_t** outY) const {
  *outX = new int32_t[static_cast<size_t>(count)];
  *outY = new int32_t[static_cast<size_t>(count)];
  if (!*outX || !*outY) {
    delete[] *outX;
    delete[] *outY;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    (*outX)[i] = xs[i] + dx;
    (*outY)[i] = ys[i] + dy;
  }
  return true;
}

void CKsDrawPolygon::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden() || count < 2) return;
  if (count == 2) {
    graphics->DrawLine(xs[0] + dx, ys[0] + dy, xs[1] + dx, ys[1] + dy, Colour(colourOverride));
    return;
  }
  int32_t* px = nullptr;
  int32_t* py = nullptr;
  if (!Offset(dx, dy, &px, &py)) return;
  graphics->DrawPolygon(px, py, count, Colour(colourOverride));
  delete[] px;
  delete[] py;
}

bool CKsDrawPolygon::Load(KsGuiReader& reader) {
  CKsDrawDataBase::Load(reader);
  const int n = reader.U8();
  // The points must be there before anything is allocated for them.
  const uint8_t* points = reader.Take(4 * static_cast<size_t>(n));
  if (!reader.ok) return false;
  delete[] xs;
  delete[] ys;
  xs = nullptr;
  ys = nullptr;
  // The count stays 0 until both arrays are filled, so Draw and Move do not index a missing array.
  count = 0;
  if (n == 0) return true;
  xs = new int32_t[static_cast<size_t>(n)];
  ys = new int32_t[static_cast<size_t>(n)];
  if (!xs || !ys) return false;
  KsGuiReader at(points, points + 4 * n);
  for (int i = 0; i < n; ++i) {
    xs[i] = at.I16();
    ys[i] = at.I16();
  }
  count = n;
  return true;
}

// A positive dy lowers y, while Draw adds its dy.
void CKsDrawPolygon::Move(int dy) {
  for (int i = 0; i < count; ++i) ys[i] -= dy;
}
