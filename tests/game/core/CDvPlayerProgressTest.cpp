// The hero's progression: experience and levels, stats, the ability rebuild with sets, hunger,
// restore timers, timed item effects, skill slots and the 160-byte save record.
#include "CDvItemMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvTimeMgr.h"
#include "DvGameUtil.h"
#include "ItemTableFixture.h"
#include "PlayerRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::PlayerRecordWriter;

// Ids 0 to 49 are rows of the table. The tests use 48 and 49 for the extra slot, and 60 as an id
// outside it.
constexpr int kSkillRows = 50;
constexpr int kSkillMaxLevel = 10;
// The set rows whose bonus is broken: an unknown ability type, an unknown layer.
constexpr int kSetBadType = 3;
constexpr int kSetBadForm = 4;

// Records the effect objects over the hero instead of making them.
class ProgressObjects : public CDvObjectMgr {
 public:
  // Returns no object, so the code that asks for an effect has to manage without one. Set 0 with
  // action 1 is recorded as 1, the value the level-up test expects.
  CDvObject* CreateEffectOnObject(CDvObject*, int32_t, int32_t, int32_t, int32_t effectSet, int32_t action, int32_t,
                                  bool, int32_t, int32_t) override {
    effects.push_back(effectSet * 100 + action);
    return nullptr;
  }
  std::vector<int> effects;  // set x 100 + action
};

