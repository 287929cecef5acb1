// The hero's progression: level and experience, base stats and points, the ability rebuild,
// hunger, the restore timers, the timed item effects, the skill slots and the save record.
#include "CDvPlayer.h"

#include "CDvEffectObject.h"
#include "CDvFairyObject.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvObjectMgr.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CEncryptFile.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "DvGameUtil.h"
#include "KsAssert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char kUnit[] = "DvPlayer";

constexpr int kClassCount = 3;
constexpr int kBaseLayer = 0;
constexpr int kPercentLayer = 1;
// The Strength, Movement, Health and Stamina that are saved and raised by points sit in the first
// kStatCount columns of this layer. RecalcAbilities refills the base and percent layers on each
// run but leaves these columns alone unless clearBase is set.
constexpr int kStatLayer = 4;
constexpr int kStatCount = 4;

// Balance rows.
constexpr int kBalanceExpPercent = 4;
constexpr int kBalanceSpeedClass = 9;  // + class
constexpr int kBalanceWeightPerStrength = 27;
constexpr int kBalanceHungerQuest = 39;
constexpr int kBalanceHpRestore = 54;
constexpr int kBalanceHpRestoreHealth = 55;
constexpr int kBalanceSpRestore = 56;
constexpr int kBalanceSpRestoreStamina = 57;

// Skills whose values multiply the stats.
constexpr int kSkillHpPerHealth = 8;
constexpr int kSkillAttackPerStrength = 24;
constexpr int kSkillCriticalPerMovement = 25;
constexpr int kSkillSpPerStaminaWarrior = 26;
constexpr int kSkillAttackPerMovement = 40;
constexpr int kSkillEvadePerMovement = 41;
constexpr int kSkillSpPerStamina = 42;
constexpr int32_t kAccuracyPerMovement = 50;
// The alignment skills always sit in the last slot.
constexpr int kAlignmentSkillA = 48;
constexpr int kAlignmentSkillB = 49;
constexpr int kAlignmentSlot = 16;

// One attack column serves all four elements, while the resistances are read from four columns in
// a row, 15 to 18.
constexpr int kCharElementAttack = 14;
constexpr int kCharFirstResist = 15;
constexpr int kChargeValue = 9;

// Upper bounds in percent for the hunger levels 0, 1 and 2, and also the share SetHungerLevel
// fills to. Both uses fit together because a bound belongs to its own level: filling to 60 percent
// gives level 1, not 2. The other ByHunger tables are indexed by the same level.
constexpr int32_t kHungerPerLevel[3] = {20, 60, 100};
constexpr int32_t kSpCapByHunger[3] = {50, 70, 100};
constexpr int32_t kAttackByHunger[3] = {-10, 0, 10};
constexpr int32_t kCriticalByHunger[3] = {-3, 0, 3};
constexpr uint32_t kSpIntervalByHunger[3] = {90, 45, 15};
constexpr uint32_t kHpInterval = 150;
constexpr int32_t kFullHunger = 2;

constexpr int kActionEat = 18;
constexpr int kSoundEat = 9;
constexpr int kSoundLevelUp = 10;
constexpr int kSoundHungry = 8;
constexpr int kTextFull = 99;
constexpr int kTextStillEating = 100;
constexpr uint32_t kRed = 0xFFC00000;
constexpr int32_t kNoticeFrames = 24;
// Effect objects over the head (emoticon set): hungry, full; the level-up burst.
constexpr int32_t kEffectHungry = 11;
constexpr int32_t kEffectFull = 1;
constexpr int32_t kLevelUpAction = 1;
constexpr int32_t kFigureLayer = 1;
constexpr int kParticleLevelUp = 10;
constexpr int kLevelUpFrame = 18;
constexpr int kLevelUpParticles = 32;

constexpr int8_t kQuestComplete = 3;

// A missing manager or table reads as 0, so callers need no check of their own, but a caller that
// divides by the result must test it first.
int32_t TableInt(int table, int column, int32_t row) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* t = xls ? xls->Get(table) : nullptr;
  return t ? t->GetInt(column, row) : 0;
}

int32_t TableRows(int table) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* t = xls ? xls->Get(table) : nullptr;
  return t ? t->GetRowCount() : 0;
}

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

void RedNotice(int text) {
  const char* s = GetSysString(text);
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(s ? s : "", kRed, kNoticeFrames);
}

// Without a quest manager the quest counts as not complete.
bool QuestComplete(int32_t quest) {
  const CDvQuestMgr* quests = CDvQuestMgr::Instance();
  return quests && quests->GetQuestState(quest) == kQuestComplete;
}

// Sums are formed in 64 bits by the callers and narrowed here, so they cannot wrap before the
// limit applies. Both bounds must themselves fit in 32 bits.
int32_t ClampInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

// The percentage is cut to a whole number before the comparison: 209 of 1000 gives 20 and is still
// level 0, while 210 gives 21 and is level 1. An empty stomach or a maximum of zero is level 0,
// which also avoids dividing by zero.
int32_t HungerLevelOf(int32_t hunger, int32_t maximum) {
  if (maximum <= 0 || hunger <= 0) return 0;
  const int64_t p = int64_t{hunger} * 100 / maximum;
  return p <= kHungerPerLevel[0] ? 0 : p <= kHungerPerLevel[1] ? 1 : 2;
}

