// The character: ability composition, the seeded damage steps, counter-attack and absorption,
// HP and SP bounds, target lists and the size classes.
#include "CDvCharacter.h"
#include "CDvMap.h"
#include "CDvSkill.h"
#include "CDvPlayer.h"
#include "CDvCharacterFixture.h"
#include "KsRandom.h"
#include "MapWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// The next Random(n) + 1 from seed, the seed left where it was.
int NextRoll(uint32_t seed, int n) {
  // Seeding comes first so the draw depends on the argument alone and not on whatever was drawn
  // before.
  SetRandomSeed(seed);
  const int roll = Random(n) + 1;
  // The draw above moved the generator on. Seeding again lets the code under test make the same
  // draw, so its roll can be predicted from outside.
  SetRandomSeed(seed);
  return roll;
}

// The -1 values stand for nothing chosen yet, and the name and kind come from the table row rather
// than from the constructor arguments. The death status and the status slots have to start empty,
// since later tests read an occupied slot as a status in force.
TEST_F(CharacterTest, ConstructionGivesAFreshCharacterOfItsType) {
  TestCharacter c(DvObjBoss, kRowBoss);
  EXPECT_EQ(c.id.type, DvObjBoss);
  EXPECT_EQ(c.tableRow, kRowBoss);
  EXPECT_EQ(c.level, 1);
  EXPECT_EQ(c.hitKind, -1);
  EXPECT_EQ(c.attackShape, -1);
  EXPECT_EQ(c.moveTypeOverride, -1);
  EXPECT_EQ(c.fleeCounter, 45);
  EXPECT_FALSE(c.IsDying());
  EXPECT_EQ(c.deathStatus.Type(), CDvCharStatus::kEmpty);
  EXPECT_FALSE(c.currentSkill.IsLearned());
  for (int i = 0; i < CDvCharacter::kStatusSlotCount; ++i) EXPECT_TRUE(c.status[i].IsEmpty());
  EXPECT_STREQ(c.GetCharName(), "Dragon");
  EXPECT_EQ(c.GetCharKind(), 7);
}

// Minimum and maximum attack share one label. An index outside the table, on either side, gives
// null instead of a string, so a caller has to check before printing.
TEST_F(CharacterTest, LabelsOfTheAbilities) {
  EXPECT_STREQ(AbilityLabel(AbStrength), "Strength");
  EXPECT_STREQ(AbilityLabel(AbAttackMin), "Attack");
  EXPECT_STREQ(AbilityLabel(AbAttackMax), "Attack");
  EXPECT_STREQ(AbilityLabel(AbCriticalEvade), "Crtical Evade");
  EXPECT_STREQ(AbilityLabel(AbGoldChance), "Gold Chance");
  EXPECT_EQ(AbilityLabel(kAbilityCount), nullptr);
  EXPECT_EQ(AbilityLabel(-1), nullptr);
}

// One ability spread over its five layers. Layers 0, 2 and 4 and the extra are added up; layers 1
// and 3 are percents added together and then taken of that sum. So 100 with 10 and 15 percent
// gives 100 + 25 = 125.
struct AbilityCase {
  const char* name;
  int index;
  int32_t l0, l1, l2, l3, l4, extra, baseAccuracy;
  int32_t expected;
};
// GoogleTest finds this overload by argument type and prints the row's name in a failure instead
// of dumping the struct's bytes.
void PrintTo(const AbilityCase& c, std::ostream* os) { *os << c.name; }

class AbilityTest : public CharacterTest, public ::testing::WithParamInterface<AbilityCase> {};

