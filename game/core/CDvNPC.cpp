#include "CDvNPC.h"

CDvNPC::CDvNPC(uint8_t type, int32_t row) : CDvCharacter(type, row) { CDvNPC::Reset(); }

CDvNPC::~CDvNPC() = default;

bool CDvNPC::IsAlive() { return action != 5; }

void CDvNPC::Reset() {
  questMark = -1;
  CDvCharacter::Reset();
}

void CDvNPC::Process() { CDvCharacter::Process(); }

void CDvNPC::DrawAt(int x, int y) { CDvCharacter::DrawAt(x, y); }

int CDvNPC::GetAniIndex(int act, int dir) { return CDvCharacter::GetAniIndex(act, dir); }

void CDvNPC::LoadSprite() {}

void CDvNPC::Setup(const void*, int32_t) {}

bool CDvNPC::Interact() { return false; }

void CDvNPC::OnHit(int kind, CDvCharacter* attacker, int tiles) { CDvCharacter::OnHit(kind, attacker, tiles); }

int32_t CDvNPC::GetKind() const { return 0; }

bool CDvNPC::IsQuestGiver(int32_t) const { return false; }

void CDvNPC::UpdateMoveTarget(int, int, int) {}

void CDvNPC::DrawNameBox() {}

void CDvNPC::DrawQuestMark(bool) {}

void CDvNPC::DrawQuestMarkOnMap() {}

bool CDvNPC::CheckQuest() { return false; }

bool CDvNPC::Say() { return false; }

bool CDvNPC::IsNearSpawn() const { return false; }