// The base fixture supplies the tables, the UI and the player; this one swaps in the recording
// object manager and turns the player into a level 1 hero of class 0. Tests that need another
// class or level make their own CDvPlayer and pass it to NewHero().
class PlayerProgressTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    // The player is detached before the old manager goes. The reset comes before the new one is
    // made because a plain assignment would construct the new manager first and destroy the old
    // one after it.
    objects->SetPlayer(nullptr);
    objects.reset();
    objects = std::make_unique<ProgressObjects>();
    objects->SetPlayer(player.get());
    NewHero(*player, 1, 0);
  }
  void TearDown() override {
    EXPECT_FALSE(Down()) << "nothing shuts the platform down";
    ItemTableTest::TearDown();
  }
  // The downcast holds because SetUp() has put a ProgressObjects in place of the base fixture's
  // manager.
  ProgressObjects& effects() { return static_cast<ProgressObjects&>(*objects); }

  // Starts from the base fixture's values and overrides the rows used here, with round numbers
  // that let the expected results be worked out by hand.
  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = ItemTableTest::Balances();
    b[4] = 100;   // experience percent
    // The row is 9 + class: class 1 reads row 10 and gets 3, which the golden record test checks
    // after loading.
    b[9] = 2;     // speed classes 0-2
    b[10] = 3;
    b[11] = 4;
    // With 10 Strength the weight limit is 100, and each point gained or removed moves it by 10.
    b[27] = 10;   // weight per Strength
    b[54] = 10;   // HP restore: 10 % of Max HP + 10 % of Health
    b[55] = 10;
    b[56] = 10;   // SP restore
    b[57] = 10;
    return b;
  }

  // Each of the two rows has one cell replaced and keeps the rest of its valid bonus, so a missing
  // bonus can be put down to that cell.
  Cells SetCells() const override {
    Cells c = ItemTableTest::SetCells();
    c[{kSetBadType, 1}] = int64_t{34};
    c[{kSetBadForm, 3}] = int64_t{5};
    return c;
  }

  void AddResources() override {
    // Class 0's element columns; the stat skills' value D: Max HP 10 per Health, attack 1 per
    // Strength, Max SP 10 per Stamina (class 1: 5).
    Cells chars;
    for (int row = 0; row < 3; ++row) {
      chars[{row, 0}] = "Hero" + std::to_string(row);
      chars[{row, 14}] = int64_t{7};
      // All three rows get the same element values. A hero of class 1 who still shows 0 therefore
      // proves that the class decides, not an empty table row.
      for (int e = 0; e < 4; ++e) chars[{row, 15 + e}] = int64_t{e + 1};
    }
    AddZt1("XlsChar", Columns::Build(Columns::Char(), 3, chars));
    Cells skills;
    for (int row = 0; row < kSkillRows; ++row) {
      skills[{row, 0}] = "Skill" + std::to_string(row);
      skills[{row, 4}] = int64_t{kSkillMaxLevel};
      // Column 8 names the skill required first. It needs -1 for none, since 0 would mean skill 0.
      skills[{row, 8}] = int64_t{-1};
      skills[{row, 25}] = int64_t{-1};
    }
    // These four rows follow the order of the comment at the top: Max HP, attack, Max SP, and Max
    // SP for class 1. With 10 in a stat they give 100, 10, 100 and 50.
    skills[{8, 17}] = int64_t{10};
    skills[{24, 17}] = int64_t{1};
    skills[{42, 17}] = int64_t{10};
    skills[{26, 17}] = int64_t{5};
    // Skill 5: passive, 3 Strength; skill 6 needs level 3 and skill 5.
    skills[{5, 2}] = int64_t{1};
    skills[{5, 13}] = int64_t{6};
    skills[{5, 17}] = int64_t{3};
    skills[{6, 7}] = int64_t{3};
    skills[{6, 8}] = int64_t{5};
    AddZt1("XlsSkill", Columns::Build(Columns::Skill(), kSkillRows, skills));
  }

  // The bytes pass through a string built from a range, so zero bytes in the table do not cut it
  // short.
  void AddZt1(const std::string& name, const drovane::tools::KxlWriter& table) {
    const std::vector<uint8_t> zt1 = table.BuildZt1();
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }

  // Level, class, 10 in each base stat (Stamina as given), hunger at 60 %, full HP and SP.
  static void NewHero(CDvPlayer& hero, int heroLevel, int cls, int stamina = 10) {
    hero.playerClass = cls;
    hero.tableRow = cls;
    hero.level = static_cast<uint8_t>(heroLevel);
    // Depends on the level, so the level is set first.
    hero.nextLevelExp = static_cast<uint32_t>(hero.CalcNextLevelExp());
    for (int i = 0; i < 4; ++i) hero.SetBaseStat(i, i == AbStamina ? stamina : 10);
    // Maximum hunger is 10 per Stamina, so 6 per Stamina is 60 %: 60 of 100 with Stamina 10, and 0
    // without Stamina.
    hero.hunger = static_cast<uint16_t>(stamina * 6);
    // Maximum HP, maximum SP and the SP cap come out of this rebuild, so it has to run after the
    // stats and hunger are set and before HP and SP are filled.
    hero.RecalcAbilities(true, false);
    hero.hp = hero.GetMaxHP();
    // SetSP() stops at the cap that hunger allows: at 60 of 100 a class 0 hero with Stamina 10
    // gets 70 SP, not the maximum of 100. The quiet flag keeps this out of the HUD's gain counter.
    hero.SetSP(hero.GetMaxSP(), true);
  }

  // A level-7 warrior with timed effects, the class's tree partly learned and skill 48.
  static PlayerRecordWriter GoldenWriter() {
    // The writer lays out the record without using CDvPlayer, so a mistake shared by Save() and
    // Load() cannot cancel itself out.
    PlayerRecordWriter w;
    w.level = 7;
    w.playerClass = 1;
    w.alignment = 30;
    w.experience = 123;
    w.statPoints = 2;
    w.skillPoints = 1;
    w.baseStats = {12, 11, 15, 10};
    // An item effect packs the item row into the upper 16 bits and the time or amount left into
    // the lower 16: here row 1 with 30.
    w.itemEffects[1] = (1 << 16) | 30;
    w.itemEffects[3] = (1 << 16) | 40;
    w.hp = 120;
    w.sp = 30;
    w.tileX = 8;
    w.tileY = 9;
    w.hunger = 60;
    for (int i = 0; i < 16; ++i) {
      w.skillIds[i] = 16 + i;
      // Levels run 0, 1, 2, 0 and so on, so the record also holds skills that have a slot but are
      // not learned.
      w.skillLevels[i] = i % 3;
    }
    w.skillIds[16] = 48;
    w.skillLevels[16] = 1;
    return w;
  }

  // Comparing whole records is also how the tests show that a refused load changed nothing that is
  // saved.
  std::vector<uint8_t> Saved(const CDvPlayer& hero) const {
    std::vector<uint8_t> bytes(CDvPlayer::kRecordSize);
    hero.Save(bytes.data());
    return bytes;
  }
};

TEST_F(PlayerProgressTest, NextLevelExperienceByLevel) {
  // Level 99 repeats the value of 98, as there is no level beyond it.
  const std::vector<std::pair<int, int32_t>> cases = {{1, 59},       {2, 137},      {3, 173},
                                                       {5, 215},     {10, 1265},    {20, 17615},
                                                       {50, 396665}, {98, 3350633}, {99, 3350633}};
  for (const auto& [lv, exp] : cases) EXPECT_EQ(player->CalcNextLevelExp(lv), exp) << "level " << lv;
  player->level = 10;
  EXPECT_EQ(player->CalcNextLevelExp(), 1265);
}

