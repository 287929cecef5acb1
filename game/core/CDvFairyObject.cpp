/*
 * Moves a small companion around its hero, leaves a particle trail and now and then casts a buff
 * on that hero. SetFairyType must come first, since the type serves as the animation action and
 * also picks the skill and the trail. Process then wanders, tries a cast and advances the
 * animation. Wander and DrawAt read the buff back from the owner's statuses, so hover box, trail
 * and tint change without any buff state kept here.
 */
#include "CDvFairyObject.h"

#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvResourceMgr.h"
#include "CDvSkill.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZxAni.h"
#include "DvGameUtil.h"
#include "KsRandom.h"

#include <cstdint>

namespace {

constexpr int kDirectionDown = 2;
// The owner's buffs from the two skills, and the slot they take.
constexpr int kStatusGuard = 16;
constexpr int kStatusBlessing = 17;
constexpr int kBuffSlot = 4;
constexpr int kBalanceCastChance = 18;
constexpr int32_t kMaxCastLevel = 10;

// The hover box ends at the owner; under a buff it narrows and drops below the owner.
constexpr int kBoxWidth = 20;
constexpr int kBuffedBoxWidth = 10;
constexpr int kBoxHeight = 10;
constexpr int kBuffedBoxDrop = 30;
constexpr int kCatchUpDistance = 32;
constexpr int kSettleChance = 10;

// The trail: normally one definition with frame 13, under a buff two with frames 18 and 8.
constexpr int kTrailFrame = 13;
constexpr int kBuffTrailFrame = 18;
constexpr int kBuffSecondFrame = 8;
constexpr int kTrailCount = 1;
constexpr int kRushTrailCount = 4;

constexpr uint8_t kTintAddColour = 13;
constexpr uint32_t kGuardTint = 0xFF000040;
constexpr uint32_t kBlessingTint = 0xFF400000;

bool ScriptRuns() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsScriptRunning();
}

int32_t FrameCounter() {
  const CDvApp* app = DvApp();
  return app ? app->FrameCounter() : 0;
}

// Definition 0 names no particle: the first fairy's second trail under a buff would assert.
void Trail(int definition, int x, int y, int frame, int count) {
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (!particles || !resources) return;
  if (definition < 1 || definition > CDvResourceMgr::kParticleDefCount) return;
  particles->AddEmitter(resources->GetParticleDef(definition), x, y, frame, count, false, false, false);
}

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

int8_t ToI8(int v) { return static_cast<int8_t>(v > INT8_MAX ? INT8_MAX : v < INT8_MIN ? INT8_MIN : v); }

// One axis of the drift: turned toward the owner outside the box, with a catch-up when far.
int Drift(int speed, int position, int low, int high, int target) {
  // Inside the band the random speed stands. Outside it the sign is turned toward the target, and
  // from 32 pixels on, a half, a quarter or an eighth of the gap is added: 64 pixels away adds 32,
  // 16 or 8.
  if (position >= low && position <= high) return speed;
  const int gap = target - position;
  const int way = Sign(gap);
  // The position can equal the target outside the band, as under a buff at the owner's own y;
  // going on with way 0 would freeze the axis.
  if (way == 0) return speed;
  speed = way * (speed < 0 ? -speed : speed);
  const int distance = gap < 0 ? -gap : gap;
  if (distance >= kCatchUpDistance) speed += way * (distance >> (Random(3) + 1));
  return speed;
}

}  // namespace

CDvFairyObject::CDvFairyObject(int32_t row) : CDvObject(row) {
  id.type = DvObjFairy;
  SetActiveVisible(false, false);
}

CDvFairyObject::~CDvFairyObject() = default;

void CDvFairyObject::LoadSprite() {
  if (resource || tableRow < 0) return;
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* group = resources ? resources->Group(DvResCom) : nullptr;
  if (group && tableRow < group->Count()) resource = group->GetResource(tableRow, nullptr, true);
}

void CDvFairyObject::SetFairyType(int32_t type) {
  fairyType = type;
  if (!HasType()) {
    SetActiveVisible(false, false);
    return;
  }
  SetActiveVisible(true, true);
  SetAction(type, IsDirection(direction) ? direction : kDirectionDown, true);
}

