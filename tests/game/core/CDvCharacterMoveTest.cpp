// Character movement: the speed table, walls and marks on small maps, water, the knock-back of
// each hit kind, standing, the base frame and the direction toward another footprint.
#include "CDvCharacter.h"
#include "CDvCharacterMoveFixture.h"
#include "CTxPZxAniState.h"
#include "DvTileAttr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace wipi::charmove {
namespace {

// Numbered clockwise from up. DirectionTest counts eight directions the same way, so a straight
// direction there is twice its number here: right 1 becomes 2 and left 3 becomes 6.
constexpr int kRight = 1;
constexpr int kDown = 2;
constexpr int kLeft = 3;
constexpr int kUp = 0;

// Anchor of a size-0 character on tile t.
constexpr int Anchor(int t) { return t * 16 + 8; }

// The speed class, the ability and the slow value add up to the row of the speed table. 3 with
// ability 2 walks row 5, and 6 slowed by -2 walks row 4. Sums beyond the table fall back to its
// ends: 9 + 3 takes the steps of row 7, and 0 - 3 those of row 0.
struct SpeedCase {
  int speedClass;
  int movementSpeed;  // ability 31
  int slowValue;      // value of a status 10, 0 none
  std::vector<int> steps;
};

std::ostream& operator<<(std::ostream& os, const SpeedCase& c) {
  return os << "class " << c.speedClass << " ability " << c.movementSpeed << " slow " << c.slowValue;
}

class SpeedTest : public CharacterMoveTest, public ::testing::WithParamInterface<SpeedCase> {};

// The character starts facing down and walks right, so the last check shows that Move turned it.
// Steps also records the pixels moved by the Move call itself, which is why the first number of a
// row is there before any Process.
TEST_P(SpeedTest, AOneTileWalkTakesTheStepsOfItsRow) {
  const SpeedCase& p = GetParam();
  Walker c(kRowSmall);
  Place(c, 2, 2, kDown);
  c.speedClass = static_cast<uint8_t>(p.speedClass);
  c.abilities.layer[0][AbMovementSpeed] = p.movementSpeed;
  // Status 10 stays out entirely when the case has no slow value. Its 500 frames outlast the 40
  // that Steps runs at most, so the row cannot change during the walk.
  if (p.slowValue) {
    ASSERT_TRUE(c.ApplyStatus(10, 500, 0, p.slowValue, 0));
  }
  // The third argument, -1, takes the speed from the table instead of a fixed number of pixels,
  // and 16 is the distance, one tile.
  EXPECT_EQ(Steps(c, [&] { c.Move(kRight, -1, -1, 16, false); }), p.steps);
  // On the next anchor, the step over, walking the way it faced.
  EXPECT_EQ(c.pixelX, Anchor(3));
  EXPECT_EQ(c.tileX, 3);
  EXPECT_EQ(c.forcedMove, 0);
  // A phase left over from this step would start the next walk in the middle of the row's pattern.
  EXPECT_EQ(c.speedPhase, 0);
  EXPECT_EQ(c.moveDirection, CDvObject::kNoMoveDirection);
  EXPECT_EQ(c.action, 1);
  EXPECT_EQ(c.direction, kRight);
}

// Each list adds up to the 16 pixels of a tile. Row 1 repeats 2, 1, 1 four times and row 3 repeats
// 2, 3, 3 twice, so these patterns meet the next anchor without a shortened last frame.
INSTANTIATE_TEST_SUITE_P(
    Rows, SpeedTest,
    ::testing::Values(SpeedCase{0, 0, 0, std::vector<int>(16, 1)},
                      SpeedCase{1, 0, 0, {2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1}},
                      SpeedCase{3, 0, 0, {2, 3, 3, 2, 3, 3}},
                      SpeedCase{3, 2, 0, {5, 6, 5}},
                      // Row 7 crosses the tile in the frame the walk starts.
                      SpeedCase{7, 0, 0, {16}},
                      SpeedCase{9, 3, 0, {16}},
                      SpeedCase{0, -3, 0, std::vector<int>(16, 1)},
                      // A slowing status lowers the row.
                      SpeedCase{6, 0, -2, {4, 4, 4, 4}}));

// speedPhase is an index into the entries of the current row, and the rows differ in length. When
// the ability changes during a step, an index from a longer row would point past the end of a
// shorter one, so it has to be wrapped.
TEST_F(CharacterMoveTest, ARowChangeMidStepKeepsThePhaseInsideTheNewRow) {
  Walker c(kRowSmall);
  Place(c, 1, 1, kRight);
  c.speedClass = 2;
  // With a limit of 4 the walk is left unfinished: the starting call and four frames move 2 pixels
  // each, 10 of the 16.
  std::vector<int> steps = Steps(c, [&] { c.Move(kRight, -1, -1, 16, false); }, 4);
  ASSERT_EQ(steps, (std::vector<int>{2, 2, 2, 2, 2}));
  // Phase 5 of the eight-entry row; the three-entry row goes on at 5 mod 3.
  c.abilities.layer[0][AbMovementSpeed] = 3;
  // The empty start moves nothing, so the walk begun above simply goes on. Class 2 plus ability 3
  // is row 5, whose entries are 5, 6, 5. Phase 5 mod 3 is entry 2, giving 5 pixels, and the last
  // frame is cut to the 1 pixel left.
  steps = Steps(c, [] {});
  EXPECT_EQ(steps, (std::vector<int>{5, 1}));
  EXPECT_EQ(c.pixelX, Anchor(2));
}

// Bit 0 and the two top bits each block a tile alone or together. Bits 1 to 5 do not, even with
// all of them set as in 0x3E, so a new attribute in that range leaves a tile walkable.
TEST_F(CharacterMoveTest, OnlyWallsAndTheTwoMarksBlockATile) {
  const std::vector<std::pair<int, bool>> cases = {
      {0x00, true},  {0x02, true},  {0x04, true},  {0x08, true},  {0x10, true},  {0x20, true},
      {0x3E, true},  {0x01, false}, {0x40, false}, {0x80, false}, {0x41, false}, {0xC0, false}};
  Walker c(kRowSmall);
  for (const auto& [attr, walkable] : cases) {
    LoadMap({{{4, 3}, attr}});
    EXPECT_EQ(c.IsTileWalkable(4, 3), walkable) << "attribute " << attr;
  }
  // Tiles off the map count as blocked. kMapWidth is the first column past the right edge, since
  // the columns run from 0 to 11.
  EXPECT_FALSE(c.IsTileWalkable(-1, 0));
  EXPECT_FALSE(c.IsTileWalkable(kMapWidth, 0));
}

// A refused Move must leave the character as if it had not started: on its anchor, with no step
// running, and marked on the map. If the mark were lost, other figures could walk onto its tile.
TEST_F(CharacterMoveTest, ABlockedStartEndsTheStepAndRestoresTheMarks) {
  LoadMap({{{2, 1}, kDvTileWall}});
  Walker c(kRowSmall);
  Place(c, 1, 1, kUp);
  c.speedClass = 4;
  EXPECT_FALSE(c.CanStepTo(kRight));
  EXPECT_TRUE(c.CanStepTo(kDown));
  // The map edge blocks too.
  Walker edge(kRowSmall);
  Place(edge, 5, 0, kUp);
  EXPECT_FALSE(edge.CanStepTo(kUp));
  // The second walker gives up its mark, because the list of marks checked below is to hold the
  // first one's tile alone.
  edge.MarkTile(false);

  // With its own mark taken away first, the mark found at (1, 1) afterwards can have come only
  // from the refused Move.
  c.MarkTile(false);
  c.Move(kRight, -1, -1, 16, false);
  EXPECT_EQ(c.pixelX, Anchor(1));
  EXPECT_EQ(c.forcedMove, 0);
  EXPECT_EQ(c.moveDirection, CDvObject::kNoMoveDirection);
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{1, 1}}));
  // Another figure's mark is as good as a wall; the hero's too.
  Walker other(kRowSmall);
  Place(other, 1, 2, kUp);
  EXPECT_FALSE(c.CanStepTo(kDown));
  // The object mark goes before the hero mark is set on the same tile, so the next refusal is due
  // to the hero mark alone.
  other.MarkTile(false);
  map->SetTileFlagOn(1, 2, CDvObject::kHeroMark);
  EXPECT_FALSE(c.CanStepTo(kDown));
}

