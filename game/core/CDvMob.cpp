/*
 * Runs a monster from its table row: abilities, attack choice, damage, death, drops and return.
 * Process is the frame driver: while hp is nonzero it drains the attack wait, and once hp is zero
 * it calls Die until the body has faded, then counts down to Revive. The death sequence lives in
 * deathStatus, which moves from just killed to falling to fading and is then emptied; Revive
 * refuses to start until it is empty. TryAttack and ChooseSkill start an action and record its
 * shape and hit count, while AttackTargets deals an ordinary blow later, on the attack frame. Gold
 * is rolled at the kill but credited at the end of the fade.
 */
#include "CDvMob.h"

#include "CDvEffectObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsSound.h"
#include "CTxPZxAniState.h"
#include "DvGameUtil.h"
#include "DvMapNpcRecord.h"
#include "KsAssert.h"
#include "KsRandom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char kSource[] = "DvMob";

// XlsChar columns.
constexpr int kColumnSize = 3;
constexpr int kColumnSpeed = 4;
constexpr int kColumnLevel = 6;
constexpr int kColumnAttack = 7;
constexpr int kColumnDefense = 8;
constexpr int kColumnMaxHp = 9;
constexpr int kColumnMaxSp = 10;
constexpr int kColumnEvade = 11;
constexpr int kColumnCritical = 12;
constexpr int kColumnElement = 13;
constexpr int kColumnElementAttack = 14;
// Four resist columns in a row, 15 to 18, read as this number plus the element index 0 to 3.
constexpr int kColumnFirstResist = 15;
constexpr int kColumnHeight = 23;
constexpr int kColumnCooldown = 25;
constexpr int kColumnRespawn = 26;
constexpr int kColumnAttackRange = 27;
constexpr int kColumnMoveType = 29;
constexpr int kColumnExperience = 30;
constexpr int kColumnFirstDrop = 31;
constexpr int kDropColumns = 3;
constexpr int kColumnQuestDrop = 34;
// Three patterns of three columns each, 35 to 43: skill id, skill level and percent chance. An id
// of -1 or a level below 1 marks an empty pattern.
constexpr int kColumnFirstPattern = 35;
constexpr int kPatterns = 3;

// Balance rows.
constexpr int kBalanceRandomDrop = 3;
constexpr int kBalanceGoldBase = 6;
constexpr int kBalanceGoldSpread = 7;
constexpr int kBalanceSpawnLimit = 38;
constexpr int kBalanceDifficulty = 60;

constexpr int kSkillSummon = 27;
constexpr int kActionStand = 0;
constexpr int kActionAttack = 2;
constexpr int kLightReaction = 2;
constexpr int kThrowReaction = 3;
constexpr int kDeathThrow = 4;
constexpr int kSoundHeavyBlow = 33;
constexpr int kKillEffectKind = 2;
constexpr int kDyingEffectFirst = 3;
constexpr int kEffectLayer = 1;
constexpr int32_t kMinFadeFrames = 10;
constexpr int32_t kMinAppearFrames = 20;
constexpr int32_t kReviveRadius = 4;
constexpr int32_t kDropHeight = 32;
constexpr int32_t kObjectiveItem = 5;
constexpr int32_t kGoodAlignment = 50;
constexpr int kGoldSprite = 4;
constexpr uint32_t kGoldColour = 0xFFFFFF00;
// TakeDamage sets this colour together with kFlashTint, and DrawAt clears the tint when both
// match, so a tint set for another reason stays on.
constexpr uint32_t kFlashColour = 0xFFFFFFFF;
constexpr uint8_t kFlashTint = 13;
constexpr const char kNoDropName[] = "Hand of Osiris";

// Drop variants of XlsItem columns 5 and 6: equipment of slots 1-4 in four grades of 75 ids,
// kind-1 items in five of 20.
constexpr int32_t kGradeStep = 75;
constexpr int32_t kGrades = 4;
constexpr int32_t kVariantStep = 20;
constexpr int32_t kVariants = 5;

