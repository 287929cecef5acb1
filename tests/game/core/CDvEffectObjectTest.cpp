// Effect objects, after-images and line effects: how long they live, whom they follow, what a
// held world does to them, and how each frame is drawn.
#include "CDvAfterBlur.h"
#include "CDvEffectObject.h"
#include "CDvLineEffect.h"
#include "CKsPzxResourceMgr.h"
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wipi {
namespace {

// A figure to follow: the body set of the fixture, standing facing down.
class Figure : public CDvCharacter {
 public:
  // The resource comes before SetAction, which needs a set to play from. HP is above 0 because a
  // follower ends once its owner is dead.
  explicit Figure(uint8_t type = DvObjMonster, int32_t row = kRowMonster) : CDvCharacter(type, row) {
    resource = CDvResourceMgr::Instance()->Group(DvResChar)->GetResource(1, nullptr, true);
    SetAction(0, 2, true);
    hp = 10;
  }
};

// An effect of set playing action (facing 0, as every effect does).
std::unique_ptr<CDvEffectObject> Effect(int32_t set, int action, bool loop, int16_t life) {
  // A life of -1 sets no limit of its own, so the effect then ends with its animation.
  auto e = std::make_unique<CDvEffectObject>(set);
  e->life = life;
  e->SetAction(action, 0, loop);
  return e;
}

struct LifeCase {
  const char* name;
  int32_t set;
  int action;
  bool loop;
  int16_t life;
  int aliveUpdates;  // updates it survives; the next one ends it
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class EffectLifeTest : public EffectTest, public ::testing::WithParamInterface<LifeCase> {};

// The check inside the loop is fatal, so an effect that ends early is reported at its own update.
// The one update after the loop then has to end it, which pins the lifetime from both sides.
TEST_P(EffectLifeTest, LivesItsFramesOrItsLife) {
  const LifeCase& c = GetParam();
  auto e = Effect(c.set, c.action, c.loop, c.life);
  ASSERT_TRUE(e->IsAlive());
  for (int i = 0; i < c.aliveUpdates; ++i) {
    e->Update();
    ASSERT_TRUE(e->IsAlive()) << "update " << i + 1;
  }
  e->Update();
  EXPECT_FALSE(e->IsAlive());
}

// Three frames of one tick: a one-shot shows frames 1 and 2 and ends when the last has had its
// tick; a life outlasts the animation, and a loop needs one.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectLifeTest,
    ::testing::Values(LifeCase{"OneShotOfTheCommonGroup", CDvEffectObject::kSetBattle, 0, false, -1, 2},
                      LifeCase{"OneShotOfADynamicFile", CDvEffectObject::kSetCommon, 0, false, -1, 2},
                      LifeCase{"OneShotWithLife30", CDvEffectObject::kSetBattle, 0, false, 30, 29},
                      LifeCase{"LoopWithoutLife", CDvEffectObject::kSetBattle, 0, true, -1, 0},
                      LifeCase{"LoopWithLife5", CDvEffectObject::kSetIdentify, 0, true, 5, 4}),
    [](const ::testing::TestParamInfo<LifeCase>& p) { return std::string(p.param.name); });

// The last frame must still be drawable after two updates: the effect ends on the third, not upon
// reaching frame 2.
TEST_F(EffectTest, AOneShotEndsOnItsLastFrame) {
  auto e = Effect(CDvEffectObject::kSetBattle, 0, false, -1);
  e->Update();
  e->Update();
  EXPECT_EQ(e->GetAnimFrame(), 2);
  e->Draw();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].tag, Tag(kTagBattle, 0, 2));
}

// A held world freezes both the frame and the remaining life, so a paused effect does not run out
// unseen. The identification set is exempt and moves on to frame 1.
TEST_F(EffectTest, AHeldWorldStopsEveryEffectButTheIdentification) {
  auto battle = Effect(CDvEffectObject::kSetBattle, 0, false, 10);
  auto identify = Effect(CDvEffectObject::kSetIdentify, 0, false, 10);
  state->HoldWorld();
  battle->Update();
  identify->Update();
  EXPECT_EQ(battle->GetAnimFrame(), 0);
  EXPECT_EQ(battle->life, 10);
  EXPECT_EQ(identify->GetAnimFrame(), 1);
  // A running script lets the world go on.
  state->SetScriptRunning(true);
  battle->Update();
  EXPECT_EQ(battle->GetAnimFrame(), 1);
  EXPECT_EQ(battle->life, 9);
}