struct GroundCase {
  int attr;
  int height;
  int speedClass;
  int firstStep;
  int delayAdjust;
};

// Water and kDvTileGround2 take one pixel off the step and set delayAdjust to 1, but only at
// height 0: a character at height 3 over water moves its full 5 pixels. A step is not reduced
// below 1 pixel, as a step of 0 would never reach the next anchor.
TEST_F(CharacterMoveTest, WaterAndLavaAtGroundLevelShortenTheStepAndSlowTheFrames) {
  const std::vector<GroundCase> cases = {
      {kDvTileWater, 0, 5, 4, 1},     {kDvTileGround2, 0, 5, 4, 1}, {kDvTileWater, 3, 5, 5, 0},
      {kDvTileFootprint, 0, 5, 5, 0}, {0, 0, 5, 5, 0},
      // A one-pixel step stays one pixel.
      {kDvTileWater, 0, 0, 1, 1}};
  for (const GroundCase& g : cases) {
    LoadMap({{{2, 2}, g.attr}});
    Walker c(kRowSmall);
    Place(c, 2, 2, kRight);
    c.speedClass = static_cast<uint8_t>(g.speedClass);
    c.height = static_cast<uint8_t>(g.height);
    c.Move(kRight, -1, -1, 16, false);
    EXPECT_EQ(c.pixelX - Anchor(2), g.firstStep) << "attribute " << g.attr << " height " << g.height;
    EXPECT_EQ(c.playState->delayAdjust, g.delayAdjust) << "attribute " << g.attr << " height " << g.height;
    c.MarkTile(false);
  }
}