// Callback for the game clock; context is the player registered in the constructor. Effect minutes
// and hourly hunger stand still while the hero is inactive or dead.
void ClockAdvanced(void* context, bool hourChanged, int32_t minutes) {
  auto* player = static_cast<CDvPlayer*>(context);
  if (player->active && player->IsAlive()) player->TickItemEffects(hourChanged, minutes);
}

// Writes the low 16 bits, lowest byte first, through single bytes. The record therefore does not
// depend on the byte order or alignment rules of the machine.
void Put16(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* b, uint32_t v) {
  Put16(b, v);
  Put16(b + 2, v >> 16);
}
uint16_t Get16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
uint32_t Get32(const uint8_t* b) { return Get16(b) | static_cast<uint32_t>(Get16(b + 2)) << 16; }

// Record offsets.
constexpr int kAtExperience = 4;
constexpr int kAtStatPoints = 8;
constexpr int kAtSkillPoints = 10;
constexpr int kAtStats = 12;
// The effects have 80 bytes up to kAtHp, room for 20 words of 4 bytes. A kItemEffectCount above
// that would overwrite HP.
constexpr int kAtEffects = 28;
constexpr int kAtHp = 108;
constexpr int kAtSp = 112;
constexpr int kAtTile = 116;
constexpr int kAtHunger = 118;
// Ids and levels are two parallel byte arrays. The ids have 20 bytes before the levels begin, so
// kSkillSlotCount must not go beyond 20 with these offsets.
constexpr int kAtSkillIds = 120;
constexpr int kAtSkillLevels = 140;

}  // namespace

CDvPlayer::CDvPlayer(int32_t row) : CDvCharacter(DvObjHero, row) {
  if (CDvTimeMgr* clock = CDvTimeMgr::Instance()) clock->SetAdvanceListener(ClockAdvanced, this);
}

CDvPlayer::~CDvPlayer() {
  // The clock was given a raw pointer to this object, so it must be taken back before the object
  // is gone.
  if (CDvTimeMgr* clock = CDvTimeMgr::Instance()) clock->SetAdvanceListener(nullptr, nullptr);
  ReleaseSprites();
}

// --- level and experience ---

int32_t CDvPlayer::CalcNextLevelExp(int32_t atLevel) const {
  const int64_t n = std::min<int64_t>(std::max<int64_t>(atLevel == -1 ? level : atLevel, 1), kMaxLevel - 1);
  auto g = [](int64_t x) { return x * x * ((x + 1) * (x + 1) - 15 * (x + 1) + 85); };
  return static_cast<int32_t>(g(n) - g(n - 1));
}

// Returns true when a level-up is due and then leaves experience untouched; the new value is set
// by LevelUp through its carry argument. A gain below the threshold is stored and returns false. A
// negative amount can lower experience to 0 but not take a level, and an amount of 0 returns false
// even with force.
bool CDvPlayer::AddExp(int32_t amount, bool force) {
  if (amount == 0 || level >= kMaxLevel) return false;
  int32_t gain = PercentOf(amount, Balance(kBalanceExpPercent), true);
  if (IsItemEffectRunning(kEffectExpBonus)) {
    // The high half of an effect word is its row in the charge item table, the low half the
    // minutes left. The bonus is a percentage of the gain already scaled by the balance row, so
    // the two multiply.
    const int32_t row = static_cast<int32_t>(itemEffects[kEffectExpBonus] >> 16);
    gain += PercentOf(gain, TableInt(XlsChargeItem, kChargeValue, row), true);
  }
  if (int64_t{experience} + gain >= nextLevelExp || force) return true;
  experience = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{experience} + gain));
  return false;
}

// Moves the hero by levels, which may be negative, and rebuilds what depends on the level. d is
// the change left after clamping: asking for 5 levels when 2 remain gives 2 to each base stat, 6
// stat points and 2 skill points. When levels are lost the points are taken back the same way, but
// the pools stop at 0.
void CDvPlayer::LevelUp(int32_t levels, int32_t carry) {
  if ((levels < 0 && level <= 1) || (levels > 0 && level >= kMaxLevel)) return;
  const int32_t newLevel = ClampInt(int64_t{level} + levels, 1, kMaxLevel);
  const int32_t d = newLevel - level;
  level = static_cast<uint8_t>(newLevel);
  nextLevelExp = static_cast<uint32_t>(CalcNextLevelExp());
  // carry is the percentage of the new level's requirement to start with. 100 is treated apart
  // because AddExp reports a level-up as soon as the sum reaches the requirement: at level 2 it
  // stores 136 of 137, one short of the next level.
  experience = carry == 100 ? nextLevelExp - 1
                            : static_cast<uint32_t>(std::max(0, PercentOf(static_cast<int32_t>(nextLevelExp), carry, true)));
  SetHungerLevel(kFullHunger, false);
  for (int i = 0; i < kStatCount; ++i) SetBaseStat(i, GetBaseStat(i) + d);
  RecalcAbilities(false, false);
  statPoints = static_cast<int16_t>(ClampInt(int64_t{statPoints} + 3 * d, 0, INT16_MAX));
  skillPoints = static_cast<int16_t>(ClampInt(int64_t{skillPoints} + d, 0, INT16_MAX));
  // HP and SP are filled after RecalcAbilities so that they use the maxima of the new level. The
  // quiet flag keeps the refill out of the SP gain count.
  hp = GetMaxHP();
  SetSP(GetMaxSP(), true);
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) {
    objects->CreateEffectOnObject(this, 0, 0, 0, CDvEffectObject::kSetCommon, kLevelUpAction, kFigureLayer, false, -1,
                                  CDvEffectObject::kNoHeightMode);
  }
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (particles && resources) {
    particles->AddEmitter(resources->GetParticleDef(kParticleLevelUp), pixelX, pixelY - GetSpriteTop(),
                          kLevelUpFrame, kLevelUpParticles, false, false, false);
  }
  PlaySound(kSoundLevelUp);
}