// The position is the owner's plus the adjustment: 100 + 4 and 80 - 2. The two height modes
// overwrite the 3 set beforehand, while the third case keeps it.
TEST_F(EffectTest, AFollowerKeepsItsOffsetAndHeightOverItsOwner) {
  Figure owner;
  owner.SetPixelPos(100, 80, true, false);
  struct Case {
    int32_t mode;
    int height;
  };
  for (const Case c : {Case{CDvEffectObject::kOverHead, kBodyTop + 5}, Case{CDvEffectObject::kHalfHeight, kBodyTop / 2},
                       Case{CDvEffectObject::kNoHeightMode, 3}}) {
    auto e = Effect(CDvEffectObject::kSetBattle, 1, true, 20);
    e->SetOwner(&owner);
    e->heightMode = c.mode;
    e->height = 3;
    e->pixelAdjustX = 4;
    e->pixelAdjustY = -2;
    e->Update();
    // A second update shows that the offset is applied afresh to the owner's position and does not
    // add up.
    e->Update();
    EXPECT_EQ(e->pixelX, 104) << c.mode;
    EXPECT_EQ(e->pixelY, 78) << c.mode;
    EXPECT_EQ(e->height, c.height) << c.mode;
  }
}

// The four ways of losing an owner have to end the effect alike, at its next update. The lambdas
// capture nothing, which is what lets them be stored as plain function pointers.
TEST_F(EffectTest, AFollowerGoesOneUpdateAfterItsOwner) {
  struct Case {
    const char* name;
    void (*lose)(Figure&, CDvEffectObject&);
  };
  const Case cases[] = {
      {"dies", [](Figure& f, CDvEffectObject&) { f.hp = 0; }},
      {"hides", [](Figure& f, CDvEffectObject&) { f.visible = 0; }},
      {"is switched off", [](Figure& f, CDvEffectObject&) { f.active = 0; }},
      {"is deleted", [](Figure&, CDvEffectObject& e) { e.DropOwner(); }},
  };
  for (const Case& c : cases) {
    Figure owner;
    // A loop with a life of 20 can't end by itself within two updates, so the loss of the owner is
    // the one cause left.
    auto e = Effect(CDvEffectObject::kSetBattle, 1, true, 20);
    e->SetOwner(&owner);
    e->Update();
    ASSERT_TRUE(e->IsAlive()) << c.name;
    c.lose(owner, *e);
    e->Update();
    EXPECT_FALSE(e->IsAlive()) << c.name;
  }
}

// A missing action leaves the effect dead from the start instead of asserting. Update and Draw
// must still be callable on it, and nothing may reach the screen.
TEST_F(EffectTest, AnActionTheSetLacksIsRefusedWithoutEndingTheGame) {
  struct Case {
    int32_t set;
    int action;
  };
  for (const Case c : {Case{CDvEffectObject::kSetBattle, 14}, Case{CDvEffectObject::kSetSkill, 21},
                       Case{CDvEffectObject::kSetStatus, 1}}) {
    auto e = Effect(c.set, c.action, false, -1);
    EXPECT_FALSE(e->IsAlive()) << c.set;
    e->Update();
    e->Draw();
  }
  EXPECT_TRUE(blits.empty());
}

TEST_F(EffectTest, AnUnknownSetIsAssertedAndDead) {
  for (int32_t set : {3, 7, -1}) {
    CDvEffectObject e(set);
    EXPECT_FALSE(e.IsAlive()) << set;
  }
  // Unlike a missing action, an unknown set does assert. The flag tells the fixture that this is
  // expected here.
  expectDown = true;
}

