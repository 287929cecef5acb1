/*
 * Turns layered ability values into hit rolls, damage and HP loss, and runs the statuses that feed
 * back into those values. A miss is damage 0, which the later damage steps pass on and TakeDamage
 * answers with false. HP comes off late in TakeDamage, inside ShowDamageNumber, which also starts
 * the death state at 0 HP. ProcessStatus rebuilds ability layers 2 and 3 from the status slots on
 * each frame it handles, so a bonus ends with its status and needs no undoing.
 */
#include "CDvCharacter.h"

#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvObjectMgr.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CTxPZxAni.h"
#include "CTxPZxAniState.h"
#include "CTxPZxFrame.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "TxRect16.h"

#include <cstdint>
#include <cstddef>
#include <cstring>

namespace {

constexpr const char kSource[] = "DvCharacter";

// Hands the condition back so that a caller can also leave with a neutral result after the assert.
bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

// Indexed by AbilityIndex, so the order must follow the enum. "Attack" stands twice, for the
// minimum and the maximum.
constexpr const char* const kAbilityLabels[kAbilityCount] = {
    "Strength",       "Movement",      "Health",          "Stamina",        "Attack",         "Attack",
    "Defense",        "Accuracy",      "Evade",           "Critical",       "Flare Attack",   "Arctic Attack",
    "Angelic Attack", "Aphotic Attack", "Flare Resist",   "Arctic Resist",  "Angelic Resist", "Aphotic Resist",
    "Final Damage",   "Critical Damage", "SP Usage",      "Max HP",         "Max SP",         "HP Restore",
    "SP Restore",     "Hunger Restore", "Crtical Evade",  "HP Absorb",      "SP Absorb",      "Counter Attack",
    "Knock Down",     "Movement Speed", "Item Chance",    "Gold Chance",
};

// Table columns.
constexpr int kColumnName = 0;
constexpr int kColumnEvade = 11;
constexpr int kColumnElement = 13;
constexpr int kColumnAttackShape = 19;
// The first of three neighbouring columns; hit frames 1 and 2 are read from 21 and 22.
constexpr int kColumnHitFrame0 = 20;

// Balance rows.
constexpr int kBalanceElementTime = 31;
constexpr int kBalanceHpAbsorbChance = 32;
constexpr int kBalanceSpAbsorbChance = 33;
constexpr int kBalanceCounterChance = 34;
constexpr int kBalanceCriticalFactor = 35;
constexpr int kBalanceComboCritical = 36;
constexpr int kBalanceAbsorbStatus = 58;
constexpr int kBalanceHealStatus = 59;

// In hundredths of a percent, like accuracy: a hero's evade takes at most 60 points off the
// attacker's chance.
constexpr int32_t kHeroEvadeCap = 6000;
constexpr int32_t kChanceRange = 10000;
constexpr int kSoundHeal = 14;
constexpr int kParticleHeal = 10;
constexpr int kParticleHpParameter = 16;
constexpr int kParticleSpParameter = 18;
constexpr int kParticleHurt = 20;
constexpr int kCounterHitKind = 3;
constexpr int kLowHpPercent = 20;

// Takes 64 bits so that callers can add or multiply in full width and narrow only here.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<int32_t>(v);
}

int16_t ToI16(int32_t v) { return static_cast<int16_t>(Clamp(v, INT16_MIN, INT16_MAX)); }

bool ScriptRuns() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsScriptRunning();
}

int32_t FrameCounter() {
  const CDvApp* app = DvApp();
  return app ? app->FrameCounter() : 0;
}

// Whether a counter-attack is being dealt: its victim does not counter again.
bool counterRunning = false;

// The status a hit of each element leaves, and its value (the bonus for element 0).
constexpr int kElementStatus[4] = {13, 10, 11, 15};

}  // namespace

const char* AbilityLabel(int index) {
  if (index < 0 || index >= kAbilityCount) return nullptr;
  return kAbilityLabels[index];
}

// Virtual calls do not reach a derived class during construction, so a derived Reset has to be run
// by that class itself.
CDvCharacter::CDvCharacter(uint8_t type, int32_t row) : CDvObject(row) {
  InitCharacter();
  CDvCharacter::Reset();
  id.type = type;
}

// Sets what belongs to the character's identity. Reset leaves these fields alone, so name, level,
// home and abilities outlive a Die.
void CDvCharacter::InitCharacter() {
  std::memset(name, 0, sizeof name);
  level = 1;
  spawnTile = 0;
  homeTile = 0;
  abilities = AbilityLayers{};
  speedClass = 0;
}