// --- stats and skill points ---

int32_t CDvPlayer::GetBaseStat(int32_t stat) const {
  if (!KsAssertData(kUnit, __LINE__, stat >= 0 && stat < kStatCount, kKsOutOfArrayIndex)) return 0;
  return abilities.layer[kStatLayer][stat];
}

void CDvPlayer::SetBaseStat(int32_t stat, int32_t value) {
  if (!KsAssertData(kUnit, __LINE__, stat >= 0 && stat < kStatCount, kKsOutOfArrayIndex)) return;
  abilities.layer[kStatLayer][stat] = std::clamp(value, 0, kMaxBaseStat);
}

// Puts the hero back to the unspent state for the current level, in step with what LevelUp grants.
// At level 10 each stat is kStartStat + 9 and 27 points are free. The base stats are written
// before the rebuild, which clears the other layers but is told to keep them.
void CDvPlayer::ResetStats() {
  std::memset(&abilities, 0, sizeof abilities);
  for (int i = 0; i < kStatCount; ++i) SetBaseStat(i, kStartStat + level - 1);
  RecalcAbilities(true, false);
  statPoints = static_cast<int16_t>((level - 1) * 3);
}

// A positive n moves points from the stat back to the pool, limited by what the stat holds.
// Returns false, changing nothing, if no point can move.
bool CDvPlayer::RemoveStatPoints(int32_t stat, int32_t n) {
  if (!KsAssertData(kUnit, __LINE__, stat >= 0 && stat < kStatCount, kKsOutOfArrayIndex)) return false;
  if (n < 0) {
    // A negative count spends that many points of the pool on the stat (the status menu's -1).
    const int64_t give = std::min<int64_t>({-int64_t{n}, statPoints, kMaxBaseStat - GetBaseStat(stat)});
    if (give <= 0) return false;
    n = static_cast<int32_t>(-give);
  } else {
    n = std::min(n, GetBaseStat(stat));
    if (n <= 0) return false;
  }
  SetBaseStat(stat, GetBaseStat(stat) - n);
  RecalcAbilities(false, false);
  statPoints = static_cast<int16_t>(ClampInt(int64_t{statPoints} + n, INT16_MIN, INT16_MAX));
  return true;
}

// Refunds one point per skill level. The skills keep their slots and ids and drop to level 0, so
// they can be learned again in place. The quick slots are emptied as well, and the rebuild removes
// the passive bonuses.
void CDvPlayer::ResetSkills() {
  int64_t points = skillPoints;
  for (CDvSkill& skill : skills) {
    if (!skill.IsLearned()) continue;
    points += skill.level;
    skill.level = 0;
    skill.cooldownLeft = 0;
  }
  skillPoints = static_cast<int16_t>(ClampInt(points, INT16_MIN, INT16_MAX));
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->ClearSkillQuickSlots();
  RecalcAbilities(false, false);
}

// --- the ability rebuild ---

void CDvPlayer::RecalcAbilities(bool clearAll, bool clearBase) {
  auto& l = abilities.layer;
  if (clearAll && clearBase) {
    std::memset(&abilities, 0, sizeof abilities);
  } else {
    // Starts after the stat columns so that the base stats in layer 4 survive; the next line then
    // clears those columns in layers 0 and 1 only.
    for (int layer : {0, 1, 4}) std::fill(l[layer] + kStatCount, l[layer] + kAbilityCount, 0);
    for (int layer : {0, 1}) std::fill(l[layer], l[layer] + kStatCount, 0);
    if (clearAll) {
      std::fill(l[2], l[2] + kAbilityCount, 0);
      std::fill(l[3], l[3] + kAbilityCount, 0);
    }
    if (clearBase) std::fill(l[kStatLayer], l[kStatLayer] + kStatCount, 0);
  }
  if (playerClass == 0) {
    for (int e = 0; e < 4; ++e) {
      l[kBaseLayer][AbFlareAttack + e] = GetCharColumn(kCharElementAttack);
      l[kBaseLayer][AbFlareResist + e] = GetCharColumn(kCharFirstResist + e);
    }
  }
  // Read before equipment and passive skills have been added, so the derived values below come
  // from the stats as they stand now. Strength gained later is made up for further down.
  const int32_t s = GetAbility(AbStrength);
  const int32_t m = GetAbility(AbMovement);
  const int32_t h = GetAbility(AbHealth);
  const int32_t t = GetAbility(AbStamina);
  auto v = [this](int skillId) { return GetSkillEffectValue(skillId); };
  const int32_t attack = s * v(kSkillAttackPerStrength) + m * v(kSkillAttackPerMovement);
  l[kBaseLayer][AbAttackMin] += attack;
  l[kBaseLayer][AbAttackMax] += attack;
  l[kBaseLayer][AbEvade] += m * v(kSkillEvadePerMovement);
  l[kBaseLayer][AbCritical] += m * v(kSkillCriticalPerMovement);
  l[kBaseLayer][AbAccuracy] += m * kAccuracyPerMovement;
  l[kBaseLayer][AbMaxHp] += h * v(kSkillHpPerHealth);
  l[kBaseLayer][AbMaxSp] += t * v(playerClass == 1 ? kSkillSpPerStaminaWarrior : kSkillSpPerStamina);
  RecalcWeightLimit();
  ApplyEquipment();
  ApplyPassiveSkills();
  // Pays out the Strength that equipment and passive skills have added. With Strength 20, a skill
  // value of 3 and 5 more from gear, the first pass gave 60 attack and this adds 15, the same 75
  // that 25 Strength would give. The weight limit follows for the same reason. Only Strength is
  // treated this way.
  const int32_t grown = GetAbility(AbStrength) - s;
  if (grown > 0) {
    l[kBaseLayer][AbAttackMin] += grown * v(kSkillAttackPerStrength);
    l[kBaseLayer][AbAttackMax] += grown * v(kSkillAttackPerStrength);
    RecalcWeightLimit();
  }
  l[kBaseLayer][AbAccuracy] += GetClassBaseAccuracy();
  // Less Stamina holds less food.
  hunger = static_cast<uint16_t>(std::clamp<int32_t>(hunger, 0, std::max(0, GetMaxHunger())));
  // Has to come after all other attack and critical sources, since it takes a percentage of the
  // totals, and must run once per rebuild, since it adds its result to the base layer.
  ApplyHungerEffects();
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->UpdateNpcQuestStates();
  // The restore amounts depend on the new maxima and hunger level. Each rebuild therefore restarts
  // the HP and SP countdowns, while food that is waiting to be eaten is kept.
  ResetRestoreTimers(true);
}