// An effect draws from one of two sources: its own loaded animation or a resource of the common
// group. The other pointer stays null, and source says which one applies.
TEST_F(EffectTest, TheDynamicSetsLoadTheirActionAsTheirOwnAnimation) {
  auto e = Effect(CDvEffectObject::kSetSkill, 17, false, -1);
  EXPECT_EQ(e->source, CDvEffectObject::kSourceDynamic);
  ASSERT_NE(e->ownAnimation, nullptr);
  EXPECT_EQ(e->resource, nullptr);
  // Changing the action has to load a new animation, since the one held covers action 17. The tag
  // of the drawn frame proves that 18 is showing.
  e->SetAction(18, 0, false);
  e->Draw();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].tag, Tag(kTagSkill, 18, 0));
  auto common = Effect(CDvEffectObject::kSetBattle, 2, false, -1);
  EXPECT_EQ(common->source, CDvEffectObject::kSourceResource);
  EXPECT_EQ(common->ownAnimation, nullptr);
  EXPECT_NE(common->resource, nullptr);
}

// One frame of one action with the drawing mode, parameter and alpha that have to reach the blit.
struct DrawCase {
  const char* name;
  int32_t set;
  int action;
  int frame;
  bool onHero;
  int effect;  // as the blit routine sees it: a zoom of 1 or less draws plainly
  int32_t param;
  intptr_t alpha;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class EffectDrawTest : public EffectTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(EffectDrawTest, ZoomAndAlphaByFrame) {
  const DrawCase& c = GetParam();
  CDvPlayer hero(kRowHero);
  auto e = Effect(c.set, c.action, false, 40);
  // The aura rows depend on this: the same action and frame are drawn plainly when the hero is not
  // the owner.
  if (c.onHero) e->SetOwner(&hero);
  // The frame is written directly instead of being reached by updates, which also allows frames
  // past the end of a fade table.
  e->playState->current = static_cast<uint8_t>(c.frame);
  e->height = 6;
  e->DrawAt(120, 100);
  ASSERT_EQ(blits.size(), 1u);
  // The height lifts the picture, so y is 100 - 6 = 94.
  EXPECT_EQ(blits[0], (Blit{Tag(c.set, c.action, c.frame), 120, 94, c.effect, c.param, c.alpha}));
  // The context's alpha must be back at 255 after drawing, or whatever is drawn next would come
  // out translucent.
  EXPECT_EQ(ContextAlpha(), 255);
}

// Past its table the burst keeps its last alpha of 128, while the skill and the aura return to
// plain 255 after five and seven frames. The aura's alpha rises from 32 to 192 and is back at 32
// on frame 6.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectDrawTest,
    ::testing::Values(DrawCase{"BurstOpens", 4, 10, 0, false, 16, 2, 255},
                      DrawCase{"BurstFades", 4, 10, 4, false, 16, 2, 150},
                      DrawCase{"BurstZoomOne", 4, 10, 6, false, 0, 0, 128},
                      DrawCase{"BurstPastTheTableTakesItsLastAlpha", 4, 10, 9, false, 0, 0, 128},
                      DrawCase{"ShortBattleActionIsPlain", 4, 11, 2, false, 0, 0, 255},
                      DrawCase{"SkillOpens", 2, 0, 0, false, 16, 5, 128},
                      DrawCase{"SkillThirdFrame", 2, 0, 3, false, 16, 2, 32},
                      DrawCase{"SkillFifthFrame", 2, 0, 4, false, 0, 0, 16},
                      DrawCase{"SkillAfterFiveFrames", 2, 0, 5, false, 0, 0, 255},
                      DrawCase{"SkillPastAction8IsPlain", 2, 9, 0, false, 0, 0, 255},
                      DrawCase{"HeroAuraFirstFrame", 0, 1, 0, true, 0, 0, 32},
                      DrawCase{"HeroAuraThirdFrame", 0, 1, 2, true, 16, 2, 128},
                      DrawCase{"HeroAuraFourthFrame", 0, 1, 3, true, 16, 2, 192},
                      DrawCase{"HeroAuraSeventhFrame", 0, 1, 6, true, 16, 2, 32},
                      DrawCase{"HeroAuraAfterSevenFrames", 0, 1, 7, true, 0, 0, 255},
                      DrawCase{"AuraWithoutTheHeroIsPlain", 0, 1, 2, false, 0, 0, 255}),
    [](const ::testing::TestParamInfo<DrawCase>& p) { return std::string(p.param.name); });

