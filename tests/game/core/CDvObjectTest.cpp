// The game object base: restarting actions, tiles and pixels, the life countdown against the
// held world, occupancy marks, steps, drawing and the refusals of broken arguments.
#include "CDvObject.h"
#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CletEntry.h"
#include "MapWriter.h"
#include "TableMgrFixture.h"
#include "TxBlitRegistry.h"
#include "TxRect16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for a game object without drawing or loading: the three virtual hooks count or record
// their calls, so a test can tell whether Draw, Update and SetAction got through to them.
class TestObject : public CDvObject {
 public:
  // The type is set after the base constructor has finished, so the constructor cannot depend on
  // it. The default row 1 keeps the object active, while row -1 makes it inactive, as
  // ObjectStartTest checks.
  explicit TestObject(uint8_t type = DvObjMonster, int32_t row = 1) : CDvObject(row) { id.type = type; }
  void DrawAt(int x, int y) override { draws.emplace_back(x, y); }
  void Process() override { ++processed; }
  void LoadSprite() override { ++spriteLoads; }
  std::vector<std::pair<int, int>> draws;
  int processed = 0;
  int spriteLoads = 0;
};

// A sprite set of count animations of two one-tick entries each; every entry's frame has the
// bounds (-4, -20, 8, 20).
class SpriteSet {
 public:
  explicit SpriteSet(int count) {
    resource.set = new CTxPZxMgr;
    auto* anis = new CTxPZAMgr;
    resource.set->anis = anis;
    // The empty parentheses zero the array, so a slot reads as null until the loop fills it.
    anis->cache = new CTxPZxAni*[static_cast<size_t>(count)]();
    anis->cacheCount = count;
    for (int i = 0; i < count; ++i) {
      auto* entries = new TxPZxAniEntry[2];
      for (int e = 0; e < 2; ++e) {
        auto* frame = new CTxPZxFrame;
        frame->left = -4;
        // Entry 0 has its top at -20 and entry 1 at -21. That one pixel lets GetSpriteTop and
        // GetFrameRect show which entry is playing.
        frame->top = static_cast<int16_t>(-20 - e);
        frame->width = 8;
        frame->height = 20;
        // The last value is the length in ticks. With 1, a single Update moves on by one entry, so
        // tick counts in the tests equal entry counts.
        entries[e] = TxPZxAniEntry{frame, 0, 0, 1};
      }
      anis->cache[i] = new CTxPZxAni;
      anis->cache[i]->SetEntries(entries, 2);
    }
  }
  // A borrowed pointer, and the index is not checked: it must lie between 0 and count - 1.
  CTxPZxAni* Ani(int i) { return resource.set->anis->cache[i]; }
  CKsPzxResource resource;
};

// The bound animation played for n ticks.
void Play(CDvObject& o, int ticks) {
  // Needs a successful SetAction first, because BoundAnimation is null until then and is
  // dereferenced here.
  for (int i = 0; i < ticks; ++i) o.BoundAnimation()->Update();
}

// The word holds the type in bits 0 to 7, the layer in bits 8 to 15 and the uid in bits 16 to 31.
// Type 3, layer 2 and uid 0x1234 therefore pack to 0x12340203.
TEST(ObjectIdTest, TypeLayerAndUidShareOneWord) {
  const DvObjectId id{DvObjBoss, 2, 0x1234};
  EXPECT_EQ(id.Word(), 0x12340203u);
  // Read backwards, 0xFFFF0108 gives type 8, layer 1 and uid 0xFFFF, the value that asks for a uid
  // to be assigned.
  EXPECT_EQ(DvObjectId::FromWord(0xFFFF0108u), (DvObjectId{DvObjAfterImage, 1, DvObjectId::kAssignUid}));
  EXPECT_EQ(DvObjectId::FromWord(id.Word()), id);
}

