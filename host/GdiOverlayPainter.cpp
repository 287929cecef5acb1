/*
 * Loads overlay pictures from the module's bitmap resources and stretches them into the frame,
 * with the bitmap handle travelling as a plain number in OverlayPicture.
 */
#include "GdiOverlayPainter.h"

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);

}  // namespace

// The caller owns the handle and gives it back through DeletePicture; a failure returns an empty
// picture.
OverlayPicture GdiOverlayPainter::LoadPicture(int pictureId) {
  HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(pictureId));
  if (!bitmap) return {};
  BITMAP info = {};
  if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
    DeleteObject(bitmap);
    return {};
  }
  return {reinterpret_cast<uintptr_t>(bitmap), info.bmWidth, info.bmHeight};
}

void GdiOverlayPainter::DeletePicture(uintptr_t handle) { DeleteObject(reinterpret_cast<HBITMAP>(handle)); }

void GdiOverlayPainter::DrawPicture(uintptr_t target, const OverlayPicture& picture, int x, int y, int width,
                                    int height) {
  HDC frame = reinterpret_cast<HDC>(target);
  HDC memory = CreateCompatibleDC(frame);
  if (!memory) return;
  HGDIOBJ held = SelectObject(memory, reinterpret_cast<HBITMAP>(picture.handle));
  // The whole picture into the drawn size: the sliders squeeze theirs.
  TransparentBlt(frame, x, y, width, height, memory, 0, 0, picture.width, picture.height, kTransparent);
  // The old bitmap goes back first, so that the picture is free to be selected or deleted later.
  SelectObject(memory, held);
  DeleteDC(memory);
}