// Leaves hp at 0, so a figure other than an NPC counts as dead until someone gives it HP.
void CDvCharacter::Reset() {
  ClearTargetLists();
  knockStartX = knockStartY = 0;
  knockPixelsLeft = 0;
  knockFrames = 0;
  speedPhase = 0;
  hitKind = -1;
  forcedMove = attacking = usingSkill = busy = reserved = invulnerable = 0;
  hp = sp = spCap = 0;
  ClearAllStatus();
  ClearMainStatus();
  attackShape = -1;
  moveTypeOverride = -1;
  aiState = 0;
  hitCount = 0;
  landingEffectShown = 0;
  fleeCounter = kFleeFrames;
}

// An NPC's life hangs on its action and not on HP, so Kill does not change this answer for it. For
// the others a test against 0 is enough, as AddHP stops there.
bool CDvCharacter::IsAlive() {
  if (id.type == DvObjNPC) return action != 5;
  return hp != 0;
}

int CDvCharacter::GetTileOffsetX() { return GetCharColumn3() == 1 ? 15 : 8; }

int CDvCharacter::GetTileOffsetY() { return GetCharColumn3() >= 2 ? 15 : 8; }

// Size class 0 is one tile wide, 1 is two and anything from 2 up is three. An NPC reads 0 for this
// column and so takes one tile.
int CDvCharacter::FootprintWidth() const {
  const int32_t size = GetCharColumn3();
  if (size < 0) return 1;
  return size + 1 < 3 ? size + 1 : 3;
}

int CDvCharacter::FootprintHeight() const { return GetCharColumn3() >= 2 ? 2 : 1; }

void CDvCharacter::MarkTile(bool on, int x, int y) {
  if (x == -1) x = tileX;
  if (y == -1) y = tileY;
  const int width = FootprintWidth();
  const int rows = FootprintHeight();
  // Three tiles centre on x, two start at x: for x = 10 they cover 9 to 11 and 10 to 11. Further
  // rows go down from y.
  const int left = x - (width - 1) / 2;
  for (int dy = 0; dy < rows; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      if (on) SetTileFlagOn(left + dx, y + dy, MarkBit());
      else SetTileFlagOff(left + dx, y + dy, MarkBit());
    }
  }
}

// Clears attacking, the flag BeginSkill raises; usingSkill is left to ResetAttackState. Keep that
// pairing, or one kind of action would end the other.
void CDvCharacter::ResetSkillState() {
  attacking = 0;
  busy = 0;
  attackShape = -1;
  hitCount = 0;
}

void CDvCharacter::ResetAttackState() {
  usingSkill = 0;
  busy = 0;
  attackShape = -1;
  hitCount = 0;
  rememberedTargetX = rememberedTargetY = -1;
}

int CDvCharacter::GetAttackElement() { return GetCharColumn(kColumnElement); }

bool CDvCharacter::FrameBox(int index, TxRect16* out) const {
  const CTxPZxAni* ani = BoundAnimation();
  // The play position can lie beyond the entries of the bound animation, so it is checked before
  // it serves as an index. On false the rectangle is untouched.
  if (!out || !ani || !ani->entries || !playState || playState->current >= ani->entryCount) return false;
  CTxPZxFrame* frame = ani->entries[playState->current].frame;
  if (!frame) return false;
  frame->GetBoxRect(out, 0, index);
  return true;
}

bool CDvCharacter::GetFrameBox0(TxRect16* out) { return FrameBox(0, out); }

bool CDvCharacter::GetFrameBox1(TxRect16* out) { return FrameBox(1, out); }

void CDvCharacter::AddToList(CDvCharacter** list, CDvCharacter* c) {
  if (!Check(c != nullptr, kKsNullPointer)) return;
  // A character stands in a list once at most, so an area that covers it twice does not double its
  // entry.
  if (ListHolds(list, c)) return;
  for (int i = 0; i < kTargetCapacity; ++i) {
    // Fills the first gap. With all 50 places taken the newcomer is dropped without a sign to the
    // caller.
    if (!list[i]) {
      list[i] = c;
      return;
    }
  }
}

int CDvCharacter::CountList(CDvCharacter* const* list) {
  int n = 0;
  for (int i = 0; i < kTargetCapacity; ++i) n += list[i] != nullptr;
  return n;
}