TEST_P(AbilityTest, Composes) {
  const AbilityCase& c = GetParam();
  TestCharacter ch;
  // The class base matters to the accuracy rows alone. With 3000 against a base of 2000, 10
  // percent is taken of the 1000 above it, giving 3100; the evade row has the same numbers and
  // gets 10 percent of 3000.
  ch.baseAccuracy = c.baseAccuracy;
  const int32_t values[5] = {c.l0, c.l1, c.l2, c.l3, c.l4};
  for (int l = 0; l < 5; ++l) ch.abilities.layer[l][c.index] = values[l];
  EXPECT_EQ(ch.GetAbility(c.index, c.extra), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbilityTest,
    ::testing::Values(AbilityCase{"PlainSumWithoutPercent", AbDefense, 3, 0, 4, 0, 5, 1, 0, 13},
                      // Half of 1 truncates to 0 and keeps its sign: 1.
                      AbilityCase{"HalfPointRoundsUp", AbDefense, 1, 50, 0, 0, 0, 0, 0, 2},
                      AbilityCase{"NegativeHalfPoint", AbDefense, -1, 50, 0, 0, 0, 0, 0, -2},
                      AbilityCase{"BothPercentLayers", AbAttackMax, 100, 10, 0, 15, 0, 0, 0, 125},
                      AbilityCase{"ExtraJoinsTheSum", AbCounterAttack, 10, 0, 0, 0, 0, 100, 0, 110},
                      // Accuracy takes its percent only of what lies above the class base.
                      AbilityCase{"AccuracyAboveClassBase", AbAccuracy, 3000, 10, 0, 0, 0, 0, 2000, 3100},
                      AbilityCase{"AccuracyBelowClassBase", AbAccuracy, 1000, 10, 0, 0, 0, 0, 2000, 1000},
                      AbilityCase{"EvadeKeepsTheWholeSum", AbEvade, 3000, 10, 0, 0, 0, 0, 2000, 3300}));

// Chances are in ten-thousandths. A plain 9000 - 7000 would give 2000; the expected 3000 shows
// that no more than 6000 of the hero's evade counts. The monster's own evade layer is ignored in
// favour of its table row, so the 9000 written there must not change the 500.
TEST_F(CharacterTest, HitChanceCapsTheHeroEvadeAndTakesAMonsterColumnAsItStands) {
  TestCharacter attacker;
  attacker.abilities.layer[0][AbAccuracy] = 9000;
  CDvPlayer hero;
  hero.abilities.layer[0][AbEvade] = 7000;
  EXPECT_EQ(attacker.CalcHitChance(&hero), 3000);
  TestCharacter monster(DvObjMonster, kRowMonster);
  monster.abilities.layer[0][AbEvade] = 9000;  // not read for monsters
  EXPECT_EQ(attacker.CalcHitChance(&monster), 500);
  // The lower bound is 1, not 0: even an attacker without accuracy keeps one roll in ten thousand
  // that hits.
  attacker.abilities.layer[0][AbAccuracy] = 0;
  EXPECT_EQ(attacker.CalcHitChance(&monster), 1);
  // The upper bound equals the highest possible roll, so from here on a hit is certain.
  attacker.abilities.layer[0][AbAccuracy] = 30000;
  EXPECT_EQ(attacker.CalcHitChance(&hero), 10000);
}

// The chance is 3000, as in the test before. Equal minimum and maximum attack and no defence fix
// the damage at 20, so the result tells a hit (20) from a miss (0) and nothing else.
TEST_F(CharacterTest, AHitMissesExactlyWhenTheRollPassesTheChance) {
  TestCharacter attacker;
  attacker.abilities.layer[0][AbAccuracy] = 9000;
  attacker.abilities.layer[0][AbAttackMin] = 20;
  attacker.abilities.layer[0][AbAttackMax] = 20;
  CDvPlayer hero;
  hero.abilities.layer[0][AbEvade] = 7000;
  int hits = 0, misses = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // This has to stand directly before CalcHitDamage, and the hit roll has to be that method's
    // first draw; another draw in between would shift the sequence and break the prediction.
    const int roll = NextRoll(seed * 7919u, 10000);
    const int32_t damage = attacker.CalcHitDamage(&hero, 100);
    EXPECT_EQ(damage, roll <= 3000 ? 20 : 0) << seed;
    (roll <= 3000 ? hits : misses)++;
  }
  // Both counters must have moved, otherwise the loop would have proved one side of the comparison
  // only.
  EXPECT_GT(hits, 0);
  EXPECT_GT(misses, 0);
  // Working out a hit also turns the struck hero on its attacker: the call sets the target, not
  // just the number.
  EXPECT_EQ(hero.currentTarget, &attacker);
}

