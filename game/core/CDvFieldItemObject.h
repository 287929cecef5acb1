#pragma once
// An item lying on the ground: it drops in, lies for 300 frames, blinks and fades out, and is
// picked up by the hero.
#include "CDvItem.h"
#include "CDvObject.h"

#include <cstdint>

class CDvFieldItemObject : public CDvObject {
 public:
  static constexpr int16_t kLife = 300;

  CDvFieldItemObject();
  explicit CDvFieldItemObject(int32_t itemId);
  ~CDvFieldItemObject() override;

  void Process() override;
  void DrawAt(int x, int y) override;
  void Setup(const void* record, int32_t init) override;

  CDvItem item;
};