// Strength times the balance factor, raised by the charge bonus in percent: a base of 500 with a
// bonus of 20 gives 600. The result is capped at kMaxWeightLimit before it goes into 16 bits.
void CDvPlayer::RecalcWeightLimit() {
  const int64_t base = int64_t{GetAbility(AbStrength)} * Balance(kBalanceWeightPerStrength);
  const int32_t b = ClampInt(base, INT32_MIN, INT32_MAX);
  weightLimit = static_cast<uint16_t>(ClampInt(int64_t{b} + PercentOf(b, GetChargeBonus(), true), 0, kMaxWeightLimit));
}

// Adds the options of worn items to the ability layers, with form as the layer and type as the
// column. Empty and broken items are skipped. It only adds, so it relies on RecalcAbilities having
// cleared the layers it refills.
void CDvPlayer::ApplyEquipment() {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items) return;
  auto add = [this](int32_t type, int32_t form, int32_t value) {
    // Types and forms the data does not know add nothing.
    if (type < 0 || type >= kAbilityCount || form < 0 || form >= kAbilityLayerCount) return;
    abilities.layer[form][type] += value;
  };
  for (int slot = 0; slot < CItemSaveData::kEquipSlotCount; ++slot) {
    const CDvItem& item = items->items[slot];
    if (item.IsEmpty() || item.IsBroken()) continue;
    for (const CDvItem::Option& o : item.options) {
      if (o.IsSet()) add(o.type, o.form, o.value);
    }
    // Slots 0 to 4 pair with 5 to 9, for instance 2 with 7. The set bonus is looked up from the
    // lower slot only, so that a matching pair is counted once. A negative setId means the item
    // belongs to no set.
    if (slot >= 5) continue;
    const CDvItem& partner = items->items[slot + 5];
    if (item.setId < 0 || partner.IsEmpty() || partner.setId != item.setId) continue;
    add(TableInt(XlsSetItem, CDvItem::kSetColumnType, item.setId), TableInt(XlsSetItem, CDvItem::kSetColumnForm, item.setId),
        TableInt(XlsSetItem, CDvItem::kSetColumnValue, item.setId));
  }
}

void CDvPlayer::ApplyPassiveSkills() {
  auto& l = abilities.layer;
  for (const CDvSkill& skill : skills) {
    if (!skill.IsLearned() || !skill.IsPassive()) continue;
    const int32_t value = skill.GetValueD();
    if (value < 1) continue;
    // The skill's flag decides whether its value counts as a flat amount or as a percentage; the
    // effect kind then selects the columns. Kinds without a case, such as 16, add nothing.
    int32_t* layer = l[skill.GetPercentFlag() ? kPercentLayer : kBaseLayer];
    switch (skill.GetEffectKind()) {
      case 6: layer[AbStrength] += value; break;
      case 7: layer[AbAttackMin] += value; layer[AbAttackMax] += value; break;
      case 8: layer[AbDefense] += value; break;
      case 9: for (int e = 0; e < 4; ++e) layer[AbFlareAttack + e] += value; break;
      case 10: for (int e = 0; e < 4; ++e) layer[AbFlareResist + e] += value; break;
      case 11: layer[AbCriticalDamage] += value; break;
      case 12: layer[AbFinalDamage] += value; break;
      case 13: layer[AbAccuracy] += value; break;
      case 14: layer[AbEvade] += value; break;
      case 15: layer[AbCritical] += value; break;
      case 17: layer[AbCriticalEvade] += value; break;
      default: break;
    }
  }
}