// A missing manager or table counts as zero rows, so IsRowOf then rejects whatever id it is given
// and callers need no separate null check.
int32_t TableRows(int t) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(t) : nullptr;
  return table ? table->GetRowCount() : 0;
}

bool IsRowOf(int t, int32_t row) { return row >= 0 && row < TableRows(t); }

// The caller checks skillId first. A missing table yields 0, which is also a valid shape number,
// so 0 cannot be read as a failure.
int32_t SkillColumn(int column, int32_t skillId) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsSkill) : nullptr;
  return table ? table->GetInt(column, skillId) : 0;
}

bool IsShape(int32_t shape) { return shape >= 0 && shape < CDvObjectMgr::kShapeCount; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Chebyshev distance is the larger of the two axis gaps, so a hero 3 tiles across and 2 down is at
// distance 3 and a diagonal step counts as one.
int32_t Distance(const CDvCharacter& a, const CDvCharacter& b) {
  return ChebyshevDistance(a.tileX, a.tileY, b.tileX, b.tileY);
}

// The experience share by the monster's level less the hero's.
int32_t ExperienceFactor(int32_t gap) {
  // The tests run from the lowest gap up, so their order matters. A level 10 monster against a
  // level 14 hero has gap -4, which passes the first test and stops at 50 percent; gaps of -1 to 1
  // pay in full.
  if (gap < -5) return 20;
  if (gap < -3) return 50;
  if (gap < -1) return 80;
  if (gap < 2) return 100;
  if (gap < 4) return 125;
  return 150;
}

}  // namespace

CDvMob::CDvMob(int32_t row) : CDvMob(DvObjMonster, row) {}

CDvMob::CDvMob(uint8_t type, int32_t row) : CDvNPC(type, row) {
  respawnCountdown = attackCooldown = turretCooldown = goldDisplay = pendingGold = 0;
  talkRange = 0;
  CDvMob::Reset();
}

CDvMob::~CDvMob() = default;

// Health alone decides. A monster that is falling or fading already counts as dead, and one that
// is still appearing counts as alive, because InitMonster has refilled hp.
bool CDvMob::IsAlive() { return hp != 0; }

// Clears the two running countdowns but leaves turretCooldown, which comes from the map record,
// and the gold fields as they are.
void CDvMob::Reset() {
  respawnCountdown = 0;
  attackCooldown = 0;
  CDvNPC::Reset();
}

// An override of -1 means the table value applies. TryAttack and TakeDamage set the override to
// turn a passive monster into an ordinary one without touching the table.
int32_t CDvMob::GetMoveType() const {
  return moveTypeOverride != -1 ? moveTypeOverride : GetCharColumn(kColumnMoveType);
}

// True while a one-shot action is still running. BeginSkill and UseSkill refuse to start then, so
// a swing is not cut off by the next one; standing and looping animations do not block.
bool CDvMob::ActionPlays() const { return action != kActionStand && !IsAnimFinished() && !IsAnimLooping(); }

// Tells the harder game by bits of the current save slot's class byte that lie outside the class
// mask. Without a menu or a valid slot the bonus is 0, which leaves attack and health at their
// table values.
int32_t CDvMob::DifficultyBonus() {
  const CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (!menu || menu->currentSlot < 0 || menu->currentSlot >= COptionSaveData::kSlots) return 0;
  const uint8_t bits = menu->options.Slot(menu->currentSlot).classBits;
  return (bits & ~DvSlotSummary::kClassMask) != 0 ? Balance(kBalanceDifficulty) : 0;
}

// Reduces damage for monsters of level 1 to 56; level 0 and levels from 57 up deal it in full. The
// result is cut, not rounded: 45 damage at level 25 gives 31.5 and so 31.
int32_t CDvMob::ScaleByLevel(int32_t damage, int32_t lvl) {
  double factor = 1.0;
  if (lvl >= 1 && lvl <= 20) factor = 0.5;
  else if (lvl >= 21 && lvl <= 29) factor = 0.7;
  else if (lvl >= 30 && lvl <= 56) factor = 0.9;
  // Stored before the truncation: an x87 register would keep 10 x 0.7 just below 7.
  volatile double product = damage * factor;
  return static_cast<int32_t>(product);
}

