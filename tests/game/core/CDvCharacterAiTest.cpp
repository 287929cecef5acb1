// The monster AI on an open 8 x 8 map: what stops it, roaming, returning home, fleeing,
// chasing, assisting, surrounding and losing the hero.
#include "CDvCharacter.h"
#include "CDvPlayer.h"
#include "CTxPZxAni.h"
#include "CharacterCombatFixture.h"
#include "DvGameUtil.h"
#include "KsRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// Sight 3 and attack range 2 (rows of the fixture).
void Place(CombatFighter& f, int x, int y, int homeX, int homeY) {
  // Arm(100, 0) leaves 100 hp, the base for the percentages of the flee cases. A test that wants
  // another hp, state or move type sets it after Place, which would overwrite an earlier aiState.
  f.Arm(100, 0);
  f.WarpTo(x, y, 2);
  // Home packs x into the low byte and y into the high byte, so tile (1, 3) is 0x0301. It may
  // differ from the tile the monster stands on, which is how tests start it too far from home.
  f.homeTile = static_cast<uint16_t>(homeX | homeY << 8);
  // State 1 is the resting state. The tests below expect 2 for a chase, 3 for the way home, 5 for
  // flight, 6 for assisting and 7 for surrounding.
  f.aiState = 1;
}

// Unpacks homeTile the way Place packs it and takes the larger of the two axis distances: from (6,
// 6) to home (1, 1) that is 5.
int DistanceHome(const CombatFighter& f) { return ChebyshevDistance(f.tileX, f.tileY, f.homeTile & 0xFF, f.homeTile >> 8); }

