// The character's status slots: refusals, ticking against the held world and running scripts,
// the layers rebuilt every frame, damage over time, the element statuses, the tint and low HP.
#include "CDvCharacter.h"
#include "CDvPlayer.h"
#include "CDvCharacterFixture.h"
#include "KsRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// Types that share a slot exclude each other, as a slot holds one status: 10 to 15 all go to slot
// 3. Type 20 and numbers out of range have no slot and give -1, which must not be used as an
// index.
TEST_F(CharacterTest, StatusTypesMapToTheirSlots) {
  const int expected[21] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 6, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, -1};
  for (int type = 0; type <= 20; ++type) EXPECT_EQ(CDvCharacter::StatusTypeToSlot(type), expected[type]) << type;
  EXPECT_EQ(CDvCharacter::StatusTypeToSlot(-1), -1);
  EXPECT_EQ(CDvCharacter::StatusTypeToSlot(255), -1);
}

// asserts tells a silent refusal from one that takes the platform down. Type -1 is refused
// quietly, while type 20, a number without a slot, also trips the assertion.
struct RefusalCase {
  const char* name;
  int32_t row;
  int16_t action;
  int slot3Duration;  // -1 slot 3 empty
  int type;
  bool applied, asserts;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ApplyStatusTest : public CharacterTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ApplyStatusTest, RefusesOrSets) {
  const RefusalCase& c = GetParam();
  TestCharacter ch(DvObjMonster, c.row);
  ch.action = c.action;
  // Slot 3 is filled directly, so ApplyStatus is called just once, by the case itself. A duration
  // of 0 means endless, and such a status does not keep type 9 out, while one of 30 frames does.
  if (c.slot3Duration >= 0) ch.status[3].Set(10, static_cast<int16_t>(c.slot3Duration), 0, -2, 0);
  EXPECT_EQ(ch.ApplyStatus(c.type, 40, 4, 6, 0), c.applied);
  EXPECT_EQ(Down(), c.asserts);
  if (c.applied) {
    EXPECT_TRUE(ch.HasStatus(c.type));
    EXPECT_EQ(ch.GetStatusSlot(c.type)->Value(), 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyStatusTest,
                         ::testing::Values(RefusalCase{"Poison", kRowMonster, 0, -1, 13, true, false},
                                           RefusalCase{"TypeMinusOne", kRowMonster, 0, -1, -1, false, false},
                                           RefusalCase{"TypeWithoutSlot", kRowMonster, 0, -1, 20, false, true},
                                           RefusalCase{"BossKindNotInAction4", kRowBoss, 0, -1, 13, false, false},
                                           RefusalCase{"BossKindInAction4", kRowBoss, 4, -1, 13, true, false},
                                           RefusalCase{"HiddenWhileSlot3Runs", kRowMonster, 0, 30, 9, false, false},
                                           RefusalCase{"HiddenBesideEndlessSlot3", kRowMonster, 0, 0, 9, true, false}));

// Types 13 and 10 share slot 3, so the second takes the place of the first, and the mark shown for
// the first has to be removed with it.
TEST_F(CharacterTest, ANewStatusOfASlotReplacesTheOldOneAndItsMark) {
  TestCharacter c;
  ASSERT_TRUE(c.ApplyStatus(13, 40, 4, 6, 0));
  c.status[3].SetMark(2);
  ASSERT_TRUE(c.ApplyStatus(10, 40, 4, -2, 0));
  EXPECT_FALSE(c.HasStatus(13));
  EXPECT_TRUE(c.HasStatus(10));
  EXPECT_EQ(objects->removed, (std::vector<int>{3}));
  // A value read back keeps its sign.
  EXPECT_EQ(c.GetStatusSlot(10)->Value(), -2);
  // The slot is cleared only if it holds the type asked for. Type 13 maps to the same slot, but
  // type 10 is in it now and must stay.
  c.ClearStatusOfType(13);
  EXPECT_TRUE(c.HasStatus(10));
  c.ClearStatusOfType(10);
  EXPECT_FALSE(c.HasStatus(10));
}

struct TickCase {
  const char* name;
  bool held, script;
  bool ticks;
};
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class StatusTickTest : public CharacterTest, public ::testing::WithParamInterface<TickCase> {};

// A held world or a running script stops the time of a status but not its effect: the layers are
// filled in all four cases. The last argument of ApplyStatus picks the layer, 0 the additive layer
// 2 and 1 the percent layer 3.
TEST_P(StatusTickTest, SlotsTickOnlyWhileTheWorldRunsWithoutAScript) {
  const TickCase& c = GetParam();
  TestCharacter ch;
  ch.abilities.layer[0][AbMaxHp] = 100;
  ch.hp = 100;
  ASSERT_TRUE(ch.ApplyStatus(0, 10, 1, 5, 0));   // defense, additive
  ASSERT_TRUE(ch.ApplyStatus(5, 10, 1, 20, 1));  // attack, percent
  if (c.held) state->HoldWorld();
  state->SetScriptRunning(c.script);
  for (int frame = 1; frame <= 3; ++frame) {
    ch.Process();
    // Rebuilt, never summed up across frames.
    EXPECT_EQ(ch.abilities.layer[2][AbDefense], 5) << frame;
    EXPECT_EQ(ch.abilities.layer[3][AbAttackMin], 20) << frame;
    EXPECT_EQ(ch.abilities.layer[3][AbAttackMax], 20) << frame;
  }
  EXPECT_EQ(ch.status[0].Elapsed(), c.ticks ? 3 : 0);
  EXPECT_EQ(ch.status[1].Elapsed(), c.ticks ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, StatusTickTest,
                         ::testing::Values(TickCase{"Running", false, false, true},
                                           TickCase{"Held", true, false, false},
                                           TickCase{"ScriptRuns", false, true, false},
                                           TickCase{"HeldWithScript", true, true, false}));

// Fifty frames at an interval of 5 make ten hits of 13, 130 in all. The loop runs ten frames
// longer to show that nothing hurts after the end.
TEST_F(CharacterTest, PoisonHurtsTenTimesInFiftyFramesAndEnds) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 1000;
  c.hp = 1000;
  ASSERT_TRUE(c.ApplyStatus(13, 50, 5, 13, 0));
  std::vector<int> hurt;
  for (int frame = 1; frame <= 60; ++frame) {
    const int32_t before = c.hp;
    c.Process();
    if (c.hp != before) hurt.push_back(frame);
  }
  EXPECT_EQ(hurt.size(), 10u);
  EXPECT_EQ(c.hp, 1000 - 130);
  EXPECT_TRUE(c.status[3].IsEmpty());
  // Hurt without an attacker: the current target is let go.
  EXPECT_EQ(c.currentTarget, nullptr);
}

// Four frames bring the poison one short of its interval of 5. Twenty held frames must not count,
// so the first hit comes in the first frame after the release.
TEST_F(CharacterTest, PoisonWaitsWhileTheWorldIsHeld) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 1000;
  c.hp = 1000;
  ASSERT_TRUE(c.ApplyStatus(13, 50, 5, 13, 0));
  for (int frame = 1; frame <= 4; ++frame) c.Process();
  state->HoldWorld();
  for (int frame = 1; frame <= 20; ++frame) c.Process();
  EXPECT_EQ(c.hp, 1000);
  state->ReleaseWorld();
  c.Process();
  EXPECT_EQ(c.hp, 987);
}

TEST_F(CharacterTest, HealingOverTimeByAmountOrPercent) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 200;
  c.hp = 100;
  ASSERT_TRUE(c.ApplyStatus(8, 10, 2, 7, 0));
  c.Process();
  EXPECT_EQ(c.hp, 100);
  c.Process();
  EXPECT_EQ(c.hp, 107);
  // The new status replaces the first one in the slot, so no more 7s follow. Its 10 percent are
  // taken from the maximum of 200 and not from the current 107, which gives 20.
  ASSERT_TRUE(c.ApplyStatus(8, 10, 1, 10, 1));
  c.Process();
  EXPECT_EQ(c.hp, 127);
}