void CDvCharacter::RemoveFromList(CDvCharacter** list, int index) {
  if (!Check(index >= 0 && index < kTargetCapacity, kKsOutOfArrayIndex)) return;
  // Leaves a gap instead of closing up, so the other indices stay valid while a caller loops and
  // removes. Readers must therefore scan the whole array and skip nulls.
  list[index] = nullptr;
}

bool CDvCharacter::ListHolds(CDvCharacter* const* list, const CDvCharacter* c) {
  if (!c) return false;
  for (int i = 0; i < kTargetCapacity; ++i) {
    if (list[i] == c) return true;
  }
  return false;
}

void CDvCharacter::AddTarget(CDvCharacter* target) { AddToList(targets, target); }

void CDvCharacter::AddSubTarget(CDvCharacter* target) { AddToList(subTargets, target); }

int CDvCharacter::CountTargets() const { return CountList(targets); }

void CDvCharacter::RemoveTarget(int index) { RemoveFromList(targets, index); }

bool CDvCharacter::IsTarget(const CDvCharacter* c) const { return ListHolds(targets, c); }

int CDvCharacter::CountSubTargets() const { return CountList(subTargets); }

void CDvCharacter::RemoveSubTarget(int index) { RemoveFromList(subTargets, index); }

bool CDvCharacter::IsSubTarget(const CDvCharacter* c) const { return ListHolds(subTargets, c); }

void CDvCharacter::ClearTargetLists() {
  for (int i = 0; i < kTargetCapacity; ++i) targets[i] = subTargets[i] = nullptr;
  currentTarget = nullptr;
}

// A negative Max SP would put the upper bound below the lower one, so it is taken as 0.
void CDvCharacter::SetSP(int32_t value) { sp = Clamp(value, 0, GetMaxSP() > 0 ? GetMaxSP() : 0); }

int CDvCharacter::GetAttackShape() { return GetCharColumn(kColumnAttackShape); }

int CDvCharacter::GetHitFrame0() { return GetCharColumn(kColumnHitFrame0); }

int CDvCharacter::GetHitFrame1() { return GetCharColumn(kColumnHitFrame0 + 1); }

int CDvCharacter::GetHitFrame2() { return GetCharColumn(kColumnHitFrame0 + 2); }

void CDvCharacter::WarpTo(int x, int y, int dir) {
  if (!Check(IsDirection(dir), kKsOutOfArrayIndex)) return;
  // Must come before SetTile: MarkTile works on the current tile, and after the move the old
  // footprint would stay marked as occupied.
  MarkTile(false);
  SetTile(x, y, true);
  direction = static_cast<int8_t>(dir);
  MarkTile(true);
}

bool CDvCharacter::BeginSkill(int dir) {
  // -1 is accepted as "no direction given". The facing is not changed here in either case.
  if (!Check(IsDirection(dir) || dir == -1, kKsOutOfArrayIndex)) return false;
  attacking = 1;
  busy = 1;
  return true;
}

void CDvCharacter::Die(bool isVisible, bool) {
  // The footprint is released first, while the tile still tells where the figure stood.
  MarkTile(false);
  frameAdvanced = 0;
  Reset();
  SetActiveVisible(true, isVisible);
}

void CDvCharacter::ShowHitEffect() {
  hitKind = -1;
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->SpawnSmallHitEffect(this);
}

// Extra joins the sum before the percentage, which lets the damage steps pass a damage figure
// through an ability. Layers of 50, 5 and 5 with 10 percent give 60 + 6 = 66.
int32_t CDvCharacter::GetAbility(int i, int32_t extra) const {
  if (!Check(i >= 0 && i < kAbilityCount, kKsOutOfArrayIndex)) return 0;
  const auto& l = abilities.layer;
  const int32_t sum = l[0][i] + l[2][i] + l[4][i] + extra;
  const int32_t percent = l[1][i] + l[3][i];
  if (percent == 0) return sum;
  int32_t base = sum;
  // The percentage must not multiply the accuracy a class has by itself. A sum of 9000 over a
  // class base of 8000 with 10 percent gives 9000 + 100; below the base the share is 0.
  if (i == AbAccuracy) {
    base = sum - GetClassBaseAccuracy();
    if (base < 0) base = 0;
  }
  return sum + PercentOf(base, percent, true);
}

