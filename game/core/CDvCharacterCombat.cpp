// Hit frames, skill use and the resolution of a skill hit.
#include "CDvCharacter.h"

#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvSkill.h"
#include "CKsSound.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "PlatformHooks.h"

#include <cstdint>

namespace {

constexpr const char kSource[] = "DvCharacter";

// Hands the condition back so that the caller can still leave when the assertion does not stop the
// program.
bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

constexpr int kSlotFrozen = 3;
constexpr int kStatusFrozen = 11;
constexpr int kStatusStunned = 12;
constexpr int kSlotHidden = 6;
constexpr int kStatusHidden = 9;

// Effect kinds of XlsSkill column 13.
constexpr int kEffectGuard = 14;
constexpr int kEffectBlessing = 15;
constexpr int kEffectKnockback = 16;
constexpr int kEffectHeal = 18;
constexpr int kEffectHide = 21;
constexpr int kEffectSummon = 27;
constexpr int kEffectTeleport = 29;

// The fairy's two skills carry their own statuses.
constexpr int kFairySkillGuard = 50;
constexpr int kFairySkillBlessing = 51;
constexpr int kStatusEvade = 3;
constexpr int kStatusFairyGuard = 16;
constexpr int kStatusFairyBlessing = 17;
constexpr int kStatusBurn = 13;
constexpr int kStatusPoison = 14;
constexpr int kStatusGood = 18;
constexpr int kStatusEvil = 19;
constexpr int kTintGood = 2;
constexpr int kTintEvil = 3;

constexpr int kShapeSelf = 48;
constexpr int kHealEffectSize = 32;
constexpr int kLightReaction = 2;
constexpr int kThrowReaction = 3;
constexpr int kTeleportEffectSet = 2;
constexpr int kTeleportEffectAction = 14;
constexpr int kEffectLayer = 1;

constexpr int32_t kVibrateMs = 80;
constexpr int32_t kVibrateStrength = 100;
constexpr uint32_t kNoticeYellow = 0xFFFFFF00;
constexpr int32_t kNoticeFrames = 24;

bool IsMonsterType(const CDvCharacter& c) { return c.id.type == DvObjMonster || c.id.type == DvObjBoss; }

// Compares identity, not type, and gives false for null or before the object manager exists.
bool IsHero(const CDvCharacter* c) {
  const CDvObjectMgr* objects = CDvObjectMgr::Instance();
  return c && objects && static_cast<const CDvCharacter*>(objects->GetPlayer()) == c;
}

// Packs x into the low byte and y into the high byte, as homeTile does: (5, 10) becomes 0x0A05.
// Larger coordinates are cut to 8 bits.
uint16_t PackTile(int x, int y) { return static_cast<uint16_t>((x & 0xFF) | (y & 0xFF) << 8); }

}  // namespace

bool CDvCharacter::IsAttackFrame() {
  // Monsters and bosses with shape 0 strike when the animation is over and don't go through the
  // window, so busy is not touched on this path.
  if (IsMonsterType(*this) && attackShape == 0) return IsAnimFinished();
  return IsInAnimWindow(GetHitFrame0(), GetHitFrame1(), GetHitFrame2());
}

// Frames of -1 are unused. (3, -1, -1) hits on 3; (3, -1, 6) on every frame from 3 to 6; (3, 5, 8)
// on just those three. Asking has a side effect, as it may close the window, so ask once per
// frame.
bool CDvCharacter::IsInAnimWindow(int a, int b, int c) {
  // frameAdvanced keeps a frame that stays up for several calls from hitting more than once.
  if (!busy || !frameAdvanced) return false;
  if (SlotHolds(kSlotFrozen, kStatusFrozen) || SlotHolds(kSlotFrozen, kStatusStunned)) return false;
  if (a == -1) return false;
  const int n = GetAnimFrame();
  bool hit = n == a;
  if (b == -1 && c != -1) hit = n >= a && n <= c;
  else if (b != -1) hit = hit || n == b || (c != -1 && n == c);
  // Takes the rightmost frame given as the last, so the frames must be passed in rising order.
  const int last = c != -1 ? c : b != -1 ? b : a;
  // The window closes on its last frame, or with the animation, so no frame hits twice.
  if (n >= last || n >= GetAniFrameTotal() - 1) busy = 0;
  return hit;
}