TEST_F(PlayerProgressTest, AGainThatCrossesLeavesTheExperienceAndTheLevelUpEndsAtZero) {
  player->experience = 50;
  EXPECT_FALSE(player->AddExp(5, false));
  EXPECT_EQ(player->experience, 55u);
  // 55 + 10 passes the 59 needed for level 2, so AddExp() returns true and leaves the experience
  // at 55. Raising the level is up to the caller, through LevelUp(), which sets the experience to
  // 0.
  EXPECT_TRUE(player->AddExp(10, false));
  EXPECT_EQ(player->experience, 55u);
  player->LevelUp(1, 0);
  EXPECT_EQ(player->level, 2);
  EXPECT_EQ(player->experience, 0u);
  EXPECT_EQ(player->nextLevelExp, 137u);
  EXPECT_EQ(player->statPoints, 3);
  EXPECT_EQ(player->skillPoints, 1);
  EXPECT_EQ(player->GetBaseStat(AbStrength), 11);
  EXPECT_EQ(player->hp, player->GetMaxHP());
  EXPECT_EQ(effects().effects, (std::vector<int>{1})) << "the level-up burst";
  // Nothing to gain from nothing, nor at the top.
  EXPECT_FALSE(player->AddExp(0, true));
  // The level is written directly; even a gain far above the requirement is refused at 99.
  player->level = 99;
  EXPECT_FALSE(player->AddExp(1000, true));
}

TEST_F(PlayerProgressTest, TheExperienceBonusEffectAddsTheChargeRowsPercent) {
  player->SetItemEffect(CDvPlayer::kEffectExpBonus, 60, kChargeRow);  // value 50 %
  EXPECT_FALSE(player->AddExp(10, false));
  // 10 plus 50 % is 15. The balance row for experience is 100 %, so it does not change the result.
  EXPECT_EQ(player->experience, 15u);
}

TEST_F(PlayerProgressTest, LevelChangesStayWithinOneToNinetyNine) {
  struct Case {
    int from, d, to, stat, statPointsAfter;
  };
  // The stats and points move by the levels actually gained or lost; points never below 0.
  const std::vector<Case> cases = {{98, 5, 99, 11, 3}, {2, -5, 1, 9, 0}, {1, -1, 1, 10, 0}, {99, 1, 99, 10, 0}};
  for (const Case& c : cases) {
    CDvPlayer hero;
    NewHero(hero, c.from, 0);
    hero.LevelUp(c.d, 0);
    EXPECT_EQ(hero.level, c.to) << c.from << " + " << c.d;
    EXPECT_EQ(hero.GetBaseStat(AbHealth), c.stat) << c.from << " + " << c.d;
    EXPECT_EQ(hero.statPoints, c.statPointsAfter) << c.from << " + " << c.d;
  }
}

// Nine levels above the first give 10 + 9 = 19 in each stat and 9 * 3 = 27 points. The 40 Strength
// set by hand is replaced, not refunded.
TEST_F(PlayerProgressTest, AStatResetAtLevelTenGivesNineteenAndTwentySevenPoints) {
  NewHero(*player, 10, 0);
  player->SetBaseStat(AbStrength, 40);
  player->statPoints = 0;
  player->ResetStats();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(player->GetBaseStat(i), 19);
  EXPECT_EQ(player->statPoints, 27);
  EXPECT_EQ(player->GetMaxHP(), 190);
}

TEST_F(PlayerProgressTest, RemovingStatPointsStopsAtZeroAndRefusesOtherStats) {
  player->statPoints = 0;
  EXPECT_TRUE(player->RemoveStatPoints(AbStrength, 4));
  EXPECT_EQ(player->GetBaseStat(AbStrength), 6);
  EXPECT_EQ(player->statPoints, 4);
  EXPECT_EQ(player->weightLimit, 60);
  // Just 6 Strength is left, so 6 points come back instead of 50, and the total becomes 4 + 6 =
  // 10.
  EXPECT_TRUE(player->RemoveStatPoints(AbStrength, 50));
  EXPECT_EQ(player->GetBaseStat(AbStrength), 0);
  EXPECT_EQ(player->statPoints, 10);
  EXPECT_FALSE(player->RemoveStatPoints(AbStrength, 1));
  // 4 and -1 lie just outside the four base stats, numbered 0 to 3.
  EXPECT_FALSE(player->RemoveStatPoints(4, 1));
  EXPECT_FALSE(player->RemoveStatPoints(-1, 1));
  EXPECT_EQ(player->statPoints, 10);
}