TEST_F(CharacterTest, NoStatusStepsForTheDeadOrTheFading) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 100;
  c.hp = 100;
  ASSERT_TRUE(c.ApplyStatus(0, 10, 1, 5, 0));
  c.SetMainStatus(CDvCharacter::kFading);
  // A value the status would not produce. A rebuild of the layers would put 5 here, so the 9 shows
  // that the whole status step was skipped.
  c.abilities.layer[2][AbDefense] = 9;
  c.Process();
  EXPECT_EQ(c.abilities.layer[2][AbDefense], 9);
  EXPECT_EQ(c.status[0].Elapsed(), 0);
  c.ClearMainStatus();
  c.hp = 0;
  c.Process();
  EXPECT_EQ(c.status[0].Elapsed(), 0);
}

// A hit of 0 damage is enough: the attacker loses type 9 and the victim type 12, although both had
// 100 frames to run.
TEST_F(CharacterTest, HittingOrBeingHitEndsTheHiddenAndTheSleepingStatus) {
  TestCharacter attacker, victim;
  for (TestCharacter* c : {&attacker, &victim}) {
    c->abilities.layer[0][AbMaxHp] = 100;
    c->hp = 100;
  }
  ASSERT_TRUE(attacker.ApplyStatus(9, 100, 1, 0, 0));
  ASSERT_TRUE(victim.ApplyStatus(12, 100, 1, 0, 0));
  victim.TakeDamage(0, &attacker, false, -1, true);
  EXPECT_FALSE(attacker.HasStatus(9));
  EXPECT_FALSE(victim.HasStatus(12));
}