// The ground is looked up again for each frame of a walk. Row 5 gives 5, 6, 5, less one on water:
// 4 and 5 bring the character 9 pixels on, past the tile border that lies 8 from the anchor. The
// next 5 is a full one, and the last frame is cut to the 2 pixels left.
TEST_F(CharacterMoveTest, OffTheWaterTheStepsAndFramesAreNormalAgain) {
  LoadMap({{{2, 2}, kDvTileWater}});
  Walker c(kRowSmall);
  Place(c, 2, 2, kRight);
  c.speedClass = 5;
  // 4 and 5 on the water tile, then on dry ground 5 and what is left.
  EXPECT_EQ(Steps(c, [&] { c.Move(kRight, -1, -1, 16, false); }), (std::vector<int>{4, 5, 5, 2}));
  EXPECT_EQ(c.playState->delayAdjust, 0);
  EXPECT_EQ(c.pixelX, Anchor(3));
}

// The size-2 footprint reaches one tile to each side of its anchor tile and one row below it. One
// tile to the right, it shares four of its six tiles with the old place, so its own marks must not
// count as obstacles.
TEST_F(CharacterMoveTest, MarksFollowTheWholeFootprintWhichNeverBlocksItself) {
  Walker big(kRowBig);  // three wide, two tall
  Place(big, 3, 2, kRight);
  // A hero mark far from the path. It has to survive the walks, which clear and set object marks.
  map->SetTileFlagOn(9, 0, CDvObject::kHeroMark);
  big.speedClass = 4;
  big.Move(kRight, -1, -1, 16, false);
  big.Process();
  // Half a tile on, the anchor is in the next tile and the marks with it.
  EXPECT_EQ(big.tileX, 4);
  // Four pixels from Move and four from Process bring the anchor from 56 to 64, the first pixel of
  // tile 4. The marks move at that moment and not at the end of the step, so column 2 is free
  // while the slide still goes on.
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{3, 2}, {4, 2}, {5, 2}, {3, 3}, {4, 3}, {5, 3}}));
  while (big.forcedMove) big.Process();
  big.Move(kDown, -1, -1, 16, false);
  while (big.forcedMove) big.Process();
  EXPECT_EQ(big.pixelY, 3 * 16 + 15);
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}}));
  EXPECT_EQ(Marked(CDvObject::kHeroMark), (Tiles{{9, 0}}));
  // Any tile of the leading edge stops it: the lower row on the right, the middle one below.
  map->SetTileFlagOn(6, 4, CDvObject::kObjectMark);
  // The character now covers columns 3 to 5 in rows 3 and 4. A step to the right enters column 6,
  // where the mark in row 4 is enough to stop it, although row 3 is free.
  EXPECT_FALSE(big.CanStepTo(kRight));
  EXPECT_TRUE(big.CanStepTo(kLeft));
  LoadMap({{{4, 5}, kDvTileWall}});
  EXPECT_FALSE(big.CanStepTo(kDown));
  EXPECT_TRUE(big.CanStepTo(kUp));
  // The footprint marks are those of the character's mark bit.
  big.MarkFootprint(true, 1, 0);
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
}