// Hunger limits SP and shifts attack and critical by a percentage of their current totals. An
// attack of 200 loses 20 at level 0, is unchanged at level 1 and gains 20 at level 2. SP above the
// new cap is cut at once.
void CDvPlayer::ApplyHungerEffects() {
  const int32_t h = GetHungerLevel();
  spCap = PercentOf(GetAbility(AbMaxSp), kSpCapByHunger[h], true);
  if (sp > spCap) sp = spCap;
  auto& base = abilities.layer[kBaseLayer];
  const int32_t attackMin = GetAbility(AbAttackMin);
  const int32_t attackMax = GetAbility(AbAttackMax);
  const int32_t critical = GetAbility(AbCritical);
  base[AbAttackMin] += PercentOf(attackMin, kAttackByHunger[h], true);
  base[AbAttackMax] += PercentOf(attackMax, kAttackByHunger[h], true);
  base[AbCritical] += PercentOf(critical, kCriticalByHunger[h], true);
}

// --- hunger ---

int32_t CDvPlayer::GetMaxHunger() const { return GetAbility(AbStamina) * 10; }

int32_t CDvPlayer::GetHungerLevel() const { return HungerLevelOf(hunger, GetMaxHunger()); }

// Stores food between 0 and the maximum and rebuilds the abilities only when the hunger level
// changes, because the modifiers depend on the level and not on the exact amount. With show set,
// reaching level 0 or 2 puts an emoticon over the head; reaching level 1 is silent.
void CDvPlayer::SetHunger(int32_t value, bool show) {
  const int32_t maximum = GetMaxHunger();
  const int32_t before = GetHungerLevel();
  hunger = static_cast<uint16_t>(maximum <= 0 ? 0 : std::clamp(value, 0, maximum));
  const int32_t after = GetHungerLevel();
  if (after == before) return;
  RecalcAbilities(false, false);
  if (!show) return;
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  const int32_t effect = after == 0 ? kEffectHungry : after == kFullHunger ? kEffectFull : -1;
  if (effect < 0) return;
  if (objects) {
    objects->CreateEffectOnObject(this, 0, 0, 0, CDvEffectObject::kSetEmoticon, effect, kFigureLayer, false, -1,
                                  CDvEffectObject::kOverHead);
  }
  if (after == 0) PlaySound(kSoundHungry);
}

// n counts in tens of the stored unit, the same scale by which one point of Stamina holds 10 food:
// 3 adds 30.
void CDvPlayer::AddHunger(int32_t n) { SetHunger(ClampInt(int64_t{hunger} + int64_t{n} * 10, INT32_MIN, INT32_MAX), true); }

void CDvPlayer::SetHungerLevel(int32_t hungerLevel, bool show) {
  const int32_t l = std::clamp(hungerLevel, 0, kFullHunger);
  SetHunger(PercentOf(GetMaxHunger(), kHungerPerLevel[l], true), show);
}

// Removes about a tenth of the maximum: at 500, one percent is 5 and the loss is 50. With
// questFlag set, hunger falls only once the quest named by the balance row is complete.
void CDvPlayer::HungerTick(bool questFlag) {
  if (IsItemEffectRunning(kEffectNoHunger)) return;
  if (questFlag && !QuestComplete(Balance(kBalanceHungerQuest))) return;
  SetHunger(int32_t{hunger} - 10 * PercentOf(GetMaxHunger(), 1, true), true);
}

// Returns true if the food was taken, either eaten now or left to the food timer. Only one portion
// can wait; a second is refused with a notice. Food beyond the maximum is lost in SetHunger.
bool CDvPlayer::Eat(int32_t amount, bool deferred) {
  if (amount < 1) return false;
  // A running skill is not broken off: the food waits for the next frame.
  if (usingSkill) deferred = true;
  if (hunger >= GetMaxHunger()) {
    RedNotice(kTextFull);
    return false;
  }
  if (deferred) {
    RestoreTimer& food = restoreTimers[kRestoreFood];
    if (food.IsRunning()) {
      RedNotice(kTextStillEating);
      return false;
    }
    // One payout of the whole amount after one frame. ProcessRestore then calls Eat again without
    // deferring, and if a skill is still running the food is simply put back for another frame.
    food.Start(static_cast<uint32_t>(amount), static_cast<uint32_t>(amount), 1);
    return true;
  }
  SetHunger(ClampInt(int64_t{hunger} + int64_t{amount} * 10, INT32_MIN, INT32_MAX), true);
  // Eating again while the animation still plays neither restarts it nor repeats the sound.
  if (!(action == kActionEat && !IsAnimFinished())) {
    SetAction(kActionEat, direction, false);
    PlaySound(kSoundEat);
  }
  return true;
}

// --- restore timers ---

void CDvPlayer::RestoreTimer::Start(uint32_t perPayout, uint32_t total, uint32_t frames) {
  *this = RestoreTimer();
  amount = perPayout;
  limited = total != 0;
  remaining = limited ? total : perPayout;
  interval = frames;
}

// Call once per frame; the result is the amount due in this frame, mostly 0. With 5 per payout, a
// total of 12 and an interval of 3, it pays 5, 5 and 2 on frames 3, 6 and 9.
uint32_t CDvPlayer::RestoreTimer::Tick() {
  if ((limited && remaining == 0) || amount == 0) return 0;
  ++elapsed;
  if (++counter < interval) return 0;
  const uint32_t payout = limited ? std::min(amount, remaining) : amount;
  if (limited) remaining -= payout;
  counter = 0;
  // Cleared before the payout is returned, so that Eat, which receives the food payout, can start
  // the same timer again.
  if (limited && remaining == 0) Clear();
  return payout;
}

