#pragma once
// The two drawing entry points. Both draw straight into the application's 16-bit frame buffer,
// clip against the graphics block's clip rectangle (cut to the frame buffer), add its top offset
// to every row and hand the clipped rectangle to the effect's registered routine. Nothing is
// drawn without a frame buffer, for an effect above 18 or one without a routine.
#include <cstdint>

struct MC_GrpFrameBuffer;
class TxRleCache;

// A run-length image with its top-left corner at (x, y); width and height must be the
// stream's. The flag is the bitmap path's key flag, handed through without effect.
void TxDrawRle(int x, int y, int width, int height, const uint8_t* stream, const uint16_t* palette, int effect,
               int32_t param, int flag);
// The same with the image's converted pixels, which the effects that have a cached form draw
// from (TxRleCachedFor); the others, and a cache that is not of this palette and size, draw from
// the stream. The cache may be null.
void TxDrawRleCached(int x, int y, int width, int height, const uint8_t* stream, const uint16_t* palette,
                     const TxRleCache* cache, int effect, int32_t param, int flag);
// Whether drawing with the effect and parameter, as registered now, would use an image's
// converted pixels.
bool TxRleDrawUsesCache(int effect, int32_t param);

// The rectangle of a 16-bit image at (sx, sy) of the given size (-1, or more than the image,
// for the image's size) at (x, y). With the key flag the magenta pixel 0xF81F is transparent.
void TxDrawBitmap(const MC_GrpFrameBuffer* image, int x, int y, int width, int height, int sx, int sy, int effect,
                  int32_t param, int keyFlag);
