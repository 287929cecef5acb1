// Graphics calls that need only the main frame's descriptor.
#include "CWIPI2WIN32MainFrm.h"
#include "MCGraphics.h"
#include "PlatformState.h"

#include <cstring>

namespace {

CWIPI2WIN32MainFrm* Frame() {
  auto* frame = wipi::Platform().mainFrame;
  return frame && frame->HasDisplay() ? frame : nullptr;
}

}  // namespace

extern "C" {

uint32_t MC_grpGetPixelFromRGB(int32_t r, int32_t g, int32_t b) {
  return ((static_cast<uint32_t>(r) & 0xF8) << 8) | ((static_cast<uint32_t>(g) & 0xFC) << 3) |
         ((static_cast<uint32_t>(b) & 0xFF) >> 3);
}

int32_t MC_grpGetDisplayInfo(int32_t, MC_GrpDisplayInfo* info) {
  if (info) *info = MC_GrpDisplayInfo{16, 16, 320, 240, 640, 1, 0xF800, 0x001F, 0x07E0};
  return 1;
}

MC_GrpFrameBuffer* MC_grpGetScreenFrameBuffer(int32_t) {
  auto* frame = Frame();
  return frame ? frame->ScreenDescriptor() : nullptr;
}

void MC_grpInitContext(MC_GrpContext* context) {
  if (!context) return;
  std::memset(context, 0, sizeof *context);
  context->words[6] = 0xFFFF;
  context->words[7] = -1;
  context->words[8] = 255;
  context->words[14] = 2;
}

void MC_grpSetContext(MC_GrpContext* context, int32_t index, intptr_t value) {
  if (!context) return;
  switch (index) {
    case 1: context->words[5] = static_cast<int32_t>(value); break;
    case 4: context->words[8] = static_cast<int32_t>(value); break;
    case 5: context->words[11] = static_cast<int32_t>(value); break;
    default: break;
  }
}

void MC_grpGetContext(MC_GrpContext* context, int32_t index, intptr_t* value) {
  if (!context || !value) return;
  if (index == 1) *value = context->words[5];
  else if (index == 4) *value = context->words[8];
}

void MC_grpFlushLcd(int32_t, MC_GrpFrameBuffer*, int32_t, int32_t, int32_t, int32_t) {}

}  // extern "C"
