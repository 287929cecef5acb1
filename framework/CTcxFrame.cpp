/*
 * A new frame starts with no child and no screen buffer; only the display's figures are read at
 * once.
 */
#include "CTcxFrame.h"

CTcxFrame::CTcxFrame() {
  child = nullptr;
  graphics.frameBuffer = nullptr;
  graphics.topOffset = 0;
  MC_grpGetDisplayInfo(0, &graphics.displayInfo);
}