// The frame test comes first because it may clear busy. Attack reads busy afterwards to tell the
// closing hit from the earlier ones.
void CDvCharacter::ProcessAttack() {
  if (!IsAttackFrame() || !currentSkill.IsLearned()) return;
  const int32_t sound = currentSkill.GetSound();
  if (sound >= 0) {
    if (CKsSound* sounds = CKsSound::Instance()) sounds->Play(sound, -1, false);
  }
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (attackShape != -1 && objects) {
    hitCount = static_cast<uint8_t>(objects->ApplyAttack(attackShape, this, direction, false));
  }
  const bool self = attackShape == kShapeSelf;
  const bool damage = currentSkill.GetFlag9() != 0;
  bool hitOther = false;
  for (int i = 0; i < kTargetCapacity; ++i) {
    CDvCharacter* target = targets[i];
    if (!target || !target->IsActive()) continue;
    // The caster is left for the separate call below, or it would be hit twice.
    if (target == this && self) continue;
    // For a whole-screen skill the targets take damage without effects, and the caster's call
    // carries the effects once. Otherwise a summon, for example, would run again for each target.
    Attack(&currentSkill, target, damage, !self, 0);
    hitOther = hitOther || target != this;
  }
  // A skill over the whole screen works on its caster, who takes none of its damage.
  if (self) Attack(&currentSkill, this, false, true, 0);
  // Stands outside the loop so that one hit frame shakes the phone and the map once, however many
  // were struck.
  if (hitOther && IsHero(this)) {
    if (CKsSound* sounds = CKsSound::Instance()) sounds->Vibrate(kVibrateMs, kVibrateStrength);
    if (CDvMap* map = CDvMap::Instance()) map->SetShake(CDvMap::kShakeSteps);
  }
}

