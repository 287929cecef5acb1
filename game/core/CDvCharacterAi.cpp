// The AI of NPCs and monsters: roaming, chasing, returning home, fleeing, assisting, surrounding.
#include "CDvCharacter.h"

void CDvCharacter::Think() {}

bool CDvCharacter::AiRoam() { return false; }

bool CDvCharacter::AiChase() { return false; }

bool CDvCharacter::AiReturnHome() { return false; }

bool CDvCharacter::AiFlee() { return false; }

bool CDvCharacter::TryChasePlayer() { return false; }

bool CDvCharacter::AiSurround() { return false; }

bool CDvCharacter::CheckLoseTarget() { return false; }