TEST_F(PlayerProgressTest, ResettingSkillsReturnsTheLevelsAndEmptiesTheSkillQuickSlots) {
  player->skills[2].Set(2, 3);
  player->skills[2].StartCooldown();
  player->skills[16].Set(48, 2);
  player->skillPoints = 1;
  ui->SetQuickSlot(0, CDvGameUI::kQuickSkill, 2);
  ui->SetQuickSlot(4, CDvGameUI::kQuickItem, 20);
  player->ResetSkills();
  // The point already held plus the two skills' levels: 1 + 3 + 2 = 6.
  EXPECT_EQ(player->skillPoints, 6);
  EXPECT_EQ(player->skills[2].level, 0);
  EXPECT_EQ(player->skills[2].cooldownLeft, 0);
  // The reset clears level and cooldown but keeps the id, so the skill still has its slot and can
  // be learned again there.
  EXPECT_EQ(player->skills[2].id, 2);
  EXPECT_EQ(ui->QuickSlotKind(0), CDvGameUI::kQuickEmpty);
  EXPECT_EQ(ui->QuickSlotKind(4), CDvGameUI::kQuickItem);
}

TEST_F(PlayerProgressTest, TheRebuildFromStatsClassAndPassiveSkills) {
  // Class 0: elements from the character table; 10 Strength x 1 attack, Health x 10 HP.
  EXPECT_EQ(player->GetAbility(AbFlareAttack), 7);
  EXPECT_EQ(player->GetAbility(AbAphoticResist), 4);
  EXPECT_EQ(player->GetAbility(AbAttackMin), 10);
  EXPECT_EQ(player->GetAbility(AbMaxHp), 100);
  EXPECT_EQ(player->GetAbility(AbAccuracy), 500);
  EXPECT_EQ(player->weightLimit, 100);
  CDvPlayer warrior;
  NewHero(warrior, 5, 1);
  EXPECT_EQ(warrior.GetAbility(AbFlareAttack), 0);
  EXPECT_EQ(warrior.GetAbility(AbMaxSp), 50);
  // A passive Strength skill grows the attack and the weight limit through the new Strength.
  player->skills[5].Set(5, 1);
  // Assigning the skill changes no ability by itself; the rebuild applies it. Strength becomes 10
  // + 3 = 13, and attack and weight limit are worked out from that 13. The base stat keeps its 10,
  // so a further rebuild does not add the bonus twice.
  player->RecalcAbilities(false, false);
  EXPECT_EQ(player->GetAbility(AbStrength), 13);
  EXPECT_EQ(player->GetAbility(AbAttackMin), 13);
  EXPECT_EQ(player->GetAbility(AbAttackMax), 13);
  EXPECT_EQ(player->weightLimit, 130);
  EXPECT_EQ(player->GetBaseStat(AbStrength), 10);
}

// The bonus needs the weapon in slot 0 and the orb in slot 5 to carry the same set. Two items with
// -1 also match, but belong to no set and give nothing.
TEST_F(PlayerProgressTest, SetBonusesOnlyForMatchingSetsOfKnownAbilitiesAndLayers) {
  struct Case {
    int weaponSet, orbSet;
    int32_t defense;
  };
  // Set row n gives n + 1 defence.
  const std::vector<Case> cases = {{2, 2, 3}, {2, 1, 0}, {-1, -1, 0}, {kSetBadType, kSetBadType, 0},
                                   {kSetBadForm, kSetBadForm, 0}};
  CDvItemMgr items;
  for (const Case& c : cases) {
    // Both items are reloaded from the table in each round, so nothing but the set ids changes
    // between cases.
    items.items[0].InitFromTable(kItemSword);
    items.items[0].setId = static_cast<int8_t>(c.weaponSet);
    items.items[5].InitFromTable(kItemOrb);
    items.items[5].setId = static_cast<int8_t>(c.orbSet);
    player->RecalcAbilities(false, false);
    EXPECT_EQ(player->GetAbility(AbDefense), c.defense) << c.weaponSet << "/" << c.orbSet;
    // 10 from Strength and 10 from the sword. It is checked in each case to show that a refused
    // set bonus does not cost the weapon its own values.
    EXPECT_EQ(player->GetAbility(AbAttackMin), 10 + 10) << c.weaponSet << "/" << c.orbSet;
  }
  // A broken weapon adds nothing.
  items.items[0].durability = 0;
  // Durability takes effect at the next rebuild, which leaves the 10 from Strength.
  player->RecalcAbilities(false, false);
  EXPECT_EQ(player->GetAbility(AbAttackMin), 10);
}

