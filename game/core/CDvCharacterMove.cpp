// Walking tile by tile, standing, knock-back and the hit reaction's slide.
#include "CDvCharacter.h"

#include "CDvGameState.h"
#include "CDvMap.h"
#include "CTxPZxAni.h"
#include "CTxPZxAniState.h"
#include "DvGameUtil.h"
#include "DvTileAttr.h"
#include "KsAssert.h"

#include <cstdint>

namespace {

constexpr const char kSource[] = "DvCharacter";

bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

// Pixels of each frame of a one-tile step, by speed row; every row sums to one tile.
constexpr int kSpeedRows = 8;
constexpr uint8_t kSpeedLength[kSpeedRows] = {16, 12, 8, 6, 4, 3, 2, 1};
constexpr uint8_t kSpeedSteps[kSpeedRows][16] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1},
    {2, 2, 2, 2, 2, 2, 2, 2},
    {2, 3, 3, 2, 3, 3},
    {4, 4, 4, 4},
    {5, 6, 5},
    {8, 8},
    {16},
};

// Knock-back distance and step of hit kinds 1..4.
constexpr int kHitKinds = 4;
constexpr int kKnockDistance[kHitKinds] = {7, 16, 48, 32};
constexpr int kKnockStep[kHitKinds] = {7, 8, 10, 8};
// Above this the step doubles.
constexpr int kKnockFarPixels = 3 * CDvObject::kTileSize;
constexpr int kHeroLightSlide = 3;

constexpr int kActionStand = 0;
constexpr int kActionWalk = 1;
constexpr int kActionFall = 4;
constexpr int kDirectionDown = 2;
constexpr int kAiFleeing = 5;
constexpr int kStatusFrozen = 11;
constexpr int kStatusSlow = 10;
constexpr int kSlotFrozen = 3;
constexpr int kColumnSight = 28;
constexpr int kColumnMoveType = 29;
constexpr int kMoveTypePassive = 4;
// Bits 1..5 never block.
constexpr uint8_t kWalkableMask = 0x3E;
// Water and lava slow the step at ground level.
constexpr uint8_t kSlowGround = kDvTileWater | kDvTileGround2;
// Far enough for any slide across a map of 255 tiles.
constexpr int kMaxDistance = 255 * CDvObject::kTileSize;

// The world stands still while it is held and no game script runs.
bool WorldStands() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsWorldHeld() && !state->IsScriptRunning();
}

uint8_t TileAttr(int x, int y) {
  const CDvMap* map = CDvMap::Instance();
  return map ? map->GetTileAttr(x, y, 0) : kDvTileOutside;
}

// No sight range, or the move type that waits until hit.
bool IsPassive(const CDvCharacter& c) {
  const int32_t moveType = c.moveTypeOverride != -1 ? c.moveTypeOverride : c.GetCharColumn(kColumnMoveType);
  return c.GetCharColumn(kColumnSight) == 0 || moveType == kMoveTypePassive;
}

int Sign(int dir) { return CDvObject::kStepX[dir] + CDvObject::kStepY[dir]; }

bool Horizontal(int dir) { return CDvObject::kStepX[dir] != 0; }

int Min(int a, int b) { return a < b ? a : b; }

int Abs(int v) { return v < 0 ? -v : v; }

// A step of distance pixels along way, step pixels a frame (0: the speed table; a frame
// moves at most one tile of it).
void StartStep(CDvCharacter& c, int way, int distance, int step) {
  c.forcedMove = 1;
  c.knockPixelsLeft = distance;
  c.stepX = c.stepY = static_cast<uint8_t>(step < 0 ? 0 : Min(step, UINT8_MAX));
  c.moveDirection = static_cast<uint8_t>(way);
  const int end = (Horizontal(way) ? c.pixelX : c.pixelY) + Sign(way) * distance;
  c.targetTileX = static_cast<uint8_t>(Horizontal(way) ? end >> CDvObject::kTileShift : c.tileX);
  c.targetTileY = static_cast<uint8_t>(Horizontal(way) ? c.tileY : end >> CDvObject::kTileShift);
}

}  // namespace

