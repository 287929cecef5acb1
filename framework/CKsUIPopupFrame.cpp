/*
 * Draws a shared frame at the part's corner, holding a reference from constructor to destructor so
 * that the frame stays valid between drawings.
 */
#include "CKsUIPopupFrame.h"

#include "CTxPZxFrame.h"

CKsUIPopupFrame::CKsUIPopupFrame(int px, int py, int pw, int ph, CTxPZxFrame* picture, uint32_t borderColour,
                                 uint32_t fillColour)
    : CKsUIPopupObj(kFrame, px, py, pw, ph, borderColour, fillColour), frame(picture) {
  if (frame) frame->AddRef();
}

CKsUIPopupFrame::~CKsUIPopupFrame() { TxRelease(frame); }

void CKsUIPopupFrame::Draw(int dx, int dy, int) {
  if (frame) frame->Draw(x + dx, y + dy, 0, 0, 0);
}
