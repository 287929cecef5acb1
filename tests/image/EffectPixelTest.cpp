// The per-pixel rule of every drawing effect, drawn through both entry points: a 1 x 1 bitmap
// and a 1 x 1 run-length image of the same source pixel over the same destination.
#include "DrawFixture.h"
#include "KsRandom.h"
#include "TxPixel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wipi::DrawTest;

// Lies outside the range of a 16-bit pixel, so it can't be mistaken for an expected colour. That
// is why direct and rle are int.
constexpr int kUnchanged = -1;

// One source pixel s over one destination pixel d, with an expectation for each entry point
// because the two can differ: effect 13 with param 0 leaves d alone in the direct blit but copies
// s in the run-length blit.
struct PixelCase {
  const char* name;
  int effect;
  uint16_t d;
  uint16_t s;
  // How much of it counts depends on the effect: effect 1 treats 0x108 like 8, while effect 11
  // turns 0x107E0 into the pixel 0x07E0.
  int32_t param;
  int direct;  // the expected pixel, or kUnchanged
  int rle;
  // Goes to SetAlpha before the draw. It is an int so that 256 can be tested, and it comes last so
  // that cases which don't depend on it can leave it out.
  int alpha = 255;
};

// Nothing is masked, so r and b must stay within 0 to 31 and g within 0 to 63, or a channel spills
// into its neighbour. Rgb(15, 31, 15) is 0x7800 | 0x3E0 | 0xF = 0x7BEF, which is white at half
// strength.
constexpr int Rgb(int r, int g, int b) { return r << 11 | g << 5 | b; }

class EffectPixel : public DrawTest, public ::testing::WithParamInterface<PixelCase> {
 protected:
  // The pixel at (1, 1) of a 4 x 3 screen of d after drawing s there.
  int Draw(bool direct) {
    const PixelCase& c = GetParam();
    // The screen is filled with d, so the pixel at (1, 1) holds d before the draw and a draw that
    // does nothing leaves d there.
    UseScreen(4, 3, [&](int, int) { return c.d; });
    SetAlpha(c.alpha);
    if (direct) {
      wipi::Bitmap image(1, 1, {c.s});
      TxDrawBitmap(&image.fb, 1, 1, -1, -1, 0, 0, c.effect, c.param, 0);
    } else {
      // The image's only pixel is index 0 of a one-colour palette, so both branches draw the same
      // s.
      DrawRle(wipi::MakeRle(1, 1, {0}, {c.s}), 1, 1, c.effect, c.param);
    }
    return At(1, 1);
  }
  // Turns the marker into the case's own d, so "draws nothing" is checked as an exact pixel value.
  static int Expect(int expected) { return expected == kUnchanged ? GetParam().d : expected; }
};

TEST_P(EffectPixel, DirectBlit) { EXPECT_EQ(Draw(true), Expect(GetParam().direct)); }

TEST_P(EffectPixel, RunLengthBlit) { EXPECT_EQ(Draw(false), Expect(GetParam().rle)); }

