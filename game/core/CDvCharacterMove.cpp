// Walking tile by tile, standing, knock-back and the hit reaction's slide.
#include "CDvCharacter.h"

void CDvCharacter::Process() { ProcessStatus(); }

void CDvCharacter::Stand(int dir, bool flag, bool mark, int x, int y) { CDvObject::Stand(dir, flag, mark, x, y); }

void CDvCharacter::Move(int dir, int moveDir, int speed, int distance, bool flag) {
  (void)dir;
  (void)moveDir;
  (void)speed;
  (void)distance;
  (void)flag;
}

void CDvCharacter::OnStepEnd() {}

void CDvCharacter::OnHit(int, CDvCharacter*, int) {}

int CDvCharacter::GetMoveSpeed() { return 0; }

int CDvCharacter::CalcMoveDistance(int, int) { return 0; }

bool CDvCharacter::CanStepTo(int) { return false; }

bool CDvCharacter::IsTileWalkable(int, int) const { return false; }

void CDvCharacter::BeginKnockback(int, int, int) {}

int CDvCharacter::GetDirectionTo(const CDvCharacter*, int, bool, int) const { return -1; }

void CDvCharacter::MarkFootprint(bool, int, int) {}
