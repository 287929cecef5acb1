#pragma once
// An item lying on the ground: it drops in, lies for 300 frames, blinks and fades out, and is
// picked up by the hero.
#include "CDvItem.h"
#include "CDvObject.h"

#include <cstdint>

class CDvFieldItemObject : public CDvObject {
 public:
  static constexpr int16_t kLife = 300;
  // The drop lasts while life is above this; the fade starts below kFadeLife.
  static constexpr int16_t kDropLife = 290;
  static constexpr int16_t kFadeLife = 30;
  // In its last frames the item shows only on even life.
  static constexpr int16_t kBlinkLife = 40;
  static constexpr int kMaxHeight = 32;
  // Common group entry of the item icons.
  static constexpr int32_t kIconSprite = 7;

  CDvFieldItemObject();
  explicit CDvFieldItemObject(int32_t itemId);
  ~CDvFieldItemObject() override;

  void Process() override;
  void DrawAt(int x, int y) override;
  // The table row is the item: a fresh record of it, its icon image as the action, 300 frames
  // to lie. A row the item table lacks is logged and the item is gone.
  void Setup(const void* record, int32_t init) override;

  CDvItem item;
};
