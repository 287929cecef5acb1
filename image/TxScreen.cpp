/*
 * Gives the blits their view of the frame buffer and reads the context alpha. TxGetScreen writes
 * to the struct only after its checks pass, so a caller may use it only after true.
 */
#include "TxScreen.h"

#include "CTcxFrame.h"
#include "MCGraphics.h"

ptrdiff_t TxScreen::IndexOf(const uint16_t* p) const {
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto base = reinterpret_cast<uintptr_t>(pixels);
  // The comparison with the base comes first, as the unsigned subtraction would wrap for a lower
  // address.
  if (at < base || (at - base) / sizeof(uint16_t) >= PixelCount()) return -1;
  return static_cast<ptrdiff_t>((at - base) / sizeof(uint16_t));
}

bool TxGetScreen(TxScreen* out) {
  TcxGraphics* g = GetAppGraphics();
  if (!g || !g->frameBuffer) return false;
  const MC_GrpFrameBuffer& fb = *g->frameBuffer;
  if (!fb.pixels || fb.bitsPerPixel != 16 || fb.width < 1 || fb.height < 1) return false;
  out->graphics = g;
  out->pixels = static_cast<uint16_t*>(fb.pixels);
  out->width = fb.width;
  out->height = fb.height;
  // A line is the width in 16-bit pixels.
  out->pitch = fb.width;
  out->topOffset = g->topOffset;
  const int x0 = g->clipX, y0 = g->clipY;
  const int x1 = x0 + g->clipWidth, y1 = y0 + g->clipHeight;
  out->clipX0 = x0 > 0 ? x0 : 0;
  out->clipX1 = x1 < fb.width ? x1 : fb.width;
  // The y limits are shifted back by the top offset: 320 lines with an offset of 20 allow y from
  // -20 up to, not including, 300.
  out->clipY0 = y0 > -g->topOffset ? y0 : -g->topOffset;
  out->clipY1 = y1 < fb.height - g->topOffset ? y1 : fb.height - g->topOffset;
  if (out->clipX1 < out->clipX0) out->clipX1 = out->clipX0;
  if (out->clipY1 < out->clipY0) out->clipY1 = out->clipY0;
  return true;
}

int TxContextAlpha(const TxScreen& screen) {
  intptr_t alpha = 0;
  MC_grpGetContext(&screen.graphics->context, 4, &alpha);
  return static_cast<int>(alpha);
}