void CDvCharacter::Process() {
  if (CTxPZxAni* ani = BoundAnimation()) ani->SetState(playState);
  ProcessStatus();
  if (!WorldStands()) {
    if (forcedMove) {
      Move(direction, moveDirection == kNoMoveDirection ? -1 : moveDirection, -1, kTileSize, false);
    } else if (attacking) {
      AttackTargets();
      if (IsAnimFinished()) ResetSkillState();
    } else if (usingSkill) {
      ProcessAttack();
      if (IsAnimFinished()) ResetAttackState();
    }
    // Once per fall, while its last frame shows.
    if (action == kActionFall) {
      const bool onLastFrame = GetAniFrameTotal() > 0 && GetAnimFrame() == GetAniFrameTotal() - 1;
      if (!landingEffectShown && onLastFrame && !IsAnimFinished()) {
        landingEffectShown = 1;
        SpawnDeathEffect();
      }
    } else {
      landingEffectShown = 0;
    }
    if (aiState == kAiFleeing && fleeCounter > 0 && IsAlive()) --fleeCounter;
  }
  if (IsAlive() && SlotHolds(kSlotFrozen, kStatusFrozen) && !forcedMove && hitKind < 1) {
    MarkTile(true);
    return;
  }
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) {
    frameAdvanced = 0;
    return;
  }
  const uint8_t before = playState->current;
  const bool wasAtEnd = (playState->flags & CTxPZxAniState::kAtEnd) != 0;
  ani->SetState(playState);
  ani->Update();
  const bool ended = !wasAtEnd && (playState->flags & CTxPZxAniState::kAtEnd) != 0;
  frameAdvanced = playState->current != before || ended;
}

void CDvCharacter::Stand(int dir, bool flag, bool mark, int x, int y) {
  if (!flag && forcedMove) return;
  OnStepEnd();
  ResetSkillState();
  ResetAttackState();
  if (id.type == DvObjBoss && IsPassive(*this)) dir = kDirectionDown;
  if (dir == -1) dir = direction;
  // A character that never faced anywhere stands facing down.
  if (!IsDirection(dir)) dir = kDirectionDown;
  SetAction(kActionStand, dir, true);
  MarkTile(mark, x, y);
}

int CDvCharacter::GetMoveSpeed() {
  int row = speedClass + GetAbility(AbMovementSpeed);
  if (SlotHolds(kSlotFrozen, kStatusSlow)) row += status[kSlotFrozen].Value();
  if (row < 0) row = 0;
  if (row >= kSpeedRows) row = kSpeedRows - 1;
  // The row may change in the middle of a step; the phase stays inside the new one.
  const int length = kSpeedLength[row];
  const int phase = speedPhase % length;
  speedPhase = static_cast<uint8_t>((phase + 1) % length);
  return kSpeedSteps[row][phase];
}

bool CDvCharacter::IsTileWalkable(int x, int y) const {
  return (TileAttr(x, y) & static_cast<uint8_t>(~kWalkableMask)) == 0;
}

// The footprint only ever advances into tiles past its leading edge, so its own marks (which
// lie on the footprint) never block it.
int CDvCharacter::CalcMoveDistance(int dir, int pixels) {
  if (!Check(IsDirection(dir), kKsOutOfArrayIndex)) return 0;
  if (pixels > kMaxDistance) pixels = kMaxDistance;
  const bool horizontal = Horizontal(dir);
  const int sign = Sign(dir);
  const int start = horizontal ? pixelX : pixelY;
  const int offset = horizontal ? GetTileOffsetX() : GetTileOffsetY();
  const int width = FootprintWidth();
  const int rows = FootprintHeight();
  int moved = 0;
  while (moved < pixels) {
    const int pos = start + sign * moved;
    const int tile = pos >> kTileShift;
    const int anchor = tile * kTileSize + offset;
    int next = anchor;
    // Up to the own tile's anchor the footprint stays where it is.
    if (!(sign > 0 ? pos < anchor : pos > anchor)) {
      const int x = horizontal ? tile : tileX;
      const int y = horizontal ? tileY : tile;
      const int left = x - (width - 1) / 2;
      bool free = true;
      if (horizontal) {
        const int column = sign > 0 ? left + width : left - 1;
        for (int r = 0; r < rows && free; ++r) free = IsTileWalkable(column, y + r);
      } else {
        const int row = sign > 0 ? y + rows : y - 1;
        for (int c = 0; c < width && free; ++c) free = IsTileWalkable(left + c, row);
      }
      if (!free) break;
      next = anchor + sign * kTileSize;
    }
    moved += Min(Abs(next - pos), pixels - moved);
  }
  return moved;
}

bool CDvCharacter::CanStepTo(int dir) { return CalcMoveDistance(dir, kTileSize) >= kTileSize; }