// With the anchor on pixel 15 of its tile, a walk to the left keeps the tile for longer: the first
// 8 pixels lead from 79 to 71, still in tile 4, and the second 8 to 63, in tile 3.
TEST_F(CharacterMoveTest, AWideFootprintWalksFromItsOwnAnchor) {
  Walker wide(kRowWide);  // two wide from x, anchor 15 on x
  Place(wide, 4, 1, kLeft);
  EXPECT_EQ(wide.pixelX, 4 * 16 + 15);
  wide.speedClass = 6;
  EXPECT_EQ(Steps(wide, [&] { wide.Move(kLeft, -1, -1, 16, false); }), (std::vector<int>{8, 8}));
  EXPECT_EQ(wide.pixelX, 3 * 16 + 15);
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{3, 1}, {4, 1}}));
  // From tile 3 the footprint covers columns 3 and 4, so a step to the left enters column 2 and
  // one to the right column 5.
  LoadMap({{{2, 1}, kDvTileWall}});
  EXPECT_FALSE(wide.CanStepTo(kLeft));
  LoadMap({{{5, 1}, kDvTileWall}});
  EXPECT_FALSE(wide.CanStepTo(kRight));
}

// A walk that passes an anchor is cut back to the last one within its distance. From 5 pixels past
// an anchor, 16 pixels would end at 21, so it stops at 16 after moving 11. A distance of 20 from
// an anchor likewise gives 16. If no anchor lies within the distance, as with 1 pixel, the whole
// distance is walked.
TEST_F(CharacterMoveTest, AWalkEndsOnTheLastAnchorItReaches) {
  struct Case {
    int offset;  // pixels past the anchor
    int speed;   // pixels a frame, -1 the table (row 7)
    int distance;
    std::vector<int> steps;
  };
  const std::vector<Case> cases = {{0, -1, 16, {16}},
                                   {5, -1, 16, {11}},
                                   {0, 16, 20, {16}},
                                   // A dash, and the overloaded hero's single pixel.
                                   {0, 16, 48, {16, 16, 16}},
                                   {0, 1, 1, {1}},
                                   {5, 1, 1, {1}}};
  for (const Case& k : cases) {
    Walker c(kRowSmall);
    Place(c, 2, 2, kRight);
    c.SetPixelX(Anchor(2) + k.offset, true, false);
    c.speedClass = 7;
    EXPECT_EQ(Steps(c, [&] { c.Move(kRight, -1, k.speed, k.distance, false); }), k.steps)
        << "offset " << k.offset << " speed " << k.speed << " distance " << k.distance;
    EXPECT_EQ(c.forcedMove, 0);
    // The map is shared by the cases. A mark left on tile 3 would block the step of the next
    // walker, which starts from tile 2 again.
    c.MarkTile(false);
  }
}

// With tiles at 0 the kind sets the distance: 7 pixels for kind 1, and 16, 48 and 32 for kinds 2,
// 3 and 4. Otherwise the distance is 16 pixels for each tile, except for the hero's light hit.
struct KnockCase {
  int kind;
  int tiles;
  uint8_t type;
  int step;  // the slide's step; a frame moves at most a tile of it
  std::vector<int> steps;
};

std::ostream& operator<<(std::ostream& os, const KnockCase& c) {
  return os << "kind " << c.kind << " tiles " << c.tiles << " type " << int{c.type};
}

class KnockTest : public CharacterMoveTest, public ::testing::WithParamInterface<KnockCase> {};

// The attacker is never placed on a tile: its facing gives the direction of the slide, not where
// it stands. The victim looks the other way and must still do so at the end, since a slide does
// not turn it.
TEST_P(KnockTest, AHitThrowsTheVictimAlongTheAttackersFacing) {
  const KnockCase& p = GetParam();
  Walker attacker(kRowSmall), victim(kRowSmall, p.type);
  attacker.direction = kRight;
  Place(victim, 1, 2, kLeft);
  victim.attacking = victim.usingSkill = victim.busy = 1;
  const std::vector<int> steps = Steps(victim, [&] {
    victim.OnHit(p.kind, &attacker, p.tiles);
    // stepX is read inside the start, before the slide runs. It may be larger than what a frame
    // moves: a step of 20 still gives 16 pixels a frame.
    EXPECT_EQ(victim.stepX, p.step);
  });
  EXPECT_EQ(steps, p.steps);
  int total = 0;
  for (int s : steps) total += s;
  EXPECT_EQ(victim.pixelX, Anchor(1) + total);
  EXPECT_EQ(objects->smallHits, 1);
  EXPECT_EQ(victim.attacking + victim.usingSkill + victim.busy, 0);
  // The slide is over: the hit kind with it, the marks where the victim came to rest.
  EXPECT_EQ(victim.forcedMove, 0);
  EXPECT_EQ(victim.hitKind, -1);
  EXPECT_EQ(victim.direction, kLeft);
  // Hero and monster leave different marks, so the bit is asked of the victim. After a slide of 7
  // pixels from 24 it is at 31, still in tile 1, and the mark stays there.
  EXPECT_EQ(Marked(victim.MarkBit()), (Tiles{{victim.tileX, 2}}));
}