// An action without a zoom or fade of its own hands the tint mode and colour straight to the blit.
TEST_F(EffectTest, APlainEffectTakesTheTint) {
  auto e = Effect(CDvEffectObject::kSetBattle, 2, false, -1);
  e->SetTint(13, 0xF800);
  e->DrawAt(50, 60);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0], (Blit{Tag(kTagBattle, 2, 0), 50, 60, 13, 0xF800, 255}));
}

// The mark is skipped while drawing, not ended: it shows again as soon as the skill is over.
TEST_F(EffectTest, AStatusMarkHidesWhileItsOwnerRunsASkill) {
  Figure owner;
  auto e = Effect(CDvEffectObject::kSetStatus, 0, true, 50);
  e->SetOwner(&owner);
  owner.usingSkill = 1;
  e->DrawAt(50, 60);
  EXPECT_TRUE(blits.empty());
  owner.usingSkill = 0;
  e->DrawAt(50, 60);
  EXPECT_EQ(blits.size(), 1u);
}

// The image is drawn with mode 1 in place of the owner's tint mode 13, and the owner's tint must
// be unchanged afterwards. The parameter falls with the remaining life: 11 at life 10 and 5 at
// life 5, which fits 11 x life / 10 cut to a whole number.
TEST_F(EffectTest, AnAfterImageFadesWithItsLifeAndLeavesTheOwnersTint) {
  Figure owner;
  owner.SetTint(13, 0xF800);
  CDvAfterBlur blur(&owner, 10);
  EXPECT_EQ(blur.id.type, DvObjAfterImage);
  blur.DrawAt(70, 90);
  for (int i = 0; i < 5; ++i) blur.Update();
  blur.DrawAt(70, 90);
  const int body = Tag(kTagBody, 2, 0);
  EXPECT_EQ(blits, (std::vector<Blit>{{body, 70, 90 - kBodyTop, 1, 11, 255}, {body, 70, 90 - kBodyTop, 1, 5, 255}}));
  EXPECT_EQ(owner.tintMode, 13);
  EXPECT_EQ(owner.tintColour, 0xF800u);
}

TEST_F(EffectTest, AnAfterImageGoesWithItsOwner) {
  Figure owner;
  CDvAfterBlur blur(&owner, 10);
  blur.Update();
  EXPECT_TRUE(blur.IsAlive());
  owner.hp = 0;
  blur.Update();
  EXPECT_FALSE(blur.IsAlive());

  CDvAfterBlur dropped(&owner, 10);
  // The owner is brought back to life so that DropOwner alone can be what ends this image. Without
  // an owner there is no figure to copy, so drawing does nothing.
  owner.hp = 5;
  dropped.DropOwner();
  dropped.Update();
  EXPECT_FALSE(dropped.IsAlive());
  dropped.DrawAt(70, 90);
  EXPECT_TRUE(blits.empty());
}

// The division drops the remainder, 16 / 3 = 5, and the result is at least 1, so 5 / 10 still
// lives one update. A speed of 0 counts as 1 and gives 40 for a length of 40, which avoids
// dividing by zero.
TEST_F(EffectTest, ALineLivesItsLengthOverItsSpeed) {
  struct Case {
    int32_t length, speed;
    int16_t life;
  };
  for (const Case c : {Case{100, 10, 10}, Case{5, 10, 1}, Case{16, 3, 5}, Case{40, 0, 40}}) {
    EXPECT_EQ(CDvLineEffect::LifeFor(c.length, c.speed), c.life) << c.length << "/" << c.speed;
  }
  CDvLineEffect line(CDvLineEffect::LifeFor(100, 10));
  line.Setup(0, 10, 1, 0xFFFFFF);
  for (int i = 0; i < 9; ++i) line.Update();
  EXPECT_TRUE(line.IsAlive());
  line.Update();
  EXPECT_FALSE(line.IsAlive());
}