int32_t CDvCharacter::GetAbilityPercent(int i) const {
  if (!Check(i >= 0 && i < kAbilityCount, kKsOutOfArrayIndex)) return 0;
  return abilities.layer[1][i] + abilities.layer[3][i];
}

// A non-zero spCap replaces the ability value altogether, percent layers included.
int32_t CDvCharacter::GetMaxSP() const { return spCap != 0 ? spCap : GetAbility(AbMaxSp); }

void CDvCharacter::AddHP(int32_t delta) {
  // Widened so that a large delta cannot overflow. The cap is applied before the floor, so a
  // negative Max HP still ends in 0.
  int64_t v = int64_t{hp} + delta;
  const int32_t maxHp = GetMaxHP();
  if (v > maxHp) v = maxHp;
  if (v < 0) v = 0;
  hp = static_cast<int32_t>(v);
}

void CDvCharacter::SpawnHeadParticles(int definition, int parameter) {
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (!particles || !resources) return;
  particles->AddEmitter(resources->GetParticleDef(definition), pixelX, pixelY - GetSpriteTop(), parameter, -1, false,
                        false, false);
}

// The amount counts in any case; effectSize only decides whether particles and sound appear, and
// its magnitude is not used.
void CDvCharacter::AddHPWithEffect(int32_t amount, int effectSize) {
  AddHP(amount);
  if (effectSize <= 0) return;
  SpawnHeadParticles(kParticleHeal, kParticleHpParameter);
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(kSoundHeal, -1, false);
}

void CDvCharacter::AddSPWithEffect(int32_t amount, int effectSize, bool) {
  SetSP(sp + amount);
  if (effectSize <= 0) return;
  SpawnHeadParticles(kParticleHeal, kParticleSpParameter);
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(kSoundHeal, -1, false);
}

// A cost of -1 asks for the SP usage ability itself. The result is at least 1, so nothing is free.
int32_t CDvCharacter::CalcSPCost(int32_t cost, bool withAbility) const {
  int32_t result = cost;
  if (cost == -1) {
    result = GetAbility(AbSpUsage);
  } else if (withAbility) {
    const auto& l = abilities.layer;
    // The percentage is taken of the bare cost, unlike in GetAbility, where it covers the flat
    // layers too. Cost 20 with 3 flat and 10 percent gives 20 + 3 + 2 = 25.
    result = cost + l[0][AbSpUsage] + l[2][AbSpUsage] + l[4][AbSpUsage] +
             PercentOf(cost, GetAbilityPercent(AbSpUsage), true);
  }
  return result < 1 ? 1 : result;
}

bool CDvCharacter::IsLowHP(bool blink) const {
  const int32_t maxHp = GetMaxHP();
  // A character without Max HP has no share of it.
  if (maxHp <= 0) return false;
  // Cut to whole percent: 41 HP of 200 is 20 and still counts as low. The product is 64 bits wide
  // so that large HP values do not overflow.
  const int64_t percent = int64_t{hp} * 100 / maxHp;
  if (percent < 1 || percent > kLowHpPercent || DvWorldHeld()) return false;
  if (!blink) return true;
  const int32_t phase = FrameCounter() % 5;
  return phase == 3 || phase == 4;
}

bool CDvCharacter::SetName(const char* text) {
  if (!Check(text != nullptr, kKsNullPointer)) return false;
  // Strictly less, to keep a byte for the terminator: 24 bytes fit. A refused text leaves the old
  // name in place.
  const bool fits = std::strlen(text) < static_cast<size_t>(kNameSize);
  if (!Check(fits, kKsOutOfArrayIndex)) return false;
  std::strcpy(name, text);
  return true;
}

int32_t CDvCharacter::CalcHitChance(CDvCharacter* target) {
  if (!Check(target != nullptr, kKsNullPointer)) return 0;
  const int32_t accuracy = GetAbility(AbAccuracy);
  int32_t evade = 0;
  // A hero's evade includes gear and statuses but is capped; the others use the bare table value,
  // so an evade status does not help them here. Accuracy 9500 against a hero's 7000 gives 9500 -
  // 6000 = 3500, or 35 percent.
  if (target->id.type == DvObjHero) evade = Clamp(target->GetAbility(AbEvade), 0, kHeroEvadeCap);
  else evade = target->GetCharColumn(kColumnEvade);
  return Clamp(int64_t{accuracy} - evade, 1, kChanceRange);
}