// Returns 0 for no damage, 1 for damage and 2 for a critical hit; a summon returns 1. Damage,
// effect and reaction are resolved in that order, since the effect may need the damage dealt and
// the reaction needs the knockback tiles.
int CDvCharacter::Attack(const CDvSkill* skill, CDvCharacter* target, bool damage, bool effects, int32_t) {
  if (!skill || !skill->IsLearned() || !target || !target->IsAlive()) return 0;
  int result = 0;
  int32_t dealt = 0;
  const bool flag9 = skill->GetFlag9() != 0;
  if (damage) {
    const int element = GetAttackElement();
    bool critical = false;
    // Each step works on the result of the one before, so moving one changes the numbers: the
    // element is applied before the doubling, the skill bonus after the final damage.
    int32_t d = CalcHitDamage(target, 100);
    d = ApplyElement(d, target, element, false, 0);
    d = ApplyCritical(d * 2, target, &critical);
    d = ApplyFinalDamage(d, target);
    d = ApplySkillBonus(d, target, skill);
    // A result of exactly zero becomes 1 to 10 for skills with this flag.
    if (d == 0 && flag9) d = RandomRange(1, 10);
    target->TakeDamage(d, this, critical, element, true);
    // The computed damage, kept for burn and poison below, not the hit points the target really
    // lost.
    dealt = d;
    result = critical ? 2 : d > 0 ? 1 : 0;
  }
  int tiles = 0;
  // Only the hit that closed the window carries the skill's effect.
  if (effects && !busy) {
    const int kind = skill->GetEffectKind();
    const int32_t a = skill->GetValueA();
    const int32_t b = skill->GetValueB();
    const int32_t c = skill->GetValueC();
    int32_t d = skill->GetValueD();
    const int32_t percent = skill->GetPercentFlag();
    // Stays -1 for kinds that leave no status, which skips the whole chance roll below.
    int statusType = -1;
    switch (kind) {
      case kEffectGuard:
        statusType = skill->id == kFairySkillGuard ? kStatusFairyGuard : kStatusEvade;
        break;
      case kEffectBlessing:
        if (skill->id == kFairySkillBlessing) statusType = kStatusFairyBlessing;
        break;
      case kEffectHide:
        statusType = kStatusHidden;
        break;
      case kEffectKnockback:
        // Just noted here; the push happens at the end through OnHit, and not when the target is
        // the caster.
        tiles = d;
        break;
      case kEffectHeal:
        // The healing goes to the attacker, not to target, and is a share of the attacker's own
        // maximum.
        if (c == 1 && percent == 1) AddHPWithEffect(PercentOf(GetMaxHP(), d, true), kHealEffectSize);
        break;
      case kEffectSummon: {
        CDvObjectMgr* objects = CDvObjectMgr::Instance();
        for (int32_t i = 0; objects && i < a; ++i) objects->SpawnMonster(c, PackTile(tileX, tileY), d);
        // Leaves at once, so a summon gives the target neither a status nor a hit reaction.
        return 1;
      }
      case kEffectTeleport: {
        if (CDvObjectMgr* objects = CDvObjectMgr::Instance())
          objects->CreateEffectOnObject(this, 0, 0, 0, kTeleportEffectSet, kTeleportEffectAction, kEffectLayer, false,
                                        -1, 0);
        if (const CDvMap* map = CDvMap::Instance()) {
          // The free tile comes back packed and is split again for WarpTo. A facing that is no
          // direction is replaced by 2.
          const uint16_t tile = map->FindFreeTileNear(PackTile(tileX, tileY), d);
          WarpTo(tile & 0xFF, tile >> 8, IsDirection(direction) ? direction : 2);
        }
        break;
      }
      default: {
        statusType = skill->GetStatusType();
        if (statusType == kStatusGood || statusType == kStatusEvil) {
          CDvObjectMgr* objects = CDvObjectMgr::Instance();
          const CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
          const int32_t alignment = hero ? hero->GetAlignment() : 50;
          // Alignment shifts the strength both ways around 50: at 70 a good status gains 20 and an
          // evil one loses 20. Without a hero 50 is assumed, which changes nothing.
          d += statusType == kStatusGood ? alignment - 50 : (100 - alignment) - 50;
          if (IsHero(this)) {
            if (CDvMap* map = CDvMap::Instance()) map->SetTintMode(statusType == kStatusGood ? kTintGood : kTintEvil);
          }
        }
        break;
      }
    }
    if (statusType != -1) {
      int32_t chance = b;
      // Bosses resist with a tenth of the chance, but at least 1: 45 becomes 4, and 5 becomes 1
      // instead of 0.
      if (target->id.type == DvObjBoss) {
        chance /= 10;
        if (chance < 1) chance = 1;
      }
      if (chance >= Random(100) + 1) {
        int32_t value = d;
        uint8_t statusLevel = static_cast<uint8_t>(percent);
        // With the percent flag, burn and poison scale with the hit: 200 dealt and a value of 10
        // give 20, and at least 1. Here percent is a flag and not a level, so the level is reset
        // to 0.
        if ((statusType == kStatusBurn || statusType == kStatusPoison) && percent == 1 && dealt > 0) {
          value = PercentOf(dealt, d, true);
          if (value < 1) value = 1;
          statusLevel = 0;
        }
        // The picture appears only if the status was taken on.
        if (target->ApplyStatus(statusType, c, skill->GetInterval(), value, statusLevel))
          target->ShowStatusEffect(StatusTypeToSlot(statusType), statusType);
      }
    }
  }
  // A target already in a hit reaction is not given another one.
  if (target != this && target->hitKind < 1) {
    // When no knockback set a distance, skills with this flag still push: 2 tiles for a size below
    // 2, 1 tile for larger figures.
    if (tiles == 0 && flag9) tiles = target->GetCharColumn3() < 2 ? 2 : 1;
    // While the window is open the target just flinches; a throw now would carry it off before the
    // remaining hits.
    if (busy) target->OnHit(kLightReaction, this, 0);
    else if (tiles > 0) target->OnHit(kThrowReaction, this, tiles);
  }
  return result;
}

bool CDvCharacter::UseSkill(int skillId, int skillLevel, int) {
  if (!Check(skillId >= 0 && skillLevel >= 1, kKsWrongParameter)) return false;
  // Both flags are set before the learned test. busy opens the window that IsInAnimWindow closes,
  // and usingSkill makes Think hold back.
  usingSkill = 1;
  busy = 1;
  currentSkill.Set(skillId, skillLevel);
  // Still true: the return value reports valid arguments, not that the skill had an effect.
  if (!currentSkill.IsLearned()) return true;
  PlaySkillEffect(currentSkill);
  // Only the hero pays SP and gets the notice; other characters use skills for free.
  if (IsHero(this)) {
    SetSP(sp - CalcSPCost(currentSkill.GetSpCost(), true));
    const char* skillName = currentSkill.GetName();
    char text[CDvGameUI::kNoticeBytes];
    WipiFormat(text, sizeof text, "%d.%s", skillId, skillName ? skillName : "");
    if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(text, kNoticeYellow, kNoticeFrames);
  }
  // Using a skill with this flag ends hiding. The slot is cleared only if it really holds the
  // hidden status, so another status there survives.
  if (currentSkill.GetFlag9() != 0 && SlotHolds(kSlotHidden, kStatusHidden)) ClearStatusSlot(kSlotHidden);
  return true;
}