// ---------------------------------------------------------------------------------------------
// Set-up and abilities

void CDvMob::InitMonster() {
  // The buffer is zeroed first, so a table name too long to fit with its terminator leaves an
  // empty name rather than a previous one.
  const char* tableName = GetCharName();
  std::memset(name, 0, sizeof name);
  if (tableName && KsAssertData(kSource, __LINE__, std::strlen(tableName) < sizeof name, kKsOutOfArrayIndex))
    SetName(tableName);
  level = static_cast<uint8_t>(Clamp(GetCharColumn(kColumnLevel), 0, UINT8_MAX));
  height = static_cast<uint8_t>(Clamp(GetCharColumn(kColumnHeight), 0, UINT8_MAX));
  speedClass = static_cast<uint8_t>(Clamp(GetCharColumn(kColumnSpeed), 0, UINT8_MAX));
  SetActiveVisible(true, true);
  ClearAllStatus();
  ClearMainStatus();
  // Must come before hp and SP are filled, since both are taken from the maxima computed here.
  RecalcAbilities(true, true);
  hp = GetMaxHP();
  SetSP(GetMaxSP());
  fleeCounter = kFleeFrames;
  aiState = 0;
}

void CDvMob::RecalcAbilities(bool, bool) {
  // Starting from zeroed layers lets this run again without adding to earlier values.
  abilities = AbilityLayers{};
  int32_t* l4 = abilities.layer[4];
  const int32_t b = DifficultyBonus();
  const int32_t attack = GetCharColumn(kColumnAttack);
  const int32_t a = attack + PercentOf(attack, b, true);
  // The spread is taken from the table attack, before the difficulty bonus, and is at least 1.
  // Attack 100 with a bonus of 20 percent gives 120 with a spread of 10, so 110 to 130; attack 0
  // gives 0 to 1.
  const int32_t s = std::max(1, PercentOf(attack, 10, true));
  l4[AbAttackMin] = std::max(0, a - s);
  l4[AbAttackMax] = std::max(0, a + s);
  l4[AbDefense] = GetCharColumn(kColumnDefense);
  l4[AbAccuracy] = 10000;
  l4[AbEvade] = GetCharColumn(kColumnEvade);
  l4[AbCritical] = GetCharColumn(kColumnCritical);
  const int32_t element = GetCharColumn(kColumnElement);
  // An element outside 0 to 3 means no elemental attack. The check also keeps the index within the
  // four element entries.
  if (element >= 0 && element < 4) l4[AbFlareAttack + element] = GetCharColumn(kColumnElementAttack);
  for (int e = 0; e < 4; ++e) l4[AbFlareResist + e] = GetCharColumn(kColumnFirstResist + e);
  const int32_t maxHp = GetCharColumn(kColumnMaxHp);
  l4[AbMaxHp] = maxHp + PercentOf(maxHp, b, true);
  l4[AbMaxSp] = GetCharColumn(kColumnMaxSp);
  l4[AbCriticalEvade] = GetCharColumn(kColumnEvade) / 2;
}

