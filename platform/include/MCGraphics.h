#pragma once
// Graphics family of the WIPI C API (the part the framework needs at start-up).
#include <cstdint>

extern "C" {

struct MC_GrpFrameBuffer {
  int32_t width;
  int32_t height;
  int32_t bytesPerLine;
  int32_t bitsPerPixel;
  void* pixels;  // top line first, bytesPerLine apart
};

struct MC_GrpContext {
  int32_t words[16];
};

struct MC_GrpDisplayInfo {
  int32_t bitsPerPixel;
  int32_t colorDepth;
  int32_t width;
  int32_t height;
  int32_t bytesPerLine;
  int32_t colorType;
  int32_t redMask;
  int32_t blueMask;
  int32_t greenMask;
};

uint32_t MC_grpGetPixelFromRGB(int32_t r, int32_t g, int32_t b);
int32_t MC_grpGetDisplayInfo(int32_t reserved, MC_GrpDisplayInfo* info);
// The back surface's descriptor; null unless the main frame exists.
MC_GrpFrameBuffer* MC_grpGetScreenFrameBuffer(int32_t reserved);
void MC_grpInitContext(MC_GrpContext* context);
void MC_grpSetContext(MC_GrpContext* context, int32_t index, intptr_t value);
void MC_grpGetContext(MC_GrpContext* context, int32_t index, intptr_t* value);
void MC_grpFlushLcd(int32_t i, MC_GrpFrameBuffer* frame, int32_t x, int32_t y, int32_t w, int32_t h);

}  // extern "C"
