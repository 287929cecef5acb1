// The AI of NPCs and monsters: roaming, chasing, returning home, fleeing, assisting, surrounding.
#include "CDvCharacter.h"

#include "CDvGameState.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "DvGameUtil.h"
#include "KsRandom.h"

#include <cstdint>

namespace {

// AI states.
constexpr int kAiIdle = 1;
constexpr int kAiChasing = 2;
constexpr int kAiReturning = 3;
constexpr int kAiFleeing = 5;
constexpr int kAiAssisting = 6;
constexpr int kAiSurrounding = 7;

// XlsChar columns.
constexpr int kColumnAssists = 2;
constexpr int kColumnAttackRange = 27;
constexpr int kColumnSight = 28;
constexpr int kColumnMoveType = 29;

// Move types.
constexpr int kMoveStays = 0;
constexpr int kMoveSurrounds = 2;
constexpr int kMovePassive = 4;

constexpr int kActionStand = 0;
constexpr int kStatusHidden = 9;
constexpr int kStatusFrozen = 11;
constexpr int kStatusStunned = 12;
constexpr int kStatusCalm = 15;

constexpr int kRoamChance = 20;
constexpr int kChaseChance = 80;
constexpr int kFleePercent = 20;
constexpr int kSurroundReach = 4;
constexpr int kSurroundCrowd = 3;
constexpr int kSurroundChance = 80;
constexpr int kSurroundGap = 2;
constexpr int kSurroundCrowdGap = 1;

// An override of -1 means none is set, and the move type then comes from the character table; any
// other value wins over the table.
int32_t MoveType(const CDvCharacter& c) {
  return c.moveTypeOverride != -1 ? c.moveTypeOverride : c.GetCharColumn(kColumnMoveType);
}

int32_t Sight(const CDvCharacter& c) { return c.GetCharColumn(kColumnSight); }

int32_t AttackRange(const CDvCharacter& c) { return c.GetCharColumn(kColumnAttackRange); }

// homeTile holds x in its low byte and y above it, so 0x0A05 is x 5, y 10. HomeY must split it the
// same way.
int HomeX(const CDvCharacter& c) { return c.homeTile & 0xFF; }

int HomeY(const CDvCharacter& c) { return c.homeTile >> 8; }

int32_t DistanceToHome(const CDvCharacter& c) { return ChebyshevDistance(c.tileX, c.tileY, HomeX(c), HomeY(c)); }

int32_t Distance(const CDvCharacter& a, const CDvCharacter& b) {
  return ChebyshevDistance(a.tileX, a.tileY, b.tileX, b.tileY);
}

// Measured from home and not from where the character stands, so a chase cannot be drawn on step
// by step beyond the area around home.
bool BeyondSightOfHome(const CDvCharacter& c, const CDvCharacter& other) {
  return ChebyshevDistance(other.tileX, other.tileY, HomeX(c), HomeY(c)) > Sight(c);
}

// No sight range, or waiting until hit.
bool IsPassive(const CDvCharacter& c) { return Sight(c) == 0 || MoveType(c) == kMovePassive; }

// With Random(100) giving 0 to 99 the draw is 1 to 100, so a percent of 0 fails every time and 100
// succeeds every time.
bool Roll(int32_t percent) { return percent >= Random(100) + 1; }

// The directions of a free one-tile step; the way back only when it is the only one.
int FreeDirections(CDvCharacter& c, int* out) {
  int n = 0;
  for (int d = 0; d < CDvObject::kDirectionCount; ++d) {
    if (c.CanStepTo(d)) out[n++] = d;
  }
  const int back = CDvObject::OppositeDirection(c.prevDirection);
  if (n > 1 && back != -1) {
    // Closes the gap in place: kept can't overtake i, so no entry is overwritten before it is
    // read. With 0, 1, 3 free and 1 the way back, 0 and 3 remain and n is 2.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      if (out[i] != back) out[kept++] = out[i];
    }
    n = kept;
  }
  return n;
}

// A one-tile walk: Move starts the step and the character's Process carries it on.
bool Walk(CDvCharacter& c, int direction) {
  // DirectionToward may hand over something that is no direction, so this test has to come before
  // CanStepTo.
  if (!CDvObject::IsDirection(direction) || !c.CanStepTo(direction)) return false;
  c.Move(direction, direction, -1, CDvObject::kTileSize, false);
  // Success is read from forcedMove, the same field that makes Think wait while a step is under
  // way.
  return c.forcedMove != 0;
}

