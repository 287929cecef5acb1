#include "CDvMob.h"

CDvMob::CDvMob(int32_t row) : CDvMob(DvObjMonster, row) {}

CDvMob::CDvMob(uint8_t type, int32_t row) : CDvNPC(type, row) {}

CDvMob::~CDvMob() = default;

bool CDvMob::IsAlive() { return hp != 0; }

void CDvMob::Reset() { CDvNPC::Reset(); }

void CDvMob::Process() { CDvNPC::Process(); }

void CDvMob::DrawAt(int x, int y) { CDvNPC::DrawAt(x, y); }

void CDvMob::Setup(const void*, int32_t) {}

void CDvMob::AttackTargets() {}

bool CDvMob::TryAttack() { return false; }

bool CDvMob::ChooseSkill() { return false; }

void CDvMob::RecalcAbilities(bool, bool) {}

bool CDvMob::BeginSkill(int dir) { return CDvNPC::BeginSkill(dir); }

bool CDvMob::UseSkill(int skillId, int skillLevel, int dir) { return CDvNPC::UseSkill(skillId, skillLevel, dir); }

bool CDvMob::TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) {
  return CDvNPC::TakeDamage(damage, attacker, critical, element, show);
}

void CDvMob::Die(bool isVisible, bool flag) { CDvNPC::Die(isVisible, flag); }

void CDvMob::Revive() {}

void CDvMob::InitMonster() {}

void CDvMob::DropItems() {}
