// The game's free helpers: percentages, ranges, directions, rectangles, names, system texts and
// the menu sounds.
#include "CDvStrMgr.h"
#include "CKsSound.h"
#include "DvGameUtil.h"
#include "KsRandom.h"
#include "RecordingClipPlayer.h"
#include "TableMgrFixture.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names a case by its own name field, for any case struct that has one. GoogleTest needs these
// names to be unique within a suite and made of letters, digits or underscores.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const { return info.param.name; }
};

struct PercentCase {
  const char* name;
  int32_t a, b;
  // When set, a nonzero product that would truncate to 0 gives 1 or -1 by its sign instead: 1 at
  // 50 percent gives 1, and 1 at -50 percent gives -1. A zero in either operand still gives 0.
  bool keepSign;
  int32_t want;
};

class PercentOfTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentOfTest, Result) {
  const PercentCase& c = GetParam();
  EXPECT_EQ(PercentOf(c.a, c.b, c.keepSign), c.want);
}

// The result is a x b / 100 with the fraction cut off toward zero: 250 x 40 / 100 is 100, and -199
// x 1 / 100 is -1.99, which becomes -1 and not -2.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentOfTest,
    ::testing::Values(PercentCase{"SmallKeepsPlus", 1, 50, true, 1}, PercentCase{"SmallDropsToZero", 1, 50, false, 0},
                      PercentCase{"SmallKeepsMinus", -1, 50, true, -1},
                      PercentCase{"NegativePercentKeepsMinus", 1, -50, true, -1},
                      PercentCase{"ZeroStaysZero", 0, 50, true, 0}, PercentCase{"ZeroPercent", 50, 0, true, 0},
                      PercentCase{"TruncatesTowardZero", -199, 1, false, -1},
                      PercentCase{"Plain", 250, 40, false, 100}, PercentCase{"Exact", 300, 100, true, 300},
                      // 2,000,000 x 5,000 does not fit 32 bits.
                      PercentCase{"WideProduct", 2000000, 5000, false, 100000000}),
    CaseName());

TEST(PercentRatioTest, TruncatesAndRefusesZero) {
  // The first number is taken as a percentage of the second: 1 x 100 / 3 is cut to 33.
  EXPECT_EQ(PercentRatio(1, 3), 33);
  EXPECT_EQ(PercentRatio(-1, 3), -33);
  // A zero divisor gives 0 rather than a division by zero.
  EXPECT_EQ(PercentRatio(5, 0), 0);
  EXPECT_EQ(PercentRatio(20000000, 200000), 10000);
}

TEST(RandomRangeTest, StaysWithinBothEnds) {
  // The fixed seed makes the 500 draws repeatable. They fall on six values, -2 to 3 with both ends
  // included, and each end has to be drawn at least once.
  SetRandomSeed(7);
  bool low = false, high = false;
  for (int i = 0; i < 500; ++i) {
    const int32_t v = RandomRange(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 3);
    low |= v == -2;
    high |= v == 3;
  }
  EXPECT_TRUE(low && high);
  EXPECT_EQ(RandomRange(4, 4), 4);
}

TEST(GeometryTest, DistanceRectanglesAndSteps) {
  // The larger of the two axis distances counts: 3 across and 2 down give 3.
  EXPECT_EQ(ChebyshevDistance(1, 1, 4, -1), 3);
  EXPECT_EQ(ChebyshevDistance(0, 0, -2, 5), 5);
  EXPECT_TRUE(PointInRect(10, 20, 10, 20, 30, 40));
  // The right and bottom edges belong to the rectangle, so 30, 40 is inside and 31, 40 is not.
  EXPECT_TRUE(PointInRect(30, 40, 10, 20, 30, 40));
  EXPECT_FALSE(PointInRect(31, 40, 10, 20, 30, 40));
  // Unlike PointInRect, the last two numbers are a width and a height: 5 + 10 and 5 + 20 put the
  // far corner at 15, 25, which still counts as inside.
  EXPECT_TRUE(PointInBox(15, 25, 5, 5, 10, 20));
  EXPECT_FALSE(PointInBox(15, 26, 5, 5, 10, 20));

  // The last two arguments limit the step for x and for y, here 2 and 3. The point goes from 0, 10
  // to 2, 10 and then to 4, 7. The third call covers the last 3 in y but still returns false; true
  // comes only from a call that starts on the target.
  int32_t x = 0, y = 10;
  EXPECT_FALSE(StepToward(x, y, 4, 10, 2, 3));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 10);
  EXPECT_FALSE(StepToward(x, y, 4, 4, 2, 3));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 7);
  EXPECT_FALSE(StepToward(x, y, 4, 4, 2, 3));
  EXPECT_TRUE(StepToward(x, y, 4, 4, 2, 3));
}