bool WalkToward(CDvCharacter& c, int x, int y) { return Walk(c, DirectionToward(c.tileX, c.tileY, x, y, -1)); }

bool WalkHome(CDvCharacter& c) { return WalkToward(c, HomeX(c), HomeY(c)); }

}  // namespace

// Makes at most one decision per call. The tests at the top sort out the moments when none may be
// made; after that the first step that returns true ends the turn.
void CDvCharacter::Think() {
  if (deathStatus.Type() == kAppearing || DvWorldHeld()) return;
  // A one-shot action (an attack, a hit) plays to its end first.
  if (action != kActionStand && !IsAnimFinished() && !IsAnimLooping()) return;
  if (!IsAlive() || IsDying() || IsPassive(*this) || attacking || usingSkill) return;
  // A walk or a slide in progress is carried on by Process; a new step now would double it.
  if (forcedMove) return;
  if (HasStatus(kStatusStunned) || HasStatus(kStatusFrozen)) return;
  Stand(direction, false, true, tileX, tileY);
  // These come before the hero's hidden status and the character's calm status are looked at, so
  // neither stops a walk home or a flight.
  if (AiReturnHome() || AiFlee()) return;
  const CDvPlayer* hero = DvHero();
  if (!hero) return;
  if (aiState != kAiFleeing && !HasStatus(kStatusCalm) && !hero->HasStatus(kStatusHidden)) {
    // The order matters: lost targets are dropped before a skill or an attack can be chosen
    // against them, and walking is tried last. AiSurround and AiChase divide the move types
    // between them, so at most one of the two acts.
    if (CheckLoseTarget() || TryChasePlayer() || ChooseSkill() || TryAttack() || AiSurround() || AiChase()) return;
  }
  // A chasing, assisting, surrounding or returning character that found nothing to do stands still
  // instead of wandering off.
  if (aiState == kAiIdle || aiState == kAiFleeing) AiRoam();
}

bool CDvCharacter::AiRoam() {
  int free[kDirectionCount];
  const int n = FreeDirections(*this, free);
  if (n == 0) return true;
  if (DistanceToHome(*this) > Sight(*this)) {
    const int home = DirectionToward(tileX, tileY, HomeX(*this), HomeY(*this), -1);
    if (IsDirection(home) && CanStepTo(home)) {
      // Changes the state without stepping; the walk itself starts with AiReturnHome on a later
      // turn.
      aiState = kAiReturning;
      return true;
    }
  }
  if (!Roll(kRoamChance)) return false;
  return Walk(*this, free[Random(n)]);
}

bool CDvCharacter::AiChase() {
  const int32_t moveType = MoveType(*this);
  // Characters of this move type are handled by AiSurround alone.
  if (moveType == kMoveSurrounds) return false;
  if (DistanceToHome(*this) > Sight(*this)) {
    aiState = kAiReturning;
    WalkHome(*this);
    return true;
  }
  CDvPlayer* hero = DvHero();
  if (!hero) return false;
  // The hero has left the area around home, so the fight is over. Returning false with the idle
  // state set lets Think go on to roaming in the same turn.
  if (BeyondSightOfHome(*this, *hero)) {
    ClearTargetLists();
    aiState = kAiIdle;
    return false;
  }
  if (Distance(*this, *hero) > AttackRange(*this)) return false;
  int32_t chance = kChaseChance;
  // A character with a target or one that is assisting goes every time; one that stays put goes
  // only then, since a chance of 0 can't pass Roll. The others go 80 times in 100.
  if (currentTarget || HasTargets() || aiState == kAiAssisting) chance = 100;
  else if (moveType == kMoveStays) chance = 0;
  if (!Roll(chance)) return false;
  aiState = kAiChasing;
  // The result of the step is dropped on purpose of the return below: a blocked path still uses up
  // the turn.
  WalkToward(*this, hero->tileX, hero->tileY);
  return true;
}

