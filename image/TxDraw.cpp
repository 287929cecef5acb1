#include "TxDraw.h"

#include "MCGraphics.h"
#include "TxBlitRegistry.h"
#include "TxBlitRle.h"
#include "TxRleCache.h"
#include "TxScreen.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr uint16_t kMagentaKey = 0xF81F;

int32_t RleParam(int effect, int32_t param) {
  if ((effect >= 1 && effect <= 5) || (effect >= 16 && effect <= 18)) return param & 0xFF;
  if (effect >= 11 && effect <= 15) return param & 0xFFFF;
  return 0;
}

int32_t BitmapParam(int effect, int32_t param) {
  if ((effect >= 1 && effect <= 4) || effect == 18) return param & 0xFF;
  if (effect >= 11 && effect <= 14) return param & 0xFFFF;
  if (effect == 5 || effect == 16 || effect == 17) return param;
  return 0;
}

// One pass of the run-length path: zoom, clip, dispatch. Sizes are 64-bit because the zoom
// multiplies them by the whole parameter.
void DrawRleOnce(const TxScreen& screen, int x, int y, int width, int height, const uint8_t* stream,
                 const uint16_t* palette, const TxRleCache* cache, int effect, int32_t param) {
  int64_t w = width, h = height;
  if (effect == 16) {
    if (param > 1) {
      w *= param;
      h *= param;
    } else {
      effect = 0;
    }
  }
  int64_t skipX = 0, visibleW = w, skipY = 0, visibleH = h;
  bool clipped = false;
  if (x < screen.clipX0) {
    skipX = screen.clipX0 - int64_t{x};
    visibleW = w - skipX;
    clipped = true;
  }
  if (x + w > screen.clipX1) {
    visibleW = screen.clipX1 - skipX - x;
    clipped = true;
  }
  if (y < screen.clipY0) {
    skipY = screen.clipY0 - int64_t{y};
    visibleH = h - skipY;
    clipped = true;
  }
  if (y + h > screen.clipY1) {
    visibleH = screen.clipY1 - skipY - y;
    clipped = true;
  }
  if (visibleW < 1 || visibleH < 1 || skipX > INT32_MAX || skipY > INT32_MAX) return;
  const int advance = effect == 16 ? screen.pitch : screen.pitch - width;
  const int32_t p = RleParam(effect, param);
  const TxRleFuncPair& pair = TxEffectRleFuncs[effect];
  if (const TxRleCachedFunc fromCache = cache ? TxRleCachedFor(effect) : nullptr) {
    // The window's first pixel lies inside the clip, so inside the frame buffer.
    uint16_t* first = screen.pixels + screen.IndexOf(static_cast<int>(x + skipX), static_cast<int>(y + skipY));
    fromCache(first, *cache, screen.pitch, static_cast<int>(skipX), static_cast<int>(visibleW),
              static_cast<int>(skipY), static_cast<int>(visibleH), p);
    return;
  }
  if (!clipped) {
    if (pair.unclipped) pair.unclipped(screen.pixels + screen.IndexOf(x, y), stream, palette, advance, p);
    return;
  }
  if (!pair.clipped) return;
  // The window's first pixel lies inside the clip, so inside the frame buffer.
  uint16_t* first = screen.pixels + screen.IndexOf(static_cast<int>(x + skipX), static_cast<int>(y + skipY));
  pair.clipped(first, stream, palette, advance, static_cast<int>(skipX), static_cast<int>(visibleW),
               static_cast<int>(skipY), static_cast<int>(visibleH), p);
}

int SourcePitch(const MC_GrpFrameBuffer& image) {
  const int bpl = image.bytesPerLine;
  // A line length that cannot be right is taken as 16-bit pixels of the width.
  if (bpl <= 0 || int64_t{bpl} > int64_t{image.width} * 4) return image.width;
  return bpl / 2;
}

