#pragma once
// The overlay's pictures as GDI bitmaps from the program's resources, copied into the frame's
// device context with magenta left out.
#include "OverlayPainter.h"

#include <windows.h>

class GdiOverlayPainter final : public OverlayPainter {
 public:
  // Pictures are loaded from module's bitmap resources.
  explicit GdiOverlayPainter(HINSTANCE module) : module_(module) {}

  OverlayPicture LoadPicture(int pictureId) override;
  void DeletePicture(uintptr_t handle) override;
  void DrawPicture(uintptr_t target, const OverlayPicture& picture, int x, int y, int width, int height) override;

 private:
  HINSTANCE module_;
};
