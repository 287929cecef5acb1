/*
 * Adapts the mob's standing, attacking, damage and drawing to bosses, most of it for characters of
 * kBossKind. Such a boss rests in the idle action and returns to it when an attack or skill ends,
 * except Osiris, who idles only once no live mobs are counted. BeginSkill brings a raised boss to
 * the ground and ResetSkillState lifts it again, so the two must stay paired. The idle action also
 * matters to TakeDamage, which refuses hits on a kBossKind boss outside it.
 */
#include "CDvBoss.h"

#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "TxEffect.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kColumnHeight = 23;
constexpr int kColumnSight = 28;
constexpr int kStatusFrozen = 11;
constexpr int kStatusStunned = 12;
constexpr int kActionHit = 3;
constexpr int kThrowReaction = 3;
constexpr int kDirectionDown = 2;
constexpr const char kOsiris[] = "Osiris";
// Its shadow lies 3 pixels left and 5 down, darkened as the ground shadows are.
constexpr int kShadowDx = -3;
constexpr int kShadowDy = 5;
constexpr int32_t kShadowLevel = 2;

// False as well when the manager or table is missing, so UseSkill then keeps the skill it was
// asked for.
bool IsSkillRow(int32_t id) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsSkill) : nullptr;
  return table && id >= 0 && id < table->GetRowCount() && id < CDvSkill::kNone;
}

}  // namespace

CDvBoss::CDvBoss(int32_t row) : CDvMob(DvObjBoss, row) {}

CDvBoss::~CDvBoss() = default;

bool CDvBoss::IsOsiris() const {
  const char* n = GetCharName();
  return n && std::strcmp(n, kOsiris) == 0;
}

bool CDvBoss::IdlesInStance() {
  if (GetCharKind() != kBossKind) return false;
  if (!IsOsiris()) return true;
  // Without an object manager the count is unknown, and Osiris is treated as not idling.
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  return objects && objects->CountLiveMobs() == 0;
}

void CDvBoss::ReturnToStance() {
  if (GetCharKind() != kBossKind || IsOsiris()) return;
  // Uses SetAction and not Stand, because Stand calls both reset methods and they end up here
  // again.
  SetAction(kActionIdle, IsDirection(direction) ? direction : kDirectionDown, true);
}

void CDvBoss::DrawAt(int x, int y) {
  CTxPZxAni* ani = BoundAnimation();
  // Drawn before the body so that it lies beneath; a raised or dying boss gets none.
  if (ani && playState && GetCharKind() == kBossKind && height == 0 && !IsDying()) {
    ani->SetState(playState);
    ani->Draw(x + kShadowDx, y + kShadowDy, TX_EFFECT_SHADOW, kShadowLevel, 0);
  }
  CDvMob::DrawAt(x, y);
}

void CDvBoss::Stand(int dir, bool flag, bool mark, int x, int y) {
  if (HasStatus(kStatusFrozen) || HasStatus(kStatusStunned)) return;
  if (!IdlesInStance()) {
    CDvMob::Stand(dir, flag, mark, x, y);
    return;
  }
  if (!flag && forcedMove) return;
  // The resets may set the idle action in the old direction, so they must come before the
  // SetAction below, which has the final say.
  OnStepEnd();
  ResetSkillState();
  ResetAttackState();
  // A passive boss faces down, as every boss's stand does.
  if (GetCharColumn(kColumnSight) == 0 || GetMoveType() == kMovePassive) dir = kDirectionDown;
  // -1 keeps the current direction; another invalid value, or an invalid current direction,
  // becomes down.
  if (dir == -1) dir = direction;
  if (!IsDirection(dir)) dir = kDirectionDown;
  SetAction(kActionIdle, dir, true);
  MarkTile(mark, x, y);
}

void CDvBoss::Move(int dir, int moveDir, int speed, int distance, bool flag) {
  // An idle boss does not travel. When its animation ends, Stand either restarts the stance or, if
  // IdlesInStance no longer holds, passes to the mob's own stand.
  if (action == kActionIdle) {
    if (IsAnimFinished()) Stand(direction, true, true, tileX, tileY);
    return;
  }
  CDvMob::Move(dir, moveDir, speed, distance, flag);
}

bool CDvBoss::IsAttackFrame() {
  if (!usingSkill || !currentSkill.IsValid()) return CDvMob::IsAttackFrame();
  int32_t frame = currentSkill.GetHitFrame();
  // A hit frame of -1 means none is set: shape 0 then strikes when the animation finishes, other
  // shapes from frame 0.
  if (frame == -1) {
    if (attackShape == 0) return IsAnimFinished();
    frame = 0;
  }
  return IsInAnimWindow(frame, -1, -1);
}

// Despite the name, it is attacking that tells whether something ended, read before the base call
// can change it. The restored height is capped to fit its byte: 300 becomes 255, where a plain
// cast would give 44.
void CDvBoss::ResetSkillState() {
  const bool ended = attacking != 0;
  CDvMob::ResetSkillState();
  if (!ended) return;
  // Back up to its height after the attack took it to the ground.
  if (const int32_t lifted = GetCharColumn(kColumnHeight); lifted > 0)
    height = static_cast<uint8_t>(lifted > UINT8_MAX ? UINT8_MAX : lifted);
  ReturnToStance();
}

void CDvBoss::ResetAttackState() {
  const bool ended = usingSkill != 0;
  CDvMob::ResetAttackState();
  if (ended) ReturnToStance();
}

bool CDvBoss::BeginSkill(int dir) {
  const bool wasAttacking = attacking != 0;
  if (!CDvMob::BeginSkill(dir)) return false;
  // Only the step from not attacking to attacking lands the boss; a repeated call leaves its
  // height alone.
  if (!wasAttacking && attacking && GetCharColumn(kColumnHeight) != 0) height = 0;
  return true;
}

bool CDvBoss::UseSkill(int skillId, int skillLevel, int dir) {
  // Strictly below half health the rage skill replaces the requested one but keeps the requested
  // level: with a maximum of 1000, 499 switches and 500 does not. The 64-bit product cannot
  // overflow.
  if (int64_t{hp} * 2 < GetMaxHP() && IsSkillRow(kRageSkill)) skillId = kRageSkill;
  if (!CDvMob::UseSkill(skillId, skillLevel, dir)) return false;
  int32_t animations = 0;
  if (resource && resource->set && resource->set->anis) animations = resource->set->anis->cacheCount;
  const int32_t skillAction = currentSkill.GetColumn(kSkillAction);
  // An action takes four animations, so 20 of them allow actions 0 to 4 and a column value of 5
  // falls back to kActionHit. With no animations loaded, the fallback is used every time.
  const int act = skillAction >= 0 && skillAction < animations / 4 ? skillAction : kActionHit;
  SetAction(act, IsDirection(direction) ? direction : kDirectionDown, false, true);
  return true;
}

bool CDvBoss::TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) {
  if (usingSkill && currentSkill.IsValid() && currentSkill.GetEffectKind() == kSkillReflect) {
    // The hero takes its own blow, with no attacker: as its own attacker it would counter and
    // absorb from itself.
    const CDvObjectMgr* objects = CDvObjectMgr::Instance();
    CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
    if (hero && hero->TakeDamage(damage, nullptr, critical, element, show)) hero->OnHit(kThrowReaction, this, 0);
    // The boss is unhurt even when there is no hero to take the blow.
    return false;
  }
  if (GetCharKind() == kBossKind && (action != kActionIdle || usingSkill)) return false;
  return CDvMob::TakeDamage(damage, attacker, critical, element, show);
}