// Accuracy 10000 against evade 0 makes every roll hit, so a low result can't be a miss. Attack 10
// less defence 15 would be -5 and is raised to 1.
TEST_F(CharacterTest, DamageIsAtLeastOneAndTheRawRollLiesInTheAttackRange) {
  TestCharacter attacker;
  attacker.abilities.layer[0][AbAccuracy] = 10000;
  attacker.abilities.layer[0][AbAttackMin] = 10;
  attacker.abilities.layer[0][AbAttackMax] = 10;
  TestCharacter target(DvObjMonster, kRowSize1);  // evade 0
  target.abilities.layer[0][AbDefense] = 15;
  SetRandomSeed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(attacker.CalcHitDamage(&target, 100), 1);
  // Max below min: Random gives 0 and the raw value is the minimum.
  attacker.abilities.layer[0][AbAttackMax] = 5;
  target.abilities.layer[0][AbDefense] = 0;
  EXPECT_EQ(attacker.CalcHitDamage(&target, 100), 10);
  // The second argument is a percentage of the raw roll: 10 to 30 at 200 percent gives 20 to 60.
  // The bounds are checked over fifty draws because the roll itself is random.
  attacker.abilities.layer[0][AbAttackMax] = 30;
  for (int i = 0; i < 50; ++i) {
    const int32_t d = attacker.CalcHitDamage(&target, 200);
    EXPECT_GE(d, 20);
    EXPECT_LE(d, 60);
  }
  EXPECT_FALSE(Down());
}

// A null target yields 0 damage and raises Down(), whereas the odd attack range in the test above
// leaves it unset.
TEST_F(CharacterTest, ANullTargetIsRefused) {
  TestCharacter attacker;
  EXPECT_EQ(attacker.CalcHitDamage(nullptr, 100), 0);
  EXPECT_TRUE(Down());
}

// The flag is read and written: true on entry forces a critical, and on return it says whether one
// happened. Here 10 x 2 + 5 = 25.
TEST_F(CharacterTest, CriticalAndFinalDamage) {
  TestCharacter attacker;
  TestCharacter target;
  attacker.abilities.layer[0][AbCriticalDamage] = 5;
  attacker.abilities.layer[0][AbFinalDamage] = 3;
  bool critical = true;
  // Forced critical: Balance(35) x damage + the critical damage ability.
  EXPECT_EQ(attacker.ApplyCritical(10, &target, &critical), 25);
  EXPECT_TRUE(critical);
  // A missed hit stays 0 even when a critical is forced, so the flat critical damage is not added
  // to nothing. The flag comes back false, which also means that the next call is not forced.
  EXPECT_EQ(attacker.ApplyCritical(0, &target, &critical), 0);
  EXPECT_FALSE(critical);
  // No critical chance at all: the damage stands.
  SetRandomSeed(5);
  EXPECT_EQ(attacker.ApplyCritical(10, &target, &critical), 10);
  EXPECT_FALSE(critical);
  // The final damage ability is a flat addition, 10 + 3 = 13, and is left out when the hit did no
  // damage.
  EXPECT_EQ(attacker.ApplyFinalDamage(10, &target), 13);
  EXPECT_EQ(attacker.ApplyFinalDamage(0, &target), 0);
  // Status 1 sits on the target, not the attacker, and raises the same hit from 13 to 19.
  ASSERT_TRUE(target.ApplyStatus(1, 100, 1, 0, 0));
  EXPECT_EQ(attacker.ApplyFinalDamage(10, &target), 19);
}

// The damage taken enters the counter ability as its extra, as in the ExtraJoinsTheSum row: 10 +
// 100 = 110. The attacker therefore ends at 1000 - 110 = 890. If the counter could be countered,
// the victim would drop below 900 and the two would strike back and forth.
TEST_F(CharacterTest, ACounterOfOneHundredAndTenFromOneHundredDamage) {
  TestCharacter attacker, victim;
  for (TestCharacter* c : {&attacker, &victim}) {
    c->abilities.layer[0][AbMaxHp] = 1000;
    c->hp = 1000;
    // Both counter: the counter-attack itself is not countered back.
    c->abilities.layer[0][AbCounterAttack] = 10;
  }
  EXPECT_TRUE(victim.TakeDamage(100, &attacker, false, -1, true));
  EXPECT_EQ(victim.hp, 900);
  EXPECT_EQ(attacker.hp, 890);
  EXPECT_EQ(attacker.hits, (std::vector<int>{3}));
  EXPECT_TRUE(victim.hits.empty());
  EXPECT_EQ(victim.currentTarget, &attacker);
  EXPECT_EQ(attacker.currentTarget, &victim);
  // The counter is settled before the victim's own number goes up, so 110 comes first in the list
  // and 100 second.
  ASSERT_EQ(objects->numbers.size(), 2u);
  EXPECT_EQ(objects->numbers[0].first, 110);
  EXPECT_EQ(objects->numbers[1].first, 100);
}