class ElementTest : public CharacterTest {
 protected:
  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = CharacterTest::Balances();
    b[31] = 10;
    return b;
  }
};

// The bonus is the attacker's element value less the target's resistance, as a percentage of the
// damage: 25 - 5 = 20, and 20 % of 25 adds 5. The four elements leave types 13, 10, 11 and 15, all
// in slot 3. The mark kind equals the type except for type 11, which shows kind 4.
TEST_F(ElementTest, AnElementalHitAddsItsBonusAndLeavesItsStatus) {
  struct Case {
    int element;
    int type;
    int16_t value;
    int kind;
  };
  for (const Case& k : {Case{0, 13, 5, 13}, Case{1, 10, -2, 10}, Case{2, 11, 0, 4}, Case{3, 15, 0, 15}}) {
    TestCharacter attacker, target;
    attacker.abilities.layer[0][AbFlareAttack + k.element] = 25;
    target.abilities.layer[0][AbFlareResist + k.element] = 5;
    objects->marks.clear();
    // Chance 100 always passes: value 20, bonus 20 % of 25.
    EXPECT_EQ(attacker.ApplyElement(25, &target, k.element, false, 100), 30) << k.element;
    const CDvCharStatus* s = target.GetStatusSlot(k.type);
    ASSERT_TRUE(target.HasStatus(k.type)) << k.element;
    EXPECT_EQ(s->Duration(), 200);
    EXPECT_EQ(s->Interval(), 10);
    EXPECT_EQ(s->Value(), k.value);
    EXPECT_EQ(objects->marks, (std::vector<std::pair<int, int>>{{3, k.kind}}));
  }
  TestCharacter attacker, target;
  // Chance 0 never fires, and element -1 is no element.
  EXPECT_EQ(attacker.ApplyElement(25, &target, 0, false, 0), 25);
  EXPECT_EQ(attacker.ApplyElement(25, &target, -1, false, 100), 25);
  // With no damage there is nothing to add to, and no status is left either.
  EXPECT_EQ(attacker.ApplyElement(0, &target, 0, false, 100), 0);
  EXPECT_FALSE(target.HasStatus(13));
  EXPECT_FALSE(Down());
  // The first number past the four elements returns the damage unchanged but takes the platform
  // down, so this check has to come last.
  EXPECT_EQ(attacker.ApplyElement(25, &target, 4, false, 100), 25);
  EXPECT_TRUE(Down());
}

