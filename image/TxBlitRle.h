#pragma once
// The run-length blits of palette images, a pair per drawing effect: the unclipped form
// (TxRleFunc) and the clipped form (TxRleClipFunc), which decodes every row up to the last
// visible one but writes only inside the visible window. The stream is trusted: it was
// validated when its image was loaded, and its rows are as wide as the width the caller drew.
#include <cstdint>

class TxRleCache;

#define TX_RLE_PAIR(name)                                                                                  \
  void name(uint16_t* dst, const uint8_t* stream, const uint16_t* palette, int advance, int32_t param);   \
  void name##Clip(uint16_t* first, const uint8_t* stream, const uint16_t* palette, int advance, int skipX, \
                  int visibleW, int skipY, int visibleH, int32_t param)

TX_RLE_PAIR(TxRleNormal);
TX_RLE_PAIR(TxRleAlpha);
TX_RLE_PAIR(TxRleAdd);
// Random(p + 1) is drawn once per literal run of every decoded row; reads stay within the
// screen row.
TX_RLE_PAIR(TxRleDistort);
TX_RLE_PAIR(TxRleShadow);
TX_RLE_PAIR(TxRleLighten);
TX_RLE_PAIR(TxRleInvert);
TX_RLE_PAIR(TxRleGray);
TX_RLE_PAIR(TxRleSolid);
TX_RLE_PAIR(TxRleTint);
// A colour of 0 draws the plain image.
TX_RLE_PAIR(TxRleAddColor);
TX_RLE_PAIR(TxRleMultiply);
// The colour on the pixel before and after every literal run, then the run as effect 0; the
// two outline pixels are written only inside the clip rectangle of the screen.
TX_RLE_PAIR(TxRleOutline);
// Zoom factor z: every literal pixel a z x z block blended with the context alpha; the row
// advance is the whole pitch. The clipped form works in zoomed coordinates.
TX_RLE_PAIR(TxRleZoom);
TX_RLE_PAIR(TxRleBlend);

#undef TX_RLE_PAIR

// The same rule drawn from an image's converted pixels (TxRleCache) instead of its stream: the
// window (skipX, visibleW, skipY, visibleH) of the image, its first pixel at first; the pitch is
// the screen's in pixels. The whole image is the window (0, width, 0, height).
using TxRleCachedFunc = void (*)(uint16_t* first, const TxRleCache& cache, int pitch, int skipX, int visibleW,
                                 int skipY, int visibleH, int32_t param);

// The cached form of the pair registered for the effect when both its routines are this file's
// of an effect that reads palette colours (0, 1, 2, 5, 6, 9 to 14 and 18); none for any other
// pair, whose images are drawn from their streams.
TxRleCachedFunc TxRleCachedFor(int effect);