TEST_F(PlayerProgressTest, HungerLevelsSpCapAndSpRestoreWithStaminaTen) {
  struct Case {
    int32_t hunger, level, cap;
    uint32_t interval;
  };
  // With a maximum hunger of 100, level 0 reaches up to 20 and level 1 starts at 21, while 61 is
  // already level 2. The levels cap SP at 50, 70 and 100 % of the 100 maximum and restore it on
  // frame 90, 45 and 15.
  const std::vector<Case> cases = {{20, 0, 50, 90}, {21, 1, 70, 45}, {61, 2, 100, 15}, {0, 0, 50, 90}};
  for (const Case& c : cases) {
    player->SetHunger(c.hunger, false);
    // The cap is settled in the rebuild, so the new hunger has to be followed by one.
    player->RecalcAbilities(false, false);
    EXPECT_EQ(player->GetHungerLevel(), c.level) << c.hunger;
    EXPECT_EQ(player->spCap, c.cap) << c.hunger;
    EXPECT_LE(player->sp, c.cap) << c.hunger;
    // SP restore: 10 % of the cap + 1 (10 % of Stamina), paid on the interval's frame.
    player->sp = 0;
    uint32_t paidAt = 0;
    // 100 frames are enough for the slowest interval of 90. The loop stops at the first payment,
    // so sp holds one payment: 5 + 1 = 6 for a cap of 50, and 10 + 1 = 11 for 100.
    for (uint32_t frame = 1; frame <= 100 && paidAt == 0; ++frame) {
      player->ProcessRestore();
      if (player->sp > 0) paidAt = frame;
    }
    EXPECT_EQ(paidAt, c.interval) << c.hunger;
    EXPECT_EQ(player->sp, c.cap / 10 + 1) << c.hunger;
  }
}

TEST_F(PlayerProgressTest, HungerClampsItsValuesAndLevels) {
  EXPECT_EQ(player->GetMaxHunger(), 100);
  player->SetHunger(500, false);
  EXPECT_EQ(player->hunger, 100);
  player->SetHunger(-5, false);
  EXPECT_EQ(player->hunger, 0);
  player->AddHunger(100000);
  EXPECT_EQ(player->hunger, 100);
  struct Case {
    int32_t level;
    uint16_t hunger;
  };
  // Levels 5 and -3 are clamped to 2 and 0. Setting a level gives the highest hunger that still
  // belongs to it: 100, 20 and 60.
  for (const Case& c : std::vector<Case>{{5, 100}, {-3, 20}, {1, 60}}) {
    player->SetHungerLevel(c.level, false);
    EXPECT_EQ(player->hunger, c.hunger) << c.level;
  }
  // No Stamina: no hunger at all, and level 0.
  CDvPlayer weak;
  NewHero(weak, 1, 0, 0);
  weak.SetHunger(50, false);
  EXPECT_EQ(weak.hunger, 0);
  EXPECT_EQ(weak.GetHungerLevel(), 0);
  // Written past the setter, which would have clamped it to 0. A maximum of 0 has to give level 0
  // even when the stored hunger is not 0.
  weak.hunger = 30;
  EXPECT_EQ(weak.GetHungerLevel(), 0);
}

TEST_F(PlayerProgressTest, HungerTicksOnlyOnceTheQuestIsDoneAndNotBelowZero) {
  player->hunger = 25;
  player->HungerTick(true);
  EXPECT_EQ(player->hunger, 25) << "no quest manager";
  // The player is not given this manager, yet HungerTick() consults it from here on; until state 0
  // is 3, hunger stays as it is.
  CDvQuestMgr quests;
  player->HungerTick(true);
  EXPECT_EQ(player->hunger, 25) << "quest not complete";
  quests.states[0] = 3;
  player->HungerTick(true);
  EXPECT_EQ(player->hunger, 15);
  // A tick takes 10: 15 falls to 5, and the next tick stops at 0. In the unsigned 16-bit field, 5
  // - 10 would otherwise become 65531.
  player->HungerTick(true);
  player->HungerTick(true);
  EXPECT_EQ(player->hunger, 0) << "no u16 wrap";
  player->hunger = 50;
  player->SetItemEffect(CDvPlayer::kEffectNoHunger, 30, 1);
  player->HungerTick(false);
  EXPECT_EQ(player->hunger, 50);
}