int32_t CDvCharacter::CalcHitDamage(CDvCharacter* target, int32_t skillPercent) {
  if (!Check(target != nullptr, kKsNullPointer)) return 0;
  // The target turns to its attacker before the roll, so a miss draws its attention too. A figure
  // hitting itself must not become its own target.
  if (target != this) target->currentTarget = this;
  if (CalcHitChance(target) < Random(kChanceRange) + 1) return 0;
  const int32_t minAttack = GetAbility(AbAttackMin);
  // The + 1 makes the maximum reachable: attack 10 to 14 draws from five values.
  const int32_t raw = Random(GetAbility(AbAttackMax) - minAttack + 1) + minAttack;
  // The skill scales the raw attack before defense comes off: 12 at 150 percent is 18, less 5
  // defense is 13.
  const int32_t damage = PercentOf(raw, skillPercent, true) - target->GetAbility(AbDefense);
  // 0 is kept for a miss, so a blow that lands deals at least 1 however strong the defense.
  return damage < 1 ? 1 : damage;
}

int32_t CDvCharacter::ApplyElement(int32_t damage, CDvCharacter* target, int element, bool, int32_t chance) {
  if (damage < 1 || !target || element == -1) return damage;
  if (!Check(element >= 0 && element < 4, kKsOutOfArrayIndex)) return damage;
  // Element 0 to 3 is an offset from the flare entries, so the four attacks and the four resists
  // must keep the same order in AbilityIndex.
  int32_t value = GetAbility(AbFlareAttack + element) - target->GetAbility(AbFlareResist + element);
  if (value < 1) value = 1;
  // Without a chance of its own, the attack's surplus over the resist is both the chance and the
  // bonus percentage. Attack 30 against resist 10 gives 20: in 20 of 100 cases 100 damage becomes
  // 120.
  const int32_t c = chance == -1 ? value : chance;
  if (c < Random(100) + 1) return damage;
  int32_t bonus = PercentOf(damage, value, true);
  if (bonus < 1) bonus = 1;
  damage += bonus;
  const int32_t step = Balance(kBalanceElementTime);
  // The status lasts longer the bigger the surplus: a step of 10 and a value of 20 give 200 ticks
  // that fire every 10. A balance step of 0 leaves no status at all.
  const int64_t time = int64_t{step} * value;
  if (time > 0) {
    const int type = kElementStatus[element];
    // Element 0 deals its bonus again each time the status fires. For elements 2 and 3 the value
    // is 0, so the status works by its presence alone.
    const int32_t statusValue = element == 0 ? bonus : element == 1 ? -2 : 0;
    const int32_t duration = Clamp(time, 0, INT16_MAX);
    // The mark is shown only if the status took hold, as a kind-7 boss outside action 4 refuses
    // it.
    if (target->ApplyStatus(type, duration, step, statusValue, 0))
      target->ShowStatusEffect(StatusTypeToSlot(type), element == 2 ? 4 : type);
  }
  return damage;
}

// The flag goes both ways: true on entry forces the critical, and on return it tells whether one
// was dealt.
int32_t CDvCharacter::ApplyCritical(int32_t damage, CDvCharacter* target, bool* critical) {
  if (!Check(critical != nullptr, kKsNullPointer)) return damage;
  if (damage < 1) {
    *critical = false;
    return 0;
  }
  int32_t chance = kChanceRange;
  // A forced critical, or the attacker's own status 1, keeps the full chance range and needs no
  // target.
  if (!*critical && !SlotHolds(0, 1)) {
    if (!Check(target != nullptr, kKsNullPointer)) return damage;
    chance = GetAbility(AbCritical) - target->GetAbility(AbCriticalEvade);
    // A ready combo guarantees a minimum chance, even where the target's critical evade would have
    // eaten all of it.
    const int32_t floor = IsComboReady() ? Balance(kBalanceComboCritical) : 0;
    if (chance < floor) chance = floor;
  }
  if (chance < Random(kChanceRange) + 1) return damage;
  *critical = true;
  // The multiplied damage goes in as extra, so critical damage bonuses come on top: 50 damage with
  // a factor of 2 and 20 percent gives 120.
  return GetAbility(AbCriticalDamage, Balance(kBalanceCriticalFactor) * damage);
}

