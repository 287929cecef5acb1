// Darken, tint and the two waves, through the front ends the game calls.
#include "DrawFixture.h"
#include "TxPixel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wipi::DrawTest;

class ScreenEffectTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    UseScreen(8, 6, Numbered);
  }
  static uint16_t Numbered(int x, int y) { return static_cast<uint16_t>(0x100 * y + x + 0x4000); }
  // Pixels inside [x0, x1) x [y0, y1) satisfy inside, the rest keep their numbers.
  template <class F>
  void ExpectRect(int x0, int y0, int x1, int y1, F inside) {
    for (int y = 0; y < screenH; ++y) {
      for (int x = 0; x < screenW; ++x) {
        const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        EXPECT_EQ(At(x, y), in ? inside(x, y) : Numbered(x, y)) << x << "," << y;
      }
    }
  }
};

TEST_F(ScreenEffectTest, DarkenLevelZeroBlackens) {
  TxScreenDarken(1, 1, 3, 2, 0);
  ExpectRect(1, 1, 4, 3, [](int, int) { return uint16_t{0}; });
}

TEST_F(ScreenEffectTest, DarkenLevelFifteenKeepsFifteenSixteenths) {
  TxScreenDarken(0, 0, 8, 6, 15);
  ExpectRect(0, 0, 8, 6, [](int x, int y) { return TxWeigh(Numbered(x, y), 15); });
}

TEST_F(ScreenEffectTest, DarkenOutOfRangeLevelsDoNothing) {
  for (int level : {16, -1, 255}) TxScreenDarken(0, 0, 8, 6, level);
  ExpectRect(0, 0, 0, 0, [](int, int) { return uint16_t{0}; });
}

TEST_F(ScreenEffectTest, DarkenIsClippedAndMovedByTheTopOffset) {
  SetClip(2, 1, 4, 3);
  g->topOffset = 1;
  TxScreenDarken(0, 0, 8, 8, 0);
  // Clip rows 1 to 3 land on screen rows 2 to 4.
  ExpectRect(2, 2, 6, 5, [](int, int) { return uint16_t{0}; });
}

TEST_F(ScreenEffectTest, DarkenIsCutAtTheScreen) {
  SetClip(-10, -10, 100, 100);
  TxScreenDarken(5, 4, 10, 10, 0);
  ExpectRect(5, 4, 8, 6, [](int, int) { return uint16_t{0}; });
}

TEST_F(ScreenEffectTest, TintLevelFifteenFillsWithTheColour) {
  TxScreenTint(2, 2, 3, 3, 0x07E0, 15);
  ExpectRect(2, 2, 5, 5, [](int, int) { return uint16_t{0x07E0}; });
}

TEST_F(ScreenEffectTest, TintLevelZeroAddsOneSixteenth) {
  TxScreenTint(0, 0, 8, 6, 0xFFFF, 0);
  ExpectRect(0, 0, 8, 6, [](int x, int y) {
    return static_cast<uint16_t>(TxWeigh(Numbered(x, y), 15) + TxWeigh(0xFFFF, 1));
  });
}

TEST_F(ScreenEffectTest, WithoutWorkersNothingHappens) {
  TxResetRegistriesForTest();
  const int8_t offsets[] = {2};
  TxScreenDarken(0, 0, 8, 6, 0);
  TxScreenTint(0, 0, 8, 6, 0, 15);
  TxScreenWave(0, 0, 8, 6, offsets, 1, 0);
  ExpectRect(0, 0, 0, 0, [](int, int) { return uint16_t{0}; });
}

TEST_F(ScreenEffectTest, WaveWithOffsetZeroChangesNothing) {
  const int8_t offsets[] = {0};
  TxScreenWave(0, 0, 8, 6, offsets, 1, 0);
  TxScreenWave(0, 0, 8, 6, offsets, 1, 1);
  ExpectRect(0, 0, 0, 0, [](int, int) { return uint16_t{0}; });
}

TEST_F(ScreenEffectTest, RowWaveShiftsEveryRowLeft) {
  const int8_t offsets[] = {2};
  TxScreenWave(1, 1, 4, 3, offsets, 1, 0);
  ExpectRect(1, 1, 5, 4, [](int x, int y) { return Numbered(x + 2, y); });
}

TEST_F(ScreenEffectTest, RowWaveTakesItsOffsetsFromTheBottomRowUp) {
  const int8_t offsets[] = {1, -1, 0};
  TxScreenWave(2, 0, 3, 3, offsets, 3, 0);
  // Row i takes offsets[(3 - 1 - i) % 3]: row 0 no shift, row 1 from the left, row 2 from the right.
  ExpectRect(2, 0, 5, 3, [](int x, int y) { return Numbered(x + (y == 1 ? -1 : y == 2 ? 1 : 0), y); });
}

TEST_F(ScreenEffectTest, RowWaveReadsAcrossRowsButNotPastTheFrameBuffer) {
  const int8_t offsets[] = {3};
  TxScreenWave(4, 5, 4, 1, offsets, 1, 0);
  // The last row: pixels 4 and 5 come from 7 and past the end; past the end they stay.
  EXPECT_EQ(At(4, 5), Numbered(7, 5));
  EXPECT_EQ(At(5, 5), Numbered(5, 5));
  EXPECT_EQ(At(7, 5), Numbered(7, 5));
  const int8_t back[] = {-3};
  TxScreenWave(0, 0, 4, 1, back, 1, 0);
  EXPECT_EQ(At(0, 0), Numbered(0, 0));
  EXPECT_EQ(At(3, 0), Numbered(0, 0));
  // In the middle the source runs into the previous row.
  const int8_t mid[] = {-2};
  TxScreenWave(0, 2, 2, 1, mid, 1, 0);
  EXPECT_EQ(At(0, 2), Numbered(6, 1));
}

TEST_F(ScreenEffectTest, ColumnWaveMovesColumnsUpAndDown) {
  const int8_t offsets[] = {-1, 2};
  // Column j takes offsets[(3 - 1 - j) % 2]: columns 0 and 2 take -1, column 1 takes 2.
  TxScreenWave(1, 1, 3, 3, offsets, 2, 1);
  ExpectRect(1, 1, 4, 4, [](int x, int y) { return Numbered(x, x == 2 ? y + 2 : y - 1); });
}

TEST_F(ScreenEffectTest, ColumnWaveKeepsPixelsWhoseSourceIsOutside) {
  const int8_t offsets[] = {3};
  TxScreenWave(0, 3, 1, 3, offsets, 1, 1);
  EXPECT_EQ(At(0, 3), Numbered(0, 3));
  EXPECT_EQ(At(0, 5), Numbered(0, 5));
}

TEST_F(ScreenEffectTest, WaveNeedsOffsets) {
  const int8_t offsets[] = {2};
  TxScreenWave(0, 0, 8, 6, offsets, 0, 0);
  TxScreenWave(0, 0, 8, 6, nullptr, 1, 0);
  TxScreenWave(0, 0, 0, 6, offsets, 1, 0);
  ExpectRect(0, 0, 0, 0, [](int, int) { return uint16_t{0}; });
}

}  // namespace