TEST_F(PlayerProgressTest, EatingImmediatelyOrThroughTheFoodTimer) {
  player->direction = 2;
  player->hunger = 20;
  EXPECT_FALSE(player->Eat(0, false));
  // One unit of food is 10 hunger, so 3 units raise 20 to 50. Eating 0 units is refused.
  EXPECT_TRUE(player->Eat(3, false));
  EXPECT_EQ(player->hunger, 50);
  // Deferred: paid on the next frame; a second one while it runs is refused.
  EXPECT_TRUE(player->Eat(2, true));
  EXPECT_FALSE(player->Eat(2, true));
  EXPECT_STREQ(ui->Notice(), "S100");
  EXPECT_EQ(player->hunger, 50);
  player->ProcessRestore();
  EXPECT_EQ(player->hunger, 70);
  // The food timer pays once and stops, which is what lets a later deferred meal start.
  EXPECT_FALSE(player->restoreTimers[CDvPlayer::kRestoreFood].IsRunning());
  player->hunger = 100;
  EXPECT_FALSE(player->Eat(1, false));
  EXPECT_STREQ(ui->Notice(), "S99");
}

TEST_F(PlayerProgressTest, ALimitedRestoreTimerPaysWhatIsLeftThenClears) {
  CDvPlayer::RestoreTimer t;
  // 5 per payment, 12 in total, paid on each second tick: 5, 5, then the 2 that are left. After
  // that the interval is 0, which marks the timer as stopped, and further ticks pay nothing.
  t.Start(5, 12, 2);
  std::vector<uint32_t> paid;
  for (int i = 0; i < 8; ++i) paid.push_back(t.Tick());
  EXPECT_EQ(paid, (std::vector<uint32_t>{0, 5, 0, 5, 0, 2, 0, 0}));
  EXPECT_EQ(t.interval, 0u);
  // A total of 0 means no limit: three ticks pay 4 each and remaining is not used up.
  t.Start(4, 0, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Tick(), 4u);
  EXPECT_EQ(t.remaining, 4u);
}

TEST_F(PlayerProgressTest, TheClockCountsTimedEffectsDownButNeverTheCharge) {
  // The clock is declared outside the hero's block so that it outlives him, which the last
  // Advance() needs.
  CDvTimeMgr clock;
  {
    CDvPlayer hero;
    NewHero(hero, 1, 0);
    hero.SetItemEffect(CDvPlayer::kEffectExpBonus, 25, kChargeRow);
    hero.SetItemEffect(7, 5, 0);
    EXPECT_TRUE(hero.SetChargeEffect(50, 120, kChargeRow));
    EXPECT_EQ(hero.weightLimit, 150);
    // One step is ten minutes: 25 becomes 15 with the row in the upper half kept. The effect with
    // 5 left does not go below zero; its whole entry is cleared.
    clock.Advance(1);  // 06:10
    EXPECT_EQ(hero.itemEffects[CDvPlayer::kEffectExpBonus], uint32_t{kChargeRow} << 16 | 15);
    EXPECT_EQ(hero.itemEffects[7], 0u);
    EXPECT_EQ(hero.GetChargeBonus(), 50);
    clock.Advance(6);  // an hour: nothing off
    EXPECT_EQ(hero.itemEffects[CDvPlayer::kEffectExpBonus] & 0xFFFF, 15u);
    // The charge grows to its total, then refuses; the turns are the bonus per charge value.
    EXPECT_TRUE(hero.SetChargeEffect(50, 120, -1));
    EXPECT_TRUE(hero.SetChargeEffect(50, 120, -1));
    EXPECT_EQ(hero.GetChargeBonus(), 120);
    EXPECT_FALSE(hero.SetChargeEffect(50, 120, -1));
    // 120 divided by the charge row's 50 gives 2, with the remainder dropped.
    EXPECT_EQ(hero.GetChargeEffectTurns(), 2);
    EXPECT_EQ(hero.itemEffects[CDvPlayer::kEffectCharge] >> 16, uint32_t{kChargeRow});
  }
  clock.Advance(1);  // the hero is gone and no longer listens
}

