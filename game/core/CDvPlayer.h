#pragma once
// The hero. For now only what the character asks of it.
#include "CDvCharacter.h"

#include <cstdint>

class CDvPlayer : public CDvCharacter {
 public:
  explicit CDvPlayer(int32_t row = -1) : CDvCharacter(DvObjHero, row) {}
  ~CDvPlayer() override = default;

  // Good and evil, 0 to 100; neutral until the hero keeps it.
  int32_t GetAlignment() const { return 50; }
  // What the hero's statuses do to it besides the abilities; nothing yet.
  void ApplyStatusEffects() {}
};