// Each amount is a percentage of the maximum plus a share of the base stat, and that share is at
// least 1 so that weak heroes still recover. The base stat leaves out bonuses from gear. Hunger
// changes the pace of SP, not its amount: every 90, 45 or 15 frames.
void CDvPlayer::ResetRestoreTimers(bool keepFood) {
  const int32_t hpAmount = PercentOf(GetMaxHP(), Balance(kBalanceHpRestore), true) +
                           std::max(1, PercentOf(GetBaseStat(AbHealth), Balance(kBalanceHpRestoreHealth), true));
  restoreTimers[kRestoreHp].Start(static_cast<uint32_t>(std::max(0, hpAmount)), 0, kHpInterval);
  const int32_t spAmount = PercentOf(GetMaxSP(), Balance(kBalanceSpRestore), true) +
                           std::max(1, PercentOf(GetBaseStat(AbStamina), Balance(kBalanceSpRestoreStamina), true));
  restoreTimers[kRestoreSp].Start(static_cast<uint32_t>(std::max(0, spAmount)), 0,
                                  kSpIntervalByHunger[GetHungerLevel()]);
  if (!(keepFood && restoreTimers[kRestoreFood].IsRunning())) restoreTimers[kRestoreFood].Clear();
}

void CDvPlayer::ProcessRestore() {
  if (!IsAlive() || IsDying()) return;
  if (const uint32_t v = restoreTimers[kRestoreHp].Tick()) AddHP(static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)));
  if (const uint32_t v = restoreTimers[kRestoreSp].Tick()) {
    SetSP(ClampInt(int64_t{sp} + v, INT32_MIN, INT32_MAX), false);
  }
  // Food comes last because eating can change the hunger level, and the rebuild that follows
  // restarts the HP and SP timers.
  if (const uint32_t v = restoreTimers[kRestoreFood].Tick()) Eat(static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)), false);
}

// --- timed item effects ---

void CDvPlayer::ReduceItemEffect(int slot, int32_t delta) {
  if (!KsAssertData(kUnit, __LINE__, slot >= 0 && slot < kItemEffectCount, kKsOutOfArrayIndex)) return;
  // Only the low half, the time left, is reduced; the table row in the high half stays even at 0.
  // With 30 minutes left, a delta of 45 gives 0, not a borrow from the row.
  const int64_t left = std::max<int64_t>(0, int64_t{itemEffects[slot] & 0xFFFFu} - delta);
  itemEffects[slot] = (itemEffects[slot] & 0xFFFF0000u) | static_cast<uint32_t>(std::min<int64_t>(left, 0xFFFF));
}

void CDvPlayer::TickItemEffects(bool hourChanged, int32_t minutes) {
  // Hunger is handled before the effects lose time, so a no-hunger effect that runs out in this
  // step still covers the hour.
  if (hourChanged) HungerTick(true);
  for (int slot = 0; slot < kItemEffectCount; ++slot) {
    // The charge slot keeps a percentage in its low half, not minutes, so time must not wear it
    // down.
    if (slot == kEffectCharge || (itemEffects[slot] & 0xFFFFu) < 1) continue;
    ReduceItemEffect(slot, minutes);
  }
}

// Adds value to the carrying bonus, up to total when that is at least 1. With a bonus of 20,
// adding 15 under a total of 30 stores 30, and a further call returns false without a change. A
// row of -1 keeps the table row already stored.
bool CDvPlayer::SetChargeEffect(int32_t value, int32_t total, int32_t row) {
  const int32_t bonus = GetChargeBonus();
  if (total >= 1 && bonus >= total) return false;
  int64_t next = int64_t{bonus} + value;
  if (total >= 1) next = std::min<int64_t>(next, total);
  const uint32_t stored = row == -1 ? itemEffects[kEffectCharge] >> 16 : static_cast<uint32_t>(row & 0xFFFF);
  itemEffects[kEffectCharge] = stored << 16 | static_cast<uint32_t>(std::clamp<int64_t>(next, 0, 0xFFFF));
  RecalcWeightLimit();
  return true;
}

// Expresses the bonus as a number of uses of the stored item: 45 with 15 per use is 3. The zero
// check covers a missing table or an empty value.
int32_t CDvPlayer::GetChargeEffectTurns() const {
  const int32_t per = TableInt(XlsChargeItem, kChargeValue, static_cast<int32_t>(itemEffects[kEffectCharge] >> 16));
  return per == 0 ? 0 : GetChargeBonus() / per;
}

// --- SP and alignment ---

void CDvPlayer::SetSP(int32_t value, bool quiet) {
  const int32_t next = std::clamp(value, 0, std::max(0, GetMaxSP()));
  if (quiet) {
    spGainAccumulator = 0;
  } else {
    // Collects the net change, so going from 40 to 55 adds 15 and spending takes away again, down
    // to 0. It needs the old sp and must run before the assignment below.
    spGainAccumulator = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{spGainAccumulator} + next - sp, 0, UINT32_MAX));
  }
  sp = next;
}

