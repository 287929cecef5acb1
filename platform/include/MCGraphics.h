#pragma once
// Graphics family of the WIPI C API. Every drawing call draws on the main frame's back surface
// in the context's foreground pixel, whatever descriptor it is given.
#include <cstdint>

extern "C" {

// Word 4 is a real pointer (pointer-sized in every build). Off-screen descriptors carry the
// surface that owns their pixels; the screen descriptor's is null.
struct MC_GrpFrameBuffer {
  int32_t width;
  int32_t height;
  int32_t bytesPerLine;
  int32_t bitsPerPixel;
  void* pixels;  // top line first, bytesPerLine apart
  void* surface;
};

// Sixteen words owned by the caller; this layer uses 5 foreground pixel, 6 background pixel,
// 7 transparent pixel (-1 none), 8 alpha, 11 pixel operation and 14 (always 2).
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
// Fills the nine words of the 320 x 240 RGB565 screen; returns 1.
int32_t MC_grpGetDisplayInfo(int32_t reserved, MC_GrpDisplayInfo* info);
// The back surface's descriptor; null unless the main frame exists.
MC_GrpFrameBuffer* MC_grpGetScreenFrameBuffer(int32_t reserved);
// A zero-filled surface in the frame's pixel format; null when it cannot be created.
MC_GrpFrameBuffer* MC_grpCreateOffScreenFrameBuffer(int32_t width, int32_t height);
// Releases the descriptor's surface and frees the descriptor; null is ignored.
void MC_grpDestroyOffScreenFrameBuffer(MC_GrpFrameBuffer* frame);
void MC_grpInitContext(MC_GrpContext* context);
// Index 1 the foreground pixel, 4 the alpha, 5 (set only) the pixel operation; others do nothing.
void MC_grpSetContext(MC_GrpContext* context, int32_t index, intptr_t value);
void MC_grpGetContext(MC_GrpContext* context, int32_t index, intptr_t* value);
void MC_grpPutPixel(MC_GrpFrameBuffer* frame, int32_t x, int32_t y, MC_GrpContext* context);
void MC_grpDrawLine(MC_GrpFrameBuffer* frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, MC_GrpContext* context);
// Outline with the corners (x, y) and (x + w, y + h).
void MC_grpDrawRect(MC_GrpFrameBuffer* frame, int32_t x, int32_t y, int32_t w, int32_t h, MC_GrpContext* context);
// Fills columns x to x + w and rows y to y + h - 1.
void MC_grpFillRect(MC_GrpFrameBuffer* frame, int32_t x, int32_t y, int32_t w, int32_t h, MC_GrpContext* context);
// Arc of the ellipse in the box, in one-degree steps.
void MC_grpDrawArc(MC_GrpFrameBuffer* frame, int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                   int32_t arcAngle, MC_GrpContext* context);
void MC_grpDrawPolygon(MC_GrpFrameBuffer* frame, const int32_t* xs, const int32_t* ys, int32_t count,
                       MC_GrpContext* context);
// points holds count (x, y) pairs.
void MC_grpFillPolygon(MC_GrpFrameBuffer* frame, const int32_t* points, int32_t count, MC_GrpContext* context);
// Presents the back surface; the arguments are not used.
void MC_grpFlushLcd(int32_t i, MC_GrpFrameBuffer* frame, int32_t x, int32_t y, int32_t w, int32_t h);

}  // extern "C"