void CDvCharacter::Move(int dir, int moveDir, int speed, int distance, bool flag) {
  if (!forcedMove) {
    if (dir == -1) dir = direction;
    if (moveDir == -1) moveDir = dir;
    if (!Check(IsDirection(moveDir), kKsOutOfArrayIndex)) return;
    int allowed = CalcMoveDistance(moveDir, distance);
    // A walk ends on the last anchor it reaches; one too short to reach any goes its distance
    // (a walk that started off its anchor gets back onto one).
    const bool horizontal = Horizontal(moveDir);
    const int sign = Sign(moveDir);
    const int pos = horizontal ? pixelX : pixelY;
    const int anchor = (pos >> kTileShift) * kTileSize + (horizontal ? GetTileOffsetX() : GetTileOffsetY());
    const int firstAnchor = (sign > 0 ? pos < anchor : pos > anchor) ? anchor : anchor + sign * kTileSize;
    const int gap = Abs(firstAnchor - pos);
    if (gap <= allowed) allowed = gap + (allowed - gap) / kTileSize * kTileSize;
    if (allowed <= 0) {
      // Blocked: nothing moved, the character stays marked where it stands.
      CDvCharacter::OnStepEnd();
      MarkTile(true);
      return;
    }
    if (IsDirection(dir)) SetAction(kActionWalk, dir, true);
    StartStep(*this, moveDir, allowed, speed);
  }
  const int way = moveDirection;
  if (!Check(IsDirection(way), kKsOutOfArrayIndex)) {
    CDvCharacter::OnStepEnd();
    return;
  }
  int step = stepX > 0 ? stepX : GetMoveSpeed();
  if (step > kTileSize) step = kTileSize;
  const bool slowed = height == 0 && (TileAttr(tileX, tileY) & kSlowGround) != 0;
  if (slowed && step > 1) --step;
  if (playState) playState->delayAdjust = slowed ? 1 : 0;
  if (step > knockPixelsLeft) step = knockPixelsLeft;
  const int oldX = tileX, oldY = tileY;
  CDvObject::Move(way, way, step, 0, flag);
  knockPixelsLeft -= step;
  if (tileX != oldX || tileY != oldY) {
    MarkTile(false, oldX, oldY);
    MarkTile(true);
  }
  if (knockPixelsLeft <= 0) {
    MarkTile(true);
    OnStepEnd();
  }
}

void CDvCharacter::OnStepEnd() {
  speedPhase = 0;
  forcedMove = 0;
  stepX = stepY = 0;
  knockPixelsLeft = 0;
  knockFrames = 0;
  knockStartX = knockStartY = 0;
  targetTileX = targetTileY = 0;
  moveDirection = kNoMoveDirection;
  hitKind = -1;
}

bool CDvCharacter::BeginKnockback(int dir, int distance, int step) {
  if (!Check(IsDirection(dir), kKsOutOfArrayIndex)) return false;
  const int allowed = CalcMoveDistance(dir, distance);
  if (allowed <= 0) return false;
  knockStartX = tileX;
  knockStartY = tileY;
  StartStep(*this, dir, allowed, step);
  return true;
}

void CDvCharacter::OnHit(int kind, CDvCharacter* attacker, int tiles) {
  if (kind < 1 || kind > kHitKinds) return;
  // The small effect clears the hit kind; this hit sets it after.
  ShowHitEffect();
  hitKind = kind;
  ResetSkillState();
  ResetAttackState();
  if (kind == 1 && !IsAtTileCenter()) return;
  MarkTile(false);
  // A step cut short by a hit is not a finished step.
  if (forcedMove) CDvCharacter::OnStepEnd();
  hitKind = kind;
  const int way = attacker ? attacker->direction : OppositeDirection(direction);
  int distance = tiles > 0 ? tiles * kTileSize : kKnockDistance[kind - 1];
  int step = kKnockStep[kind - 1];
  if (distance > kKnockFarPixels) step *= 2;
  if (id.type == DvObjHero && kind == 1) distance = kHeroLightSlide;
  if (!IsDirection(way) || !BeginKnockback(way, distance, step)) MarkTile(true);
}

int CDvCharacter::GetDirectionTo(const CDvCharacter* target, int range, bool flag, int ways) const {
  if (!Check(target != nullptr, kKsNullPointer)) return kDvNoDirection;
  // The gap between the footprints on one axis, target less origin; 0 where they overlap.
  auto gap = [](int from, int fromSize, int to, int toSize) {
    if (from + fromSize - 1 < to) return to - (from + fromSize - 1);
    if (to + toSize - 1 < from) return (to + toSize - 1) - from;
    return 0;
  };
  const int width = FootprintWidth(), otherWidth = target->FootprintWidth();
  const int dx = gap(tileX - (width - 1) / 2, width, target->tileX - (otherWidth - 1) / 2, otherWidth);
  const int dy = gap(tileY, FootprintHeight(), target->tileY, target->FootprintHeight());
  const int answer = ways == 8 ? Direction8Range(dx, dy, range, flag) : Direction4Range(-dx, -dy, range, flag);
  return answer == kDvNoDirectionRange ? kDvNoDirection : answer;
}

void CDvCharacter::MarkFootprint(bool on, int x, int y) { CDvCharacter::MarkTile(on, x, y); }