TEST(TileAttrTest, EachTestReadsItsBit) {
  EXPECT_TRUE(IsTileWater(0x02));
  // 0xFD has every bit set except 0x02, so a test that looked at any other bit would fail here.
  EXPECT_FALSE(IsTileWater(0xFD));
  EXPECT_TRUE(IsTileGround2(0x04));
  EXPECT_TRUE(IsTileFootprint(0x08));
  EXPECT_FALSE(IsTileFootprint(0xF7));
  EXPECT_TRUE(IsTileHeroHere(0x40));
  EXPECT_FALSE(IsTileHeroHere(0x80));
  EXPECT_TRUE(IsTileObjectHere(0x80));
  EXPECT_TRUE(IsTileOccupied(0x40));
  EXPECT_TRUE(IsTileOccupied(0x80));
  // Either of the two top bits marks a tile as occupied; 0x3F sets all the bits below them and
  // must not.
  EXPECT_FALSE(IsTileOccupied(0x3F));
}

// Shared by three suites that read it differently. Direction4 takes only dx and dy, and the sign
// of the offsets changes from suite to suite, as noted above each table.
struct DirectionCase {
  const char* name;
  int32_t dx, dy, range;
  bool diagonal;
  // No direction is -1 from Direction4 but 255 from the two range functions, so callers can't test
  // for both in the same way.
  int want;
};

class Direction4Test : public ::testing::TestWithParam<DirectionCase> {};
class Direction4RangeTest : public ::testing::TestWithParam<DirectionCase> {};
class Direction8RangeTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(Direction4Test, Result) {
  const DirectionCase& c = GetParam();
  EXPECT_EQ(Direction4(c.dx, c.dy), c.want);
}
TEST_P(Direction4RangeTest, Result) {
  const DirectionCase& c = GetParam();
  // The range limits the sum of both distances: with range 5, offsets 4 and 2 make 6 and are
  // refused, while 4 and 1 make 5 and pass. Range 0 sets no limit.
  EXPECT_EQ(Direction4Range(c.dx, c.dy, c.range, c.diagonal), c.want);
}
TEST_P(Direction8RangeTest, Result) {
  const DirectionCase& c = GetParam();
  // Directions run clockwise from 0 for up, with the odd numbers for diagonals. Without the
  // diagonal flag only equal offsets are refused: -2, -2 gives 255, but 1, -5 still gives 1.
  EXPECT_EQ(Direction8Range(c.dx, c.dy, c.range, c.diagonal), c.want);
}

// Target less origin.
INSTANTIATE_TEST_SUITE_P(Table, Direction4Test,
                         ::testing::Values(DirectionCase{"None", 0, 0, 0, false, -1},
                                           DirectionCase{"Up", 1, -3, 0, false, 0},
                                           DirectionCase{"Right", 3, 1, 0, false, 1},
                                           DirectionCase{"Down", 0, 2, 0, false, 2},
                                           DirectionCase{"Left", -3, -2, 0, false, 3}),
                         CaseName());

// Origin less target: a negative dx means the target lies to the right.
INSTANTIATE_TEST_SUITE_P(
    Table, Direction4RangeTest,
    ::testing::Values(DirectionCase{"SamePlace", 0, 0, 5, false, 255}, DirectionCase{"TargetRight", -1, 0, 5, false, 1},
                      DirectionCase{"TargetLeft", 2, 1, 5, false, 3}, DirectionCase{"TargetUp", 0, 2, 5, false, 0},
                      DirectionCase{"TargetDown", 0, -2, 5, false, 2},
                      DirectionCase{"TieRefused", 2, -2, 5, false, 255},
                      DirectionCase{"TieAllowedHorizontalFirst", 2, -2, 5, true, 3},
                      DirectionCase{"BeyondRange", 4, 2, 5, false, 255},
                      DirectionCase{"AtRange", 4, 1, 5, false, 3},
                      DirectionCase{"SamePlaceRangedWithDiagonal", 0, 0, 5, true, 255},
                      DirectionCase{"SamePlaceUnrangedWithDiagonal", 0, 0, 0, true, 2},
                      DirectionCase{"NoRangeFar", 0, 90, 0, false, 0}),
    CaseName());

// Target less origin.
INSTANTIATE_TEST_SUITE_P(
    Table, Direction8RangeTest,
    ::testing::Values(DirectionCase{"Up", 0, -1, 0, false, 0}, DirectionCase{"UpRight", 1, -1, 0, true, 1},
                      DirectionCase{"Right", 2, 0, 0, false, 2}, DirectionCase{"DownRight", 1, 1, 0, true, 3},
                      DirectionCase{"Down", 0, 3, 0, false, 4}, DirectionCase{"DownLeft", -1, 1, 0, true, 5},
                      DirectionCase{"Left", -2, 0, 0, false, 6}, DirectionCase{"UpLeft", -2, -2, 0, true, 7},
                      DirectionCase{"DiagonalRefused", -2, -2, 0, false, 255},
                      DirectionCase{"BeyondRange", 3, 1, 3, false, 255},
                      DirectionCase{"SteepCountsAsDiagonalSide", 1, -5, 0, false, 1}),
    CaseName());