// Where both forms agree one expectation is written twice.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectPixel,
    ::testing::Values(
        PixelCase{"NormalCopies", 0, 0x1234, 0xABCD, 0, 0xABCD, 0xABCD},
        PixelCase{"AlphaHalfOfWhiteOverBlack", 1, 0xFFFF, 0, 8, 0x7BEF, 0x7BEF},
        PixelCase{"AlphaOneSixteenth", 1, 0, 0xFFFF, 1, 0x0861, 0x0861},
        PixelCase{"AlphaFifteenSixteenths", 1, 0, 0xFFFF, 15, Rgb(26, 56, 26), Rgb(26, 56, 26)},
        PixelCase{"AlphaSixteenDrawsNothing", 1, 0x1111, 0xFFFF, 16, kUnchanged, kUnchanged},
        PixelCase{"AlphaZeroDrawsNothing", 1, 0x1111, 0xFFFF, 0, kUnchanged, kUnchanged},
        PixelCase{"AlphaUsesTheLowByte", 1, 0xFFFF, 0, 0x108, 0x7BEF, 0x7BEF},
        PixelCase{"AddSaturates", 2, 0xF800, 0xF800, 255, 0xF800, 0xF800},
        PixelCase{"AddScaledByHalf", 2, 0, 0xFFFF, 128, Rgb(15, 31, 15), Rgb(15, 31, 15)},
        PixelCase{"AddScaledOntoColour", 2, Rgb(20, 40, 30), Rgb(31, 63, 31), 128, Rgb(31, 63, 31), Rgb(31, 63, 31)},
        PixelCase{"AddZeroDrawsNothing", 2, 0x1111, 0xFFFF, 0, kUnchanged, kUnchanged},
        PixelCase{"Effect3DrawsNothing", 3, 0x1111, 0xFFFF, 1, kUnchanged, kUnchanged},
        PixelCase{"ShadowLevel0Blackens", 5, 0xFFFF, 0x1234, 0, 0, 0},
        PixelCase{"ShadowLevel1Quarter", 5, 0xFFFF, 0x1234, 1, 0x39E7, 0x39E7},
        PixelCase{"ShadowLevel2Half", 5, 0xFFFF, 0x1234, 2, 0x7BEF, 0x7BEF},
        PixelCase{"ShadowLevel3ThreeQuarters", 5, 0xFFFF, 0x1234, 3, 0xB5D6, 0xB5D6},
        PixelCase{"ShadowLevelPastTheTable", 5, 0xFFFF, 0x1234, 4, kUnchanged, kUnchanged},
        PixelCase{"LightenPerChannel", 6, Rgb(10, 20, 5), Rgb(5, 30, 7), 0, Rgb(10, 30, 7), Rgb(10, 30, 7)},
        PixelCase{"Effect7DrawsNothing", 7, 0x1111, 0xFFFF, 0, kUnchanged, kUnchanged},
        PixelCase{"Effect8DrawsNothing", 8, 0x1111, 0xFFFF, 0, kUnchanged, kUnchanged},
        PixelCase{"InvertFlipsEveryChannel", 9, 0, 0x1234, 0, 0xEDCB, 0xEDCB},
        PixelCase{"GrayOfWhite", 10, 0, 0xFFFF, 0, 0xFFDF, 0xFFDF},
        PixelCase{"GrayOfBlack", 10, 0x5555, 0, 0, 0, 0},
        PixelCase{"GrayOfRed", 10, 0, 0xF800, 0, Rgb(10, 20, 10), Rgb(10, 20, 10)},
        PixelCase{"SolidTakesTheColour", 11, 0, 0x1234, 0x107E0, 0x07E0, 0x07E0},
        PixelCase{"TintHalvesBoth", 12, 0, 0xF800, 0x001F, 0x780F, 0x780F},
        PixelCase{"TintOfWhiteWithBlack", 12, 0, 0xFFFF, 0, 0x7BEF, 0x7BEF},
        PixelCase{"AddColorSaturates", 13, 0x1111, Rgb(1, 0, 1), 0xF81F, 0xF81F, 0xF81F},
        PixelCase{"AddColorZeroDiffers", 13, 0x1111, 0x4321, 0, kUnchanged, 0x4321},
        PixelCase{"MultiplyWhiteByWhite", 14, 0, 0xFFFF, 0xFFFF, 0xF7DE, 0xF7DE},
        PixelCase{"MultiplyByBlack", 14, 0x1111, 0xFFFF, 0, 0, 0},
        PixelCase{"ZoomBlendsWithTheAlpha", 16, 0, 0xFFFF, 2, Rgb(15, 31, 15), Rgb(15, 31, 15), 128},
        PixelCase{"ZoomAt255KeepsADestinationWeight", 16, 0xFFFF, 0, 2, 0, 0, 255},
        PixelCase{"ZoomAtAlpha0DrawsNothing", 16, 0x1111, 0xFFFF, 2, kUnchanged, kUnchanged, 0},
        PixelCase{"ZoomPastAlpha255DrawsNothing", 16, 0x1111, 0xFFFF, 2, kUnchanged, kUnchanged, 256},
        PixelCase{"ZoomFactor1IsACopy", 16, 0x1111, 0xABCD, 1, 0xABCD, 0xABCD, 255},
        PixelCase{"Effect17DrawsNothing", 17, 0x1111, 0xFFFF, 0, kUnchanged, kUnchanged},
        PixelCase{"BlendScreenOfBlack", 18, 0, 0, 1, 0, 0},
        PixelCase{"BlendMode0", 18, 0, 0xFFFF, 0, Rgb(31, 62, 31), Rgb(31, 62, 31)},
        PixelCase{"BlendMode3", 18, Rgb(16, 32, 16), Rgb(16, 32, 16), 3, Rgb(31, 62, 31), Rgb(31, 62, 31)},
        PixelCase{"BlendMode4DrawsNothing", 18, 0x1111, 0xFFFF, 4, kUnchanged, kUnchanged},
        PixelCase{"EffectPast18DrawsNothing", 19, 0x1111, 0xFFFF, 0, kUnchanged, kUnchanged}),
    [](const ::testing::TestParamInfo<PixelCase>& p) { return std::string(p.param.name); });

