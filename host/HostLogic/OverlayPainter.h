#pragma once
// What the overlay needs of the graphics system: its pictures by resource id, and a colour-keyed
// copy into the frame's device context. The program's painter is GDI (host/GdiOverlayPainter);
// tests put in their own.
#include <cstdint>

struct OverlayPicture {
  uintptr_t handle = 0;  // 0: the picture did not load
  int32_t width = 0;
  int32_t height = 0;
};

class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;

  // The picture of a resource id; handle 0 when there is no such picture.
  virtual OverlayPicture LoadPicture(int pictureId) = 0;
  virtual void DeletePicture(uintptr_t handle) = 0;
  // Copies the whole picture to (x, y) of target, stretched or squeezed to width x height, with
  // magenta 0xFF00FF left out.
  virtual void DrawPicture(uintptr_t target, const OverlayPicture& picture, int x, int y, int width,
                           int height) = 0;
};