// With init zero the monster is placed again but keeps its health, name and abilities. A null
// record changes nothing.
void CDvMob::Setup(const void* data, int32_t init) {
  if (!data) return;
  const auto& record = *static_cast<const DvMapNpcRecord*>(data);
  direction = static_cast<int8_t>(record.facing & 3);
  if (init) {
    InitMonster();
    // Has to follow InitMonster, which writes the table height; an offset of 0 in the record keeps
    // that height.
    if (record.drawOffset != 0) height = record.drawOffset;
  }
  SetTile(record.tileX, record.tileY, true);
  Stand(direction, true, true, record.tileX, record.tileY);
  const int frames = GetAniFrameTotal();
  // One past a random frame, kept on the last one.
  if (playState && frames > 0) playState->current = static_cast<uint8_t>(std::min(Random(frames) + 1, frames - 1));
  // The record holds an unsigned value, so it is capped before the cast; a huge one would
  // otherwise turn negative and be ignored by BeginSkill.
  turretCooldown = static_cast<int32_t>(std::min<uint32_t>(record.turretCoolDown, INT32_MAX));
  // Hiding comes last because InitMonster makes the monster active and visible.
  if (record.hidden) {
    SetActiveVisible(false, false);
    MarkTile(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Every frame

void CDvMob::Process() {
  // While the world is held the countdowns and the death sequence stand still, but the base class
  // still gets its frame below.
  if (!DvWorldHeld()) {
    if (IsAlive()) {
      // The wait does not drain during an attack or a skill, so the cooldown is counted from the
      // end of the action rather than from its start.
      if (!attacking && !usingSkill && attackCooldown > 0) --attackCooldown;
    } else if (respawnCountdown > 0) {
      if (--respawnCountdown == 0) Revive();
    } else {
      // Reached on each unheld frame while dead with no respawn pending. A respawn time of 0 in
      // the table therefore ends up here too, where Die returns at once because the body is
      // hidden.
      Die(IsDirection(direction), false);
    }
    // The two skill waits run one after the other: shortCooldown does not move until
    // skillCooldownLeft has reached 0.
    if (skillCooldownLeft > 0) --skillCooldownLeft;
    else if (shortCooldown > 0) --shortCooldown;
  }
  CDvNPC::Process();
}

void CDvMob::DrawAt(int x, int y) {
  CDvCharacter::DrawAt(x, y);
  // The flash of a hit shows on the one frame after it.
  if (tintMode == kFlashTint && tintColour == kFlashColour) SetTint(0, 0);
  if (goldDisplay <= 0) return;
  if (pendingGold != 0) {
    // The gold figure starts above the head and climbs one pixel per draw as goldDisplay falls. It
    // vanishes early if OnFaded has already cleared pendingGold.
    const int top = y - height - GetSpriteTop() - (kGoldDisplayFrames - goldDisplay);
    if (CDvGameUI* ui = CDvGameUI::Instance()) ui->DrawUiSprite(x, top, kGoldSprite, false);
    if (CDvGraphics* graphics = CDvGraphics::Instance())
      graphics->DrawNumber(0, x + kTileSize / 2, top - kTileSize / 2, pendingGold, 0, static_cast<int32_t>(kGoldColour),
                           false, true);
  }
  --goldDisplay;
}

// ---------------------------------------------------------------------------------------------
// Attacks

bool CDvMob::IsPlayerInAttackRange(int shape) {
  const CDvPlayer* hero = DvHero();
  if (!hero) return false;
  int32_t range = CDvObjectMgr::ShapeReach(shape);
  // For shape 1 the reach comes from the monster's own table row, not from the shape. A range of 0
  // means no limit, so the hero is in range wherever he stands; a turret's range is capped at
  // kTurretReach.
  if (shape == 1) {
    range = GetCharColumn(kColumnAttackRange);
    if (GetMoveType() == kMoveTurret) range = std::min(range, kTurretReach);
    if (range == 0) return true;
  }
  return Distance(*this, *hero) <= range;
}

bool CDvMob::TryAttack() {
  const int32_t moveType = GetMoveType();
  // A monster that stays put does not open a fight; it needs a target first.
  if (moveType == kMoveStays && !currentTarget && !HasTargets()) return false;
  CDvPlayer* hero = DvHero();
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (!hero || !objects) return false;
  // Turrets keep shape 1 and their current facing. Others take their own shape: shape 1 needs the
  // hero in range, shape 0 leaves the decision to the hit count, and the rest turn towards the
  // hero or give up.
  int shape = 1;
  int dir = direction;
  if (moveType == kMoveTurret) {
    if (!IsPlayerInAttackRange(shape)) return false;
  } else {
    shape = GetAttackShape();
    if (!IsShape(shape)) return false;
    if (shape == 1) {
      if (!IsPlayerInAttackRange(shape)) return false;
    } else if (shape != 0) {
      dir = GetDirectionTo(hero, CDvObjectMgr::ShapeReach(shape), true, 4);
      if (!IsDirection(dir)) return false;
    }
  }
  if (!IsDirection(dir)) return false;
  const int32_t hits = objects->ApplyAttack(shape, this, dir, false);
  // A turret fires even with nobody hit; other monsters do not swing at empty tiles.
  if (hits == 0 && moveType != kMoveTurret) return false;
  hitCount = static_cast<uint8_t>(std::min(hits, int32_t{UINT8_MAX}));
  attackShape = shape;
  // Attacking ends passivity just as being hit does in TakeDamage.
  if (moveType == kMovePassive) moveTypeOverride = kMoveOrdinary;
  return BeginSkill(dir);
}

bool CDvMob::ChooseSkill() {
  if (currentSkill.IsValid() && skillCooldownLeft > 0) return false;
  int32_t skillId = -1;
  int32_t skillLevel = 0;
  for (int i = 0; i < kPatterns; ++i) {
    const int32_t patternId = GetCharColumn(kColumnFirstPattern + 3 * i);
    const int32_t lvl = GetCharColumn(kColumnFirstPattern + 3 * i + 1);
    if (patternId == -1 || lvl < 1) continue;
    const bool known = IsRowOf(XlsSkill, patternId) && patternId < CDvSkill::kNone;
    if (!KsAssertData(kSource, __LINE__, known, kKsOutOfArrayIndex)) continue;
    // Patterns are rolled in table order and the first success wins, so later ones get what is
    // left. With chances 30 and 50 the second is picked in 35 percent of tries. If the chosen
    // skill then fails a check below, no other pattern is tried.
    if (GetCharColumn(kColumnFirstPattern + 3 * i + 2) >= Random(100) + 1) {
      skillId = patternId;
      skillLevel = lvl;
      break;
    }
  }
  if (skillId == -1) return false;
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  CDvPlayer* hero = DvHero();
  if (!objects || !hero) return false;
  const bool summons = SkillColumn(kSkillEffectKind, skillId) == kSkillSummon;
  // Summoning stops at the balance limit, so summoners cannot fill the map without end.
  if (summons && objects->SpawnedMonsters() >= Balance(kBalanceSpawnLimit)) return false;
  int32_t shape = SkillColumn(kSkillShape, skillId);
  if (shape == -1) shape = GetAttackShape();
  if (!IsShape(shape)) return false;
  if (shape != 0) {
    // Skills need the hero closer than ordinary attacks do: half the attack range, rounded down,
    // but at least one tile. Range 5 gives 2, range 0 gives 1.
    const int32_t reach = std::max(1, GetCharColumn(kColumnAttackRange) / 2);
    if (Distance(*this, *hero) > reach) return false;
    if (!summons && shape == 1 && !IsPlayerInAttackRange(shape)) return false;
  }
  const int dir = IsDirection(direction) ? direction : 2;
  const int32_t hits = objects->ApplyAttack(shape, this, dir, false);
  // Hit count, shape and cooldown are stored after UseSkill succeeds, so a refused skill leaves
  // those fields untouched.
  if (hits < 1 || !UseSkill(skillId, skillLevel, dir)) return false;
  hitCount = static_cast<uint8_t>(std::min(hits, int32_t{UINT8_MAX}));
  attackShape = shape;
  const int32_t length = SkillColumn(kSkillCooldown, skillId);
  if (length > 0) {
    skillCooldownLength = static_cast<uint16_t>(std::min(length, int32_t{UINT16_MAX}));
    skillCooldownLeft = skillCooldownLength;
  }
  return true;
}

bool CDvMob::BeginSkill(int dir) {
  if (ActionPlays()) return false;
  // Still reports success while the cooldown runs: the monster is engaged but starts no new swing.
  if (attackCooldown > 0) return true;
  const int32_t moveType = GetMoveType();
  // A turret uses the wait from its map record when that is positive, otherwise the table value
  // like the rest.
  attackCooldown = moveType == kMoveTurret && turretCooldown > 0 ? turretCooldown : GetCharColumn(kColumnCooldown);
  if (!IsDirection(dir)) dir = IsDirection(direction) ? direction : 2;
  SetAction(kActionAttack, dir, false, true);
  return CDvCharacter::BeginSkill(dir);
}

// Unlike BeginSkill this does not wait for attackCooldown, but it restarts it, so an ordinary
// attack cannot follow straight after a skill.
bool CDvMob::UseSkill(int skillId, int skillLevel, int dir) {
  if (usingSkill || ActionPlays()) return false;
  attackCooldown = GetCharColumn(kColumnCooldown);
  if (!IsDirection(dir)) dir = IsDirection(direction) ? direction : 2;
  SetAction(kActionAttack, dir, false, true);
  return CDvCharacter::UseSkill(skillId, skillLevel, dir);
}

void CDvMob::AttackTargets() {
  if (!IsAttackFrame()) return;
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  const int32_t shape = GetAttackShape();
  if (!objects || !IsShape(shape)) return;
  // The shape is applied again here because the hero may have moved since the swing began. Damage
  // then goes to targets[0] alone, and a dead or dying target is skipped.
  objects->ApplyAttack(shape, this, IsDirection(direction) ? direction : 2, false);
  CDvCharacter* target = targets[0];
  if (!target || !target->IsAlive() || target->IsDying()) return;
  int element = GetAttackElement();
  if (element < 0 || element > 3) element = -1;
  bool critical = false;
  int32_t d = CalcHitDamage(target, 100);
  d = ApplyElement(d, target, element, false, -1);
  d = ApplyCritical(d, target, &critical);
  d = ApplyFinalDamage(d, target);
  // Level scaling comes last, so it reduces the finished figure, element and critical included.
  d = ScaleByLevel(d, level);
  const bool took = target->TakeDamage(d, this, critical, -1, true);
  // The stagger needs a blow that took effect, a target that survived it, and either a critical
  // hit or a boss. An ordinary monster's plain hit causes no reaction.
  if (!took || !target->IsAlive() || (!critical && GetCharKind() != kBossKind)) return;
  target->OnHit(busy ? kLightReaction : kThrowReaction, this, 0);
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(kSoundHeavyBlow, -1, false);
}

bool CDvMob::TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) {
  // Even a hit for 0 damage provokes a passive monster.
  if (GetMoveType() == kMovePassive) moveTypeOverride = kMoveOrdinary;
  if (damage != 0) SetTint(kFlashTint, kFlashColour);
  else ShowHitEffect();
  return CDvNPC::TakeDamage(damage, attacker, critical, element, show);
}

// ---------------------------------------------------------------------------------------------
// Death and return

void CDvMob::Die(bool, bool) {
  if (!visible) return;
  switch (deathStatus.Type()) {
    case kJustKilled: OnKilled(); break;
    case kFalling: OnFallen(); break;
    case kFading:
      if (deathStatus.Elapsed() >= deathStatus.Duration()) OnFaded();
      break;
    default: break;
  }
}

void CDvMob::OnKilled() {
  const int32_t lvl = level;
  const int32_t spread = Balance(kBalanceGoldSpread);
  // With a balance base of 4, level 10 gives (80 - 10) * 10 / 10 = 70, and a spread of 3 makes
  // that 67 to 73. From level 51 on it is the level plus 200. A wide spread can push a small sum
  // below zero, which OnFaded does not credit.
  int32_t gold = lvl < 51 ? ((Balance(kBalanceGoldBase) * 5 + 20) * 2 - lvl) * lvl / 10 : lvl + 200;
  gold += Random(2 * spread + 1) - spread;
  pendingGold = GetAbility(AbGoldChance, gold);
  goldDisplay = kGoldDisplayFrames;
  if (CDvPlayer* hero = DvHero()) {
    const int32_t share = ExperienceFactor(lvl - hero->level);
    // Computed in 64 bits so the product and the sum cannot overflow. A kill is worth at least 1:
    // table experience 40 at a 50 percent share gives 20, and 1 gives 1 rather than 0.
    const int64_t exp = std::max<int64_t>(1, int64_t{GetCharColumn(kColumnExperience)} * share / 100);
    hero->pendingExp = static_cast<uint32_t>(std::min<int64_t>(int64_t{hero->pendingExp} + exp, UINT32_MAX));
    hero->clockFlag = 1;
  }
  ClearAllStatus();
  // Moves the sequence on, so the rewards above are given once per death. It follows
  // ClearAllStatus so that the clearing cannot undo it.
  SetMainStatus(kFalling);
  OnHit(kDeathThrow, currentTarget, 0);
  SpawnSkillEffect(pixelX, pixelY - GetSpriteTop() / 2, kKillEffectKind);
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) {
    const int32_t size = Clamp(GetCharColumn(kColumnSize), 0, 2);
    objects->CreateEffect(pixelX, pixelY + 1, CDvEffectObject::kSetBattle, size + kDyingEffectFirst, 0, kEffectLayer,
                          false, -1);
  }
}

void CDvMob::OnFallen() {
  // The fade waits until the body has stopped being thrown and its fall animation has ended.
  if (forcedMove || !IsAnimFinished()) return;
  // The fade lasts half the animation but at least 10 frames: 30 frames give 15, 12 give 10.
  const int32_t frames = std::max(kMinFadeFrames, GetAniFrameTotal() / 2);
  deathStatus.Set(kFading, static_cast<int16_t>(std::min(frames, int32_t{INT16_MAX})), 1, 0, 0);
  MarkTile(false);
  DropItems();
}

void CDvMob::OnFaded() {
  // Hidden while it waits for its respawn.
  CDvCharacter::Die(false, false);
  ClearMainStatus();
  // A positive value makes Process count down to Revive; set after the body is hidden, so the wait
  // does not include the fade.
  respawnCountdown = GetCharColumn(kColumnRespawn);
  if (CDvItemMgr* items = CDvItemMgr::Instance(); items && pendingGold > 0) {
    items->gold = static_cast<uint32_t>(
        std::min<int64_t>(int64_t{items->gold} + pendingGold, int64_t{CItemSaveData::kMaxGold}));
  }
  pendingGold = 0;
  if (CDvQuestMgr* quests = CDvQuestMgr::Instance()) quests->OnObjectiveEvent(kEventKill, tableRow);
  const int32_t kind = GetCharKind();
  if (kind != 6 && kind != kBossKind) return;
  CDvMap* map = CDvMap::Instance();
  // The map flag is set before the event script starts, so it is already up when the script runs.
  if (map) map->SetMapFlag(map->currentMap, kDvMapBossDefeated);
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) {
    objects->ForEachOfType(DvObjLineEffect, false);
    objects->ForEachOfType(DvObjEffect, false);
    objects->ForEachOfType(DvObjMonster, false);
  }
  const CDvPlayer* hero = DvHero();
  // Alignment below 50 selects the evil ending event; 50 or more, or no hero at all, selects the
  // good one.
  const int32_t event = hero && hero->GetAlignment() < kGoodAlignment ? kEventBossEvil : kEventBossGood;
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance(); scripts && map)
    scripts->StartMapScript(map->currentMap, event);
}

