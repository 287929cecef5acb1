#pragma once
// One overlay picture, owned by its button: its size, the extra size a slider adds (negative
// shrinks it) and the device context it draws into.
#include "OverlayPainter.h"

#include <cstdint>

class FlowBitmap {
 public:
  FlowBitmap() = default;
  ~FlowBitmap();
  FlowBitmap(const FlowBitmap&) = delete;
  FlowBitmap& operator=(const FlowBitmap&) = delete;

  // Replaces the picture with resource pictureId; false, leaving no picture, when it does not load.
  bool Load(OverlayPainter& painter, int pictureId);
  void Delete();  // leaves zero size
  // Whether there is a picture of positive width and height.
  bool Usable() const { return picture_.handle != 0 && picture_.width > 0 && picture_.height > 0; }

  int32_t Width() const { return picture_.width; }
  int32_t Height() const { return picture_.height; }
  int32_t ExtraWidth() const { return extraWidth_; }
  int32_t ExtraHeight() const { return extraHeight_; }
  void SetExtraWidth(int32_t extra) { extraWidth_ = extra; }
  void SetExtraHeight(int32_t extra) { extraHeight_ = extra; }
  uintptr_t Handle() const { return picture_.handle; }

  void SetTarget(uintptr_t target) { target_ = target; }
  // Draws at (x, y) with (width + extra width) x (height + extra height); nothing without a
  // picture, without a target, or when the extras leave no positive size.
  void Draw(int x, int y) const;

 private:
  OverlayPainter* painter_ = nullptr;
  OverlayPicture picture_;
  int32_t extraWidth_ = 0;
  int32_t extraHeight_ = 0;
  uintptr_t target_ = 0;
};