// Starting and stopping use different distances, which keeps the character from turning back and
// forth at the edge. With a sight of 5 it starts home at distance 6 and keeps walking until it is
// 1 tile away.
bool CDvCharacter::AiReturnHome() {
  const int32_t distance = DistanceToHome(*this);
  if (distance > Sight(*this)) aiState = kAiReturning;
  if (aiState != kAiReturning) return false;
  // A neighbouring tile counts as home, so the home tile itself need not be free. A blocked step
  // returns false and leaves the state at returning, so Think may try other actions this turn.
  if (distance >= 2) return WalkHome(*this);
  aiState = kAiIdle;
  return false;
}

// Open only to characters whose move type is to stay, and not while they assist. If the step away
// is blocked the state is still fleeing, and Think falls through to AiRoam.
bool CDvCharacter::AiFlee() {
  if (MoveType(*this) != kMoveStays || aiState == kAiAssisting) return false;
  CDvPlayer* hero = DvHero();
  if (!hero || !hero->IsAlive() || hero->IsDying()) return false;
  // The 64-bit products can't overflow with large hit points and avoid a rounding division. With a
  // maximum of 250 the character flees at 50 (5000 against 5000) but not at 51.
  if (int64_t{hp} * 100 > int64_t{GetMaxHP()} * kFleePercent || fleeCounter <= 0) return false;
  aiState = kAiFleeing;
  const int toward = DirectionToward(tileX, tileY, hero->tileX, hero->tileY, AttackRange(*this));
  return Walk(*this, OppositeDirection(toward));
}

// Lets a bystander join a fight: it looks at the hero's first target and sides with it if that
// one's level is not below its own.
bool CDvCharacter::TryChasePlayer() {
  if (GetCharColumn(kColumnAssists) == 0) return false;
  CDvPlayer* hero = DvHero();
  if (!hero) return false;
  const CDvCharacter* fought = hero->targets[0];
  if (!fought || fought == this || fought->level < level) return false;
  if (BeyondSightOfHome(*this, *hero)) return false;
  // Set even when the hero is already a target, because this state raises the chance in AiChase to
  // 100 and keeps AiFlee from acting.
  aiState = kAiAssisting;
  // Joining is the act; once the hero is a target the chase takes over.
  if (IsTarget(hero)) return false;
  AddTarget(hero);
  return true;
}

bool CDvCharacter::AiSurround() {
  if (MoveType(*this) != kMoveSurrounds) return false;
  CDvPlayer* hero = DvHero();
  if (!hero) return false;
  int free[kDirectionCount];
  if (FreeDirections(*this, free) == 0) {
    // A boxed-in character gives up its place around the hero, so it no longer counts toward the
    // crowd the others see.
    for (int i = 0; i < kTargetCapacity; ++i) {
      if (hero->subTargets[i] == this) hero->RemoveSubTarget(i);
    }
    aiState = kAiIdle;
    return false;
  }
  if (DistanceToHome(*this) > Sight(*this)) {
    aiState = kAiReturning;
    WalkHome(*this);
    return true;
  }
  const int32_t distance = Distance(*this, *hero);
  if (distance > kSurroundReach) return false;
  const bool joined = hero->IsSubTarget(this);
  // The character leaves itself out: with 3 in the hero's list and itself among them, others is 2
  // and there is no crowd yet.
  const int others = hero->CountSubTargets() - (joined ? 1 : 0);
  const bool crowd = others >= kSurroundCrowd;
  if (!joined) {
    // Joining is certain once 3 others are there and an 80 in 100 chance before that. A crowd also
    // closes in to 1 tile, while fewer stop at 2.
    if (!Roll(crowd ? 100 : kSurroundChance)) return false;
    hero->AddSubTarget(this);
  }
  if (distance > (crowd ? kSurroundCrowdGap : kSurroundGap)) {
    aiState = kAiSurrounding;
    WalkToward(*this, hero->tileX, hero->tileY);
  }
  // True even without a step, so a character already close enough holds its place.
  return true;
}

// Sight is measured from the character here, not from home. The lists are cleared in any case, but
// the turn is used up only if there was something to lose.
bool CDvCharacter::CheckLoseTarget() {
  const CDvPlayer* hero = DvHero();
  if (!hero || Distance(*this, *hero) <= Sight(*this)) return false;
  const bool held = currentTarget || HasTargets() || CountSubTargets() > 0;
  ClearTargetLists();
  return held;
}