// Here -1 stands for "none yet" in the sprite, animation, action and direction. In life it means
// no limit, which the countdown test relies on.
TEST(ObjectStartTest, ANewObjectWaitsForItsUidAndHasNothingBound) {
  const TestObject o(DvObjHero, 12);
  EXPECT_EQ(o.id.uid, DvObjectId::kAssignUid);
  EXPECT_EQ(o.id.layer, 0);
  EXPECT_EQ(o.tableRow, 12);
  EXPECT_EQ(o.spriteId, -1);
  EXPECT_EQ(o.aniIndex, -1);
  EXPECT_EQ(o.life, -1);
  EXPECT_EQ(o.action, -1);
  EXPECT_EQ(o.direction, -1);
  EXPECT_EQ(o.moveDirection, CDvObject::kNoMoveDirection);
  EXPECT_TRUE(o.IsActive());
  EXPECT_EQ(o.visible, 1);
  ASSERT_NE(o.playState, nullptr);
  EXPECT_EQ(o.BoundAnimation(), nullptr);
  // A table row of -1 is enough to make a new object inactive.
  EXPECT_FALSE(TestObject(DvObjNPC, -1).IsActive());
}

// What a repeated SetAction does after the animation ran for some ticks.
struct RestartCase {
  const char* name;
  bool loop;
  int ticks;          // played before the repeat
  // Arguments of the second SetAction. The first one is fixed at action 1, direction 2, so a
  // direction of -1 here must resolve to 2.
  int action, direction;
  bool force;
  // Also the expected return value: SetAction answers true when it started the animation and false
  // when it left it running.
  bool restarts;
};

// GoogleTest finds this overload by the argument's type and prints the case name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class SetActionRestartTest : public ::testing::TestWithParam<RestartCase> {};

// Eight animations are two actions with four facings each, so action 1 facing 2 binds animation 1
// * 4 + 2 = 6. The repeat is then judged by the play state, the previous-action fields and the
// number of sprite loads.
TEST_P(SetActionRestartTest, RestartsOnlyWhatItShould) {
  const RestartCase& c = GetParam();
  SpriteSet set(8);
  TestObject o;
  o.resource = &set.resource;
  ASSERT_TRUE(o.SetAction(1, 2, c.loop));
  EXPECT_EQ(o.aniIndex, 6);
  Play(o, c.ticks);
  // A copy by value, since the second SetAction may write to the same play state object.
  const CTxPZxAniState before = *o.playState;
  const int loads = o.spriteLoads;
  // Cleared so that a 1 found below can come only from the second call.
  o.frameAdvanced = 0;
  EXPECT_EQ(o.SetAction(c.action, c.direction, c.loop, c.force), c.restarts);
  if (c.restarts) {
    EXPECT_EQ(o.playState->current, 0);
    EXPECT_EQ(o.playState->flags & CTxPZxAniState::kPlaying, CTxPZxAniState::kPlaying);
    EXPECT_EQ(o.frameAdvanced, 1);
    // The previous action and direction are those of the first call even when the repeat asks for
    // the same pair again.
    EXPECT_EQ(o.prevAction, 1);
    EXPECT_EQ(o.prevDirection, 2);
    EXPECT_EQ(o.spriteLoads, loads + 1);
  } else {
    EXPECT_EQ(o.playState->current, before.current);
    EXPECT_EQ(o.playState->flags, before.flags);
    EXPECT_EQ(o.frameAdvanced, 0);
    EXPECT_EQ(o.spriteLoads, loads);
  }
}

// A one-shot of two one-tick entries is still running after 1 tick and played out after 2, which
// separates the cases that stay from those that restart. Five ticks take the looping one round
// twice and into a third pass. The case names become part of the test names, so they may hold
// letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SetActionRestartTest,
    ::testing::Values(RestartCase{"RunningOneShotStays", false, 1, 1, 2, false, false},
                      // A looping animation that went round is never finished and stopped.
                      RestartCase{"LoopingStays", true, 5, 1, 2, false, false},
                      RestartCase{"PlayedOutOneShotRestarts", false, 2, 1, 2, false, true},
                      RestartCase{"NewDirectionRestarts", true, 1, 1, 3, false, true},
                      RestartCase{"NewActionRestarts", true, 1, 0, 2, false, true},
                      RestartCase{"MinusOneKeepsTheFacing", false, 1, 1, -1, false, false},
                      RestartCase{"MinusOneRestartsAPlayedOutOneShot", false, 2, 1, -1, false, true},
                      RestartCase{"ForceRestartsARunningOne", true, 1, 1, 2, true, true}),
    [](const ::testing::TestParamInfo<RestartCase>& param) { return std::string(param.param.name); });