struct GuardCase {
  const char* name;
  // Runs after Place and just before Think. It gets the fixture as well as the monster because one
  // case has to change the game state, not the fighter.
  void (*arrange)(CombatFighter&, CharacterCombatTest&);
  bool thinks;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class AiGuardTest : public CharacterCombatTest, public ::testing::WithParamInterface<GuardCase> {
 public:
  // The table's lambdas are not members of the fixture, so they reach its state through this
  // public accessor after casting the fixture back to this class.
  CDvGameState& State() { return *state; }
};

TEST_P(AiGuardTest, ThinksOnlyWhenFree) {
  const GuardCase& g = GetParam();
  hero->WarpTo(6, 6, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  g.arrange(f, *this);
  const int aiBefore = f.aiState;
  f.Think();
  // homeAsks tells whether the thought got going at all: one Think of a free monster raises it to
  // 1, and a blocked one leaves it at 0.
  EXPECT_EQ(f.homeAsks, g.thinks ? 1 : 0);
  // A free thought may change the state, so the state is compared for the blocked cases alone.
  if (!g.thinks) {
    EXPECT_EQ(f.aiState, aiBefore);
  }
  EXPECT_FALSE(Down());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AiGuardTest,
    ::testing::Values(
        GuardCase{"Free", [](CombatFighter&, CharacterCombatTest&) {}, true},
        GuardCase{"Appearing", [](CombatFighter& f, CharacterCombatTest&) { f.SetMainStatus(CDvCharacter::kAppearing); }, false},
        GuardCase{"Falling", [](CombatFighter& f, CharacterCombatTest&) { f.SetMainStatus(CDvCharacter::kFalling); }, false},
        GuardCase{"WorldHeld",
                  [](CombatFighter&, CharacterCombatTest& test) { static_cast<AiGuardTest&>(test).State().HoldWorld(); }, false},
        GuardCase{"Dead", [](CombatFighter& f, CharacterCombatTest&) { f.hp = 0; }, false},
        GuardCase{"Attacking", [](CombatFighter& f, CharacterCombatTest&) { f.attacking = 1; }, false},
        GuardCase{"UsingSkill", [](CombatFighter& f, CharacterCombatTest&) { f.usingSkill = 1; }, false},
        GuardCase{"Frozen", [](CombatFighter& f, CharacterCombatTest&) { f.ApplyStatus(11, 0, 0, 0, 0); }, false},
        GuardCase{"Stunned", [](CombatFighter& f, CharacterCombatTest&) { f.ApplyStatus(12, 0, 0, 0, 0); }, false},
        GuardCase{"NoSight", [](CombatFighter& f, CharacterCombatTest&) { f.tableRow = kRowBlind; }, false},
        GuardCase{"PassiveMoveType", [](CombatFighter& f, CharacterCombatTest&) { f.moveTypeOverride = 4; }, false},
        GuardCase{"AnAttackStillPlays",
                  [](CombatFighter& f, CharacterCombatTest&) {
                    f.ownAnimation = new CTxPZxAni;
                    f.ownAnimation->SetEntries(new TxPZxAniEntry[4]{{nullptr, 0, 0, 3}, {nullptr, 0, 0, 3},
                                                                    {nullptr, 0, 0, 3}, {nullptr, 0, 0, 3}},
                                               4);
                    // Neither attacking nor usingSkill is set here, so the thought has to be
                    // stopped by the playing action itself.
                    f.SetAction(2, 2, false);
                  },
                  false}));

TEST_F(CharacterCombatTest, WithoutAHeroTheAiStopsAfterReturningHome) {
  objects->SetPlayer(nullptr);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  // Fifty frames give the later steps many chances to run. homeAsks above 0 shows that the
  // thoughts did start, which keeps the zero counts below from passing for the wrong reason.
  for (int i = 0; i < 50; ++i) f.Frame();
  EXPECT_GT(f.homeAsks, 0);
  EXPECT_EQ(f.choices, 0);
  EXPECT_EQ(f.attackAsks, 0);
  EXPECT_EQ(f.tileX, 3);
  EXPECT_EQ(f.tileY, 3);
}

// Two separate causes with the same outcome: a status on the monster or a status on the hero takes
// away both chase and attack.
struct CalmCase {
  const char* name;
  bool monsterCalm;  // status 15
  bool heroHidden;   // status 9
};
void PrintTo(const CalmCase& c, std::ostream* os) { *os << c.name; }

class AiCalmTest : public CharacterCombatTest, public ::testing::WithParamInterface<CalmCase> {};

TEST_P(AiCalmTest, NeverChasesOrAttacksYetRoamsAndReturnsHome) {
  const CalmCase& c = GetParam();
  // A fixed seed makes the 400 frames of roaming repeatable.
  SetRandomSeed(777);
  // Near home, and off the way back from the far corner.
  hero->WarpTo(4, 0, 0);
  if (c.heroHidden) {
    ASSERT_TRUE(hero->ApplyStatus(9, 0, 0, 0, 0));
  }
  CombatFighter f;
  Place(f, 2, 2, 2, 2);
  if (c.monsterCalm) {
    ASSERT_TRUE(f.ApplyStatus(15, 0, 0, 0, 0));
  }
  // Collects the tiles visited. More than one entry proves that the monster roamed, although it
  // asked for no attack with the hero only 2 tiles away.
  std::set<std::pair<int, int>> tiles;
  for (int i = 0; i < 400; ++i) {
    f.Frame();
    tiles.insert({f.tileX, f.tileY});
  }
  EXPECT_EQ(f.choices, 0);
  EXPECT_EQ(f.attackAsks, 0);
  EXPECT_GT(tiles.size(), 1u);
  // Far from home it goes back.
  f.WarpTo(7, 7, 2);
  // The new home (1, 1) lies 6 tiles from (7, 7), well beyond the sight of 3, so the walk back has
  // to start.
  f.homeTile = 1 | 1 << 8;
  // Keeps the smallest distance reached and ends the loop at 1 tile, because a monster that got
  // home may roam off again.
  int nearest = DistanceHome(f);
  for (int i = 0; i < 400 && nearest > 1; ++i) {
    f.Frame();
    if (DistanceHome(f) < nearest) nearest = DistanceHome(f);
  }
  EXPECT_LE(nearest, 1);
  EXPECT_EQ(f.choices, 0);
  EXPECT_EQ(f.attackAsks, 0);
  EXPECT_FALSE(Down());
}

INSTANTIATE_TEST_SUITE_P(Table, AiCalmTest,
                         ::testing::Values(CalmCase{"CalmMonster", true, false}, CalmCase{"HiddenHero", false, true}));

TEST_F(CharacterCombatTest, AFreeMonsterAsksForItsAttacks) {
  hero->WarpTo(4, 4, 0);
  CombatFighter f;
  Place(f, 2, 2, 2, 2);
  // The hero at (4, 4) is 2 tiles from the monster, within its attack range, and neither carries a
  // status. One thought makes one choice and asks for one attack.
  f.Think();
  EXPECT_EQ(f.choices, 1);
  EXPECT_EQ(f.attackAsks, 1);
}

TEST_F(CharacterCombatTest, AWalledInMonsterRoamsInPlace) {
  LoadMapWithWalls({{3, 2}, {4, 3}, {3, 4}, {2, 3}});
  hero->WarpTo(7, 7, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  // AiRoam reports true although forcedMove stays 0, so a true result does not mean that a step
  // has begun.
  EXPECT_TRUE(f.AiRoam());
  EXPECT_EQ(f.forcedMove, 0);
  for (int i = 0; i < 100; ++i) f.Frame();
  EXPECT_EQ(f.tileX, 3);
  EXPECT_EQ(f.tileY, 3);
}

TEST_F(CharacterCombatTest, RoamingAvoidsTheWayBack) {
  // Free: up and down only; having come down, the monster keeps going down.
  LoadMapWithWalls({{2, 3}, {4, 3}});
  hero->WarpTo(7, 7, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  int walks = 0;
  // Tries many seeds so that the direction is checked against many different random sequences, not
  // just one lucky draw.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    SetRandomSeed(seed);
    // Skips seeds whose first roll is above 20, since those give no walk: a Random(100) of 19
    // counts as 20 and walks, 20 counts as 21 and stays.
    if (Random(100) + 1 > 20) continue;
    // The check above used up the first roll. Seeding again lets AiRoam draw that same roll.
    SetRandomSeed(seed);
    // Direction 2 is down and 0 is up, so the way back from a step down is 0. It is set anew in
    // each round so that no round depends on the one before.
    f.prevDirection = 2;
    ASSERT_TRUE(f.AiRoam());
    EXPECT_EQ(f.moveDirection, 2) << seed;
    ++walks;
    // Ends the step and puts the monster back on (3, 3), so that the next seed starts from the
    // same place with no step under way.
    f.OnStepEnd();
    f.WarpTo(3, 3, 2);
  }
  // Guards against a loop that skipped almost all seeds and so checked next to nothing.
  EXPECT_GT(walks, 10);
  // Without the 20 % roll it stays.
  f.OnStepEnd();
  f.WarpTo(3, 3, 2);
  f.prevDirection = 2;
  SeedFor(100, [](int r) { return r > 20; });
  EXPECT_FALSE(f.AiRoam());
  EXPECT_EQ(f.forcedMove, 0);
  // The only free way is taken even when it leads back.
  LoadMapWithWalls({{2, 3}, {4, 3}, {3, 4}});
  f.WarpTo(3, 3, 2);
  f.prevDirection = 2;
  SeedFor(100, [](int r) { return r <= 20; });
  // With the left, right and lower neighbours walled, up is the one way left, and it is taken
  // although it is the opposite of prevDirection 2.
  ASSERT_TRUE(f.AiRoam());
  EXPECT_EQ(f.moveDirection, 0);
}

struct FleeCase {
  const char* name;
  int32_t hp;
  bool flees;
};
void PrintTo(const FleeCase& c, std::ostream* os) { *os << c.name; }

class AiFleeTest : public CharacterCombatTest, public ::testing::WithParamInterface<FleeCase> {};

TEST_P(AiFleeTest, AMonsterThatStaysFleesAtLowHpForFortyFiveFramesAtMost) {
  const FleeCase& c = GetParam();
  SetRandomSeed(4242);
  hero->WarpTo(5, 3, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  // Move type 0 is the one that stays put until provoked, as the chase table shows; here it is the
  // type whose flight is tested.
  f.moveTypeOverride = 0;
  f.hp = c.hp;
  for (int i = 0; i < 300; ++i) {
    // Read before the frame, because the frame that brings the counter down to 0 may itself still
    // take a flight step.
    const int16_t before = f.fleeCounter;
    const int steps = f.fleeSteps;
    f.Frame();
    // No flight once the counter has run out.
    if (before == 0) {
      EXPECT_EQ(f.fleeSteps, steps) << i;
    }
  }
  EXPECT_EQ(f.fleeSteps > 0, c.flees);
  // After a flight the counter is used up and stays at 0 for the rest of the 300 frames. Without a
  // flight it still holds its full starting value.
  EXPECT_EQ(f.fleeCounter, c.flees ? 0 : CDvCharacter::kFleeFrames);
}

// The monster has 100 hp, so 20 is exactly the limit of 20 percent and still flees, while 21 does
// not.
INSTANTIATE_TEST_SUITE_P(Table, AiFleeTest,
                         ::testing::Values(FleeCase{"AtTwentyPercent", 20, true}, FleeCase{"AboveTwentyPercent", 21, false}));

TEST_F(CharacterCombatTest, TheFirstFlightStepLeadsAwayFromTheHero) {
  hero->WarpTo(5, 3, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  f.moveTypeOverride = 0;
  f.hp = 10;
  EXPECT_TRUE(f.AiFlee());
  EXPECT_EQ(f.aiState, 5);
  // The hero stands to the right at (5, 3), so the step goes left, which is direction 3.
  EXPECT_EQ(f.moveDirection, 3);
  // An assisting monster and a dead hero: no flight.
  f.OnStepEnd();
  f.WarpTo(3, 3, 2);
  // The hp is still 10, so the refusals below come from state 6 and from the dead hero, not from
  // the monster's health.
  f.aiState = 6;
  EXPECT_FALSE(f.AiFlee());
  f.aiState = 1;
  hero->hp = 0;
  EXPECT_FALSE(f.AiFlee());
  EXPECT_EQ(f.aiState, 1);
}

TEST_F(CharacterCombatTest, BeyondSightOfHomeItWalksBackAndThenIdles) {
  hero->WarpTo(7, 0, 0);
  CombatFighter f;
  Place(f, 6, 6, 1, 1);
  // Home (1, 1) is 5 tiles from (6, 6), beyond the sight of 3, so even a monster in state 1 turns
  // back.
  EXPECT_TRUE(f.AiReturnHome());
  EXPECT_EQ(f.aiState, 3);
  EXPECT_EQ(f.forcedMove, 1);
  // Walking home it asks for no attack.
  for (int i = 0; i < 400 && (DistanceHome(f) > 1 || f.forcedMove); ++i) {
    EXPECT_EQ(f.attackAsks, 0) << i;
    f.Frame();
  }
  EXPECT_LE(DistanceHome(f), 1);
  // Arriving does not reset the state by itself; it takes one more frame to go from 3 to 1.
  f.Frame();
  EXPECT_EQ(f.aiState, 1);
}

TEST_F(CharacterCombatTest, ThinkingDuringAStepLeavesTheStepAlone) {
  hero->WarpTo(7, 0, 0);
  CombatFighter f;
  Place(f, 6, 6, 1, 1);
  ASSERT_TRUE(f.AiReturnHome());
  ASSERT_EQ(f.forcedMove, 1);
  const int x = f.pixelX, y = f.pixelY;
  f.Think();
  EXPECT_EQ(f.pixelX, x);
  EXPECT_EQ(f.pixelY, y);
  // The count covers the direct call and Think together, so between them the way home was asked
  // for just once.
  EXPECT_EQ(f.homeAsks, 1);
}

TEST_F(CharacterCombatTest, AReturningMonsterStopsOneTileFromHome) {
  hero->WarpTo(7, 0, 0);
  CombatFighter f;
  Place(f, 3, 3, 1, 3);
  f.aiState = 3;
  // Home is 2 tiles away, within sight. The walk goes on only because state 3 is already set; the
  // last part of this test shows state 2 staying put at the same distance.
  EXPECT_TRUE(f.AiReturnHome());
  EXPECT_EQ(f.moveDirection, 3);
  f.OnStepEnd();
  f.WarpTo(2, 3, 3);
  EXPECT_FALSE(f.AiReturnHome());
  EXPECT_EQ(f.aiState, 1);
  EXPECT_EQ(f.forcedMove, 0);
  // Only the returning state walks home within sight of it.
  f.WarpTo(3, 3, 3);
  f.aiState = 2;
  EXPECT_FALSE(f.AiReturnHome());
  EXPECT_EQ(f.aiState, 2);
}

struct ChaseCase {
  const char* name;
  int moveType;
  bool hasTarget;
  int heroX;
  // The exact roll from 1 to 100 that the test seeds for, so that both sides of a limit can be
  // hit.
  int roll;
  bool chases;
};
void PrintTo(const ChaseCase& c, std::ostream* os) { *os << c.name; }

class AiChaseTest : public CharacterCombatTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(AiChaseTest, WalksTowardTheHeroWithinTheAttackRange) {
  const ChaseCase& c = GetParam();
  hero->WarpTo(c.heroX, 3, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  f.moveTypeOverride = c.moveType;
  // A current target stands for a monster that has been provoked, which matters for move type 0
  // and for the roll.
  if (c.hasTarget) f.currentTarget = hero.get();
  SeedFor(100, [&](int r) { return r == c.roll; });
  EXPECT_EQ(f.AiChase(), c.chases);
  EXPECT_EQ(f.aiState, c.chases ? 2 : 1);
  EXPECT_EQ(f.forcedMove, c.chases ? 1 : 0);
  if (c.chases) {
    EXPECT_EQ(f.moveDirection, 1);
  }
}

// A roll of 80 starts the chase and 81 does not, but with a target even 100 does. Type 0 needs a
// target, and type 2 does not chase even with one. A hero at x 6 is 3 tiles off, past the attack
// range of 2.
INSTANTIATE_TEST_SUITE_P(Table, AiChaseTest,
                         ::testing::Values(ChaseCase{"AtEighty", 1, false, 5, 80, true},
                                           ChaseCase{"AboveEighty", 1, false, 5, 81, false},
                                           ChaseCase{"WithATarget", 1, true, 5, 100, true},
                                           ChaseCase{"StaysUntilProvoked", 0, false, 5, 1, false},
                                           ChaseCase{"ProvokedStayer", 0, true, 5, 100, true},
                                           ChaseCase{"Surrounder", 2, true, 5, 1, false},
                                           ChaseCase{"BeyondTheAttackRange", 1, true, 6, 1, false}));

TEST_F(CharacterCombatTest, AHeroBeyondSightOfHomeIsForgotten) {
  hero->WarpTo(7, 3, 0);
  CombatFighter f, other;
  Place(f, 3, 3, 3, 3);
  f.aiState = 2;
  f.currentTarget = hero.get();
  // A second monster in the list shows that the whole target list is emptied, not just the hero
  // taken out.
  f.AddTarget(&other);
  EXPECT_FALSE(f.AiChase());
  EXPECT_EQ(f.aiState, 1);
  EXPECT_EQ(f.currentTarget, nullptr);
  EXPECT_FALSE(f.HasTargets());
  // Itself beyond sight of home it heads back.
  f.WarpTo(7, 7, 2);
  EXPECT_TRUE(f.AiChase());
  EXPECT_EQ(f.aiState, 3);
}

struct AssistCase {
  const char* name;
  int row;
  int foughtLevel;  // -1: the hero fights this monster itself
  int heroX;
  bool assists;
};
void PrintTo(const AssistCase& c, std::ostream* os) { *os << c.name; }

class AiAssistTest : public CharacterCombatTest, public ::testing::WithParamInterface<AssistCase> {};

TEST_P(AiAssistTest, JoinsTheFightOfAWeakerOrEqualFriend) {
  const AssistCase& c = GetParam();
  hero->WarpTo(c.heroX, 3, 0);
  CombatFighter f(DvObjMonster, c.row), fought;
  Place(f, 3, 3, 3, 3);
  f.level = 5;
  fought.level = static_cast<uint8_t>(c.foughtLevel < 0 ? 0 : c.foughtLevel);
  // The hero's target list decides whom he is fighting. With a level of -1 the monster itself is
  // in it, so there is no friend to join.
  hero->AddTarget(c.foughtLevel < 0 ? static_cast<CDvCharacter*>(&f) : &fought);
  EXPECT_EQ(f.TryChasePlayer(), c.assists);
  EXPECT_EQ(f.aiState, c.assists ? 6 : 1);
  // Joining also puts the hero into the monster's own target list.
  EXPECT_EQ(f.IsTarget(hero.get()), c.assists);
  if (!c.assists) return;
  // Once joined the chase goes on: the next step is asked again.
  EXPECT_FALSE(f.TryChasePlayer());
  EXPECT_EQ(f.aiState, 6);
}

// The monster has level 5 and joins for a fought monster of level 5, but not for one of level 4. A
// hero at x 7 is 4 tiles from home, beyond the sight of 3.
INSTANTIATE_TEST_SUITE_P(Table, AiAssistTest,
                         ::testing::Values(AssistCase{"EqualLevel", kRowHelper, 5, 5, true},
                                           AssistCase{"LowerLevel", kRowHelper, 4, 5, false},
                                           AssistCase{"NoHelper", kRowSlime, 5, 5, false},
                                           AssistCase{"ItsOwnFight", kRowHelper, -1, 5, false},
                                           AssistCase{"HeroBeyondSightOfHome", kRowHelper, 5, 7, false}));

TEST_F(CharacterCombatTest, TheFirstStepThatActsEndsTheThought) {
  hero->WarpTo(5, 3, 0);
  CombatFighter f(DvObjMonster, kRowHelper), fought;
  Place(f, 3, 3, 3, 3);
  f.level = 1;
  hero->AddTarget(&fought);
  // The first thought is spent on joining the fight, so it makes no choice. The second finds state
  // 6 already set, goes past that step and reaches the attacks.
  f.Think();
  EXPECT_EQ(f.aiState, 6);
  EXPECT_EQ(f.choices, 0);
  f.Think();
  EXPECT_EQ(f.choices, 1);
  EXPECT_EQ(f.attackAsks, 1);
}

struct SurroundCase {
  const char* name;
  int others;  // monsters already around the hero
  int heroX;
  int roll;
  // Joining and walking are apart: a monster near enough joins the circle and stands still.
  bool joins;
  bool walks;
};
void PrintTo(const SurroundCase& c, std::ostream* os) { *os << c.name; }

class AiSurroundTest : public CharacterCombatTest, public ::testing::WithParamInterface<SurroundCase> {};

TEST_P(AiSurroundTest, ClosesInKeepingItsDistance) {
  const SurroundCase& c = GetParam();
  hero->WarpTo(c.heroX, 3, 0);
  CombatFighter f, o1, o2, o3;
  CombatFighter* others[] = {&o1, &o2, &o3};
  // The helpers are not placed anywhere; what counts is how many entries the hero's list of
  // surrounders holds.
  for (int i = 0; i < c.others; ++i) hero->AddSubTarget(others[i]);
  Place(f, 1, 3, 1, 3);
  f.moveTypeOverride = 2;
  SeedFor(100, [&](int r) { return r == c.roll; });
  EXPECT_EQ(f.AiSurround(), c.joins);
  EXPECT_EQ(hero->IsSubTarget(&f), c.joins);
  EXPECT_EQ(f.forcedMove, c.walks ? 1 : 0);
  EXPECT_EQ(f.aiState, c.walks ? 7 : 1);
  if (c.walks) {
    EXPECT_EQ(f.moveDirection, 1);
  }
}

// From x 1, a hero at 4 is 3 tiles off and one at 3 is 2 tiles off. Alone, the monster needs a
// roll of up to 80 and halts at 2 tiles; with three others it joins at 100 and still closes in
// from 2. A hero at 6 is 5 tiles off, past the limit of 4.
INSTANTIATE_TEST_SUITE_P(Table, AiSurroundTest,
                         ::testing::Values(SurroundCase{"JoinsAtEighty", 0, 4, 80, true, true},
                                           SurroundCase{"AboveEighty", 0, 4, 81, false, false},
                                           SurroundCase{"KeepsTwoTiles", 0, 3, 1, true, false},
                                           SurroundCase{"ACrowdAlwaysJoins", 3, 4, 100, true, true},
                                           SurroundCase{"ACrowdKeepsOneTile", 3, 3, 100, true, true},
                                           SurroundCase{"BeyondFourTiles", 0, 6, 1, false, false}));

TEST_F(CharacterCombatTest, ASurrounderWithNowhereToGoLeavesTheCircle) {
  LoadMapWithWalls({{3, 2}, {4, 3}, {3, 4}, {2, 3}});
  hero->WarpTo(5, 5, 0);
  CombatFighter f;
  Place(f, 3, 3, 3, 3);
  f.moveTypeOverride = 2;
  f.aiState = 7;
  // Puts the monster into the circle first, so that the test can see it being taken out.
  hero->AddSubTarget(&f);
  EXPECT_FALSE(f.AiSurround());
  EXPECT_FALSE(hero->IsSubTarget(&f));
  EXPECT_EQ(f.aiState, 1);
  // Other move types never surround.
  f.moveTypeOverride = 1;
  hero->AddSubTarget(&f);
  EXPECT_FALSE(f.AiSurround());
  // The refusal for another move type leaves the hero's list as it was, so an entry made earlier
  // survives.
  EXPECT_TRUE(hero->IsSubTarget(&f));
}

TEST_F(CharacterCombatTest, AHeroOutOfSightIsLost) {
  hero->WarpTo(6, 3, 0);
  CombatFighter f, other;
  Place(f, 3, 3, 3, 3);
  f.currentTarget = hero.get();
  f.AddTarget(&other);
  // At (6, 3) the hero is exactly 3 tiles away, which still counts as seen; at (7, 3) the distance
  // is 4 and he is lost.
  EXPECT_FALSE(f.CheckLoseTarget());
  EXPECT_TRUE(f.HasTargets());
  hero->WarpTo(7, 3, 0);
  EXPECT_TRUE(f.CheckLoseTarget());
  EXPECT_FALSE(f.HasTargets());
  EXPECT_EQ(f.currentTarget, nullptr);
  // With the target and the list already cleared, there is nothing left to lose.
  EXPECT_FALSE(f.CheckLoseTarget());
}

}  // namespace
}  // namespace wipi
