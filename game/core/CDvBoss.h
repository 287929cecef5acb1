#pragma once
// A monster of the boss kinds 6 and 7. A kind-7 boss idles in action 4, the only stance in which
// it can be hurt; "Osiris" takes it only once no other monster lives.
#include "CDvMob.h"

#include <cstdint>

class CDvBoss : public CDvMob {
 public:
  // The kind-7 boss's idle stance, and the skill of a boss below half its HP.
  static constexpr int kActionIdle = 4;
  static constexpr int32_t kRageSkill = 71;
  // A skill of this XlsSkill kind turns the blows against the boss back on the hero.
  static constexpr int32_t kSkillReflect = 28;

  explicit CDvBoss(int32_t row);
  ~CDvBoss() override;

  // A kind-7 boss on the ground casts a shadow of itself first.
  void DrawAt(int x, int y) override;
  // Statuses 11 and 12 keep it down; a kind-7 boss stands in its idle stance.
  void Stand(int direction, bool flag, bool mark, int x, int y) override;
  // Nothing in action 4 but standing up once its animation ended.
  void Move(int direction, int moveDirection, int speed, int distance, bool flag) override;
  // A skill hits on its XlsSkill column 24 frame.
  bool IsAttackFrame() override;
  void ResetSkillState() override;
  void ResetAttackState() override;
  bool BeginSkill(int direction) override;
  bool UseSkill(int skillId, int skillLevel, int direction) override;
  bool TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) override;

  // Whether it idles in action 4 now: a kind-7 boss, "Osiris" only once no monster lives.
  bool IdlesInStance();

 private:
  bool IsOsiris() const;
  // Back to the idle stance after an attack or skill, facing the same way.
  void ReturnToStance();
};
