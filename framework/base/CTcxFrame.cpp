/*
 * Holds the pointer to the running application's frame, without owning it, and gives access to its
 * graphics. While no frame is set the getters return null, so callers must test for it.
 */
#include "CTcxFrame.h"

namespace {

CTcxFrame* g_appFrame = nullptr;

}  // namespace

CTcxFrame::CTcxFrame() {
  child = nullptr;
  graphics.frameBuffer = nullptr;
  graphics.topOffset = 0;
  MC_grpGetDisplayInfo(0, &graphics.displayInfo);
}

CTcxFrame* GetAppFrame() { return g_appFrame; }

void SetAppFrame(CTcxFrame* frame) { g_appFrame = frame; }

TcxGraphics* GetAppGraphics() { return g_appFrame ? &g_appFrame->graphics : nullptr; }

MC_GrpFrameBuffer* GetAppFrameBuffer() { return g_appFrame ? g_appFrame->graphics.frameBuffer : nullptr; }