// The last frame moves whatever is left of the distance. Kind 1 over four tiles has 64 pixels to
// go at 14 a frame, so four full frames make 56 and the fifth adds 8.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KnockTest,
    ::testing::Values(KnockCase{1, 0, DvObjMonster, 7, {7}}, KnockCase{2, 0, DvObjMonster, 8, {8, 8}},
                      KnockCase{3, 0, DvObjMonster, 10, {10, 10, 10, 10, 8}},
                      KnockCase{4, 0, DvObjMonster, 8, {8, 8, 8, 8}},
                      // Three tiles keep the step; four double it.
                      KnockCase{2, 3, DvObjMonster, 8, {8, 8, 8, 8, 8, 8}},
                      KnockCase{1, 4, DvObjMonster, 14, {14, 14, 14, 14, 8}},
                      KnockCase{3, 4, DvObjMonster, 20, {16, 16, 16, 16}},
                      KnockCase{4, 4, DvObjMonster, 16, {16, 16, 16, 16}},
                      // The hero slides 3 pixels from a light hit, however far it was meant to go.
                      KnockCase{1, 0, DvObjHero, 7, {3}}, KnockCase{1, 2, DvObjHero, 7, {3}},
                      KnockCase{2, 0, DvObjHero, 8, {8, 8}}));

// Kind 3 throws over 48 pixels, from Anchor(1) to Anchor(4) on open ground. A wall shortens this
// to the anchor of the last free tile. The 32 pixels to Anchor(3) are no multiple of the step of
// 10, so the last frame has to be cut for the victim to end exactly there.
TEST_F(CharacterMoveTest, AKnockBackStopsOnAnAnchorShortOfAWall) {
  struct Case {
    int startX;  // pixel
    int wallX;   // tile, -1 none
    int endX;
  };
  const std::vector<Case> cases = {{Anchor(1), 4, Anchor(3)},
                                   {Anchor(1), 3, Anchor(2)},
                                   {Anchor(1), -1, Anchor(4)},
                                   // From past its own anchor, still onto an anchor.
                                   {Anchor(1) + 6, 4, Anchor(3)}};
  Walker attacker(kRowSmall);
  attacker.direction = kRight;
  for (const Case& k : cases) {
    // The map is loaded for the case without a wall too. Otherwise the wall of the case before
    // would still stand in the way.
    if (k.wallX >= 0) LoadMap({{{k.wallX, 2}, kDvTileWall}});
    else LoadMap({});
    Walker victim(kRowSmall);
    Place(victim, 1, 2, kUp);
    victim.SetPixelX(k.startX, true, false);
    victim.OnHit(3, &attacker, 0);
    while (victim.forcedMove) victim.Process();
    EXPECT_EQ(victim.pixelX, k.endX) << "wall " << k.wallX << " from " << k.startX;
  }
}

// No slide starts here, so there is no end of a slide to set hitKind back to -1: it keeps the 3.
// The mark must be on the map again although the victim never moved.
TEST_F(CharacterMoveTest, AHitAgainstAnAdjacentWallLeavesTheVictimMarkedInPlace) {
  LoadMap({{{2, 2}, kDvTileWall}});
  Walker attacker(kRowSmall), victim(kRowSmall);
  attacker.direction = kRight;
  Place(victim, 1, 2, kUp);
  victim.OnHit(3, &attacker, 0);
  EXPECT_EQ(victim.forcedMove, 0);
  EXPECT_EQ(victim.hitKind, 3);
  EXPECT_EQ(victim.pixelX, Anchor(1));
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{1, 2}}));
}

// With no attacker there is no facing to follow, so the victim's own is reversed: it looks up and
// slides down, one tile for kind 2.
TEST_F(CharacterMoveTest, WithoutAnAttackerTheVictimIsThrownBackward) {
  Walker victim(kRowSmall);
  Place(victim, 3, 3, kUp);
  victim.OnHit(2, nullptr, 0);
  while (victim.forcedMove) victim.Process();
  EXPECT_EQ(victim.pixelY, Anchor(4));
  EXPECT_EQ(victim.pixelX, Anchor(3));
}

