#pragma once
// The hero's companion: hovers near its owner, trails particles and now and then casts one of
// two support skills on it.
#include "CDvObject.h"

#include <cstdint>

class CDvCharacter;

class CDvFairyObject : public CDvObject {
 public:
  explicit CDvFairyObject(int32_t row);
  ~CDvFairyObject() override;

  // The two skills it casts on its owner, by fairy type.
  static constexpr int32_t kSkillGuard = 50;
  static constexpr int32_t kSkillBlessing = 51;

  // Hovers, casts now and then and plays its animation while its owner, the hero, is alive
  // and visible and no game script runs.
  void Process() override;
  void DrawAt(int x, int y) override;
  // Binds its sprite set: the common group's entry of its table row.
  void LoadSprite() override;
  // A new drift toward the hover box beside the owner, the trail, the move.
  virtual void Wander();
  // Now and then, while the owner fights, skill 50 or 51 on the owner at half its level.
  virtual void TryCastSkill();
  // Types 0 and 1 show the fairy in action type; any other hides it.
  void SetFairyType(int32_t type);
  bool HasType() const { return fairyType == 0 || fairyType == 1; }

  CDvCharacter* owner = nullptr;
  int32_t fairyType = -1;
};
