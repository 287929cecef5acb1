/*
 * Keeps a private copy of a format text and fills it at every drawing, so a new value shows
 * without rebuilding the part.
 */
#include "CKsUIPopupEdit.h"

#include "CKsStringBBF.h"

#include <cstdio>
#include <cstring>

CKsUIPopupEdit* CKsUIPopupEdit::Make(int px, int py, int pw, int ph, const char* source, uint32_t borderColour,
                                     uint32_t fillColour) {
  auto* part = new CKsUIPopupEdit(px, py, pw, ph, borderColour, fillColour);
  if (!part) return nullptr;
  // A null source counts as an empty text, so a part that Make returns has a format.
  const char* from = source ? source : "";
  const size_t length = std::strlen(from);
  part->format = new char[length + 1];
  if (!part->format) {
    delete part;
    return nullptr;
  }
  std::memcpy(part->format, from, length + 1);
  return part;
}

CKsUIPopupEdit::~CKsUIPopupEdit() { delete[] format; }

void CKsUIPopupEdit::Draw(int dx, int dy, int) {
  if (!format) return;
  // A longer result is cut to 255 characters plus the ending zero.
  char line[256];
  // The format is the game's own text with one number in it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(line, sizeof line, format, value);
#pragma GCC diagnostic pop
  CKsStringBBF renderer(0);
  renderer.SetColor(0xFFFF);
  renderer.DrawText(line, x + dx, y + dy, w, -1, -1, 0, -1, nullptr);
}