// The attacker and the tile count are valid, which leaves the kind as the one reason for the
// refusal. It has to come before anything else happens: the attack goes on, no effect is spawned
// and hitKind stays -1.
TEST_F(CharacterMoveTest, HitKindsOutsideOneToFourAreIgnored) {
  Walker attacker(kRowSmall), victim(kRowSmall);
  attacker.direction = kRight;
  Place(victim, 3, 3, kUp);
  victim.attacking = victim.busy = 1;
  for (int kind : {-1, 0, 5, 255}) victim.OnHit(kind, &attacker, 1);
  EXPECT_EQ(victim.hitKind, -1);
  EXPECT_EQ(victim.attacking, 1);
  EXPECT_EQ(victim.forcedMove, 0);
  EXPECT_EQ(objects->smallHits, 0);
  EXPECT_EQ(victim.pixelX, Anchor(3));
}

// Kind 1 pushes its victim only from an anchor. Four pixels past it the hit still counts, with the
// effect, the hit kind and the end of the attack, but the victim stays where it is.
TEST_F(CharacterMoveTest, ALightHitOffTheAnchorOnlyEndsTheAttack) {
  Walker attacker(kRowSmall), victim(kRowSmall);
  attacker.direction = kRight;
  Place(victim, 3, 3, kUp);
  victim.SetPixelX(Anchor(3) + 4, true, false);
  victim.attacking = victim.usingSkill = victim.busy = 1;
  victim.OnHit(1, &attacker, 0);
  EXPECT_EQ(victim.hitKind, 1);
  EXPECT_EQ(victim.attacking + victim.usingSkill + victim.busy, 0);
  EXPECT_EQ(objects->smallHits, 1);
  EXPECT_EQ(victim.forcedMove, 0);
  EXPECT_EQ(victim.pixelX, Anchor(3) + 4);
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{3, 3}}));
  // A heavier hit throws it all the same.
  victim.OnHit(2, &attacker, 0);
  EXPECT_EQ(victim.forcedMove, 1);
}

// OnHit does not move the victim itself, while Move takes its first step at once. The walk is 4
// pixels on when the hit comes, and the next Process moves 8 to the left, ending 4 before the
// anchor.
TEST_F(CharacterMoveTest, AHitInTheMiddleOfAWalkTurnsItIntoTheSlide) {
  Walker attacker(kRowSmall), victim(kRowSmall);
  attacker.direction = kLeft;
  Place(victim, 3, 3, kRight);
  victim.speedClass = 4;
  victim.Move(kRight, -1, -1, 16, false);
  ASSERT_EQ(victim.pixelX, Anchor(3) + 4);
  victim.OnHit(4, &attacker, 0);
  EXPECT_EQ(victim.moveDirection, kLeft);
  EXPECT_EQ(victim.hitKind, 4);
  victim.Process();
  EXPECT_EQ(victim.pixelX, Anchor(3) - 4);
  EXPECT_EQ(victim.direction, kRight);
}

// A character is turned down, whatever direction was asked for, when it has the boss type and its
// row has no sight or move type 4. The type is needed as well: the same blind row created as a
// monster faces left as told.
TEST_F(CharacterMoveTest, StandEndsEverythingAndFacesThePassiveBossDown) {
  struct Case {
    int row;
    uint8_t type;
    int expected;
  };
  const std::vector<Case> cases = {{kRowSmall, DvObjMonster, kLeft},
                                   {kRowBlindBoss, DvObjMonster, kLeft},
                                   {kRowBlindBoss, DvObjBoss, kDown},
                                   {kRowSleepingBoss, DvObjBoss, kDown},
                                   {kRowActiveBoss, DvObjBoss, kLeft}};
  for (const Case& k : cases) {
    Walker c(k.row, k.type);
    Place(c, 2, 2, kUp);
    c.MarkTile(false);
    c.speedClass = 1;
    c.Move(kRight, -1, -1, 16, false);
    c.attacking = c.usingSkill = c.busy = 1;
    // The flags end the running step and mark the tile, and the last two numbers put the character
    // on tile (5, 4). The single mark found there shows that none stays behind on the old tile.
    c.Stand(kLeft, true, true, 5, 4);
    EXPECT_EQ(c.direction, k.expected) << "row " << k.row << " type " << int{k.type};
    EXPECT_EQ(c.action, 0);
    EXPECT_EQ(c.forcedMove + c.attacking + c.usingSkill + c.busy, 0);
    EXPECT_EQ(c.moveDirection, CDvObject::kNoMoveDirection);
    EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{5, 4}}));
    // A direction of -1 keeps the present one, and without the marking flag the tile is left free.
    c.Stand(-1, true, false, 5, 4);
    EXPECT_EQ(c.direction, k.expected);
    EXPECT_TRUE(Marked(CDvObject::kObjectMark).empty());
  }
}

