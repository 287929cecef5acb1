#pragma once
// The application's screen as the blits see it: the 16-bit frame buffer of the graphics block,
// its top offset, and the clip rectangle cut to the frame buffer.
#include <cstddef>
#include <cstdint>

struct TcxGraphics;

struct TxScreen {
  TcxGraphics* graphics;
  uint16_t* pixels;
  int width;
  int height;
  int pitch;  // pixels per line
  int topOffset;
  // The visible area in the blits' coordinates (before the top offset is added):
  // clipX0 <= x < clipX1, clipY0 <= y < clipY1; empty when the clip misses the frame buffer.
  int clipX0, clipY0, clipX1, clipY1;

  size_t PixelCount() const { return static_cast<size_t>(pitch) * static_cast<size_t>(height); }
  // The buffer index of a point inside the frame buffer, in the blits' coordinates.
  ptrdiff_t IndexOf(int x, int y) const {
    return static_cast<ptrdiff_t>(y + topOffset) * pitch + x;
  }
  // The buffer index of a pixel pointer, or -1 when it does not lie in the frame buffer.
  ptrdiff_t IndexOf(const uint16_t* p) const;
};

// False when there is no graphics block, no frame buffer or pixels, or the frame buffer is not
// 16 bits per pixel (the only depth this system draws).
bool TxGetScreen(TxScreen* out);

// The context alpha (index 4 of the graphics context) that the zoomed blits blend with.
int TxContextAlpha(const TxScreen& screen);
