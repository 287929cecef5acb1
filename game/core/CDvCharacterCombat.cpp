// Hit frames, skill use and the resolution of a skill hit.
#include "CDvCharacter.h"

bool CDvCharacter::IsAttackFrame() { return false; }

bool CDvCharacter::IsInAnimWindow(int, int, int) { return false; }

void CDvCharacter::ProcessAttack() {}

int CDvCharacter::Attack(const CDvSkill*, CDvCharacter*, bool, bool, int32_t) { return 0; }

bool CDvCharacter::UseSkill(int, int, int) { return false; }