int32_t CDvCharacter::ApplyFinalDamage(int32_t damage, CDvCharacter* target) {
  if (damage < 1) return 0;
  int32_t result = GetAbility(AbFinalDamage, damage);
  // A target under status 1 takes half as much again, reckoned after the ability: 90 damage with
  // 10 flat and 10 percent is 110, then 165.
  if (target && target->SlotHolds(0, 1)) result += PercentOf(result, 50, true);
  return result;
}

int32_t CDvCharacter::ApplySkillBonus(int32_t damage, CDvCharacter*, const CDvSkill* skill) {
  if (damage < 1) return 0;
  if (!skill || !skill->IsLearned()) return damage;
  return damage + PercentOf(damage, skill->GetValueA(), true);
}

bool CDvCharacter::TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) {
  // These statuses break before the test for 0, so a missed blow ends them as well. An attacker
  // loses its own status 9 by striking.
  if (SlotHolds(3, 12)) ClearStatusSlot(3);
  if (SlotHolds(6, 9)) ClearStatusSlot(6);
  if (attacker && attacker->SlotHolds(6, 9)) attacker->ClearStatusSlot(6);
  if (damage == 0) return false;
  currentTarget = attacker;
  if (attacker) {
    // A counter-attack is not countered back, or two counter abilities would go on forever.
    const int32_t counterAbility = GetAbility(AbCounterAttack, damage);
    // GetAbility returns the bare damage when there is no counter bonus, so a larger result is
    // what shows that the ability exists.
    if (!counterRunning && counterAbility > damage && Random(100) + 1 <= Balance(kBalanceCounterChance)) {
      const int32_t counter = PercentOf(damage, counterAbility, true);
      if (counter > 0) {
        // The call below enters this same method with the roles swapped; the flag must be down
        // again afterwards, or later hits would get no counter.
        counterRunning = true;
        attacker->TakeDamage(counter, this, false, -1, show);
        counterRunning = false;
        attacker->OnHit(kCounterHitKind, this, 0);
      }
    }
    // Status 19 gives the attacker its share without a roll. The ability's share is added only
    // when the roll succeeds, and both are paid out in one heal.
    int32_t absorb = attacker->SlotHolds(5, 19) ? Balance(kBalanceAbsorbStatus) : 0;
    if (Random(100) + 1 <= Balance(kBalanceHpAbsorbChance)) absorb += attacker->GetAbilityPercent(AbHpAbsorb);
    if (absorb > 0) attacker->AddHPWithEffect(PercentOf(damage, absorb, true), 64);
    const int32_t heal = Balance(kBalanceHealStatus);
    // Comes before the HP loss, so at full HP this heal disappears against the cap.
    if (SlotHolds(5, 18) && heal > 0) AddHP(PercentOf(damage, heal, true));
    const int32_t spAbsorb = attacker->GetAbilityPercent(AbSpAbsorb);
    if (spAbsorb > 0 && Random(100) + 1 <= Balance(kBalanceSpAbsorbChance))
      attacker->SetSP(attacker->sp + PercentOf(damage, spAbsorb, true));
  }
  // Both calls belong to the hit: this one is for show, the next one takes the HP. An override
  // that skips the next one deals no damage.
  HitReaction(critical, element, show);
  ShowDamageNumber(damage, critical);
  return true;
}

// More than a display: the HP loss and the switch to the killed state happen here. An invulnerable
// figure keeps its HP and shows no number.
void CDvCharacter::ShowDamageNumber(int32_t damage, bool critical) {
  if (invulnerable || damage <= 0) return;
  // A critical and a kind-7 boss as the victim add one step each, so the number has sizes 0 to 2.
  const int sizeStep = (critical ? 1 : 0) + (id.type == DvObjBoss && GetCharKind() == kBossKind ? 1 : 0);
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->AddDamageNumber(this, damage, critical, sizeStep);
  AddHP(-damage);
  if (hp == 0) SetMainStatus(kJustKilled);
}

// Types that share a slot displace each other, while types of different slots run side by side.
// Burning 13 thus replaces 10, but leaves 9 alone in its slot.
int CDvCharacter::StatusTypeToSlot(int type) {
  if (type >= 0 && type <= 4) return 0;
  if (type >= 5 && type <= 7) return 1;
  if (type == 8) return 2;
  if (type >= 10 && type <= 15) return 3;
  if (type == 16 || type == 17) return 4;
  if (type == 18 || type == 19) return 5;
  if (type == 9) return 6;
  return kNoSlot;
}