// The ability is the condition for countering, not just a part of the amount. With a value of 0
// the 100 damage taken must not come back as a counter of 100.
TEST_F(CharacterTest, NoCounterWithoutTheAbility) {
  TestCharacter attacker, victim;
  for (TestCharacter* c : {&attacker, &victim}) {
    c->abilities.layer[0][AbMaxHp] = 1000;
    c->hp = 1000;
  }
  EXPECT_TRUE(victim.TakeDamage(100, &attacker, false, -1, true));
  EXPECT_EQ(attacker.hp, 1000);
  EXPECT_TRUE(attacker.hits.empty());
  // Zero damage is reported as not taken, which lets the caller tell a miss from a hit by the
  // return value.
  EXPECT_FALSE(victim.TakeDamage(0, &attacker, false, -1, true));
}

// One combination of absorbing sources. The heals are differences from the starting HP, while
// attackerSp is the whole expected SP, as the attacker starts with none.
struct AbsorbCase {
  const char* name;
  bool attackerStatus19, victimStatus18;
  int32_t hpAbsorbPercent, spAbsorbPercent;
  int32_t attackerHeal, victimHeal, attackerSp;
};
void PrintTo(const AbsorbCase& c, std::ostream* os) { *os << c.name; }

class AbsorbTest : public CharacterTest, public ::testing::WithParamInterface<AbsorbCase> {};

// Damage 100 with Balance(58) 20, Balance(59) 10 and every chance at 100.
TEST_P(AbsorbTest, HealsBySharesOfTheDamage) {
  const AbsorbCase& c = GetParam();
  TestCharacter attacker, victim;
  // Both start at half their maximum HP, so neither a heal nor the damage can run into a bound and
  // hide a wrong share.
  for (TestCharacter* ch : {&attacker, &victim}) {
    ch->abilities.layer[0][AbMaxHp] = 1000;
    ch->abilities.layer[0][AbMaxSp] = 500;
    ch->hp = 500;
  }
  // The shares are written to the percent layers with nothing in layer 0. A percent of a composed
  // sum of 0 would be 0, so these have to be read as shares of the damage.
  attacker.abilities.layer[1][AbHpAbsorb] = c.hpAbsorbPercent;
  attacker.abilities.layer[3][AbSpAbsorb] = c.spAbsorbPercent;
  if (c.attackerStatus19) {
    ASSERT_TRUE(attacker.ApplyStatus(19, 100, 1, 0, 0));
  }
  if (c.victimStatus18) {
    ASSERT_TRUE(victim.ApplyStatus(18, 100, 1, 0, 0));
  }
  ASSERT_TRUE(victim.TakeDamage(100, &attacker, false, -1, true));
  EXPECT_EQ(attacker.hp, 500 + c.attackerHeal);
  // The victim's own heal and the damage both land: with status 18 it ends at 500 + 10 - 100 =
  // 410.
  EXPECT_EQ(victim.hp, 500 + c.victimHeal - 100);
  EXPECT_EQ(attacker.sp, c.attackerSp);
}

// The sources add up rather than replace each other: status 19 gives 20, the percentage gives 30,
// and both together give 50.
INSTANTIATE_TEST_SUITE_P(Table, AbsorbTest,
                         ::testing::Values(AbsorbCase{"Nothing", false, false, 0, 0, 0, 0, 0},
                                           AbsorbCase{"Status19", true, false, 0, 0, 20, 0, 0},
                                           AbsorbCase{"AbsorbPercent", false, false, 30, 0, 30, 0, 0},
                                           AbsorbCase{"Both", true, false, 30, 0, 50, 0, 0},
                                           AbsorbCase{"VictimStatus18", false, true, 0, 0, 0, 10, 0},
                                           AbsorbCase{"SpAbsorb", false, false, 0, 40, 0, 0, 40}));