void CDvFairyObject::Process() {
  if (!HasType() || ScriptRuns()) return;
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  if (!owner || owner->id.type != DvObjHero || !owner->IsAlive() || !owner->visible) return;
  // Wandering comes first, so a buff cast now can change the hover box from the next tick at the
  // earliest.
  Wander();
  TryCastSkill();
  ani->SetState(playState);
  ani->Update();
}

void CDvFairyObject::Wander() {
  if (!owner) return;
  const bool buffed = owner->HasStatus(kStatusGuard) || owner->HasStatus(kStatusBlessing);
  const int ox = owner->pixelX, oy = owner->pixelY;
  // With the owner at 100, 100 the box spans x 80 to 100 and y 90 to 100; under a buff, x 90 to
  // 100 and y 120 to 130.
  const int left = ox - (buffed ? kBuffedBoxWidth : kBoxWidth);
  const int bottom = oy + (buffed ? kBuffedBoxDrop : 0);
  const int top = bottom - kBoxHeight;
  int vx = Random(3) + 2;
  if (Random(2)) vx = -vx;
  int vy = Random(3) + 2;
  if (Random(2)) vy = -vy;
  const bool inside = pixelX >= left && pixelX <= ox && pixelY >= top && pixelY <= bottom;
  if (inside) {
    if (Random(100) < kSettleChance) vx = vy = 1;
  } else {
    vx = Drift(vx, pixelX, left, ox, ox);
    vy = Drift(vy, pixelY, top, bottom, oy);
  }
  stepExtraX = ToI8(vx);
  stepExtraY = ToI8(vy);
  if (FrameCounter() % 2 == 0) {
    const int x = pixelX, y = pixelY - height;
    const int first = fairyType == 1 ? 1 : 2;
    if (buffed) {
      // forcedMove is set for an ordinary walk as well as a knock-back, so the denser trail shows
      // whenever the owner is stepping.
      Trail(first, x, y, kBuffTrailFrame, owner->forcedMove ? kRushTrailCount : kTrailCount);
      Trail(fairyType == 1 ? 0 : 3, x, y, kBuffSecondFrame, owner->forcedMove ? kRushTrailCount : kTrailCount);
    } else {
      Trail(first, x, y, kTrailFrame, owner->forcedMove ? kRushTrailCount : kTrailCount);
    }
  }
  // The setter adds the pixel adjust again, so it is taken off first or the offset would pile up:
  // at 100 with adjust 5 and vx 3, 98 goes in and 103 comes out. Only the stored steps are held to
  // 8 bits, not the speed used here.
  SetPixelPos(pixelX + vx - pixelAdjustX, pixelY + vy - pixelAdjustY, true, false);
}

void CDvFairyObject::TryCastSkill() {
  if (!owner || owner->id.type > DvObjBoss) return;
  if (!owner->HasTargets() && !owner->currentTarget) return;
  if (!owner->status[kBuffSlot].IsEmpty()) return;
  // The constant is a row for Balance, not the chance itself. The roll is 1 to 100, so a balance
  // of 5 lets 1 to 5 through.
  if (Random(100) + 1 > Balance(kBalanceCastChance)) return;
  // Half the owner's level, held to 1 to 10: level 1 gives 1, 9 gives 4, 30 gives 10.
  int32_t level = owner->level / 2;
  if (level < 1) level = 1;
  if (level > kMaxCastLevel) level = kMaxCastLevel;
  const CDvSkill skill(fairyType == 1 ? kSkillBlessing : kSkillGuard, level);
  // The skill lives on the stack, so the pointer given to Attack is good only until this method
  // returns. The owner is passed as the target of its own buff.
  owner->PlaySkillEffect(skill);
  owner->Attack(&skill, owner, false, true, 0);
}

void CDvFairyObject::DrawAt(int x, int y) {
  if (!HasType() || ScriptRuns()) return;
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  uint8_t effect = tintMode;
  uint32_t colour = tintColour;
  // Guard wins if both statuses are present; either one replaces the object's own tint.
  if (owner && owner->HasStatus(kStatusGuard)) {
    effect = kTintAddColour;
    colour = kGuardTint;
  } else if (owner && owner->HasStatus(kStatusBlessing)) {
    effect = kTintAddColour;
    colour = kBlessingTint;
  }
  ani->SetState(playState);
  ani->Draw(x, y - height, effect, effect ? static_cast<int32_t>(CKsGraphics::PixelOf(colour)) : 0, 0);
}
