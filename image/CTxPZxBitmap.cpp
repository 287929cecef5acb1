/*
 * Gives the shared bitmap its default drawing and size behaviour; the short draw calls forward to
 * the long ones, so a derived class need only override those.
 */
#include "CTxPZxBitmap.h"

void CTxPZxBitmap::Destroy() { delete this; }

bool CTxPZxBitmap::Draw(int, int, int, int, int, int, int, int32_t, int) { return false; }

bool CTxPZxBitmap::DrawAlt(int, int, int, int, int, int, int, int32_t, int) { return false; }

bool CTxPZxBitmap::DrawAt(int x, int y, int effect, int32_t param, int flag) {
  return Draw(x, y, -1, -1, 0, 0, effect, param, flag);
}

bool CTxPZxBitmap::DrawAltAt(int x, int y, int effect, int32_t param, int flag) {
  return DrawAlt(x, y, -1, -1, 0, 0, effect, param, flag);
}

bool CTxPZxBitmap::GetSize(int* w, int* h) {
  // Both sides must be set, and a caller may pass null for a side it does not want.
  if (width == kUnset || height == kUnset) return false;
  if (w) *w = static_cast<int16_t>(width);
  if (h) *h = static_cast<int16_t>(height);
  return true;
}