// AddHP and SetSP clamp at both ends without asserting, so callers may pass any overshoot.
TEST_F(CharacterTest, HpAndSpStayInTheirBounds) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 100;
  c.abilities.layer[0][AbMaxSp] = 50;
  c.AddHP(500);
  EXPECT_EQ(c.hp, 100);
  c.AddHP(-500);
  EXPECT_EQ(c.hp, 0);
  c.SetSP(80);
  EXPECT_EQ(c.sp, 50);
  // A set spCap lowers the maximum below the ability: the smaller of 50 and 30 counts. SetSP
  // clamps to this lowered value too.
  c.spCap = 30;
  EXPECT_EQ(c.GetMaxSP(), 30);
  c.SetSP(80);
  EXPECT_EQ(c.sp, 30);
  c.SetSP(-5);
  EXPECT_EQ(c.sp, 0);
}

// A cost of -1 asks for the ability alone, 2 + 50 percent = 3. With the flag, a cost of 10 takes
// the percent first and the flat part after it, 10 + 5 + 2 = 17; without the flag it stays 10. The
// result is at least 1, so a cost of 0 still charges 1.
TEST_F(CharacterTest, SpCost) {
  TestCharacter c;
  c.abilities.layer[0][AbSpUsage] = 2;
  c.abilities.layer[1][AbSpUsage] = 50;
  EXPECT_EQ(c.CalcSPCost(-1, false), 3);
  EXPECT_EQ(c.CalcSPCost(10, true), 17);
  EXPECT_EQ(c.CalcSPCost(10, false), 10);
  EXPECT_EQ(c.CalcSPCost(0, false), 1);
}

// A null attacker is accepted here. 50 - 80 stops at 0, and the same call puts the death status in
// place, so no further update is needed before IsDying answers true.
TEST_F(CharacterTest, ALethalHitStartsTheDeathStatus) {
  TestCharacter c(DvObjBoss, kRowBoss);
  c.abilities.layer[0][AbMaxHp] = 50;
  c.hp = 50;
  ASSERT_TRUE(c.TakeDamage(80, nullptr, true, -1, true));
  EXPECT_EQ(c.hp, 0);
  EXPECT_FALSE(c.IsAlive());
  EXPECT_EQ(c.deathStatus.Type(), CDvCharacter::kJustKilled);
  EXPECT_TRUE(c.IsDying());
  // A boss of kind 7 shows its critical number two steps up.
  ASSERT_EQ(objects->numbers.size(), 1u);
  EXPECT_EQ(objects->numbers[0].second, 2);
  // HP is still 0, yet IsDying turns false: it goes by the kind of the main status, not by HP or
  // by some status being set.
  c.SetMainStatus(CDvCharacter::kAppearing);
  EXPECT_FALSE(c.IsDying());
  c.ClearMainStatus();
  EXPECT_FALSE(c.IsDying());
}

// The hit still counts as taken and returns true; what invulnerability suppresses is the HP loss
// and the number on screen.
TEST_F(CharacterTest, AnInvulnerableCharacterLosesNoHp) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 50;
  c.hp = 50;
  c.invulnerable = 1;
  EXPECT_TRUE(c.TakeDamage(80, nullptr, false, -1, true));
  EXPECT_EQ(c.hp, 50);
  EXPECT_TRUE(objects->numbers.empty());
}

TEST_F(CharacterTest, TargetListsTakeNoDuplicatesAndHoldFifty) {
  TestCharacter c;
  // The vector gets its full size at once. The lists hold pointers to these elements, which a
  // later reallocation would leave dangling.
  std::vector<TestCharacter> others(51);
  // The first fifty fill the list and the 51st is dropped quietly, without raising Down().
  for (TestCharacter& o : others) c.AddTarget(&o);
  c.AddTarget(&others[0]);
  EXPECT_EQ(c.CountTargets(), 50);
  EXPECT_TRUE(c.IsTarget(&others[49]));
  EXPECT_FALSE(c.IsTarget(&others[50]));
  // Removal goes by list index, not by pointer.
  c.RemoveTarget(0);
  EXPECT_FALSE(c.IsTarget(&others[0]));
  c.AddSubTarget(&others[1]);
  EXPECT_TRUE(c.IsSubTarget(&others[1]));
  EXPECT_EQ(c.CountSubTargets(), 1);
  // The current target is kept apart from the two lists, so clearing has to reset it as well or it
  // would go on pointing at a forgotten character.
  c.currentTarget = &others[2];
  c.ClearTargetLists();
  EXPECT_FALSE(c.HasTargets());
  EXPECT_EQ(c.CountSubTargets(), 0);
  EXPECT_EQ(c.currentTarget, nullptr);
  EXPECT_FALSE(Down());
}

