/*
 * Loads, frees and draws one picture through the painter given to the last Load, so that painter
 * must outlive any picture still held.
 */
#include "FlowBitmap.h"

FlowBitmap::~FlowBitmap() { Delete(); }

bool FlowBitmap::Load(OverlayPainter& painter, int pictureId) {
  Delete();
  painter_ = &painter;
  picture_ = painter.LoadPicture(pictureId);
  // A picture that came back with a handle but no width or height is freed here.
  if (!Usable()) Delete();
  return Usable();
}

void FlowBitmap::Delete() {
  if (picture_.handle && painter_) painter_->DeletePicture(picture_.handle);
  picture_ = OverlayPicture{};
}

void FlowBitmap::Draw(int x, int y) const {
  if (!Usable() || !target_ || !painter_) return;
  const int width = picture_.width + extraWidth_;
  const int height = picture_.height + extraHeight_;
  if (width <= 0 || height <= 0) return;
  painter_->DrawPicture(target_, picture_, x, y, width, height);
}
