/*
 * Draws the panel entirely through the base class's DrawPanel.
 */
#include "CKsUIPopupPlaneObj.h"

void CKsUIPopupPlaneObj::Draw(int dx, int dy, int radius) { DrawPanel(dx, dy, radius); }