bool CDvCharacter::SlotHolds(int slot, int type) const {
  // Also catches kNoSlot, so HasStatus answers false for an unknown type instead of raising an
  // assert.
  if (slot < 0 || slot >= kStatusSlotCount) return false;
  return !status[slot].IsEmpty() && status[slot].Type() == type;
}

bool CDvCharacter::HasStatus(int type) const { return SlotHolds(StatusTypeToSlot(type), type); }

CDvCharStatus* CDvCharacter::GetStatusSlot(int type) {
  const int slot = StatusTypeToSlot(type);
  if (!Check(slot != kNoSlot, kKsOutOfArrayIndex)) return nullptr;
  return &status[slot];
}

bool CDvCharacter::ApplyStatus(int type, int32_t duration, int32_t interval, int32_t value, uint8_t lvl) {
  const int slot = StatusTypeToSlot(type);
  // -1 means that there is no status to apply and is refused quietly; other types without a slot
  // are asserted.
  if (type == -1) return false;
  if (!Check(slot != kNoSlot, kKsOutOfArrayIndex)) return false;
  if (GetCharKind() == kBossKind && action != 4) return false;
  // Status 9 cannot start while a timed status of slot 3 runs.
  if (type == 9 && !status[3].IsEmpty() && status[3].Duration() != 0) return false;
  // Built aside first, so times that Set refuses leave the running status and its mark as they
  // were. Times above 32767 are cut to that by ToI16.
  CDvCharStatus fresh;
  if (!fresh.Set(static_cast<uint8_t>(type), ToI16(duration), ToI16(interval), ToI16(value), lvl)) return false;
  // A new status of the slot takes the place of the old one and its mark.
  ClearStatusSlot(slot);
  status[slot] = fresh;
  return true;
}

void CDvCharacter::ClearStatusSlot(int slot) {
  if (!Check(slot >= 0 && slot < kStatusSlotCount, kKsOutOfArrayIndex)) return;
  // The mark has to go before Clear, which resets the number that tells that one is shown.
  if (status[slot].Mark() != -1) {
    if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->RemoveStatusMark(this, slot);
  }
  status[slot].Clear();
}

void CDvCharacter::ClearStatusOfType(int type) {
  const int slot = StatusTypeToSlot(type);
  if (!Check(slot != kNoSlot, kKsOutOfArrayIndex)) return;
  // Another type of the same slot is left running.
  if (SlotHolds(slot, type)) ClearStatusSlot(slot);
}

void CDvCharacter::ClearAllStatus() {
  for (int i = 0; i < kStatusSlotCount; ++i) ClearStatusSlot(i);
}

// Duration 0 keeps the death state from running out on its own; it stays until it is set anew or
// cleared.
void CDvCharacter::SetMainStatus(uint8_t type) { deathStatus.Set(type, 0, 0, 0, 0); }

void CDvCharacter::ClearMainStatus() { deathStatus.Clear(); }

void CDvCharacter::ShowStatusEffect(int slot, int kind) {
  if (!Check(slot >= 0 && slot < kStatusSlotCount, kKsOutOfArrayIndex)) return;
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->ShowStatusMark(this, slot, kind);
}