// A hero's animation index is action * 4 + direction: action 1 facing 3 gives 7, action 0 facing 1
// gives 1. For an effect the action is the index and the direction is ignored, so action 5 facing
// 2 stays 5.
TEST(SetActionTest, FightersKeepFourFacingsOthersOneAnimationPerAction) {
  SpriteSet set(8);
  TestObject hero(DvObjHero);
  hero.resource = &set.resource;
  ASSERT_TRUE(hero.SetAction(1, 3));
  EXPECT_EQ(hero.aniIndex, 7);
  EXPECT_EQ(hero.GetAniIndex(0, 1), 1);
  EXPECT_EQ(hero.BoundAnimation(), set.Ani(7));
  // Binding points the shared animation at the play state of the object that bound it last.
  EXPECT_EQ(set.Ani(7)->state, hero.playState);

  TestObject effect(DvObjEffect);
  effect.resource = &set.resource;
  ASSERT_TRUE(effect.SetAction(5, 2));
  EXPECT_EQ(effect.aniIndex, 5);
  EXPECT_EQ(effect.GetAniIndex(3, 1), 3);
}

// SetDirectionAction repeats the current action with a new facing and takes over whether it loops.
// Action 1 turned to 3 gives animation 7, still a one-shot; action 0 turned to 0 gives animation
// 0, still looping.
TEST(SetActionTest, TurningReissuesTheActionWithItsLooping) {
  SpriteSet set(8);
  TestObject o;
  o.resource = &set.resource;
  ASSERT_TRUE(o.SetAction(1, 2, false));
  ASSERT_TRUE(o.SetDirectionAction(3));
  EXPECT_EQ(o.aniIndex, 7);
  EXPECT_EQ(o.action, 1);
  EXPECT_FALSE(o.IsAnimLooping());
  ASSERT_TRUE(o.SetAction(0, 3, true));
  ASSERT_TRUE(o.SetDirectionAction(0));
  EXPECT_EQ(o.aniIndex, 0);
  EXPECT_TRUE(o.IsAnimLooping());
  // Facing the same way changes nothing.
  EXPECT_FALSE(o.SetDirectionAction(0));
}

// All three objects bind animation 0 * 4 + 1 = 1 of the same set, but the position within it
// belongs to the object. If it were kept in the animation, b's start would throw a back to entry
// 0.
TEST(SetActionTest, ObjectsSharingAnAnimationKeepTheirOwnPlayState) {
  SpriteSet set(8);
  TestObject a, b;
  a.resource = b.resource = &set.resource;
  ASSERT_TRUE(a.SetAction(0, 1, false));
  // Must run before b binds, because Update advances whichever play state the animation points to
  // at that moment.
  Play(a, 1);
  ASSERT_TRUE(b.SetAction(0, 1, false));
  EXPECT_EQ(a.GetAnimFrame(), 1);
  EXPECT_EQ(b.GetAnimFrame(), 0);
  EXPECT_FALSE(a.IsAnimStopped());
  // b goes first; the animation must not keep b's state.
  {
    TestObject c;
    c.resource = &set.resource;
    ASSERT_TRUE(c.SetAction(0, 1));
  }
  // The destructor of c has detached its play state although a and b still live. Without that the
  // shared animation would keep a pointer to freed memory.
  EXPECT_EQ(set.Ani(1)->state, nullptr);
}