// White over 0x1111 in mode 1 would change the pixel if a table existed, since that mode gives 31
// for a source of 31 whatever the destination. An unchanged 0x1111 therefore shows that nothing
// was drawn.
TEST_F(DrawTest, BlendWithoutTableDrawsNothing) {
  TxFreeBlendTable();
  UseScreen(2, 1, [](int, int) { return uint16_t{0x1111}; });
  wipi::Bitmap image(1, 1, {0xFFFF});
  TxDrawBitmap(&image.fb, 0, 0, -1, -1, 0, 0, 18, 1, 0);
  // Drawn at x = 1, beside the direct blit's x = 0, so a failure tells which entry point wrote.
  DrawRle(wipi::MakeRle(1, 1, {0}, {0xFFFF}), 1, 0, 18, 1);
  EXPECT_EQ(At(0, 0), 0x1111);
  EXPECT_EQ(At(1, 0), 0x1111);
}

// The distortion copies the destination r pixels to the right, r = Random(p + 1) drawn per row
// by the direct blit and per literal run by the run-length blit.
class DistortTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Each pixel encodes its own position, for example 0x105 at (5, 1), so a copied value tells
    // which pixel it was read from.
    UseScreen(8, 2, [](int x, int y) { return static_cast<uint16_t>(0x100 * y + x); });
  }
  // The shifts the generator gives from the seed.
  static std::vector<int> Shifts(uint32_t seed, int p, int n) {
    // Seeds, takes the numbers, then seeds again, so that the blit after this call gets the same
    // sequence. Without the second seeding the blit would go on from the n-th number. Tests must
    // draw nothing random between this call and the blit.
    SetRandomSeed(seed);
    std::vector<int> r;
    for (int i = 0; i < n; ++i) r.push_back(Random(p + 1));
    SetRandomSeed(seed);
    return r;
  }
};

TEST_F(DistortTest, DirectBlitShiftsEachRowByItsOwnNumber) {
  const std::vector<int> r = Shifts(7, 3, 2);
  wipi::Bitmap image(3, 2, std::vector<uint16_t>(6, 0x5555));
  TxDrawBitmap(&image.fb, 1, 0, -1, -1, 0, 0, 4, 3, 0);
  for (int y = 0; y < 2; ++y) {
    // Column 3 plus a shift of 3 reaches column 6, still inside the 8-pixel row, so no edge
    // handling enters the expectation. The values also require each source pixel to be read before
    // the blit overwrites it.
    for (int x = 1; x < 4; ++x) EXPECT_EQ(At(x, y), 0x100 * y + x + r[y]) << x << "," << y;
  }
}

TEST_F(DistortTest, RunLengthBlitDrawsPerRun) {
  const std::vector<int> r = Shifts(11, 2, 2);
  // One row, two literal runs split by a skip.
  wipi::RleImage image = wipi::MakeRle(5, 1, {0, 0, drovane::tools::kTransparent, 0, 0}, {0x5555});
  DrawRle(image, 0, 0, 4, 2);
  // Column 2 is the skip and keeps its own value. Columns 0 and 1 use the first number, columns 3
  // and 4 the second.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(At(x, 0), x == 2 ? 2 : x + r[x < 2 ? 0 : 1]) << x;
}

TEST_F(DistortTest, ReadsStayInsideTheScreenRow) {
  // With p = 7 on the last columns of an 8-pixel row the source would lie past the row's end.
  SetRandomSeed(3);
  wipi::Bitmap image(2, 2, std::vector<uint16_t>(4, 0x5555));
  // Repeated so that many different shifts are tried at the row's end, where only columns 6 and 7
  // are drawn.
  for (int i = 0; i < 64; ++i) TxDrawBitmap(&image.fb, 6, 0, -1, -1, 0, 0, 4, 7, 0);
  wipi::RleImage rle = wipi::MakeRle(2, 2, {0, 0, 0, 0}, {0x5555});
  for (int i = 0; i < 64; ++i) DrawRle(rle, 6, 0, 4, 7);
  // Every pixel holds a value of its own row (0x100 * y + column), never one of the next row.
  for (int y = 0; y < 2; ++y) {
    // Only the row part is compared, because repeated draws move the column values. A read past
    // the end of row 0 would bring in 0x100 from row 1.
    for (int x = 6; x < 8; ++x) EXPECT_EQ(At(x, y) & 0xFF00, 0x100 * y) << x << "," << y;
  }
}

TEST_F(DistortTest, ZeroParameterDrawsNothing) {
  const std::vector<uint16_t> before = pixels;
  wipi::Bitmap image(2, 2, std::vector<uint16_t>(4, 0x5555));
  TxDrawBitmap(&image.fb, 0, 0, -1, -1, 0, 0, 4, 0, 0);
  // 0x100 has a low byte of 0 and must draw nothing, just like the plain 0 given to the direct
  // blit.
  DrawRle(wipi::MakeRle(2, 1, {0, 0}, {1}), 0, 0, 4, 0x100);
  EXPECT_EQ(pixels, before);
}

}  // namespace
