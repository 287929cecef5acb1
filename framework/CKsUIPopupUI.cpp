/*
 * Owns the parts of one popup, draws them in the order they were added and turns keys into
 * answers. A key goes first to the parts and only then to the buttons. Until the popup is open,
 * Draw shows a growing box in place of the parts.
 */
#include "CKsUIPopupUI.h"

#include "CKsGraphics.h"
#include "CKsUIPopupCount.h"
#include "CKsUIPopupObj.h"
#include "KsKeyCode.h"
#include "TxBlitRegistry.h"

CKsUIPopupUI::~CKsUIPopupUI() {
  for (int i = 0; i < objects.Count(); ++i) delete *objects.At(i);
}

CKsUIPopupObj* CKsUIPopupUI::AddObj(int kind, int x, int y, int w, int h, uintptr_t data, uint32_t border,
                                    uint32_t fill) {
  CKsUIPopupObj* part = CKsUIPopupObj::Create(kind, x, y, w, h, data, border, fill);
  if (!part) return nullptr;
  if (!objects.Append(part)) {
    delete part;
    return nullptr;
  }
  // Must match the number of button parts: KeyHandler wraps the focus by it, and Draw finds the
  // focused button by counting them.
  if (kind == CKsUIPopupObj::kButton) ++buttonCount;
  return part;
}

CKsUIPopupObj* CKsUIPopupUI::FindObjByType(int kind) {
  for (int i = 0; i < objects.Count(); ++i) {
    if ((*objects.At(i))->kind == kind) return *objects.At(i);
  }
  return nullptr;
}

int CKsUIPopupUI::KeyHandler(int key) {
  // Tested before the focus and the parts, so back works in popups without a focus too.
  if (key == KS_KEY_BACK) return Answer(kCancel);
  if (focus == -1) return kNothing;
  for (int i = 0; i < objects.Count(); ++i) {
    CKsUIPopupObj* part = *objects.At(i);
    if (part->Key(key) != 0) continue;
    if (part->kind == CKsUIPopupObj::kCount && callback) {
      // The callback's result is dropped, so changing the number does not itself answer the popup.
      callback(context, kCountChanged | static_cast<CKsUIPopupCount*>(part)->value);
    }
    return kNothing;
  }
  switch (key) {
    case KS_KEY_SELECT:
    // Without a callback the button's index is the answer: 0 for the first, 1 for the second.
    case KS_KEY_5: return callback ? callback(context, kButtonChosen | focus) : focus;
    case KS_KEY_RIGHT:
    case KS_KEY_DOWN:
    case KS_KEY_6:
    case KS_KEY_8:
      if (buttonCount > 0) focus = static_cast<int16_t>(focus + 1 >= buttonCount ? 0 : focus + 1);
      return kNothing;
    case KS_KEY_LEFT:
    case KS_KEY_UP:
    case KS_KEY_2:
    case KS_KEY_4:
      if (buttonCount > 0) focus = static_cast<int16_t>(focus - 1 < 0 ? buttonCount - 1 : focus - 1);
      return kNothing;
    default: return kNothing;
  }
}

// Tells the callback the same as choosing button 0.
int CKsUIPopupUI::TimeOut() { return callback ? callback(context, kButtonChosen) : 0; }

void CKsUIPopupUI::DrawOpening(int dx, int dy) const {
  CKsGraphics* g = CKsGraphics::Instance();
  if (!g || objects.Count() == 0) return;
  const CKsUIPopupObj* first = *objects.At(0);
  // A quarter, a half and three quarters of the first part's size, about its centre.
  const int step = opening / 2 + 1;
  // A part 80 wide at x 100 with opening 2 has step 2, so the box is 40 wide and starts at 120.
  const int w = first->w * step / 4;
  const int h = first->h * step / 4;
  const int left = first->x + dx + (first->w - w) / 2;
  const int top = first->y + dy + (first->h - h) / 2;
  g->FillRect(left, top, w, h, first->fill);
  g->DrawRect(left, top, w, h, first->border);
}

void CKsUIPopupUI::Draw(int dx, int dy) {
  CKsGraphics* g = CKsGraphics::Instance();
  if (dim && g && TxScreenDarkenFunc) TxScreenDarkenFunc(0, 0, g->ScreenWidth(), g->ScreenHeight(), kDimLevel);
  if (!IsOpen()) {
    DrawOpening(dx, dy);
    // The opening advances per drawing, not by time.
    opening = static_cast<int16_t>(opening + 2);
    return;
  }
  int button = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    CKsUIPopupObj* part = *objects.At(i);
    if (part->kind != CKsUIPopupObj::kButton) {
      part->Draw(dx, dy, kPanelRadius);
      continue;
    }
    // The count goes up for every button, focused or not, so it stays in step with focus.
    if (button++ != focus) {
      part->Draw(dx, dy, kPanelRadius);
      continue;
    }
    // Only the fill is swapped and then put back, so the button keeps its own colour once the
    // focus moves on.
    const uint32_t fill = part->fill;
    part->fill = kFocusColour;
    part->Draw(dx, dy, kPanelRadius);
    part->fill = fill;
  }
}
