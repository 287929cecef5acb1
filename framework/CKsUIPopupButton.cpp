/*
 * Draws the button's panel, replacing the caller's radius when rounded.
 */
#include "CKsUIPopupButton.h"

void CKsUIPopupButton::Draw(int dx, int dy, int radius) { DrawPanel(dx, dy, (style & kRounded) ? kRadius : radius); }