TEST_F(PlayerProgressTest, SpChangesFeedTheHudsGainUnlessQuiet) {
  // From the 70 SP that NewHero() leaves this is a fall, and quiet as well. The next call raises
  // 10 to 40 and adds the 30 to the gain; a fall that is not quiet sets the gain to 0.
  player->SetSP(10, true);
  EXPECT_EQ(player->spGainAccumulator, 0u);
  player->SetSP(40, false);
  EXPECT_EQ(player->spGainAccumulator, 30u);
  player->SetSP(0, false);
  EXPECT_EQ(player->spGainAccumulator, 0u);
  player->SetSP(1000, false);
  EXPECT_EQ(player->sp, player->spCap);
  player->SetAlignment(140);
  EXPECT_EQ(player->alignment, 100);
  player->SetAlignment(-1);
  EXPECT_EQ(player->alignment, 0);
}

TEST_F(PlayerProgressTest, SkillSlotsTakeTheGivenTheHeldOrTheFirstEmptySlot) {
  player->ClearSkills();
  struct Case {
    int32_t id, level, index;
    bool taken;
    int32_t slot;
  };
  // Skill 3 goes to the requested slot 5, and with -1 its new level finds it there again. Skill 7
  // takes the first empty slot, 0. Ids 48 and 49 go to slot 16 whatever index is given, so 49
  // replaces 48. Index 17 is past the last slot, and -2 is not a valid request for a free one.
  const std::vector<Case> cases = {
      {3, 1, 5, true, 5},      {3, 2, -1, true, 5},   {7, 1, -1, true, 0},   {48, 1, 2, true, 16},
      {49, 1, -1, true, 16},   {9, 1, 17, false, -1}, {9, 1, -2, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player->SetSkillSlot(c.id, c.level, c.index), c.taken) << c.id << " at " << c.index;
    if (c.taken) {
      EXPECT_EQ(player->FindSkillIndex(c.id), c.slot) << c.id;
      EXPECT_EQ(player->skills[c.slot].level, c.level) << c.id;
    }
  }
  EXPECT_EQ(player->GetLearnedSkill(3), &player->skills[5]);
  // At level 0 the skill occupies a slot, so FindSkill() returns it, but it does not count as
  // learned.
  player->SetSkillSlot(11, 0, 1);
  EXPECT_EQ(player->FindSkill(11), &player->skills[1]);
  EXPECT_EQ(player->GetLearnedSkill(11), nullptr);
  // Slots 0 to 15 full: a new id has no place.
  for (int i = 0; i < 16; ++i) player->skills[i].Set(i, 1);
  EXPECT_FALSE(player->SetSkillSlot(20, 1, -1));
}

TEST_F(PlayerProgressTest, LearningNeedsRoomTheLevelAndThePrerequisite) {
  // Skill 6 needs level 3 and skill 5 learned.
  struct Case {
    int heroLevel, prerequisiteLevel, recordLevel;
    bool can;
  };
  // The first row meets all conditions and each of the others breaks one: hero level 2 instead of
  // 3, the prerequisite held at level 0, or the skill already at its maximum.
  const std::vector<Case> cases = {{5, 1, 0, true}, {2, 1, 0, false}, {5, 0, 0, false}, {5, 1, kSkillMaxLevel, false}};
  for (const Case& c : cases) {
    player->ClearSkills();
    player->level = static_cast<uint8_t>(c.heroLevel);
    player->SetSkillSlot(5, c.prerequisiteLevel, 0);
    // The record passed in supplies the current level, so skill 6 need not have a slot of its own.
    const CDvSkill record(6, c.recordLevel);
    EXPECT_EQ(player->CanLearnSkill(record), c.can) << c.heroLevel << " " << c.prerequisiteLevel << " " << c.recordLevel;
  }
  player->ClearSkills();
  EXPECT_TRUE(player->CanLearnSkill(CDvSkill(1, 0))) << "no prerequisite";
}

