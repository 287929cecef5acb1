// Drawing the body, and the effects of hits and skills.
#include "CDvCharacter.h"

void CDvCharacter::DrawAt(int, int) {}

void CDvCharacter::DrawShadow() {}

void CDvCharacter::DrawOverlay() {}

void CDvCharacter::DrawBody() {}

void CDvCharacter::DrawWaterEffect() {}

void CDvCharacter::HitReaction(bool, int, bool) {}

void CDvCharacter::SpawnHitSpark(int, int, int) {}

void CDvCharacter::SpawnSkillEffect(int, int, int) {}

void CDvCharacter::SpawnDeathEffect() {}

void CDvCharacter::PlaySkillEffect(const CDvSkill&) {}