void CDvPlayer::SetAlignment(int32_t value) { alignment = static_cast<uint8_t>(std::clamp(value, 0, 100)); }

// --- skill slots ---

void CDvPlayer::ClearSkills() {
  for (CDvSkill& skill : skills) skill.Clear();
}

int32_t CDvPlayer::FindSkillIndex(int32_t skillId) const {
  // Rejecting kNone and above keeps a search for "no skill" from matching an empty slot.
  if (skillId < 0 || skillId >= CDvSkill::kNone) return -1;
  for (int i = 0; i < kSkillSlotCount; ++i) {
    if (skills[i].id == skillId) return i;
  }
  return -1;
}

CDvSkill* CDvPlayer::FindSkill(int32_t skillId) {
  const int32_t i = FindSkillIndex(skillId);
  return i < 0 ? nullptr : &skills[i];
}

// With index -1 the skill goes to the slot it already has, or else to the first free one below
// kAlignmentSlot. If there is none, index stays -1 and the check below returns false. The two
// alignment skills ignore the index and share one slot, so setting one replaces the other.
bool CDvPlayer::SetSkillSlot(int32_t skillId, int32_t skillLevel, int32_t index) {
  if (skillId == kAlignmentSkillA || skillId == kAlignmentSkillB) {
    index = kAlignmentSlot;
  } else if (index == -1) {
    index = FindSkillIndex(skillId);
    for (int i = 0; index < 0 && i < kAlignmentSlot; ++i) {
      if (!skills[i].IsValid()) index = i;
    }
  }
  if (!KsAssertData(kUnit, __LINE__, index >= 0 && index < kSkillSlotCount, kKsOutOfArrayIndex)) return false;
  skills[index].Set(skillId, skillLevel);
  return true;
}

CDvSkill* CDvPlayer::GetLearnedSkill(int32_t skillId) {
  CDvSkill* skill = FindSkill(skillId);
  return skill && skill->level > 0 ? skill : nullptr;
}

// Tests the skill's own maximum, the hero's level and the prerequisite, which must be learned to
// at least level 1. Available skill points are not part of the test, so the caller has to check
// them.
bool CDvPlayer::CanLearnSkill(const CDvSkill& record) const {
  if (!record.IsValid() || record.level >= record.GetMaxLevel()) return false;
  if (level < record.GetRequiredLevel()) return false;
  const int32_t prerequisite = record.GetPrerequisite();
  if (prerequisite == -1) return true;
  const int32_t i = FindSkillIndex(prerequisite);
  return i >= 0 && skills[i].level > 0;
}

// --- the save record ---

void CDvPlayer::PlayerSaveRecord::Encode(uint8_t* b) const {
  // Bytes that no field covers are written as 0, so equal states give equal records. The buffer
  // must hold kRecordSize bytes.
  std::memset(b, 0, kRecordSize);
  b[0] = level;
  b[1] = playerClass;
  b[2] = alignment;
  b[3] = fairyType;
  Put32(b + kAtExperience, experience);
  Put16(b + kAtStatPoints, static_cast<uint16_t>(statPoints));
  Put16(b + kAtSkillPoints, static_cast<uint16_t>(skillPoints));
  for (int i = 0; i < kStatCount; ++i) Put32(b + kAtStats + 4 * i, baseStats[i]);
  for (int i = 0; i < kItemEffectCount; ++i) Put32(b + kAtEffects + 4 * i, itemEffects[i]);
  Put32(b + kAtHp, hp);
  Put32(b + kAtSp, sp);
  b[kAtTile] = tileX;
  b[kAtTile + 1] = tileY;
  Put16(b + kAtHunger, hunger);
  for (int i = 0; i < kSkillSlotCount; ++i) {
    b[kAtSkillIds + i] = static_cast<uint8_t>(skillIds[i]);
    b[kAtSkillLevels + i] = skillLevels[i];
  }
}

// Demands the exact record length and then only unpacks. Bringing level, alignment, points and
// stats into range is left to ApplySaveRecord.
bool CDvPlayer::PlayerSaveRecord::Decode(const uint8_t* b, int32_t length) {
  if (!KsAssertData(kUnit, __LINE__, b != nullptr && length == static_cast<int32_t>(kRecordSize), kKsWrongParameter))
    return false;
  level = b[0];
  playerClass = b[1];
  alignment = b[2];
  fairyType = b[3];
  experience = Get32(b + kAtExperience);
  statPoints = static_cast<int16_t>(Get16(b + kAtStatPoints));
  skillPoints = static_cast<int16_t>(Get16(b + kAtSkillPoints));
  for (int i = 0; i < kStatCount; ++i) baseStats[i] = Get32(b + kAtStats + 4 * i);
  for (int i = 0; i < kItemEffectCount; ++i) itemEffects[i] = Get32(b + kAtEffects + 4 * i);
  hp = Get32(b + kAtHp);
  sp = Get32(b + kAtSp);
  tileX = b[kAtTile];
  tileY = b[kAtTile + 1];
  hunger = Get16(b + kAtHunger);
  for (int i = 0; i < kSkillSlotCount; ++i) {
    skillIds[i] = static_cast<int8_t>(b[kAtSkillIds + i]);
    skillLevels[i] = b[kAtSkillLevels + i];
  }
  return true;
}