// One pass of the bitmap path.
void DrawBitmapOnce(const TxScreen& screen, const MC_GrpFrameBuffer& image, int x, int y, int width, int height,
                    int sx, int sy, int effect, int32_t param, int32_t key) {
  const int imageW = image.width, imageH = image.height;
  if (sx < 0 || sy < 0 || x >= screen.clipX1 || y >= screen.clipY1 || sx >= imageW || sy >= imageH) return;
  int64_t w = (width == -1 || width > imageW) ? imageW : width;
  int64_t h = (height == -1 || height > imageH) ? imageH : height;
  if (sx + w > imageW) w = imageW - sx;
  if (sy + h > imageH) h = imageH - sy;
  int64_t srcX = sx, srcY = sy, dstX = x, dstY = y;
  int64_t z = 1;
  if (effect == 16) {
    z = param;
    if (z > 1) {
      w *= z;
      h *= z;
    } else if (z < -1) {
      w /= -z;
      h /= -z;
    } else {
      const int alpha = TxContextAlpha(screen);
      if (alpha == 0) return;
      // Alpha 255 is the plain copy; any other alpha blends one to one through the zoom routine.
      if (alpha == 255) effect = 0;
      z = 1;
    }
  }
  if (dstX < screen.clipX0) {
    srcX += screen.clipX0 - dstX;
    w -= screen.clipX0 - dstX;
    dstX = screen.clipX0;
  }
  if (dstX + w > screen.clipX1) w = screen.clipX1 - dstX;
  if (dstY < screen.clipY0) {
    srcY += screen.clipY0 - dstY;
    h -= screen.clipY0 - dstY;
    dstY = screen.clipY0;
  }
  if (dstY + h > screen.clipY1) h = screen.clipY1 - dstY;
  if (w < 1 || h < 1) return;
  if (effect == 16) {
    if (z > 1) {
      srcX /= z;
      srcY /= z;
    } else if (z < -1) {
      srcX *= -z;
      srcY *= -z;
      // The reduced rectangle is cut where its samples would leave the image, which happens
      // when it does not start at the image's origin.
      if (srcX >= imageW || srcY >= imageH) return;
      const int64_t fitW = (imageW - 1 - srcX) / -z + 1, fitH = (imageH - 1 - srcY) / -z + 1;
      if (w > fitW) w = fitW;
      if (h > fitH) h = fitH;
    }
  }
  const TxBlitFunc routine = TxEffectFuncs[effect];
  if (!routine) return;
  const int srcPitch = SourcePitch(image);
  uint16_t* dst = screen.pixels + screen.IndexOf(static_cast<int>(dstX), static_cast<int>(dstY));
  const uint16_t* src = static_cast<const uint16_t*>(image.pixels) + static_cast<ptrdiff_t>(srcY) * srcPitch + srcX;
  const int32_t p = effect == 16 ? static_cast<int32_t>(z) : BitmapParam(effect, param);
  routine(dst, src, static_cast<int>(w), static_cast<int>(h), screen.pitch, srcPitch, p, key);
}

}  // namespace

void TxDrawRle(int x, int y, int width, int height, const uint8_t* stream, const uint16_t* palette, int effect,
               int32_t param, int flag) {
  TxDrawRleCached(x, y, width, height, stream, palette, nullptr, effect, param, flag);
}

void TxDrawRleCached(int x, int y, int width, int height, const uint8_t* stream, const uint16_t* palette,
                     const TxRleCache* cache, int effect, int32_t param, int) {
  TxScreen screen;
  if (!stream || !palette || effect < 0 || effect >= kTxEffectCount || !TxGetScreen(&screen)) return;
  // Pixels made for another palette or size are not used.
  if (cache && (cache->form == TxRleCache::Form::kNone || cache->colours != palette || cache->width != width ||
                cache->height != height)) {
    cache = nullptr;
  }
  if (effect == 15) {
    const int32_t colour = param & 0xFFFF;
    DrawRleOnce(screen, x, y - 1, width, height, stream, palette, cache, 11, colour);
    DrawRleOnce(screen, x, y + 1, width, height, stream, palette, cache, 11, colour);
    cache = nullptr;
  }
  DrawRleOnce(screen, x, y, width, height, stream, palette, cache, effect, param);
}

bool TxRleDrawUsesCache(int effect, int32_t param) {
  if (effect == 15) effect = 11;
  if (effect == 16 && param <= 1) effect = 0;
  return TxRleCachedFor(effect) != nullptr;
}

void TxDrawBitmap(const MC_GrpFrameBuffer* image, int x, int y, int width, int height, int sx, int sy, int effect,
                  int32_t param, int keyFlag) {
  TxScreen screen;
  if (!image || !image->pixels || image->bitsPerPixel != 16 || effect < 0 || effect >= kTxEffectCount ||
      !TxGetScreen(&screen)) {
    return;
  }
  const int32_t key = keyFlag ? kMagentaKey : -1;
  if (effect != 15) {
    DrawBitmapOnce(screen, *image, x, y, width, height, sx, sy, effect, param, key);
    return;
  }
  if (TxEffectFuncs[11]) {
    // The four shifted copies go through the clip like any drawing, which cuts them by a pixel
    // where the image touches an edge of the clip rectangle.
    const int32_t colour = param & 0xFFFF;
    DrawBitmapOnce(screen, *image, x - 1, y, width, height, sx, sy, 11, colour, key);
    DrawBitmapOnce(screen, *image, x + 1, y, width, height, sx, sy, 11, colour, key);
    DrawBitmapOnce(screen, *image, x, y - 1, width, height, sx, sy, 11, colour, key);
    DrawBitmapOnce(screen, *image, x, y + 1, width, height, sx, sy, 11, colour, key);
  }
  DrawBitmapOnce(screen, *image, x, y, width, height, sx, sy, 0, 0, key);
}
