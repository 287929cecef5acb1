// The MC_grp family over the main frame: drawing calls reach the renderer aimed at the back
// surface, the flush reaches the display.
#include "CWIPI2WIN32MainFrm.h"
#include "FrameKinds.h"
#include "MCGraphics.h"
#include "PlatformState.h"
#include "mTxGraphics.h"
#include "mTxImgSurface.h"

#include <cstdlib>
#include <cstring>

namespace {

// Gives null for a frame that is missing or not fully attached, so callers can use its display and
// renderer after one test.
CWIPI2WIN32MainFrm* Frame() {
  auto* frame = wipi::Platform().mainFrame;
  return frame && frame->Exists() ? frame : nullptr;
}

// Word 5 is the one MC_grpSetContext writes for index 1, an RGB565 pixel.
uint32_t Foreground(const MC_GrpContext* context) { return static_cast<uint32_t>(context->words[5]); }

// The renderer with the context's foreground as line colour; null without frame or context.
mTxGraphics* LineGraphics(const MC_GrpContext* context) {
  CWIPI2WIN32MainFrm* frame = Frame();
  return frame && context ? frame->PrepareGraphics(Foreground(context)) : nullptr;
}

// The same with the foreground as both colours, for the calls that fill.
mTxGraphics* FillGraphics(const MC_GrpContext* context) {
  CWIPI2WIN32MainFrm* frame = Frame();
  return frame && context ? frame->PrepareGraphics2(Foreground(context), Foreground(context)) : nullptr;
}

}  // namespace