// The colour is the frame number times 16, so frame 5 gives 80, or 0x50. At frame 18 the pulse
// begins again from 0. Type 13 fills the red part, type 15 both red and blue, and the top byte
// stays 0xFF.
TEST_F(CharacterTest, TintPulsesWithTheFrameCounter) {
  TestCharacter c;
  ASSERT_TRUE(c.ApplyStatus(13, 40, 4, 6, 0));
  DvStatusTint tint{};
  SetFrame(5);
  ASSERT_TRUE(c.GetStatusTint(&tint));
  EXPECT_EQ(tint.effect, 13);
  EXPECT_EQ(tint.value, 0xFF500000u);
  // 17 x 16 is cut to 255.
  SetFrame(17);
  ASSERT_TRUE(c.GetStatusTint(&tint));
  EXPECT_EQ(tint.value, 0xFFFF0000u);
  SetFrame(18);
  ASSERT_TRUE(c.GetStatusTint(&tint));
  EXPECT_EQ(tint.value, 0xFF000000u);
  ASSERT_TRUE(c.ApplyStatus(15, 40, 4, 0, 0));
  SetFrame(5);
  ASSERT_TRUE(c.GetStatusTint(&tint));
  EXPECT_EQ(tint.effect, 12);
  EXPECT_EQ(tint.value, 0xFF500050u);
}

// The same status gives effect 4 on a monster and effect 1 on the hero. Of its 10 frames the last
// tenth is a single one, reached after nine calls of Process. From then on the value depends on
// the frame counter, 10 at frame 3 and 4 at frame 4, where before it was 4 at frame 3 too.
TEST_F(CharacterTest, TheHiddenStatusBlinksInItsLastTenth) {
  TestCharacter monster;
  monster.abilities.layer[0][AbMaxHp] = 10;
  monster.hp = 10;
  CDvPlayer hero;
  ASSERT_TRUE(monster.ApplyStatus(9, 10, 1, 0, 0));
  ASSERT_TRUE(hero.ApplyStatus(9, 10, 1, 0, 0));
  DvStatusTint tint{};
  SetFrame(3);
  ASSERT_TRUE(monster.GetStatusTint(&tint));
  EXPECT_EQ(tint.effect, 4);
  EXPECT_EQ(tint.value, 4u);
  ASSERT_TRUE(hero.GetStatusTint(&tint));
  EXPECT_EQ(tint.effect, 1);
  for (int i = 0; i < 9; ++i) monster.Process();
  ASSERT_TRUE(monster.GetStatusTint(&tint));
  EXPECT_EQ(tint.value, 10u);
  SetFrame(4);
  ASSERT_TRUE(monster.GetStatusTint(&tint));
  EXPECT_EQ(tint.value, 4u);
  TestCharacter plain;
  EXPECT_FALSE(plain.GetStatusTint(&tint));
}

// Low means at most a fifth of Max HP: 20 of 100 counts and 21 does not. A dead character is not
// low, and a held world turns the answer off.
TEST_F(CharacterTest, LowHp) {
  TestCharacter c;
  c.hp = 10;
  // No Max HP: no share of it, and no division by zero.
  EXPECT_FALSE(c.IsLowHP(false));
  c.abilities.layer[0][AbMaxHp] = 100;
  EXPECT_TRUE(c.IsLowHP(false));
  c.hp = 21;
  EXPECT_FALSE(c.IsLowHP(false));
  c.hp = 20;
  EXPECT_TRUE(c.IsLowHP(false));
  c.hp = 0;
  EXPECT_FALSE(c.IsLowHP(false));
  c.hp = 10;
  std::vector<bool> blink;
  for (int f = 0; f < 5; ++f) {
    SetFrame(f);
    // With the argument set, the answer also follows the frame counter, so that a warning can
    // blink: off in frames 0 to 2, on in 3 and 4.
    blink.push_back(c.IsLowHP(true));
  }
  EXPECT_EQ(blink, (std::vector<bool>{false, false, false, true, true}));
  state->HoldWorld();
  EXPECT_FALSE(c.IsLowHP(false));
}

}  // namespace
}  // namespace wipi
