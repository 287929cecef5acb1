// Skill records: level-scaled values from the skill table, the level cut, usability with its
// flash, the cool-down steps, the stat multipliers and the class skill tree.
#include "CDvGameUI.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvSkill.h"
#include "CDvSkillMgr.h"
#include "CDvXlsMgr.h"
#include "CletEntry.h"
#include "KxlWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// Tests skill records against a skill table generated in memory, in which chosen rows carry known
// numbers and the others are mostly zero. The fixture adds that table before starting the clet and
// then builds the table, object and UI managers the skills and the hero work with. Tests create
// records directly or through a hero's skill slots, then drive cool-downs by hand: StartCooldown,
// TickCooldown once a frame, and UpdateUsable to see whether the skill is ready. The last tests
// cover the hero's multiplier lookup and the filling of the slots for a class.
constexpr int kColumns = 30;
constexpr int kRows = 60;
constexpr int kScaled = 3;     // the skill of the level-value test
constexpr int kOther = 4;      // the same columns doubled, for reads by explicit id
constexpr int kNoCooldown = 5; // column 6 of 0
constexpr int kNegative = 6;   // column 6 of -1
constexpr int kHigh = 200;     // an id above 127 is a skill
constexpr int kNoMaximum = 7;  // a maximum level of -1

class SkillTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const std::vector<uint8_t> table = SkillTable();
    // Has to come before startClet, so that the file is in place when the table manager is built.
    AddResource("data/XlsSkill.zt1", std::string(table.begin(), table.end()));
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    objects = std::make_unique<CDvObjectMgr>();
    ui = std::make_unique<GaugeUI>();
  }
  void TearDown() override {
    // Managers go in the reverse order of their creation, and all of them before the clet is
    // destroyed.
    ui.reset();
    objects.reset();
    xls.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Lets a test switch the skill gauge on and off through a plain flag, without running the real
  // one.
  class GaugeUI : public CDvGameUI {
   public:
    bool IsSkillGaugeRunning() const override { return gauge; }
    bool gauge = false;
  };

  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvObjectMgr> objects;
  std::unique_ptr<GaugeUI> ui;

 private:
  static std::vector<uint8_t> SkillTable() {
    // The braces make a list with the single value 30, not 30 elements. It describes the text
    // column that holds the name; the remaining columns are numbers.
    std::vector<uint8_t> types{30};
    for (int c = 1; c < kColumns; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    // Maps a column to its value for skill 3. Base and per-level columns come in pairs: 5 and 20
    // for the cost, 10 and 19 for A, 12 and 18 for B, 14 and 21 for C, 17 and 22 for D. Column 4
    // is the maximum level and 6 the cool-down.
    const std::map<int, int64_t> scaled = {{4, 5},   {5, 10}, {20, 2}, {10, 100}, {19, 5}, {12, 30},
                                           {18, 3},  {14, 60}, {21, 6}, {17, 7},   {22, 1}, {6, 30}};
    // 240 rows, since the high id 200 needs a row of its own.
    for (int row = 0; row < kRows * 4; ++row) {
      std::vector<drovane::tools::KxlCell> cells{std::string("skill ") + std::to_string(row)};
      for (int c = 1; c < kColumns; ++c) {
        int64_t v = 0;
        const auto it = scaled.find(c);
        const int64_t s = it == scaled.end() ? 0 : it->second;
        if (row == kScaled) v = s;
        if (row == kOther) v = 2 * s;
        if (row == kNoCooldown || row == kNegative) v = c == 4 ? 3 : c == 5 ? 10 : 0;
        // Must follow the line above, which has already set this column to 0 for the same row.
        if (row == kNegative && c == 6) v = -1;
        if (row == kHigh && c == 4) v = 2;
        if (row == kNoMaximum && c == 4) v = -1;
        // The class skills 16 to 31 and the multiplier skill 8: maximum 9, D 10 + 3 a level.
        if ((row == 8 || (row >= 16 && row < 32)) && (c == 4 || c == 17 || c == 22)) v = c == 4 ? 9 : c == 17 ? 10 : 3;
        cells.emplace_back(v);
      }
      writer.AddRow(cells);
    }
    return writer.BuildZt1();
  }
};

struct Values {
  int32_t cost, a, b, c, d;
};

// The defaults mean the record itself: level 0 reads at the record's own level and id -1 reads its
// own skill.
Values Read(const CDvSkill& s, int atLevel = 0, int id = -1) {
  return {s.GetSpCost(atLevel, id), s.GetValueA(atLevel, id), s.GetValueB(atLevel, id), s.GetValueC(atLevel, id),
          s.GetValueD(atLevel, id)};
}

// The trace adds the case's name to a failure, as the checks below would otherwise look the same
// for every call.
void ExpectValues(const Values& v, const Values& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(v.cost, want.cost);
  EXPECT_EQ(v.a, want.a);
  EXPECT_EQ(v.b, want.b);
  EXPECT_EQ(v.c, want.c);
  EXPECT_EQ(v.d, want.d);
}

// A value is its base plus the step times the level less one. At level 3 the cost is 10 + 2 * 2 =
// 14 and A is 100 + 5 * 2 = 110. An unlearned skill still reports its level 1 values, except D,
// which is 0.
TEST_F(SkillTest, LevelScaledValuesAndTheLevelCut) {
  ExpectValues(Read(CDvSkill(kScaled, 1)), {10, 100, 30, 60, 7}, "level 1");
  ExpectValues(Read(CDvSkill(kScaled, 3)), {14, 110, 36, 72, 9}, "level 3");
  ExpectValues(Read(CDvSkill(kScaled, 0)), {10, 100, 30, 60, 0}, "not learned");
  // Level 9 is asked for but column 4 allows 5, so the cost becomes 10 + 2 * 4 = 18.
  const CDvSkill cut(kScaled, 9);
  EXPECT_EQ(cut.level, 5);
  EXPECT_TRUE(cut.IsMaxLevel());
  ExpectValues(Read(cut), {18, 120, 42, 84, 11}, "cut to the maximum");
  // An explicit level overrides the record's; an explicit id reads both columns of that skill.
  ExpectValues(Read(cut, 2), {12, 105, 33, 66, 8}, "explicit level");
  // Level 2 of the doubled row: the cost is 20 + 4 = 24 and D is 14 + 2 = 16.
  ExpectValues(Read(cut, 2, kOther), {24, 210, 66, 132, 16}, "explicit id");
  // A negative level is read as not learned, and does not fall back to the record's level 2.
  ExpectValues(Read(CDvSkill(kScaled, 2), -3), {10, 100, 30, 60, 0}, "negative level");
}

TEST_F(SkillTest, RecordsAndIds) {
  const CDvSkill fresh;
  EXPECT_EQ(fresh.id, CDvSkill::kNone);
  EXPECT_FALSE(fresh.IsLearned());
  EXPECT_EQ(fresh.GetName(), nullptr);
  EXPECT_EQ(fresh.GetMaxLevel(), 0);

  CDvSkill s(kScaled, 2);
  EXPECT_TRUE(s.IsLearned());
  // The total is the column's 30 plus one.
  EXPECT_EQ(s.cooldownTotal, 31);
  EXPECT_EQ(s.usable, 1);
  EXPECT_STREQ(s.GetName(), "skill 3");
  EXPECT_STREQ(s.GetName(kOther), "skill 4");
  s.Clear();
  EXPECT_EQ(s.id, 0xFF);
  EXPECT_EQ(s.level, 0);
  EXPECT_EQ(s.cooldownTotal, 0);

  // The id byte is unsigned: 200 is a skill, 255 and values outside the byte are none.
  const CDvSkill high(kHigh, 1);
  EXPECT_EQ(high.id, kHigh);
  EXPECT_TRUE(high.IsLearned());
  EXPECT_STREQ(high.GetName(), "skill 200");
  // 256 and -7 would become 0 and 249 if merely cut to a byte, and both of those are rows in the
  // table or valid ids, so the range has to be checked before the value is stored.
  for (int bad : {255, 256, -1, -7}) {
    const CDvSkill none(bad, 1);
    EXPECT_EQ(none.id, CDvSkill::kNone) << bad;
    EXPECT_FALSE(none.IsLearned()) << bad;
  }
  // A negative maximum level counts as 0: the record is not learned, and asking whether it is at
  // its maximum does not find it past it.
  const CDvSkill noMaximum(kNoMaximum, 3);
  EXPECT_EQ(noMaximum.level, 0);
  EXPECT_EQ(noMaximum.GetMaxLevel(), 0);
  EXPECT_TRUE(noMaximum.IsMaxLevel());
  EXPECT_FALSE(Platform().down);
  // A negative cool-down column counts as none: a total of 1, never 0.
  EXPECT_EQ(CDvSkill(kNegative, 1).cooldownTotal, 1);
  EXPECT_EQ(CDvSkill(kNoCooldown, 1).cooldownTotal, 1);
}

TEST_F(SkillTest, NoCooldownIsUsableAFrameAfterUseThenFlashesFiveFrames) {
  CDvSkill s(kNoCooldown, 1);
  EXPECT_TRUE(s.UpdateUsable(100, true));
  // Cleared so that the flash seen later can only come from the skill becoming ready again.
  s.flash = 0;
  s.StartCooldown();
  // With a total of 1 the skill is blocked until the next tick. This call also records it as
  // unusable, and the change back to usable is what sets off the flash.
  EXPECT_FALSE(s.UpdateUsable(100, true));
  s.TickCooldown();
  EXPECT_TRUE(s.UpdateUsable(100, true));
  EXPECT_EQ(s.flash, CDvSkill::kFlashFrames);
  std::vector<int> flashes;
  for (int frame = 0; frame < 7; ++frame) {
    s.TickCooldown();
    EXPECT_TRUE(s.UpdateUsable(100, true));
    flashes.push_back(s.flash);
  }
  // The flash starts at its full count on the frame the skill becomes ready, then loses one a
  // frame and stops at 0.
  EXPECT_EQ(flashes, (std::vector<int>{4, 3, 2, 1, 0, 0, 0}));
}

TEST_F(SkillTest, UsabilityNeedsTheCheckNoCooldownAndTheHerosCost) {
  CDvSkill s(kNoCooldown, 1);
  EXPECT_FALSE(s.UpdateUsable(100, false));
  // The cost is 10, so 9 points are too few and exactly 10 are enough.
  EXPECT_FALSE(s.UpdateUsable(9, true));
  EXPECT_TRUE(s.UpdateUsable(10, true));
  // The hero's SP usage raises the cost.
  CDvPlayer hero;
  hero.abilities.layer[0][AbSpUsage] = 5;
  objects->SetPlayer(&hero);
  // A usage of 5 brings the cost from 10 to 15, which puts the limit between 14 and 15.
  EXPECT_FALSE(s.UpdateUsable(14, true));
  EXPECT_TRUE(s.UpdateUsable(15, true));
  // The hero is a local object and is gone before the fixture's manager, so the manager must not
  // keep pointing at it.
  objects->SetPlayer(nullptr);
  CDvSkill unlearned(kNoCooldown, 0);
  EXPECT_FALSE(unlearned.UpdateUsable(100, true));
}

TEST_F(SkillTest, HeroCooldownsStopWhileASkillOrTheSkillGaugeRuns) {
  CDvPlayer hero;
  hero.skills[0].Set(kScaled, 1);
  hero.skills[1].Set(kScaled, 0);  // not learned: never counts
  hero.skills[0].StartCooldown();
  // Set by hand so there is something to count down; it must stay at 5 because the skill is not
  // learned.
  hero.skills[1].cooldownLeft = 5;
  hero.TickSkillCooldowns();
  // Started at 31, and one tick leaves 30. The two blocked ticks that follow must not change it.
  EXPECT_EQ(hero.skills[0].cooldownLeft, 30);
  EXPECT_EQ(hero.skills[1].cooldownLeft, 5);
  hero.usingSkill = 1;
  hero.TickSkillCooldowns();
  EXPECT_EQ(hero.skills[0].cooldownLeft, 30);
  // Reset so that the gauge alone is left to hold the cool-down back.
  hero.usingSkill = 0;
  ui->gauge = true;
  hero.TickSkillCooldowns();
  EXPECT_EQ(hero.skills[0].cooldownLeft, 30);
}

// The multiplier is D of skill 8 one level above the hero's. At level 2 that is level 3, 10 + 3 *
// 2 = 16; without the skill, or at level 0, it is level 1, which gives 10.
TEST_F(SkillTest, StatMultiplierTakesTheNextLevelOrTheFirst) {
  CDvPlayer hero;
  EXPECT_EQ(hero.GetSkillEffectValue(8), 10);
  hero.skills[3].Set(8, 2);
  EXPECT_EQ(hero.GetSkillEffectValue(8), 16);
  hero.skills[3].level = 0;
  EXPECT_EQ(hero.GetSkillEffectValue(8), 10);
}

TEST_F(SkillTest, TheTreeGivesTheClassSixteenSkills) {
  CDvSkillMgr mgr;
  EXPECT_EQ(mgr.firstSkillId, -1);
  CDvPlayer hero;
  hero.playerClass = 1;
  // Fills the slot just past the sixteen, to show that setting up the tree empties it.
  hero.skills[16].Set(kScaled, 1);
  // Level 2 is within the maximum of 9 that the table gives these rows, so it is not cut.
  mgr.SetUpSkills(&hero, 2);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(hero.skills[i].id, 16 + i) << i;
    EXPECT_EQ(hero.skills[i].level, 2) << i;
  }
  EXPECT_EQ(hero.skills[16].id, CDvSkill::kNone);
  EXPECT_EQ(mgr.firstSkillId, 16);
  // The second half of the class skills starts eight ids after the first.
  EXPECT_EQ(mgr.secondSkillId, 24);
  EXPECT_EQ(mgr.alignmentSkillId, 48);
  // Level 0 still assigns the ids, so the slots name their skills before any of them is learned.
  mgr.SetUpSkills(&hero, 0);
  EXPECT_FALSE(hero.skills[0].IsLearned());
  EXPECT_EQ(hero.skills[0].id, 16);
}

}  // namespace
}  // namespace wipi