// Valid indexes are 0 to 49. An index one past the end asserts and leaves the list as it was.
TEST_F(CharacterTest, AListIndexOfFiftyIsRefused) {
  TestCharacter c, other;
  c.AddTarget(&other);
  c.RemoveTarget(50);
  EXPECT_TRUE(Down());
  EXPECT_TRUE(c.IsTarget(&other));
}

// The limit counts the terminator: 24 letters and the zero make 25 bytes and fit. One letter more
// is refused as a whole, not cut short, so the earlier name survives.
TEST_F(CharacterTest, ANameOfTwentyFiveBytesIsNotCopied) {
  TestCharacter c;
  EXPECT_TRUE(c.SetName("abcdefghijklmnopqrstuvwx"));
  EXPECT_STREQ(c.name, "abcdefghijklmnopqrstuvwx");
  EXPECT_FALSE(c.SetName("abcdefghijklmnopqrstuvwxy"));
  EXPECT_STREQ(c.name, "abcdefghijklmnopqrstuvwx");
  EXPECT_TRUE(Down());
}

// The offsets place the anchor within a 16-pixel tile. An odd count of tiles puts it at 8, the
// middle of its tile, and an even count at 15, the edge towards the second tile. That holds for
// each axis on its own: the 3 by 2 class has 8 across and 15 down.
TEST_F(CharacterTest, AnchorAndFootprintBySizeClass) {
  struct Case {
    int32_t row;
    int offsetX, offsetY, width, height;
  };
  for (const Case& k : {Case{kRowMonster, 8, 8, 1, 1}, Case{kRowSize1, 15, 8, 2, 1}, Case{kRowSize2, 8, 15, 3, 2}}) {
    TestCharacter c(DvObjMonster, k.row);
    EXPECT_EQ(c.GetTileOffsetX(), k.offsetX) << k.row;
    EXPECT_EQ(c.GetTileOffsetY(), k.offsetY) << k.row;
    EXPECT_EQ(c.FootprintWidth(), k.width) << k.row;
    EXPECT_EQ(c.FootprintHeight(), k.height) << k.row;
  }
}

TEST_F(CharacterTest, ResetAndDieStartOver) {
  TestCharacter c;
  c.abilities.layer[0][AbMaxHp] = 50;
  c.hp = 20;
  c.attacking = c.busy = 1;
  // Something has to be in place for Die to clear: a status with a mark, and the two action flags.
  ASSERT_TRUE(c.ApplyStatus(13, 50, 5, 3, 0));
  c.status[3].SetMark(4);
  c.Die(false, false);
  EXPECT_EQ(c.hp, 0);
  EXPECT_EQ(c.attacking, 0);
  EXPECT_TRUE(c.status[3].IsEmpty());
  // Emptying the slot must also take its mark out of the object list, or the mark would outlive
  // the status.
  EXPECT_EQ(objects->removed, (std::vector<int>{3}));
  // Die hides the character but leaves it active and keeps its ability layers, so it can be
  // brought back without being set up again.
  EXPECT_TRUE(c.IsActive());
  EXPECT_FALSE(c.visible);
  EXPECT_EQ(c.abilities.layer[0][AbMaxHp], 50);
  c.Kill();
  EXPECT_FALSE(c.IsAlive());
}

// Facings run from 0 to 3. The facing is checked before anything is written, so a refused warp
// leaves the tile at 3 and not halfway to 5.
TEST_F(CharacterTest, WarpToRefusesABrokenFacing) {
  TestCharacter c;
  c.WarpTo(3, 4, 1);
  EXPECT_EQ(c.tileX, 3);
  EXPECT_EQ(c.tileY, 4);
  EXPECT_EQ(c.direction, 1);
  EXPECT_EQ(c.pixelX, 3 * 16 + 8);
  EXPECT_FALSE(Down());
  c.WarpTo(5, 5, 4);
  EXPECT_TRUE(Down());
  EXPECT_EQ(c.tileX, 3);
}