TEST(AnimationQueryTest, FinishedLoopingStoppedAndTheFrame) {
  SpriteSet set(8);
  TestObject o;
  // Without an animation everything counts as done.
  EXPECT_TRUE(o.IsAnimFinished());
  EXPECT_TRUE(o.IsAnimLooping());
  EXPECT_TRUE(o.IsAnimStopped());
  EXPECT_EQ(o.GetAniFrameTotal(), 0);
  EXPECT_EQ(o.GetSpriteTop(), 0);
  // Filled with values no frame here has, to show that a refused GetFrameRect leaves the caller's
  // rectangle untouched.
  TxRect16 rect{1, 2, 3, 4};
  EXPECT_FALSE(o.GetFrameRect(&rect));
  EXPECT_EQ(rect.x, 1);

  o.resource = &set.resource;
  ASSERT_TRUE(o.SetAction(0, 0, false));
  EXPECT_FALSE(o.IsAnimFinished());
  EXPECT_FALSE(o.IsAnimLooping());
  EXPECT_FALSE(o.IsAnimStopped());
  EXPECT_EQ(o.GetAniFrameTotal(), 2);
  // The sprite top is the frame's top with its sign turned: -20 reads as 20, and after one tick
  // -21 reads as 21.
  EXPECT_EQ(o.GetSpriteTop(), 20);
  Play(o, 1);
  EXPECT_EQ(o.GetAnimFrame(), 1);
  EXPECT_EQ(o.GetSpriteTop(), 21);
  // The rectangle is the pixel position plus the frame bounds. In entry 1 that is 100 - 4 = 96
  // across and 50 - 21 = 29 down.
  o.SetPixelPos(100, 50, false, false);
  ASSERT_TRUE(o.GetFrameRect(&rect));
  EXPECT_EQ(rect.x, 96);
  EXPECT_EQ(rect.y, 29);
  EXPECT_EQ(rect.width, 8);
  EXPECT_EQ(rect.height, 20);
  // The second tick uses up the last entry, so the one-shot counts as both finished and stopped.
  Play(o, 1);
  EXPECT_TRUE(o.IsAnimFinished());
  EXPECT_TRUE(o.IsAnimStopped());

  ASSERT_TRUE(o.SetAction(1, 0, true));
  EXPECT_TRUE(o.IsAnimLooping());
}

// Action 6 would bind animation 6 of the set. The own animation wins instead: it receives the play
// state, animation 6 stays unattached, and the frame total is 1 rather than the set's 2.
TEST(AnimationQueryTest, AnOwnAnimationComesBeforeTheSpriteSet) {
  SpriteSet set(8);
  TestObject o(DvObjEffect);
  o.resource = &set.resource;
  o.ownAnimation = new CTxPZxAni;
  o.ownAnimation->SetEntries(new TxPZxAniEntry[1]{TxPZxAniEntry{nullptr, 0, 0, 3}}, 1);
  ASSERT_TRUE(o.SetAction(6, 0));
  EXPECT_EQ(o.BoundAnimation(), o.ownAnimation);
  EXPECT_EQ(o.ownAnimation->state, o.playState);
  EXPECT_EQ(set.Ani(6)->state, nullptr);
  EXPECT_EQ(o.GetAniFrameTotal(), 1);
}

TEST(PixelTest, TileFollowsThePixelAndSnapTakesTheAnchor) {
  TestObject o;
  // The second argument asks for the tile to follow, the third for the position to snap. Pixel 37
  // lies in tile 37 / 16 = 2, whose anchor is 2 * 16 + 8 = 40.
  o.SetPixelX(37, true, false);
  EXPECT_EQ(o.pixelX, 37);
  EXPECT_EQ(o.tileX, 2);
  o.SetPixelX(37, false, true);
  EXPECT_EQ(o.pixelX, 40);
  // The adjust joins every set position.
  o.pixelAdjustY = 3;
  // The snap gives 40 and the adjust of 3 lifts it to 43, still tile 2. Without the snap, 60
  // becomes 63 in tile 3, and the tile left behind is kept as the previous one.
  o.SetPixelY(37, true, true);
  EXPECT_EQ(o.pixelY, 43);
  EXPECT_EQ(o.tileY, 2);
  o.SetPixelY(60, true, false);
  EXPECT_EQ(o.pixelY, 63);
  EXPECT_EQ(o.tileY, 3);
  EXPECT_EQ(o.prevTileY, 2);
}

TEST(TileTest, PreviousTileIsKeptPerAxisOnlyWhenItChanges) {
  TestObject o;
  o.SetTile(4, 5, false);
  EXPECT_EQ(o.prevTileX, 0);
  EXPECT_EQ(o.prevTileY, 0);
  // Only y changes, so the previous x stays 0 and does not become 4. Each axis remembers its own
  // last different value.
  o.SetTile(4, 7, false);
  EXPECT_EQ(o.tileX, 4);
  EXPECT_EQ(o.prevTileX, 0);
  EXPECT_EQ(o.prevTileY, 5);
  o.SetTileX(9);
  EXPECT_EQ(o.prevTileX, 4);
  // The packed form carries x in the low byte and y in the high byte: 0x0A03 is tile (3, 10).
  o.SetTilePacked(0x0A03, true);
  EXPECT_EQ(o.tileX, 3);
  EXPECT_EQ(o.tileY, 10);
  EXPECT_EQ(o.prevTileX, 9);
  EXPECT_EQ(o.prevTileY, 7);
  // With pixels the object stands on the tile's anchor.
  EXPECT_EQ(o.pixelX, 3 * 16 + 8);
  EXPECT_EQ(o.pixelY, 10 * 16 + 8);
  EXPECT_TRUE(o.IsAtTileCenter());
  EXPECT_TRUE(o.IsAtTileCenter(3, 10));
  EXPECT_FALSE(o.IsAtTileCenter(3, 9));
  o.SetPixelX(o.pixelX + 1, false, false);
  EXPECT_FALSE(o.IsAtTileCenter());
}