void CDvMob::Revive() {
  if (deathStatus.Type() == kAppearing) {
    if (deathStatus.Elapsed() >= deathStatus.Duration()) ClearMainStatus();
    return;
  }
  // A new life begins only once the death sequence has been emptied by OnFaded.
  if (!deathStatus.IsEmpty()) return;
  MarkTile(false);
  frameAdvanced = 0;
  InitMonster();
  UpdateMoveTarget(-1, -1, std::min<int32_t>(wanderRadius, kReviveRadius));
  // The home tile packs x in the low byte and y above it: 0x0A05 is x 5, y 10. Drop tiles use the
  // same packing.
  const int x = homeTile & 0xFF, y = homeTile >> 8;
  SetTile(x, y, true);
  Stand(IsDirection(direction) ? direction : 2, true, true, x, y);
  const int32_t frames = std::max(kMinAppearFrames, GetAniFrameTotal());
  // Set after InitMonster, which clears the main status and would wipe the appearing state.
  deathStatus.Set(kAppearing, static_cast<int16_t>(std::min(frames, int32_t{INT16_MAX})), 1, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Drops

void CDvMob::DropItems() {
  if (id.type == DvObjBoss) return;
  const char* tableName = GetCharName();
  if (tableName && std::strcmp(tableName, kNoDropName) == 0) return;
  const CDvItemMgr* items = CDvItemMgr::Instance();
  uint16_t tile = 0;
  if (!items || !items->FindDropTile(tileX, tileY, &tile)) return;
  const int32_t questItem = GetCharColumn(kColumnQuestDrop);
  // A quest item with a matching objective replaces the normal drops; without one, the monster
  // falls through to the ordinary rolls.
  if (IsRowOf(XlsItem, questItem)) {
    CDvQuestMgr* quests = CDvQuestMgr::Instance();
    if (quests && quests->FindObjective(kObjectiveItem, questItem, true)) {
      if (CDvObjectMgr* objects = CDvObjectMgr::Instance())
        objects->CreateFieldItem(tile & 0xFF, tile >> 8, questItem, kDropHeight);
      return;
    }
  }
  const CDvPlayer* hero = DvHero();
  for (int i = 0; i < kDropColumns; ++i) {
    const int32_t itemId = GetCharColumn(kColumnFirstDrop + i);
    if (!IsRowOf(XlsItem, itemId)) continue;
    const int32_t chance = hero ? hero->GetAbility(AbItemChance, Balance(i)) : Balance(i);
    // Chances are out of 1000 and the first hit ends the search, so at most one listed item falls.
    // A base chance of 50, unchanged by the hero's ability, is 5 percent.
    if (chance >= Random(1000) + 1) {
      DropItem(itemId, tile);
      return;
    }
  }
  // Reached when no listed item was rolled; this chance is out of 100, not 1000.
  if (Balance(kBalanceRandomDrop) >= Random(100) + 1) {
    if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->DropRandomItem(tile & 0xFF, tile >> 8);
  }
}

void CDvMob::DropItem(int32_t itemId, uint16_t tile) {
  const int32_t kind = CDvItem::ItemColumn(CDvItem::kColumnKind, itemId);
  const int32_t type = CDvItem::ItemColumn(CDvItem::kColumnType, itemId);
  if (kind == CDvItem::kKindEquipment && type >= 1 && type <= 4) {
    // The grade is added before the class conversion: id 10 becomes 10, 85, 160 or 235, and
    // GetClassItemId maps that result.
    itemId = CDvItemMgr::GetClassItemId(itemId + Random(kGrades) * kGradeStep);
  } else if (kind == CDvItem::kKindEquipment2) {
    itemId += Random(kVariants) * kVariantStep;
  }
  // Checked again because the caller tested the base id, and the added steps or the class
  // conversion may lead outside the table. Nothing is dropped then.
  if (!KsAssertData(kSource, __LINE__, IsRowOf(XlsItem, itemId), kKsOutOfArrayIndex)) return;
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance())
    objects->CreateFieldItem(tile & 0xFF, tile >> 8, itemId, kDropHeight);
}
