/*
 * Turns a kind number into the matching popup part and draws the panel that several kinds share.
 * Create reads its data argument differently for each kind, so kind and data have to agree.
 * DrawPanel layers fill, outline and bevel in that order, each chosen by style bits.
 */
#include "CKsUIPopupObj.h"

#include "CKsGraphics.h"
#include "CKsUIPopupAni.h"
#include "CKsUIPopupButton.h"
#include "CKsUIPopupCount.h"
#include "CKsUIPopupEdit.h"
#include "CKsUIPopupFrame.h"
#include "CKsUIPopupImage.h"
#include "CKsUIPopupPlaneObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupTextPlaneObj.h"

CKsUIPopupObj* CKsUIPopupObj::Create(int kind, int x, int y, int w, int h, uintptr_t data, uint32_t border,
                                     uint32_t fill) {
  const char* text = reinterpret_cast<const char*>(data);
  switch (kind) {
    case kPlane: return new CKsUIPopupPlaneObj(x, y, w, h, border, fill);
    case kTextPlane: return new CKsUIPopupTextPlaneObj(x, y, w, h, border, fill);
    case kButton: return new CKsUIPopupButton(x, y, w, h, border, fill);
    // Texts and edits are built by Make because copying their text can fail after the part exists.
    case kText: return CKsUIPopupText::Make(x, y, w, h, text, border, fill);
    // Here data is the maximum itself, not an address.
    case kCount: return new CKsUIPopupCount(x, y, w, h, static_cast<int>(data), border, fill);
    case kEdit: return CKsUIPopupEdit::Make(x, y, w, h, text, border, fill);
    case kImage: return new CKsUIPopupImage(x, y, w, h, reinterpret_cast<CTxPZxBitmap*>(data), border, fill);
    case kFrame: return new CKsUIPopupFrame(x, y, w, h, reinterpret_cast<CTxPZxFrame*>(data), border, fill);
    case kAni: return new CKsUIPopupAni(x, y, w, h, reinterpret_cast<CTxPZxAni*>(data), border, fill);
    default: return nullptr;
  }
}

CKsUIPopupObj::CKsUIPopupObj(uint8_t objKind, int px, int py, int pw, int ph, uint32_t borderColour,
                             uint32_t fillColour)
    : kind(objKind),
      x(static_cast<int16_t>(px)),
      y(static_cast<int16_t>(py)),
      w(static_cast<int16_t>(pw)),
      h(static_cast<int16_t>(ph)),
      border(borderColour),
      fill(fillColour) {}

void CKsUIPopupObj::Draw(int, int, int) {}

void CKsUIPopupObj::DrawPanel(int dx, int dy, int radius) {
  CKsGraphics* g = CKsGraphics::Instance();
  if (!g) return;
  const int px = x + dx;
  const int py = y + dy;
  const bool rounded = (style & kRounded) != 0;
  // The panel covers w x h pixels either way; the platform's fill reaches one column past w.
  if (rounded) g->FillRoundRect(px, py, w, h, radius, fill);
  else g->FillRect(px, py, w - 1, h, fill);
  if (style & kFrameLine) {
    if (rounded) {
      // With px 10 and w 40 the panel covers columns 10 to 49, and this outline, 42 wide, runs
      // from 9 to 50.
      g->DrawRoundRect(px - 1, py - 1, w + 2, h + 2, radius, border);
      // The outline skips its own corners; the panel's corners close the gaps.
      g->SetColor(border);
      g->PutPixel(px, py);
      g->PutPixel(px + w - 1, py);
      g->PutPixel(px, py + h - 1);
      g->PutPixel(px + w - 1, py + h - 1);
    } else {
      g->DrawRect(px - 1, py - 1, w + 1, h + 1, border);
    }
  }
  if (style & (kRaisedBevel | kBevel)) {
    // With both bits set the bevel is the raised one. Its colour follows the current fill, so a
    // button drawn in the focus colour gets a matching bevel.
    g->DrawBevel(px, py, w - 1, h - 1, CKsGraphics::PixelOf(fill), rounded ? 1 : 0, (style & kRaisedBevel) != 0);
  }
}