// Directions run clockwise from 0 as up, then right, down and left, so the opposite lies two
// further on, modulo 4. The "no direction" value -1 passes through unchanged.
TEST(DirectionTest, OppositesAndOneTileSteps) {
  EXPECT_EQ(CDvObject::OppositeDirection(0), 2);
  EXPECT_EQ(CDvObject::OppositeDirection(1), 3);
  EXPECT_EQ(CDvObject::OppositeDirection(2), 0);
  EXPECT_EQ(CDvObject::OppositeDirection(3), 1);
  EXPECT_EQ(CDvObject::OppositeDirection(-1), -1);
  EXPECT_EQ(CDvObject::kStepX[1], 1);
  EXPECT_EQ(CDvObject::kStepY[0], -1);
}

TEST(MoveTest, StepsAlongTheSecondDirectionWithTheExtras) {
  TestObject o;
  o.SetPixelPos(40, 40, true, false);
  // With -1 as the second direction the first one also moves the object: 3 pixels up from 40 gives
  // 37.
  o.Move(0, -1, 3, 0, false);
  EXPECT_EQ(o.pixelY, 37);
  EXPECT_EQ(o.pixelX, 40);
  EXPECT_EQ(o.moveDirection, 0);
  // The second direction moves; the first is only the facing's.
  o.Move(0, 1, 9, 0, false);
  EXPECT_EQ(o.pixelX, 49);
  EXPECT_EQ(o.tileX, 3);
  EXPECT_EQ(o.moveDirection, 1);
  // No step: the object's own, plus the extra.
  o.stepX = 2;
  o.stepY = 4;
  o.stepExtraX = 1;
  // A step of 0 and a step of -1 both fall back on the object's own. To the left that is 2 plus
  // the extra 1, so 49 becomes 46; downward it is 4 without an extra, so 37 becomes 41.
  o.Move(3, -1, 0, 0, false);
  EXPECT_EQ(o.pixelX, 46);
  o.Move(2, -1, -1, 0, false);
  EXPECT_EQ(o.pixelY, 41);
  EXPECT_EQ(o.tileY, 2);
}

// With no own y step, the y extra goes into the height and leaves the ground position at 30. It
// adds up with each call, 2 and then 4.
TEST(MoveTest, AYExtraWithoutAYStepRaisesTheBody) {
  TestObject o(DvObjEffect);
  o.SetPixelPos(20, 30, true, false);
  o.stepExtraY = 2;
  o.Move(0, -1, 0, 0, false);
  EXPECT_EQ(o.pixelY, 30);
  EXPECT_EQ(o.height, 2);
  o.Move(0, -1, 0, 0, false);
  EXPECT_EQ(o.height, 4);
}

