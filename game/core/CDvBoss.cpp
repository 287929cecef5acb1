#include "CDvBoss.h"

CDvBoss::CDvBoss(int32_t row) : CDvMob(DvObjBoss, row) {}

CDvBoss::~CDvBoss() = default;

void CDvBoss::DrawAt(int x, int y) { CDvMob::DrawAt(x, y); }

void CDvBoss::Stand(int dir, bool flag, bool mark, int x, int y) { CDvMob::Stand(dir, flag, mark, x, y); }

void CDvBoss::Move(int dir, int moveDir, int speed, int distance, bool flag) {
  CDvMob::Move(dir, moveDir, speed, distance, flag);
}

bool CDvBoss::IsAttackFrame() { return CDvMob::IsAttackFrame(); }

void CDvBoss::ResetSkillState() { CDvMob::ResetSkillState(); }

void CDvBoss::ResetAttackState() { CDvMob::ResetAttackState(); }

bool CDvBoss::BeginSkill(int dir) { return CDvMob::BeginSkill(dir); }

bool CDvBoss::UseSkill(int skillId, int skillLevel, int dir) { return CDvMob::UseSkill(skillId, skillLevel, dir); }

bool CDvBoss::TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) {
  return CDvMob::TakeDamage(damage, attacker, critical, element, show);
}