// The check runs both ways: a hero set up by hand must save exactly the writer's bytes, and a hero
// loaded from those bytes must save them again. The fourth base stat keeps the 10 from NewHero(),
// matching the writer's last value.
TEST_F(PlayerProgressTest, TheGoldenRecordIsWhatSaveWritesAndLoadsBackByteEqual) {
  const std::vector<uint8_t> golden = GoldenWriter().Build();
  ASSERT_EQ(golden.size(), CDvPlayer::kRecordSize);
  CDvPlayer hero;
  NewHero(hero, 7, 1);
  hero.alignment = 30;
  hero.experience = 123;
  hero.statPoints = 2;
  hero.skillPoints = 1;
  hero.SetBaseStat(0, 12);
  hero.SetBaseStat(1, 11);
  hero.SetBaseStat(2, 15);
  hero.itemEffects[1] = (1 << 16) | 30;
  hero.itemEffects[3] = (1 << 16) | 40;
  hero.hp = 120;
  hero.sp = 30;
  hero.tileX = 8;
  hero.tileY = 9;
  hero.hunger = 60;
  for (int i = 0; i < 16; ++i) hero.skills[i].Set(16 + i, i % 3);
  hero.skills[16].Set(48, 1);
  EXPECT_EQ(Saved(hero), golden);

  CDvPlayer loaded;
  ASSERT_TRUE(loaded.Load(golden.data(), static_cast<int32_t>(golden.size())));
  EXPECT_EQ(Saved(loaded), golden);
  EXPECT_EQ(loaded.GetClass(), 1);
  EXPECT_EQ(loaded.tableRow, 1);
  EXPECT_EQ(loaded.speedClass, 3);
  EXPECT_EQ(loaded.nextLevelExp, static_cast<uint32_t>(loaded.CalcNextLevelExp(7)));
  // Derived values have to be rebuilt by Load(): 150 is 10 HP for each of the 15 points in the
  // third stat.
  EXPECT_EQ(loaded.GetMaxHP(), 150);
  // 12 Strength gives 120, and the 40 stored in effect 3 adds 40 % of that, which is 48.
  EXPECT_EQ(loaded.weightLimit, 120 + 48);
}

TEST_F(PlayerProgressTest, BadRecordsAreRefusedOrClampedOnLoad) {
  // Load() has to reject a record before it changes the hero, so the saved bytes must be the same
  // after all three refusals: class 3 of a table with classes 0 to 2, a record one byte short, and
  // a null pointer.
  const std::vector<uint8_t> before = Saved(*player);
  PlayerRecordWriter w = GoldenWriter();
  w.playerClass = 3;
  std::vector<uint8_t> bytes = w.Build();
  EXPECT_FALSE(player->Load(bytes.data(), static_cast<int32_t>(bytes.size())));
  bytes = GoldenWriter().Build();
  EXPECT_FALSE(player->Load(bytes.data(), static_cast<int32_t>(bytes.size()) - 1));
  EXPECT_FALSE(player->Load(nullptr, 160));
  EXPECT_EQ(Saved(*player), before) << "the hero is untouched";

  w = GoldenWriter();
  w.level = 120;
  w.baseStats = {20000, 10, 10, 10};
  w.hunger = 500;
  w.statPoints = -4;
  w.skillPoints = -1;
  w.alignment = 200;
  // Skill 48 belongs in slot 16, which the record leaves empty. Loading moves it there with its
  // level and leaves slot 3 empty.
  w.skillIds[3] = 48;
  w.skillLevels[3] = 4;
  w.skillIds[16] = -1;
  w.skillIds[4] = 60;  // not a row of the skill table
  w.skillLevels[5] = 200;
  // HP and SP are limited by values that depend on the stats and hunger in the same record, so
  // they can be clamped only after the rebuild.
  w.hp = 1000000;
  w.sp = 1000000;
  bytes = w.Build();
  ASSERT_TRUE(player->Load(bytes.data(), static_cast<int32_t>(bytes.size())));
  EXPECT_EQ(player->level, 99);
  EXPECT_EQ(player->GetBaseStat(AbStrength), 9999);
  EXPECT_EQ(player->hunger, 100);
  EXPECT_EQ(player->statPoints, 0);
  EXPECT_EQ(player->skillPoints, 0);
  EXPECT_EQ(player->alignment, 100);
  EXPECT_EQ(player->skills[16].id, 48);
  EXPECT_EQ(player->skills[16].level, 4);
  EXPECT_FALSE(player->skills[3].IsValid());
  EXPECT_FALSE(player->skills[4].IsValid());
  EXPECT_EQ(player->skills[5].level, kSkillMaxLevel);
  EXPECT_EQ(player->hp, player->GetMaxHP());
  EXPECT_EQ(player->sp, player->spCap);
  // The SP filled in by loading must not appear on the HUD as a gain.
  EXPECT_EQ(player->spGainAccumulator, 0u);
}

}  // namespace
}  // namespace wipi
