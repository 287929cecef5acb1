#pragma once
// A fading after-image: the owner's current frame, drawn translucent where the after-image was
// left, fading with its life.
#include "CDvObject.h"

#include <cstdint>

class CDvAfterBlur : public CDvObject {
 public:
  // life frames (also the initial life the fade is measured against).
  CDvAfterBlur(CDvObject* owner, int16_t life);
  ~CDvAfterBlur() override = default;

  // Dies as soon as the owner is missing or no longer alive.
  void Process() override;
  // The owner's frame with effect 1 at life x 11 / initial life; the owner's tint stays.
  void DrawAt(int x, int y) override;
  // The owner is going away: the after-image dies on its next Process.
  void DropOwner() { owner = nullptr; }
  // The translucency level of this frame (0 to 11).
  int TranslucentLevel() const;

  int32_t initialLife = 0;
  CDvObject* owner = nullptr;
};