// Levels are clamped to 0 to 5: 9 becomes 5, -2 becomes 0, and level 0 counts as not learned.
// GetValueA without an argument uses the skill's own level, and a level below 1 is read as level
// 1.
TEST_F(CharacterTest, TheSkillRecordAndItsBonus) {
  CDvSkill none;
  EXPECT_FALSE(none.IsLearned());
  CDvSkill skill(kSkillRow, 9);
  EXPECT_EQ(skill.level, 5);
  EXPECT_EQ(skill.cooldownTotal, 31);
  EXPECT_EQ(skill.usable, 1);
  EXPECT_TRUE(skill.IsLearned());
  EXPECT_EQ(skill.GetValueA(), 40);
  EXPECT_EQ(skill.GetValueA(1), 20);
  EXPECT_EQ(skill.GetValueA(-3), 20);
  skill.Set(kSkillRow, -2);
  EXPECT_EQ(skill.level, 0);
  EXPECT_FALSE(skill.IsLearned());
  skill.Set(kSkillRow, 2);
  TestCharacter c, target;
  // At level 2 the bonus adds 25 to 100. Zero damage stays zero, and a null or cleared skill
  // passes the damage through unchanged.
  EXPECT_EQ(c.ApplySkillBonus(100, &target, &skill), 125);
  EXPECT_EQ(c.ApplySkillBonus(0, &target, &skill), 0);
  EXPECT_EQ(c.ApplySkillBonus(100, &target, nullptr), 100);
  skill.Clear();
  EXPECT_EQ(static_cast<uint8_t>(skill.id), 0xFF);
  EXPECT_EQ(skill.cooldownTotal, 0);
  EXPECT_EQ(c.ApplySkillBonus(100, &target, &skill), 100);
}

// Occupied tiles of layer 0 as "x,y" in row order.
std::vector<std::pair<int, int>> Marked(CDvMap& map, int width, int height, uint8_t bit) {
  // Row order matters because the callers compare whole vectors: the expected tiles must be listed
  // row by row, left to right.
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (map.GetTileAttr(x, y, 0) & bit) out.emplace_back(x, y);
  return out;
}

TEST_F(CharacterTest, MarksItsWholeFootprintAndWarpsWithIt) {
  // The characters are not handed the map, so it has to exist and be parsed before the first
  // MarkTile.
  CDvMap map;
  const std::vector<uint8_t> bytes = drovane::tools::MapWriter(8, 6, 1).Build();
  ASSERT_TRUE(map.ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  using Tiles = std::vector<std::pair<int, int>>;
  TestCharacter small(DvObjMonster, kRowMonster), wide(DvObjMonster, kRowSize1), big(DvObjMonster, kRowSize2);
  small.MarkTile(true, 1, 1);
  EXPECT_EQ(Marked(map, 8, 6, 0x80), (Tiles{{1, 1}}));
  // Each mark is lifted before the next check. Marked returns every tile with the bit, so a
  // leftover would show up in the next comparison.
  small.MarkTile(false, 1, 1);
  // Two wide from x itself, three wide from x - 1, two rows from y down.
  wide.MarkTile(true, 3, 1);
  EXPECT_EQ(Marked(map, 8, 6, 0x80), (Tiles{{3, 1}, {4, 1}}));
  wide.MarkTile(false, 3, 1);
  // MarkTile without coordinates uses the character's own tile, which SetTile has to put in place
  // first.
  big.SetTile(4, 3, true);
  big.MarkTile(true);
  EXPECT_EQ(Marked(map, 8, 6, 0x80), (Tiles{{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}}));
  // The warp lifts the six old marks and sets six new ones. The comparison covers the whole map,
  // so a tile left marked at the old place would fail it.
  big.WarpTo(1, 0, 2);
  EXPECT_EQ(Marked(map, 8, 6, 0x80), (Tiles{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(big.direction, 2);
  EXPECT_EQ(big.pixelY, 0 * 16 + 15);
  // The hero marks with its own bit; an inactive character marks nothing.
  CDvPlayer hero;
  hero.MarkTile(true, 6, 5);
  EXPECT_EQ(Marked(map, 8, 6, 0x40), (Tiles{{6, 5}}));
  small.SetActiveVisible(false, true);
  small.MarkTile(true, 7, 5);
  EXPECT_EQ(map.GetTileAttr(7, 5, 0) & 0x80, 0);
  EXPECT_FALSE(Down());
}

}  // namespace
}  // namespace wipi