// Setup folds the angle into one turn, 370 - 360 = 10, and drops the top byte of the colour. At
// full life the alpha is 207 + 48 = 255, and the length grows by the speed: 5 x 3 = 15.
TEST_F(EffectTest, ALineGrowsAndFadesUnlessTheWorldIsHeld) {
  CDvLineEffect line(10);
  line.Setup(370, 3, 1, 0x12FFFFFF);
  EXPECT_EQ(line.angle, 10);
  EXPECT_EQ(line.colour, 0xFFFFFFu);
  EXPECT_EQ(line.alpha, 255);
  for (int i = 0; i < 5; ++i) line.Update();
  // 5 x 207 / 10 + 48.
  EXPECT_EQ(line.alpha, 151);
  EXPECT_EQ(line.length, 15);
  // Holding the world has to stop growth, fading and life together; if one ran on, the line would
  // no longer match its age.
  state->HoldWorld();
  line.Update();
  EXPECT_EQ(line.alpha, 151);
  EXPECT_EQ(line.length, 15);
  EXPECT_EQ(line.life, 5);
}

// The lit pixels of the screen, by row and column.
std::vector<std::pair<int, int>> LitPixels() {
  std::vector<std::pair<int, int>> lit;
  const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
  const auto* pixels = static_cast<const uint16_t*>(screen->pixels);
  // The line size is in bytes and a pixel takes two, so the pitch is halved before it is used as
  // an index.
  const int pitch = screen->bytesPerLine / 2;
  // Rows are counted from the top offset, which makes them match the coordinates given to DrawAt.
  const int top = GetAppGraphics()->topOffset;
  for (int y = 0; y < screen->height - top; ++y) {
    for (int x = 0; x < screen->width; ++x) {
      // Full white alone counts as lit, so the lines measured must be white and drawn at full
      // alpha. The pairs hold the row first, then the column.
      if (pixels[(y + top) * pitch + x] == 0xFFFF) lit.emplace_back(y, x);
    }
  }
  return lit;
}

// A length of 128 covers 100 pixels and 64 covers 50. Width 3 lies evenly around row 96, as 95 to
// 97, while the second column of width 2 falls to the left, at 49. A length of 0 still lights its
// one starting pixel.
TEST_F(EffectTest, ALineIsDrawnAsWideAsItsWidthAcrossItsRun) {
  struct Case {
    int angle, width;
    int length;
    int firstRow, lastRow, firstColumn, lastColumn;
  };
  // cos 0 x 128 / 128 reaches 100 pixels; the origin is (50, 100 - height 4).
  for (const Case c : {Case{0, 3, 128, 95, 97, 50, 150}, Case{90, 2, 64, 96, 146, 49, 50}, Case{0, 1, 0, 96, 96, 50, 50}}) {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    // The screen is wiped for each case, because the pixels of an earlier line would count towards
    // the next one.
    std::fill_n(static_cast<uint16_t*>(screen->pixels), screen->bytesPerLine / 2 * screen->height, uint16_t{0});
    CDvLineEffect line(10);
    line.Setup(c.angle, 0, c.width, 0xFFFFFF);
    // The length is set by hand without an Update, so the alpha is still 255 and the white stays
    // full.
    line.length = static_cast<int16_t>(c.length);
    line.height = 4;
    line.DrawAt(50, 100);
    const auto lit = LitPixels();
    ASSERT_FALSE(lit.empty()) << c.angle;
    // The extremes start beyond any real coordinate, so the first lit pixel replaces all four.
    int minRow = 1 << 20, maxRow = -1, minCol = 1 << 20, maxCol = -1;
    for (auto [y, x] : lit) {
      minRow = std::min(minRow, y), maxRow = std::max(maxRow, y);
      minCol = std::min(minCol, x), maxCol = std::max(maxCol, x);
    }
    EXPECT_EQ(minRow, c.firstRow) << c.angle;
    EXPECT_EQ(maxRow, c.lastRow) << c.angle;
    EXPECT_EQ(minCol, c.firstColumn) << c.angle;
    EXPECT_EQ(maxCol, c.lastColumn) << c.angle;
    // Every line is whole: width lines of the run's length + 1.
    const int run = std::max(maxRow - minRow, maxCol - minCol) + 1;
    EXPECT_EQ(static_cast<int>(lit.size()), run * c.width) << c.angle;
  }
}

}  // namespace
}  // namespace wipi
