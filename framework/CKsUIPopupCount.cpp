/*
 * Draws and steps the chosen number. Key gives 0 for a key it used, which makes CKsUIPopupUI
 * report the new value to its callback.
 */
#include "CKsUIPopupCount.h"

#include "CKsGraphics.h"
#include "CKsStringBBF.h"
#include "KsKeyCode.h"

#include <cstdio>

namespace {

constexpr uint32_t kFrameColour = 0x0000;
// The frame is wider than the part.
constexpr int kExtraWidth = 10;

int Digits(int n) {
  int digits = 1;
  // Divides until one digit is left: 120 becomes 12, then 1, which makes 3 digits.
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

}  // namespace

CKsUIPopupCount::CKsUIPopupCount(int px, int py, int pw, int ph, int max, uint32_t borderColour, uint32_t fillColour)
    : CKsUIPopupObj(kCount, px, py, pw, ph, borderColour, fillColour), maximum(max >= 1 ? max : 1) {}

void CKsUIPopupCount::Draw(int dx, int dy, int) {
  CKsGraphics* g = CKsGraphics::Instance();
  if (!g) return;
  g->DrawRect(x + dx, y + dy, w + kExtraWidth, h, kFrameColour);
  // "!C!c8FFF00 %%0%dd  ;" filled with the digits of the maximum, then with the value.
  char line[48];
  // The star takes its width from Digits(maximum), so with a maximum of 120 the value 7 is shown
  // as 007.
  std::snprintf(line, sizeof line, "!C!c8FFF00 %0*d  ;", Digits(maximum), value);
  CKsStringBBF renderer(0);
  renderer.DrawText(line, x + dx, y + dy + 3, w + kExtraWidth, -1, 1, 0, -1, nullptr);
}

int CKsUIPopupCount::Key(int key) {
  if (key == KS_KEY_UP || key == KS_KEY_2) {
    value = value >= maximum ? 1 : value + 1;
    return 0;
  }
  if (key == KS_KEY_DOWN || key == KS_KEY_8) {
    value = value <= 1 ? maximum : value - 1;
    return 0;
  }
  return key;
}