TEST(Direction4CoinTest, TieGivesHorizontalOrVerticalAboutEqually) {
  int right = 0, down = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    // A new seed each round makes every result the first draw of its sequence. About 200 of the
    // 400 should go each way, and the bound of 140 leaves room for chance.
    SetRandomSeed(seed);
    const int d = Direction4(2, 2);
    ASSERT_TRUE(d == 1 || d == 2) << d;
    (d == 1 ? right : down)++;
  }
  EXPECT_GT(right, 140);
  EXPECT_GT(down, 140);
}

TEST(DirectionTowardTest, RangeLimitsAndMinusOneIsUnlimited) {
  // The target is 3 tiles up, just within range 3; one tile further, on the next line, gives -1.
  EXPECT_EQ(DirectionToward(5, 5, 5, 2, 3), 0);
  EXPECT_EQ(DirectionToward(5, 5, 5, 1, 3), -1);
  EXPECT_EQ(DirectionToward(5, 5, 50, 6, -1), 1);
  // Standing on the target gives -1 even when the range is unlimited.
  EXPECT_EQ(DirectionToward(5, 5, 5, 5, -1), -1);
}

struct NameCase {
  const char* name;
  std::string text;
  bool valid;
};

class IsValidNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsValidNameTest, Result) { EXPECT_EQ(IsValidName(GetParam().text.c_str()), GetParam().valid); }

// Valid names consist of ASCII letters, digits and two-byte Hangul. The cases mark the limits:
// lead bytes B0 and C8 pass while AF and C9 fail, and trail bytes 41 and FE pass while 40 and FF
// fail. A lead byte with nothing after it fails too. The literal before the 9 is split because a
// hex escape would otherwise swallow that digit.
INSTANTIATE_TEST_SUITE_P(
    Table, IsValidNameTest,
    ::testing::Values(NameCase{"LettersAndDigit", "abc1", true}, NameCase{"WithSpace", "ab c", false},
                      NameCase{"Empty", "", false}, NameCase{"Hangul", "\xB0\xA1\xC8\xFE", true},
                      NameCase{"MixedHangulAndAscii", "A\xBF\x41" "9", true},
                      NameCase{"LeadOutOfRange", "\xAF\xA1", false}, NameCase{"LeadAboveRange", "\xC9\xA1", false},
                      NameCase{"TrailTooLow", "\xB0\x40", false}, NameCase{"TrailFF", "\xB0\xFF", false},
                      NameCase{"LeadAtEnd", "ab\xB0", false}, NameCase{"Punctuation", "ab_", false}),
    CaseName());

TEST(IsValidNameNullTest, NullIsNoName) { EXPECT_FALSE(IsValidName(nullptr)); }

}  // namespace

namespace wipi {
namespace {

using SysStringTest = TableMgrTest;

TEST_F(SysStringTest, ReadsThePopupTable) {
  // Asked before this test builds a string manager, the helper answers null.
  EXPECT_EQ(GetSysString(0), nullptr);
  const std::vector<uint8_t> kst = drovane::tools::KstWriter({"zero", "one"}).BuildZt1();
  AddResource("data/StrPopup.zt1", std::string(kst.begin(), kst.end()));
  Restart();
  CDvStrMgr mgr(kDvStrTableCount);
  EXPECT_STREQ(GetSysString(1), "one");
  // The table holds two texts, yet index 2, one past the last, still reads as an empty text; null
  // starts at index 3.
  EXPECT_STREQ(GetSysString(2), "");
  EXPECT_EQ(GetSysString(3), nullptr);
}

// Gives each test a sound manager whose clips go to the recording player. The wave resources are
// added before Start, and the sound manager is destroyed before the platform is torn down.
class MenuSoundTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto wave = drovane::tools::MakeSilentWave(40);
    // The two file names are the tracks that the menu events ask for, 17 and 18.
    for (const char* name : {"017", "018"}) {
      AddResource(std::string("sound/") + name + ".wav", std::string(wave.begin(), wave.end()));
    }
    Start();
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
  }
  void TearDown() override {
    sound.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<CKsSound> sound;
};

TEST_F(MenuSoundTest, MovedAndSelectedPlayTheirSounds) {
  PlayMenuSound(1);
  EXPECT_EQ(sound->CurrentTrack(), 18);
  // Stop and Update let go of track 18 before the next event. The check then accepts 17 as current
  // or pending, so it doesn't depend on whether the sound starts at once.
  sound->Stop();
  sound->Update();
  PlayMenuSound(2);
  EXPECT_TRUE(sound->CurrentTrack() == 17 || sound->PendingTrack() == 17);
}

TEST_F(MenuSoundTest, OtherEventsPlayNothing) {
  // 0 and 3 lie on either side of the two events that have sounds; -1 stands for no track.
  PlayMenuSound(0);
  PlayMenuSound(3);
  EXPECT_EQ(sound->CurrentTrack(), -1);
  EXPECT_EQ(sound->PendingTrack(), -1);
}

}  // namespace
}  // namespace wipi
