/*
 * Measures the text first, then draws it either plainly or clipped and shifted by the caller's
 * scroll, which is ignored for a text that fits.
 */
#include "DvMarqueeText.h"

#include "CDvGraphics.h"
#include "CKsGraphics.h"
#include "CTxBftFont.h"
#include "TxRect16.h"

namespace {

// The box keeps 10 pixels of margin that the text never enters.
constexpr int kMargin = 10;

}  // namespace

int DrawMarqueeText(const char* text, int x, int y, int boxWidth, uint32_t colour, int scroll) {
  CDvGraphics* graphics = CDvGraphics::Instance();
  CTxBftFont* font = graphics ? graphics->GetFont() : nullptr;
  if (!text || !font) return 0;
  int width = 0, height = 0;
  font->MeasureText(text, -1, &width, &height, 0, false, true);
  font->SetColor(static_cast<uint16_t>(CKsGraphics::PixelOf(colour)));
  // With a box of 100, a width of 89 is drawn whole and 90 already scrolls.
  if (width < boxWidth - kMargin) {
    font->DrawText(text, -1, x, y, 0, false, true);
    return width;
  }
  const TxRect16 clip{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(boxWidth - kMargin),
                      static_cast<int16_t>(height)};
  font->SetClipRect(&clip);
  font->DrawText(text, -1, x - scroll, y, 0, false, true);
  // The font is shared, so a clip left set would cut later texts.
  font->SetClipRect(nullptr);
  return width;
}