// The second argument decides whether a running step may be broken off. Without it the call
// changes neither the step nor the action, so a walk goes on to its anchor.
TEST_F(CharacterMoveTest, StandWithoutTheFlagLeavesARunningStepAlone) {
  Walker c(kRowSmall);
  Place(c, 2, 2, kUp);
  c.speedClass = 1;
  c.Move(kRight, -1, -1, 16, false);
  c.Stand(kUp, false, true, -1, -1);
  EXPECT_EQ(c.forcedMove, 1);
  EXPECT_EQ(c.action, 1);
  c.Stand(kUp, true, true, -1, -1);
  EXPECT_EQ(c.forcedMove, 0);
  EXPECT_EQ(c.action, 0);
  EXPECT_EQ(c.direction, kUp);
}

// The hold is still on when the script starts. A running script lets the step go on nevertheless,
// so scripted walks work in a held world.
TEST_F(CharacterMoveTest, AHeldWorldStopsTheStepUnlessAScriptRuns) {
  Walker c(kRowSmall);
  Place(c, 2, 2, kUp);
  c.speedClass = 4;
  c.Move(kRight, -1, -1, 16, false);
  state->HoldWorld();
  c.Process();
  EXPECT_EQ(c.pixelX, Anchor(2) + 4);
  state->SetScriptRunning(true);
  c.Process();
  EXPECT_EQ(c.pixelX, Anchor(2) + 8);
}

// Status 11 stops the animation but not the marking: the mark removed by hand is back after one
// frame. A hit breaks through the freeze as long as its slide runs.
TEST_F(CharacterMoveTest, AFrozenCharacterOnlyRefreshesItsMarks) {
  Walker c(kRowSmall);
  Place(c, 2, 2, kUp);
  c.abilities.layer[0][AbMaxHp] = 50;
  c.hp = 50;
  GiveAnimation(c, {1, 1, 1});
  c.SetAction(0, kUp, true);
  ASSERT_TRUE(c.ApplyStatus(11, 100, 0, 0, 0));
  c.MarkTile(false);
  c.Process();
  EXPECT_EQ(Marked(CDvObject::kObjectMark), (Tiles{{2, 2}}));
  EXPECT_EQ(c.GetAnimFrame(), 0);
  // A slide still runs, and the animation with it.
  Walker attacker(kRowSmall);
  attacker.direction = kRight;
  c.OnHit(2, &attacker, 0);
  c.Process();
  EXPECT_EQ(c.pixelX, Anchor(2) + 8);
  EXPECT_EQ(c.GetAnimFrame(), 1);
}

// An attack runs AttackTargets and a skill runs ProcessAttack, once a frame, until the animation
// is over. Five frames are processed for two entries of one tick each, so the last two show that
// nothing is called after the end.
TEST_F(CharacterMoveTest, TheFrameRunsTheAttackOrTheSkillUntilItsAnimationEnds) {
  for (const bool skill : {false, true}) {
    Walker c(kRowSmall);
    Place(c, 2, 2, kUp);
    GiveAnimation(c, {1, 1});
    c.SetAction(2, kUp, false);
    (skill ? c.usingSkill : c.attacking) = 1;
    c.busy = 1;
    // Any value other than -1 will do, to show that the end of the animation resets it.
    c.attackShape = 7;
    for (int i = 0; i < 5; ++i) c.Process();
    // Two frames playing and the one on which it stands finished.
    EXPECT_EQ(skill ? c.skillFrames : c.attackFrames, 3) << "skill " << skill;
    EXPECT_EQ(skill ? c.attackFrames : c.skillFrames, 0) << "skill " << skill;
    EXPECT_EQ(c.attacking + c.usingSkill + c.busy, 0);
    EXPECT_EQ(c.attackShape, -1);
  }
}

