/*
 * Copies a text, wraps it to the box and shows the lines that fit. Layout runs once, from Make,
 * and fixes the line counts that Draw and the scroll bar use, so changing the text, width or
 * height later would leave them stale.
 */
#include "CKsUIPopupText.h"

#include "CKsGraphics.h"
#include "CKsKeymap.h"
#include "CKsStringBBF.h"
#include "CTxBftFont.h"
#include "KsKeyCode.h"

#include <cstring>

namespace {

constexpr uint16_t kTextColour = 0xFFFF;

}  // namespace

CKsUIPopupText* CKsUIPopupText::Make(int px, int py, int pw, int ph, const char* source, uint32_t borderColour,
                                     uint32_t fillColour) {
  auto* part = new CKsUIPopupText(px, py, pw, ph, borderColour, fillColour);
  if (!part) return nullptr;
  if (!part->Layout(source ? source : "")) {
    delete part;
    return nullptr;
  }
  return part;
}

CKsUIPopupText::~CKsUIPopupText() {
  delete scroll;
  delete[] text;
}

bool CKsUIPopupText::Layout(const char* source) {
  const size_t length = std::strlen(source);
  text = new char[length + 1];
  if (!text) return false;
  std::memcpy(text, source, length + 1);
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure size{};
  // Measured with the same width as in Draw, so both wrap alike.
  lineCount = renderer.DrawText(text, 0, 0, w, -1, -1, 0, -1, &size);
  const CKsGraphics* g = CKsGraphics::Instance();
  const CTxBftFont* font = g ? g->GetFont() : nullptr;
  // Without a font this is 0, and one visible line is assumed.
  const int lineHeight = font ? font->GetLineHeight() + font->GetLineGap() : 0;
  // A box lower than one line still shows one.
  visibleLines = lineHeight > 0 && h / lineHeight > 1 ? h / lineHeight : 1;
  if (lineCount <= visibleLines) return true;
  scroll = new CKsKeymap();
  if (!scroll) return false;
  // One row per first line that can be shown, so the last page never scrolls past its end.
  scroll->Init(1, lineCount - visibleLines + 1, 0, 0, false);
  return true;
}

int CKsUIPopupText::FirstLine() const { return scroll ? scroll->Y() : 0; }

void CKsUIPopupText::Draw(int dx, int dy, int) {
  CKsGraphics* g = CKsGraphics::Instance();
  if (!g || !text) return;
  CKsStringBBF renderer(0);
  renderer.SetColor(kTextColour);
  renderer.DrawText(text, x + dx, y + dy, w, -1, visibleLines, FirstLine(), -1, nullptr);
  if (scroll) {
    g->DrawBar(x + dx + w - kBarWidth, y + dy, kBarWidth, h, lineCount, FirstLine(), visibleLines, kThumbColour,
               border);
  }
}

int CKsUIPopupText::Key(int key) {
  // A text that fits hands the key back, so the popup can move its button focus; a scrolling one
  // uses up and down even at its ends.
  if (!scroll || (key != KS_KEY_UP && key != KS_KEY_DOWN)) return key;
  scroll->Move(0, key == KS_KEY_UP ? -1 : 1, 0);
  return 0;
}