CDvPlayer::PlayerSaveRecord CDvPlayer::MakeSaveRecord() const {
  PlayerSaveRecord r;
  r.level = level;
  r.playerClass = static_cast<uint8_t>(playerClass);
  r.alignment = alignment;
  const CDvObjectMgr* objects = CDvObjectMgr::Instance();
  const CDvFairyObject* fairy = objects ? objects->GetFairy() : nullptr;
  r.fairyType = fairy ? static_cast<uint8_t>(fairy->fairyType) : 0;
  r.experience = experience;
  r.statPoints = statPoints;
  r.skillPoints = skillPoints;
  for (int i = 0; i < kStatCount; ++i) r.baseStats[i] = static_cast<uint32_t>(GetBaseStat(i));
  std::memcpy(r.itemEffects, itemEffects, sizeof itemEffects);
  // The record stores HP and SP unsigned, so a negative value would come back as a huge one.
  r.hp = static_cast<uint32_t>(std::max(0, hp));
  r.sp = static_cast<uint32_t>(std::max(0, sp));
  r.tileX = tileX;
  r.tileY = tileY;
  r.hunger = hunger;
  for (int i = 0; i < kSkillSlotCount; ++i) {
    r.skillIds[i] = static_cast<int8_t>(skills[i].id);
    r.skillLevels[i] = skills[i].level;
  }
  return r;
}

bool CDvPlayer::ApplySaveRecord(const PlayerSaveRecord& r) {
  // Checked before anything is changed, so a record with an unknown class leaves the hero as it
  // was.
  if (!KsAssertData(kUnit, __LINE__, r.playerClass < kClassCount, kKsOutOfArrayIndex)) return false;
  if (playState) *playState = CTxPZxAniState{};
  SetActiveVisible(true, true);
  std::memset(&abilities, 0, sizeof abilities);
  level = static_cast<uint8_t>(std::clamp<int>(r.level, 1, kMaxLevel));
  playerClass = r.playerClass;
  tableRow = playerClass;
  alignment = static_cast<uint8_t>(std::min<int>(r.alignment, 100));
  experience = r.experience;
  // Needs the level set above; the requirement is derived again and is not part of the record.
  nextLevelExp = static_cast<uint32_t>(CalcNextLevelExp());
  statPoints = std::max<int16_t>(r.statPoints, 0);
  skillPoints = std::max<int16_t>(r.skillPoints, 0);
  for (int i = 0; i < kStatCount; ++i) SetBaseStat(i, static_cast<int32_t>(std::min<uint32_t>(r.baseStats[i], kMaxBaseStat)));
  std::memcpy(itemEffects, r.itemEffects, sizeof itemEffects);
  speedClass = static_cast<uint8_t>(Balance(playerClass + kBalanceSpeedClass));
  ClearSkills();
  const int32_t knownSkills = TableRows(XlsSkill);
  for (int i = 0; i < kSkillSlotCount; ++i) {
    const int32_t skillId = r.skillIds[i];
    if (skillId < 0) continue;
    // An id outside the skill table is skipped and the rest still load. If the table is missing,
    // its row count is 0 and no skill is restored.
    if (!KsAssertData(kUnit, __LINE__, skillId < knownSkills, kKsOutOfArrayIndex)) continue;
    SetSkillSlot(skillId, r.skillLevels[i], i);
  }
  tileX = r.tileX;
  tileY = r.tileY;
  // Uses base Stamina because the gear and passive layers are still empty at this point. Hunger
  // must be in place before the rebuild, which applies its modifiers.
  const int32_t maximum = GetBaseStat(AbStamina) * 10;
  const int32_t saved = r.hunger;
  hunger = static_cast<uint16_t>(std::clamp(saved, 0, std::max(0, maximum)));
  if (HungerLevelOf(saved, maximum) != HungerLevelOf(hunger, maximum)) RecalcAbilities(false, false);
  RecalcAbilities(false, false);
  // Limited only after the rebuild, when the maximum includes equipment and skills. Comparing as
  // unsigned keeps a large saved value from turning negative in the cast.
  hp = static_cast<int32_t>(std::min<uint32_t>(r.hp, static_cast<uint32_t>(std::max(0, GetMaxHP()))));
  sp = 0;
  SetSP(static_cast<int32_t>(std::min<uint32_t>(r.sp, INT32_MAX)), true);
  return true;
}

void CDvPlayer::Save(uint8_t* bytes) const { MakeSaveRecord().Encode(bytes); }

bool CDvPlayer::Load(const uint8_t* bytes, int32_t length) {
  PlayerSaveRecord r;
  if (!r.Decode(bytes, length) || !ApplySaveRecord(r)) return false;
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  // The fairy is a separate object, so its type is passed on here, after the record has been
  // accepted. If no fairy exists the saved type is not used.
  if (CDvFairyObject* fairy = objects ? objects->GetFairy() : nullptr) fairy->SetFairyType(r.fairyType);
  return true;
}

bool CDvPlayer::Save(CEncryptFile& file) const {
  uint8_t bytes[kRecordSize];
  Save(bytes);
  return file.Write(bytes, kRecordSize);
}

bool CDvPlayer::Load(CEncryptFile& file) {
  uint8_t bytes[kRecordSize];
  // A failed read returns before the record is decoded, so the hero keeps the current state.
  if (!KsAssertData(kUnit, __LINE__, file.Read(bytes, kRecordSize), kKsWrongParameter)) return false;
  return Load(bytes, static_cast<int32_t>(kRecordSize));
}