extern "C" {

// Packs 5, 6 and 5 bits into RGB565. For 255, 128, 64 the parts are 0xF800, 0x0400 and 0x0008,
// together 0xFC08. The masks keep just the low 8 bits of each argument, so 256 counts as 0.
uint32_t MC_grpGetPixelFromRGB(int32_t r, int32_t g, int32_t b) {
  return ((static_cast<uint32_t>(r) & 0xF8) << 8) | ((static_cast<uint32_t>(g) & 0xFC) << 3) |
         ((static_cast<uint32_t>(b) & 0xFF) >> 3);
}

// Reports fixed values without asking the frame: 320 pixels of 2 bytes give the 640. The last
// three are the RGB565 masks in the order red, blue, green. The answer is 1 even for a null info.
int32_t MC_grpGetDisplayInfo(int32_t, MC_GrpDisplayInfo* info) {
  if (info) *info = MC_GrpDisplayInfo{16, 16, 320, 240, 640, 1, 0xF800, 0x001F, 0x07E0};
  return 1;
}

// The descriptor belongs to the frame and must not be passed to MC_grpDestroyOffScreenFrameBuffer,
// which would free it.
MC_GrpFrameBuffer* MC_grpGetScreenFrameBuffer(int32_t) {
  CWIPI2WIN32MainFrm* frame = Frame();
  return frame ? frame->ScreenDescriptor() : nullptr;
}

MC_GrpFrameBuffer* MC_grpCreateOffScreenFrameBuffer(int32_t width, int32_t height) {
  CWIPI2WIN32MainFrm* frame = Frame();
  // Follows the back surface's format; without a frame a buffer can still be made, in RGB565.
  const int32_t format = frame ? frame->GetPixelFormat() : kMtxFormatRgb565;
  mTxImgSurface* surface = wipi::MakeFrameSurface();
  if (!surface) return nullptr;
  auto* descriptor = static_cast<MC_GrpFrameBuffer*>(std::calloc(1, sizeof(MC_GrpFrameBuffer)));
  // Either failure ends here: freeing a null descriptor does nothing, and the surface loses its
  // only reference.
  if (!descriptor || !surface->Create(width, height, format)) {
    std::free(descriptor);
    surface->Release();
    return nullptr;
  }
  *descriptor = MC_GrpFrameBuffer{surface->Width(), surface->Height(), surface->BytesPerLine(),
                                  surface->BitsPerPixel(), surface->Pixels(), surface};
  // The last field carries the surface's one reference. The caller owns the descriptor and gives
  // both back through MC_grpDestroyOffScreenFrameBuffer.
  return descriptor;
}

void MC_grpDestroyOffScreenFrameBuffer(MC_GrpFrameBuffer* frame) {
  if (!frame) return;
  // The surface owns the pixels the descriptor points to, so they must not be used after this
  // call.
  if (frame->surface) static_cast<mTxImgSurface*>(frame->surface)->Release();
  std::free(frame);
}

void MC_grpInitContext(MC_GrpContext* context) {
  if (!context) return;
  // Clearing also makes the foreground in word 5 zero, so a new context draws black until index 1
  // is set.
  std::memset(context, 0, sizeof *context);
  context->words[6] = 0xFFFF;
  context->words[7] = -1;
  context->words[8] = 255;
  context->words[14] = 2;
}

void MC_grpSetContext(MC_GrpContext* context, int32_t index, intptr_t value) {
  if (!context) return;
  // Index and word number differ: 1 goes to word 5, 4 to word 8 and 5 to word 11. Other indexes
  // are ignored, and values are cut to 32 bits.
  switch (index) {
    case 1: context->words[5] = static_cast<int32_t>(value); break;
    case 4: context->words[8] = static_cast<int32_t>(value); break;
    case 5: context->words[11] = static_cast<int32_t>(value); break;
    default: break;
  }
}

void MC_grpGetContext(MC_GrpContext* context, int32_t index, intptr_t* value) {
  if (!context || !value) return;
  // Only indexes 1 and 4 can be read back. For others *value keeps what it held, so the caller
  // should set it beforehand.
  if (index == 1) *value = context->words[5];
  else if (index == 4) *value = context->words[8];
}

void MC_grpPutPixel(MC_GrpFrameBuffer*, int32_t x, int32_t y, MC_GrpContext* context) {
  // The frame buffer argument is not used here or in the calls below; the target is the back
  // surface chosen by PrepareGraphics.
  if (mTxGraphics* g = LineGraphics(context)) g->PutPixel(x, y);
}

void MC_grpDrawLine(MC_GrpFrameBuffer*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, MC_GrpContext* context) {
  if (mTxGraphics* g = LineGraphics(context)) g->DrawLine(x1, y1, x2, y2);
}

void MC_grpDrawRect(MC_GrpFrameBuffer*, int32_t x, int32_t y, int32_t w, int32_t h, MC_GrpContext* context) {
  // The renderer takes two corners, not a size: x 10 with w 5 passes 10 and 15.
  if (mTxGraphics* g = LineGraphics(context)) g->DrawRect(x, y, x + w, y + h);
}

void MC_grpFillRect(MC_GrpFrameBuffer*, int32_t x, int32_t y, int32_t w, int32_t h, MC_GrpContext* context) {
  // Line and fill colour are both the foreground, so an edge drawn in the line colour would not
  // stand out.
  if (mTxGraphics* g = FillGraphics(context)) g->FillRect(x, y, x + w, y + h);
}

void MC_grpDrawArc(MC_GrpFrameBuffer*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                   int32_t arcAngle, MC_GrpContext* context) {
  // Style 0 makes the renderer ignore the step of 3 and go by single degrees.
  if (mTxGraphics* g = LineGraphics(context)) g->DrawArc(x, y, w, h, startAngle, arcAngle, 0, 3);
}

void MC_grpDrawPolygon(MC_GrpFrameBuffer*, const int32_t* xs, const int32_t* ys, int32_t count,
                       MC_GrpContext* context) {
  if (mTxGraphics* g = LineGraphics(context)) g->DrawPolygon(xs, ys, count);
}

void MC_grpFillPolygon(MC_GrpFrameBuffer*, const int32_t* points, int32_t count, MC_GrpContext* context) {
  // Takes its points in one array, unlike MC_grpDrawPolygon with separate x and y arrays.
  if (mTxGraphics* g = FillGraphics(context)) g->FillPolygon(points, count, 2);
}

void MC_grpFlushLcd(int32_t, MC_GrpFrameBuffer*, int32_t, int32_t, int32_t, int32_t) {
  // The buffer and rectangle arguments are ignored: a flush presents the back surface through the
  // display, and does nothing without a frame.
  if (CWIPI2WIN32MainFrm* frame = Frame()) frame->Present();
}

}  // extern "C"