void CDvCharacter::ProcessStatus() {
  const bool held = DvWorldHeld();
  deathStatus.Tick(!held);
  // A running script stops the status clocks too, while the death state above heeds only the held
  // world.
  const bool ticking = !held && !ScriptRuns();
  if (!IsAlive() || deathStatus.Type() == kFading || deathStatus.Type() == kAppearing) return;
  // Starts from nothing each frame, so whatever else is written to these two layers is lost here.
  for (int i = 0; i < kAbilityCount; ++i) abilities.layer[2][i] = abilities.layer[3][i] = 0;
  for (int slot = 0; slot < kStatusSlotCount; ++slot) {
    CDvCharStatus& s = status[slot];
    // A status without a time limit holds its slot but adds nothing to the layers.
    if (s.IsEmpty() || s.Duration() == 0) continue;
    // Type and level are read before Tick, which empties the record when the time is up.
    const int type = s.Type();
    const int layerIndex = s.Level() != 0 ? 3 : 2;
    const int32_t amount = s.Tick(ticking);
    if (amount == 0) continue;
    int32_t* layer = abilities.layer[layerIndex];
    switch (type) {
      // These three live in slots 0, 1 and 5, so they can run together and their amounts add up.
      case 0:
      case 6:
      case 18:
        layer[AbDefense] += amount;
        break;
      case 1:
      case 17:
        layer[AbCritical] += amount;
        break;
      case 2:
        layer[AbAccuracy] += amount;
        break;
      case 3:
      case 16:
        layer[AbEvade] += amount;
        break;
      case 4:
        layer[AbFinalDamage] += amount;
        break;
      case 5:
      case 19:
        layer[AbAttackMin] += amount;
        layer[AbAttackMax] += amount;
        break;
      case 7:
        for (int a = AbAphoticResist; a <= AbSpUsage; ++a) layer[a] += amount;
        break;
      case 8:
        // Tick repeats its amount while the clock stands still on a firing tick, say at elapsed 30
        // with interval 10. Without the ticking test a paused world would heal every frame; the
        // ability bonuses lack the test because they must last through the pause.
        if (ticking) AddHPWithEffect(s.Level() == 1 ? PercentOf(GetMaxHP(), amount, true) : amount, 32);
        break;
      case 13:
      case 14:
        if (ticking) {
          SpawnHeadParticles(kParticleHurt, type == 13 ? 16 : 5);
          // No attacker is passed, so this damage is neither countered nor absorbed. It still goes
          // through TakeDamage and can therefore break status 9 or kill.
          TakeDamage(amount, nullptr, false, -1, false);
          SpawnSkillEffect(pixelX, pixelY, type == 13 ? 0 : 8);
        }
        break;
      default:
        break;
    }
  }
}

bool CDvCharacter::GetStatusTint(DvStatusTint* out) const {
  if (!Check(out != nullptr, kKsNullPointer)) return false;
  const int32_t frame = FrameCounter();
  const CDvCharStatus& s3 = status[3];
  // Slot 3 goes first: while it tints the body, a status in slot 6 does not show.
  if (!s3.IsEmpty() && s3.Type() >= 10 && s3.Type() <= 15 && s3.Duration() != 0) {
    // Climbs by 16 a frame and starts over after 18: 0, 16, up to 240, then 255 twice, as 256 and
    // 272 are clamped to fit a colour byte.
    const uint32_t p = static_cast<uint32_t>(Clamp(int64_t{frame % 18} * 16, 0, 255));
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; };
    switch (s3.Type()) {
      case 10: *out = {13, rgb(0, 0, p)}; break;
      case 11: *out = {10, rgb(p, p, p)}; break;
      case 12: *out = {9, rgb(p, p, 0)}; break;
      case 13: *out = {13, rgb(p, 0, 0)}; break;
      case 14: *out = {13, rgb(0, p, 0)}; break;
      default: *out = {12, rgb(p, 0, p)}; break;
    }
    return true;
  }
  const CDvCharStatus& s6 = status[6];
  if (!s6.IsEmpty() && s6.Duration() != 0) {
    // The last tenth of the time blinks.
    const bool ending = int32_t{s6.Elapsed()} * 10 >= int32_t{s6.Duration()} * 9;
    *out = {static_cast<uint8_t>(id.type == DvObjHero ? 1 : 4), ending && (frame & 1) ? 10u : 4u};
    return true;
  }
  return false;
}

int32_t CDvCharacter::GetCharColumn(int column, int row) const {
  if (row == -1) row = tableRow;
  int table = XlsChar;
  if (id.type == DvObjNPC) {
    table = XlsNPC;
    // Callers use the column numbers of the character table, and this maps them to the NPC table.
    // What NPCs lack reads as 0, the same answer as without a table, so 0 does not prove that a
    // value was found.
    switch (column) {
      case 0: column = 1; break;
      case 1: column = 2; break;
      case 4: column = 4; break;
      case 28: column = 5; break;
      default: return 0;
    }
  }
  CDvXlsMgr* mgr = CDvXlsMgr::Instance();
  CKsDataTable* t = mgr ? mgr->Get(table) : nullptr;
  return t ? t->GetInt(column, row) : 0;
}

const char* CDvCharacter::GetCharName(int row) const {
  if (row == -1) row = tableRow;
  CDvXlsMgr* mgr = CDvXlsMgr::Instance();
  CKsDataTable* t = mgr ? mgr->Get(id.type == DvObjNPC ? XlsNPC : XlsChar) : nullptr;
  // NPC names stand in column 1, as in the mapping of GetCharColumn. The result is null when the
  // table is not there, so callers must test it.
  return t ? t->GetPtr(id.type == DvObjNPC ? 1 : kColumnName, row) : nullptr;
}
