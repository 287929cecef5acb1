/*
 * Loads a string and draws it at a point through the shared font. Draw saves the font's character
 * gap, sets its own and puts the old one back, so later texts keep their spacing. Load leaves the
 * old text in place when the record is too short.
 */
#include "CKsDrawText.h"

#include "CKsGraphics.h"
#include "CKsStringBBF.h"
#include "CTxBftFont.h"

#include <cstring>

namespace {

// The text item's own spacing, for the call only.
constexpr uint8_t kItemCharGap = 2;

}  // namespace

CKsDrawText::~CKsDrawText() { delete[] text; }

void CKsDrawText::Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) {
  if (!graphics || Hidden() || !text) return;
  CTxBftFont* font = graphics->GetFont();
  if (!font) return;
  const uint8_t gap = font->GetCharGap();
  font->SetCharGap(kItemCharGap);
  CKsStringBBF renderer(0);
  const int px = x + dx;
  const int py = y + dy;
  if (colourOverride) {
    // Four copies shifted by one pixel form the outline; the text itself comes last, or they would
    // cover it.
    static constexpr int kAround[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kAround) {
      renderer.SetColor(CKsGraphics::PixelOf(colourOverride));
      renderer.DrawText(text, px + d[0], py + d[1], -1, -1, -1, 0, -1, nullptr);
    }
  }
  renderer.SetColor(CKsGraphics::PixelOf(colour));
  renderer.DrawText(text, px, py, -1, -1, -1, 0, -1, nullptr);
  font->SetCharGap(gap);
}

bool CKsDrawText::Load(KsGuiReader& reader) {
  CKsDrawDataBase::Load(reader);
  x = reader.I16();
  y = reader.I16();
  const uint8_t length = reader.U8();
  const uint8_t* bytes = reader.Take(length);
  if (!reader.ok) return false;
  delete[] text;
  // The extra byte holds the terminator; length 0 gives an empty string, not null.
  text = new char[length + 1u];
  if (!text) return false;
  std::memcpy(text, bytes, length);
  text[length] = '\0';
  return true;
}
