#pragma once
// A monster of the boss kinds 6 and 7.
#include "CDvMob.h"

#include <cstdint>

class CDvBoss : public CDvMob {
 public:
  explicit CDvBoss(int32_t row);
  ~CDvBoss() override;

  void DrawAt(int x, int y) override;
  void Stand(int direction, bool flag, bool mark, int x, int y) override;
  void Move(int direction, int moveDirection, int speed, int distance, bool flag) override;
  bool IsAttackFrame() override;
  void ResetSkillState() override;
  void ResetAttackState() override;
  bool BeginSkill(int direction) override;
  bool UseSkill(int skillId, int skillLevel, int direction) override;
  bool TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) override;
};