struct ClampCase {
  const char* name;
  // The pixel is used for both axes, so the direction alone picks the one that counts. The wanted
  // value is the distance to move, not the position reached.
  int pixel, direction, step, want;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class ClampStepTest : public ::testing::TestWithParam<ClampCase> {};

// A step of at most a tile passes unchanged in these cases: 20 + 3 stays 3. A longer one is cut or
// stretched to the anchor of the tile it lands in: 20 + 17 = 37 lies in tile 2 with anchor 40,
// giving 20, and 40 - 18 = 22 lies in tile 1 with anchor 24, giving 16.
TEST_P(ClampStepTest, EndsOnTheAnchor) {
  const ClampCase& c = GetParam();
  TestObject o;
  o.SetPixelPos(c.pixel, c.pixel, false, false);
  EXPECT_EQ(o.ClampStepToTile(c.direction, c.step), c.want);
}

// Anchor offset 8: anchors at 8, 24, 40, ...
INSTANTIATE_TEST_SUITE_P(
    Table, ClampStepTest,
    ::testing::Values(ClampCase{"OntoTheAnchor", 20, 1, 4, 4}, ClampCase{"ShortStepStands", 20, 1, 3, 3},
                      ClampCase{"LongStepToTheNextAnchor", 20, 1, 17, 20}, ClampCase{"LongStepLeft", 40, 3, 18, 16},
                      ClampCase{"LongStepUpOntoTheAnchor", 40, 0, 16, 16},
                      ClampCase{"LongStepDown", 24, 2, 20, 16}),
    [](const ::testing::TestParamInfo<ClampCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace wipi {
namespace {

// The game's platform and drawing objects with a 6 x 5 map loaded, and the game state's flags.
class ObjectWorldTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FillHostArgs();
    // The clet has to run before the drawing, map and state objects are made. An ASSERT that fails
    // in SetUp skips the test body, yet TearDown still runs.
    ASSERT_EQ(startClet(6, args), 1);
    graphics = std::make_unique<CDvGraphics>();
    map = std::make_unique<CDvMap>();
    // One layer, with attribute 0x02 on tile (2, 2), so that the mark tests can see whether an
    // existing attribute survives.
    const std::vector<uint8_t> bytes = drovane::tools::MapWriter(6, 5, 1).SetTile(0, 2, 2, 1, 0x02).Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    state = std::make_unique<CDvGameState>();
  }
  // The objects go in the reverse of the order they were made, and before the clet they were made
  // under. The clet is destroyed only if it exists, as the start may have failed.
  void TearDown() override {
    state.reset();
    map.reset();
    graphics.reset();
    TxResetRegistriesForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
  uint8_t Attr(int x, int y) const { return map->GetTileAttr(x, y, 0); }
  // A failed assertion of the game leaves a log file in the data directory, and the existence of
  // that file is the whole check.
  bool Logged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }

  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvGameState> state;
};

TEST_F(ObjectWorldTest, LifeCountsDownUnlessTheWorldIsHeldWithoutAScript) {
  TestObject forever, once;
  once.life = 1;
  for (int i = 0; i < 50; ++i) forever.Update();
  EXPECT_EQ(forever.life, -1);
  EXPECT_TRUE(forever.IsAlive());
  once.Update();
  EXPECT_EQ(once.life, 0);
  EXPECT_FALSE(once.IsAlive());
  // A dead object has to stay at 0. One more decrement would give -1, which means unlimited life.
  once.Update();
  EXPECT_EQ(once.life, 0);

  TestObject held;
  held.life = 5;
  // Holding the world stops the countdown but not Process. A running script lifts that stop while
  // the hold is still in place, so life falls from 5 to 4 before the release.
  state->HoldWorld();
  held.Update();
  EXPECT_EQ(held.life, 5);
  EXPECT_EQ(held.processed, 1);
  state->SetScriptRunning(true);
  held.Update();
  EXPECT_EQ(held.life, 4);
  state->ReleaseWorld();
  held.Update();
  EXPECT_EQ(held.life, 3);

  TestObject killed;
  killed.Kill();
  EXPECT_FALSE(killed.IsAlive());
}

TEST_F(ObjectWorldTest, WithoutARowOrActiveOnlyAfterImagesAndLinesRun) {
  TestObject noRow(DvObjMonster, -1), inactive, afterImage(DvObjAfterImage, -1), line(DvObjLineEffect, -1);
  // This one has the valid row 1 and is switched off by hand, so it tests the active flag apart
  // from the missing row.
  inactive.SetActiveVisible(false, true);
  for (TestObject* o : {&noRow, &inactive, &afterImage, &line}) {
    o->life = 3;
    o->Update();
    o->Draw();
  }
  EXPECT_EQ(noRow.processed, 0);
  EXPECT_EQ(noRow.life, 3);
  EXPECT_TRUE(noRow.draws.empty());
  EXPECT_EQ(inactive.processed, 0);
  EXPECT_FALSE(inactive.IsActive());
  EXPECT_EQ(afterImage.processed, 1);
  EXPECT_EQ(afterImage.life, 2);
  EXPECT_EQ(afterImage.draws.size(), 1u);
  EXPECT_EQ(line.processed, 1);
  EXPECT_EQ(line.draws.size(), 1u);
}

TEST_F(ObjectWorldTest, DrawsOnTheScreenOnlyWhenVisibleAndOnIt) {
  TestObject o;
  o.SetPixelPos(40, 50, true, false);
  o.Update();
  EXPECT_EQ(o.screenX, 40);
  EXPECT_EQ(o.screenY, 50);
  o.Draw();
  ASSERT_EQ(o.draws.size(), 1u);
  EXPECT_EQ(o.draws[0], std::make_pair(40, 50));
  o.SetActiveVisible(true, false);
  o.Draw();
  EXPECT_EQ(o.draws.size(), 1u);
  o.SetActiveVisible(true, true);
  // The object is still active and visible here, so the refusal can come only from its position
  // beyond the screen.
  o.SetPixelPos(2000, 50, false, false);
  EXPECT_FALSE(o.IsDrawable());
  o.Draw();
  EXPECT_EQ(o.draws.size(), 1u);
}

TEST_F(ObjectWorldTest, DrawingShakesWithTheMapButUpdatingDoesNot) {
  TestObject o;
  o.SetPixelPos(40, 50, true, false);
  map->SetShake(3);
  // A shake offset of zero would let the comparison below pass without proving anything.
  ASSERT_NE(map->GetShakeOffsetY(), 0);
  o.Update();
  EXPECT_EQ(o.screenY, 50);
  o.Draw();
  ASSERT_EQ(o.draws.size(), 1u);
  EXPECT_EQ(o.draws[0], std::make_pair(40 + map->GetShakeOffsetX(), 50 + map->GetShakeOffsetY()));
}

// The larger test area needs a light level on the object and a light map in use, and the latter
// depends on both ambient light and quality. The test takes these away one at a time with the
// position unchanged.
TEST_F(ObjectWorldTest, ALightGrowsTheTestWhileTheLightMapIsOn) {
  TestObject lamp;
  lamp.lightLevel = 1;
  // Past the right edge by less than a light spot.
  lamp.SetPixelPos(CKsGraphics::Instance()->ScreenWidth() + 40, 50, false, false);
  EXPECT_FALSE(lamp.IsDrawable());
  graphics->SetAmbientLight(1);
  EXPECT_TRUE(lamp.IsDrawable());
  lamp.lightLevel = 0;
  EXPECT_FALSE(lamp.IsDrawable());
  // Quality 0 darkens without the light map above level 1.
  lamp.lightLevel = 1;
  graphics->SetQuality(0);
  graphics->SetAmbientLight(20);
  EXPECT_FALSE(lamp.IsDrawable());
  graphics->SetQuality(1);
  EXPECT_TRUE(lamp.IsDrawable());
}

// The hero's mark is bit 0x40 and the monster's 0x80, together 0xC0 on a shared tile. Clearing one
// must leave the other, or a tile would count as free while someone still stands on it.
TEST_F(ObjectWorldTest, HeroAndMonsterMarksAreSeparateBits) {
  TestObject hero(DvObjHero), monster(DvObjMonster);
  hero.SetTile(3, 1, false);
  monster.SetTile(3, 1, false);
  hero.MarkTile(true);
  monster.MarkTile(true);
  EXPECT_EQ(Attr(3, 1), 0xC0);
  hero.MarkTile(false);
  EXPECT_EQ(Attr(3, 1), 0x80);
  monster.MarkTile(false, 3, 1);
  EXPECT_EQ(Attr(3, 1), 0x00);
  // Marks keep the tile's own attribute.
  hero.MarkTile(true, 2, 2);
  // 0x40 joined to the tile's own 0x02 gives 0x42, and clearing brings back exactly 0x02.
  EXPECT_EQ(Attr(2, 2), 0x42);
  hero.MarkTile(false, 2, 2);
  EXPECT_EQ(Attr(2, 2), 0x02);
  EXPECT_FALSE(Logged());
}

TEST_F(ObjectWorldTest, InactiveObjectsClearButNeverSetAndStandMarks) {
  TestObject o;
  o.SetActiveVisible(false, true);
  o.MarkTile(true, 1, 1);
  EXPECT_EQ(Attr(1, 1), 0x00);
  o.SetActiveVisible(true, true);
  // Stand marks the tile passed to it, (1, 1), although the object itself is still on tile (0, 0).
  o.Stand(2, false, true, 1, 1);
  EXPECT_EQ(Attr(1, 1), 0x80);
  o.SetActiveVisible(false, true);
  o.MarkTile(false, 1, 1);
  EXPECT_EQ(Attr(1, 1), 0x00);
  // Tiles outside the map are left alone.
  o.SetActiveVisible(true, true);
  // Column 6 is one past the end of a row. An unchecked index of 0 * 6 + 6 would fall on tile (0,
  // 1), which is why that tile is looked at below.
  o.MarkTile(true, 6, 0);
  o.MarkTile(true, -2, 0);
  EXPECT_EQ(Attr(0, 0), 0x00);
  EXPECT_EQ(Attr(0, 1), 0x00);
}

// The result is the tile's left or top edge and not its anchor: 3 * 16 = 48 and 4 * 16 = 64 with
// the camera at 0. A tile passed in replaces the object's own.
TEST_F(ObjectWorldTest, TileToScreenIsTheTileLessTheCamera) {
  TestObject o;
  o.SetTile(3, 4, false);
  EXPECT_EQ(o.TileToScreenX(), 48);
  EXPECT_EQ(o.TileToScreenY(), 64);
  EXPECT_EQ(o.TileToScreenX(1), 16);
}

class ObjectRefusalTest : public TableMgrTest {
 protected:
  // A running platform and no assertion logged yet.
  void Rearm() {
    Restart();
    std::filesystem::remove(DataDir() / kKsAssertLogName);
  }
};

TEST_F(ObjectRefusalTest, SetActionRefusesAMissingActionOrFacing) {
  Rearm();
  SpriteSet set(8);
  TestObject o;
  o.resource = &set.resource;
  // The refusal comes before anything is changed: neither the action nor the number of sprite
  // loads moves.
  EXPECT_FALSE(o.SetAction(-1, 2));
  EXPECT_TRUE(Asserted());
  EXPECT_EQ(o.action, -1);
  EXPECT_EQ(o.spriteLoads, 0);
  Rearm();
  // No current facing to take.
  EXPECT_FALSE(o.SetAction(0, -1));
  EXPECT_TRUE(Asserted());
  Rearm();
  // Four is the first value past the facings 0 to 3, and the direction stays unset after the
  // refusal.
  EXPECT_FALSE(o.SetAction(0, 4));
  EXPECT_TRUE(Asserted());
  EXPECT_EQ(o.direction, -1);
}

TEST_F(ObjectRefusalTest, AnAnimationPastTheSpriteSetIsRefused) {
  Rearm();
  SpriteSet set(8);
  TestObject o;
  o.resource = &set.resource;
  // Action 2 facing 0 asks for animation 2 * 4 + 0 = 8, one past the set's last index 7.
  EXPECT_FALSE(o.SetAction(2, 0));
  EXPECT_TRUE(Asserted());
  EXPECT_EQ(o.BoundAnimation(), nullptr);
  EXPECT_TRUE(o.IsAnimFinished());
  // Without a sprite set there is nothing to play, and nothing is wrong.
  Rearm();
  TestObject bare;
  EXPECT_FALSE(bare.SetAction(0, 0));
  EXPECT_FALSE(Asserted());
  // The action is recorded even though the call returned false, so a false result does not mean
  // that nothing changed.
  EXPECT_EQ(bare.action, 0);
}

TEST_F(ObjectRefusalTest, DirectionsOutsideZeroToThreeMoveNothing) {
  Rearm();
  TestObject o;
  o.SetPixelPos(40, 40, true, false);
  // The check also has to cover the first direction, because with -1 as the second it is the one
  // that would index the step tables.
  o.Move(4, -1, 3, 0, false);
  EXPECT_TRUE(Asserted());
  EXPECT_EQ(o.pixelX, 40);
  EXPECT_EQ(o.pixelY, 40);
  EXPECT_EQ(o.moveDirection, CDvObject::kNoMoveDirection);
  Rearm();
  // A refused direction gives a distance of 0, so a caller that adds the result stays where it is.
  EXPECT_EQ(o.ClampStepToTile(-1, 5), 0);
  EXPECT_TRUE(Asserted());
}

}  // namespace
}  // namespace wipi
