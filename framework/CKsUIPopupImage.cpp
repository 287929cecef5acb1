/*
 * Draws a shared image at the part's corner, holding a reference from constructor to destructor so
 * that the image stays valid between drawings.
 */
#include "CKsUIPopupImage.h"

#include "CTxPZxBitmap.h"

CKsUIPopupImage::CKsUIPopupImage(int px, int py, int pw, int ph, CTxPZxBitmap* picture, uint32_t borderColour,
                                 uint32_t fillColour)
    : CKsUIPopupObj(kImage, px, py, pw, ph, borderColour, fillColour), image(picture) {
  if (image) image->AddRef();
}

CKsUIPopupImage::~CKsUIPopupImage() { TxRelease(image); }

void CKsUIPopupImage::Draw(int dx, int dy, int) {
  if (image) image->DrawAt(x + dx, y + dy, 0, 0, 0);
}