// Delays 2 and 3 put the change of entry in frame 2 and the end in frame 5. The landing flag is
// still 0 in frame 2, although that frame moves on to the last entry, and is set in frame 3.
TEST_F(CharacterMoveTest, FrameAdvancedMarksAChangedOrEndedFrameAndTheFallLandsOnce) {
  Walker c(kRowSmall);
  Place(c, 2, 2, kUp);
  GiveAnimation(c, {2, 3});
  c.SetAction(4, kUp, false);
  std::vector<int> advanced, landed;
  for (int i = 0; i < 7; ++i) {
    c.Process();
    advanced.push_back(c.frameAdvanced);
    landed.push_back(c.landingEffectShown);
  }
  // Entry 0 for two ticks, entry 1 for three, then the end; nothing after. The fall lands
  // in the first frame that begins on the last entry.
  EXPECT_EQ(advanced, (std::vector<int>{0, 1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(landed, (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
  // Standing up lets the next fall land again.
  c.SetAction(0, kUp, true);
  c.Process();
  EXPECT_EQ(c.landingEffectShown, 0);
}

// The counter runs in AI state 5 and with HP left. Fifty frames are enough to bring it to 0, where
// it must stay and not go negative, while the other two keep their full kFleeFrames.
TEST_F(CharacterMoveTest, OnlyALivingFleeingCharacterCountsItsFleeFramesDown) {
  Walker fleeing(kRowSmall), idle(kRowSmall), dead(kRowSmall);
  for (Walker* w : {&fleeing, &idle, &dead}) {
    w->abilities.layer[0][AbMaxHp] = 10;
    w->hp = 10;
    w->aiState = 5;
  }
  idle.aiState = 1;
  dead.hp = 0;
  for (int i = 0; i < 50; ++i) {
    for (Walker* w : {&fleeing, &idle, &dead}) w->Process();
  }
  EXPECT_EQ(fleeing.fleeCounter, 0);
  EXPECT_EQ(idle.fleeCounter, CDvCharacter::kFleeFrames);
  EXPECT_EQ(dead.fleeCounter, CDvCharacter::kFleeFrames);
}

// four and eight are the results expected when asking for four or eight directions, -1 meaning
// none. A range of 0 sets no limit: a target two tiles above is still found.
struct DirectionCase {
  int row;  // of the target
  int x, y;
  int range;
  bool diagonal;
  int four, eight;
};

std::ostream& operator<<(std::ostream& os, const DirectionCase& c) {
  return os << "row " << c.row << " at " << c.x << "," << c.y << " range " << c.range;
}

class DirectionTest : public CharacterMoveTest, public ::testing::WithParamInterface<DirectionCase> {};

// Distance is measured to the nearest tile the target covers. The big one on (8, 3) begins at
// column 7, two tiles from the origin, so range 1 misses it and range 2 finds it. At (3, 5) both
// distances are 2: without the flag there is no answer, with it four directions give left and
// eight give 5, down and left.
TEST_P(DirectionTest, TowardTheNearestTileOfTheTargetsFootprint) {
  const DirectionCase& p = GetParam();
  Walker origin(kRowSmall), target(p.row);
  origin.SetTile(5, 3, true);
  target.SetTile(p.x, p.y, true);
  EXPECT_EQ(origin.GetDirectionTo(&target, p.range, p.diagonal, 4), p.four);
  EXPECT_EQ(origin.GetDirectionTo(&target, p.range, p.diagonal, 8), p.eight);
}

INSTANTIATE_TEST_SUITE_P(
    Footprints, DirectionTest,
    ::testing::Values(DirectionCase{kRowSmall, 6, 3, 0, false, kRight, 2},
                      DirectionCase{kRowSmall, 5, 1, 0, false, kUp, 0},
                      // A tie needs the diagonal flag.
                      DirectionCase{kRowSmall, 3, 5, 0, false, -1, -1},
                      DirectionCase{kRowSmall, 3, 5, 0, true, kLeft, 5},
                      // The big one's left column is two tiles away.
                      DirectionCase{kRowBig, 8, 3, 1, false, -1, -1},
                      DirectionCase{kRowBig, 8, 3, 2, false, kRight, 2},
                      // Its lower row is two above.
                      DirectionCase{kRowBig, 5, 0, 2, false, kUp, 0},
                      // The wide one reaches from its tile to the right.
                      DirectionCase{kRowWide, 2, 3, 2, false, kLeft, 6},
                      // Overlapping footprints have no direction.
                      DirectionCase{kRowBig, 6, 2, 3, true, -1, -1}));

}  // namespace
}  // namespace wipi::charmove
