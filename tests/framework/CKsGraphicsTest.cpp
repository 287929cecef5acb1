// The drawing primitives on the 320 x 240 screen: the colour rule, rounded rectangles, the
// scroll bar, the blended ellipse with its quarters and clip, the top offset and the font.
#include "CKsGraphics.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using wipi::UiTest;

// Pixels are 5-6-5: red fills the top five bits, 31 << 11 = 0xF800.
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kWhite = 0xFFFF;

using GraphicsTest = UiTest;

// The value starts at -1, so a word the platform does not write shows up as -1 and not as a
// plausible 0. The tests read index 1 as the foreground pixel and index 4 as the alpha.
intptr_t ContextWord(MC_GrpContext* context, int index) {
  intptr_t value = -1;
  MC_grpGetContext(context, index, &value);
  return value;
}

TEST_F(GraphicsTest, BindsTheBlockWithAClipBelowTheTopOffset) {
  EXPECT_EQ(graphics->graphics, &Block());
  EXPECT_EQ(Block().frameBuffer, screen);
  EXPECT_EQ(graphics->screenClass, 3);
  EXPECT_EQ(Block().clipWidth, 320);
  EXPECT_EQ(Block().clipHeight, 240);
  EXPECT_EQ(graphics->flushW, 320);
  EXPECT_EQ(graphics->flushH, 240);
}

// Alpha 128 goes into the context for the one call; the platform's fill is opaque anyway.
TEST_F(GraphicsTest, TranslucentRedFillsOpaqueWithTheAlphaOnlyDuringTheCall) {
  MC_GrpContext* context = graphics->context;
  {
    // The scope sets colour and alpha when built and puts the alpha back to 255 when the inner
    // block ends, so both must be read inside the block.
    CKsGraphics::ColourScope scope(context, 0x80FF0000);
    EXPECT_EQ(ContextWord(context, 4), 128);
    EXPECT_EQ(ContextWord(context, 1), kRed);
  }
  EXPECT_EQ(ContextWord(context, 4), 255);
  EXPECT_EQ(context->words[11], 0);

  // A blue ground makes mixing visible: a fill that really blended would leave some blue in the
  // pixel, while an opaque one gives pure red.
  Fill(0x001F);
  graphics->FillRect(10, 10, 5, 5, 0x80FF0000);
  EXPECT_EQ(Pixel(12, 12), kRed);
  EXPECT_EQ(ContextWord(context, 4), 255);
}

struct ColourCase {
  const char* name;
  uint32_t colour;
  uint16_t pixel;
  intptr_t alphaDuring;
};

class ColourRuleTest : public UiTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourRuleTest, BecomesTheForegroundPixel) {
  const ColourCase& c = GetParam();
  {
    // The scope ends with this block, so the fill below has to apply the colour by itself.
    CKsGraphics::ColourScope scope(graphics->context, c.colour);
    EXPECT_EQ(ContextWord(graphics->context, 4), c.alphaDuring);
  }
  graphics->FillRect(0, 0, 3, 3, c.colour);
  EXPECT_EQ(Pixel(1, 1), c.pixel);
}

// Values below 0x10000 are native pixels: 0xFFFF stays white, although read as RGB it would be
// cyan. 0x1FF00 is just above that limit. Its red of 1 is lost in five bits, leaving green 0x07E0,
// and its zero alpha byte leaves the context at 255.
INSTANTIATE_TEST_SUITE_P(Colours, ColourRuleTest,
                         testing::Values(ColourCase{"NativeRed", 0xF800, kRed, 255},
                                         ColourCase{"NativeBelow0x10000IsNotRgb", 0xFFFF, kWhite, 255},
                                         ColourCase{"OpaqueRgb", 0xFF00FF00, 0x07E0, 255},
                                         ColourCase{"AlphaZeroLeavesTheContext", 0x0000FF00 | 0x10000, 0x07E0, 255},
                                         ColourCase{"Alpha254", 0xFE0000FF, 0x001F, 254},
                                         ColourCase{"Alpha1", 0x01FFFFFF, kWhite, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

// Round rectangles cover x .. x + w - 1 and y .. y + h - 1.
struct CornerCase {
  const char* name;
  bool filled;
  int radius;
  std::vector<std::string> topLeft;  // the 4 x 4 corner at (10, 10)
};

class RoundRectTest : public UiTest, public testing::WithParamInterface<CornerCase> {};

TEST_P(RoundRectTest, CornerShape) {
  const CornerCase& c = GetParam();
  if (c.filled) graphics->FillRoundRect(10, 10, 20, 12, c.radius, kWhite);
  else graphics->DrawRoundRect(10, 10, 20, 12, c.radius, kWhite);
  EXPECT_EQ(Picture(10, 10, 4, 4), c.topLeft);
  // The other corners mirror it, and nothing lies beyond the box.
  std::vector<std::string> mirrored;
  // The box spans columns 10 to 29, so its right corner starts at 26. Each row is reversed to
  // compare it with the left corner.
  for (const std::string& row : Picture(26, 10, 4, 4)) mirrored.push_back(std::string(row.rbegin(), row.rend()));
  EXPECT_EQ(mirrored, c.topLeft);
  // The last four rows start at 10 + 12 - 4 = 18. Reversing the order of the rows turns the bottom
  // corner into the top one.
  std::vector<std::string> bottom = Picture(10, 18, 4, 4);
  EXPECT_EQ(std::vector<std::string>(bottom.rbegin(), bottom.rend()), c.topLeft);
  EXPECT_FALSE(LitOutside(10, 10, 20, 12));
}

// Radii 4 and 7 expect the same outline corner, and 3 a tighter one that drops a single pixel. The
// filled corners leave out the same pixels as the outlines of equal radius.
INSTANTIATE_TEST_SUITE_P(
    Radii, RoundRectTest,
    testing::Values(CornerCase{"Outline3", false, 3, {".###", "#...", "#...", "#..."}},
                    CornerCase{"Outline4", false, 4, {"..##", ".#..", "#...", "#..."}},
                    CornerCase{"Outline7", false, 7, {"..##", ".#..", "#...", "#..."}},
                    CornerCase{"Filled3", true, 3, {".###", "####", "####", "####"}},
                    CornerCase{"Filled4", true, 4, {"..##", ".###", "####", "####"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GraphicsTest, LargeRadiusJoinsArcsWithShortenedEdges) {
  // The box covers columns 40 to 79 and rows 40 to 69. With radius 10 the straight top edge begins
  // at 40 + 10 / 2 = 45, which is why 44 is dark and 45 lit.
  graphics->DrawRoundRect(40, 40, 40, 30, 10, kWhite);
  EXPECT_FALSE(Lit(40, 40));
  EXPECT_FALSE(Lit(44, 40));
  EXPECT_TRUE(Lit(45, 40));  // the top edge starts r / 2 in
  EXPECT_TRUE(Lit(60, 40));
  EXPECT_TRUE(Lit(40, 55));
  EXPECT_TRUE(Lit(79, 55));
  EXPECT_TRUE(Lit(60, 69));
  EXPECT_FALSE(LitOutside(40, 40, 40, 30));

  // Clears the outline first, or its pixels would count as part of the filled shape.
  Fill(kBackground);
  graphics->FillRoundRect(40, 40, 40, 30, 10, kWhite);
  EXPECT_FALSE(Lit(40, 40));
  EXPECT_TRUE(Lit(45, 40));
  EXPECT_TRUE(Lit(60, 55));
  EXPECT_TRUE(Lit(79, 55));
  EXPECT_TRUE(Lit(45, 69));
  EXPECT_FALSE(Lit(79, 69));
  EXPECT_FALSE(LitOutside(40, 40, 40, 30));
}

// A vertical bar at (50, 20), 6 x 40: the frame covers rows 20 and 60, the thumb starts a row in.
struct BarCase {
  const char* name;
  int total;
  int position;
  int extent;
  int thumbTop;     // first thumb row
  int thumbBottom;  // last thumb row
};

class DrawBarTest : public UiTest, public testing::WithParamInterface<BarCase> {};

TEST_P(DrawBarTest, ThumbRows) {
  const BarCase& c = GetParam();
  graphics->DrawBar(50, 20, 6, 40, c.total, c.position, c.extent, kRed, kWhite);
  EXPECT_EQ(Pixel(50, 20), kWhite);
  // Rows 20 and 60 belong to the frame, so the loop runs over the 39 rows between them, along a
  // column inside the bar.
  for (int y = 21; y < 60; ++y) {
    const bool thumb = y >= c.thumbTop && y <= c.thumbBottom;
    EXPECT_EQ(Pixel(53, y), thumb ? kRed : kBackground) << "row " << y;
  }
}

// The thumb starts at 21 + 40 x position / total, rounded down, and has 40 x extent / total rows,
// rounded up, less one. For 7, 4, 3 that is 21 + 22 = 43 and 18 - 1 = 17 rows, so it ends on row
// 59. One of ten gives 4 - 1 = 3 rows, 21 to 23.
INSTANTIATE_TEST_SUITE_P(Thumbs, DrawBarTest,
                         testing::Values(BarCase{"WholeExtentFillsTheInside", 10, 0, 10, 21, 59},
                                         BarCase{"OneOfTenIsACeilingLess1", 10, 0, 1, 21, 23},
                                         BarCase{"PositionMovesIt", 10, 5, 1, 41, 43},
                                         BarCase{"LastPage", 7, 4, 3, 43, 59}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GraphicsTest, BarWithoutATotalDrawsNothing) {
  graphics->DrawBar(50, 20, 6, 40, 0, 0, 1, kRed, kWhite);
  // An empty box excludes nothing, so this asks whether any pixel on the screen is lit.
  EXPECT_FALSE(LitOutside(0, 0, 0, 0));
}

// The ellipse (10, 20, 40, 30) has its centre at (30, 35).
TEST_F(GraphicsTest, EllipseQuarterStaysInItsQuarter) {
  graphics->FillEllipseBlend(10, 20, 40, 30, kWhite, CKsGraphics::kTopLeft);
  // The centre's own column and row belong to the opposite quarter: the top left one ends at (29,
  // 34), which makes it 20 x 15 pixels.
  EXPECT_TRUE(Lit(29, 34));
  EXPECT_TRUE(Lit(10, 34));
  EXPECT_TRUE(Lit(29, 20));
  EXPECT_FALSE(Lit(10, 20));
  EXPECT_FALSE(LitOutside(10, 20, 20, 15));
}

TEST_F(GraphicsTest, QuartersSplitTheBoxWithoutSharingAPixel) {
  // Each pixel blended once: half of white over black everywhere, never a quarter.
  graphics->FillEllipseBlend(10, 20, 40, 30, 0x80FFFFFF, CKsGraphics::kWhole);
  // At alpha 128 over black, (31 x 128) >> 8 = 15 and (63 x 128) >> 8 = 31. A second blend of the
  // same pixel would raise red to (31 x 128 + 15 x 127) >> 8 = 22, so a seam shared by two
  // quarters would stand out.
  const uint16_t half = (15 << 11) | (31 << 5) | 15;
  int inTopLeft = 0;
  int inBottomRight = 0;
  for (int y = 20; y < 50; ++y) {
    for (int x = 10; x < 50; ++x) {
      if (!Lit(x, y)) continue;
      EXPECT_EQ(Pixel(x, y), half) << x << "," << y;
      // Each comparison adds 0 or 1. The split at 30 and 35 gives the centre column and row to the
      // right and bottom quarters.
      inTopLeft += x < 30 && y < 35;
      inBottomRight += x >= 30 && y >= 35;
    }
  }
  // The quarter area is about 235 pixels, so 200 is a loose floor that still catches a quarter
  // left mostly empty.
  EXPECT_GT(inTopLeft, 200);  // a quarter of pi x 20 x 15
  EXPECT_EQ(inTopLeft, inBottomRight);
  // The last column and the last row of the box are reached, so the shape fills its full width and
  // height.
  EXPECT_TRUE(Lit(49, 35));
  EXPECT_TRUE(Lit(30, 49));
  EXPECT_FALSE(LitOutside(10, 20, 40, 30));
}

TEST_F(GraphicsTest, EllipseKeepsToTheClipRectangle) {
  Block().clipX = 25;
  Block().clipY = 30;
  Block().clipWidth = 10;
  Block().clipHeight = 8;
  graphics->FillEllipseBlend(10, 20, 40, 30, kWhite, CKsGraphics::kWhole);
  // The two opposite corners of the clip, both well inside the ellipse: 25 + 10 - 1 = 34 and 30 +
  // 8 - 1 = 37.
  EXPECT_TRUE(Lit(25, 30));
  EXPECT_TRUE(Lit(34, 37));
  EXPECT_FALSE(LitOutside(25, 30, 10, 8));
}

// Boxes as large as a ".gui" item can make them: only what the clip shows is drawn.
TEST_F(GraphicsTest, HugeEllipseOffTheScreenDrawsNothing) {
  // The first box ends at -30000 + 29818 = -182, left of the screen. The next two start at column
  // 320 and row 240, the first ones past it.
  graphics->FillEllipseBlend(-30000, -20000, 29818, 17457, kWhite, CKsGraphics::kWhole);
  graphics->FillEllipseBlend(320, 0, 29818, 17457, kWhite, CKsGraphics::kWhole);
  graphics->FillEllipseBlend(0, 240, 32767, 32767, kWhite, CKsGraphics::kWhole);
  // The screen lies in a corner of the box, outside the ellipse.
  graphics->FillEllipseBlend(-32000, -32000, 32767, 32767, kWhite, CKsGraphics::kWhole);
  EXPECT_FALSE(LitOutside(0, 0, 0, 0));
}

TEST_F(GraphicsTest, HugeEllipseOverTheClipFillsExactlyTheClip) {
  // A native colour blends at 255, which leaves the channels one step short of the source.
  const uint16_t almostWhite = (30 << 11) | (62 << 5) | 30;
  // The channel sums behind both constants are (31 x 255) >> 8 = 30 and (63 x 255) >> 8 = 62.
  // Channels that are 0 in the source stay 0 over black.
  const uint16_t almostRed = 30 << 11;
  // The centre falls at -16000 + 16383 = 383 in both directions, near enough for a radius of 16383
  // to take in the whole screen.
  graphics->FillEllipseBlend(-16000, -16000, 32767, 32767, kWhite, CKsGraphics::kWhole);
  EXPECT_EQ(Snapshot(), std::vector<uint16_t>(320 * 240, almostWhite));

  Fill(kBackground);
  Block().clipX = 20;
  Block().clipY = 30;
  Block().clipWidth = 100;
  Block().clipHeight = 50;
  graphics->FillEllipseBlend(-16000, -16000, 32767, 32767, kRed, CKsGraphics::kWhole);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 20 && x < 120 && y >= 30 && y < 80;
      // Stops at the first wrong pixel; a check that carried on could report up to 76,800 of them.
      ASSERT_EQ(Pixel(x, y), inside ? almostRed : kBackground) << x << "," << y;
    }
  }
}

struct BlendCase {
  const char* name;
  uint32_t colour;
  uint16_t under;
  uint16_t result;
};

class EllipseBlendTest : public UiTest, public testing::WithParamInterface<BlendCase> {};

// Per channel (source x A + destination x (255 - A)) >> 8.
TEST_P(EllipseBlendTest, ChannelsBlendByTheAlphaByte) {
  const BlendCase& c = GetParam();
  Fill(c.under);
  graphics->FillEllipseBlend(100, 100, 20, 20, c.colour, CKsGraphics::kWhole);
  // The centre of the 20 x 20 box, far from the curve, so the value depends on the blend and not
  // on the shape.
  EXPECT_EQ(Pixel(110, 110), c.result);
}

// Half red over blue gives (31 x 128) >> 8 = 15 in red and (31 x 127) >> 8 = 15 in blue. An alpha
// byte of 0 really means 0 here, unlike in the plain fills above, where it leaves the context
// opaque. The source then adds nothing and white drops to 30, 62, 30.
INSTANTIATE_TEST_SUITE_P(
    Blends, EllipseBlendTest,
    testing::Values(BlendCase{"NativeIsAlmostTheSource", kRed, 0x0000, 30 << 11},
                    BlendCase{"HalfRedOverBlue", 0x80FF0000, 0x001F, (15 << 11) | 15},
                    BlendCase{"AlphaZeroAlmostKeepsTheDestination", 0x00FF0000, 0xFFFF, (30 << 11) | (62 << 5) | 30}),
    [](const auto& test) { return std::string(test.param.name); });

// Ellipses drawn over a patterned screen, each against the frame recorded from the drawing that
// tested every pixel of its box: a hash of the whole frame buffer and the number of pixels that
// changed.
struct EllipseCase {
  const char* name;
  int x, y, w, h;
  uint32_t colour;
  // A mask with one bit per quarter: 1 top left, 2 bottom left, 4 bottom right, 8 top right. 15
  // draws the whole ellipse, and 10 the top right with the bottom left.
  int quarters;
  KsRect clip;  // w 0: the clip the graphics set up
  int topOffset;
  uint32_t hash;
  int changed;
};

class EllipseGoldenTest : public UiTest, public testing::WithParamInterface<EllipseCase> {
 protected:
  // Neighbouring pixels differ, so a shape that lands one pixel off changes the hash. The cast
  // keeps the low 16 bits of the sum.
  uint16_t Pattern(int x, int y) const { return static_cast<uint16_t>(x * 37 + y * 1009 + (x * y) % 251); }
  void FillPattern() {
    for (int y = 0; y < screen->height; ++y) {
      // Rows are found by the byte pitch and not by width x 2, since a frame buffer's rows may be
      // longer than its visible pixels.
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen->pixels) +
                                              static_cast<ptrdiff_t>(y) * screen->bytesPerLine);
      for (int x = 0; x < screen->width; ++x) row[x] = Pattern(x, y);
    }
  }
  // Counts pixels whose value differs from the pattern, not pixels drawn. A blend that gives back
  // the old value is missed, which is how the ellipse covering the screen expects 76795 out of
  // 76800.
  int Changed() const {
    int n = 0;
    for (int y = 0; y < screen->height; ++y) {
      for (int x = 0; x < screen->width; ++x) n += Pixel(x, y) != Pattern(x, y);
    }
    return n;
  }
  // The 32-bit FNV-1a hash, fed with the low byte of each pixel before the high one, so the result
  // does not depend on the host's byte order. The unsigned product wraps by design.
  static uint32_t Hash(const std::vector<uint16_t>& pixels) {
    uint32_t h = 2166136261u;
    for (uint16_t p : pixels) {
      h = (h ^ (p & 0xFF)) * 16777619u;
      h = (h ^ (p >> 8)) * 16777619u;
    }
    return h;
  }
};

TEST_P(EllipseGoldenTest, DrawsTheSamePixels) {
  const EllipseCase& c = GetParam();
  Block().topOffset = static_cast<int16_t>(c.topOffset);
  // Width 0 keeps the clip that the graphics set up. The empty clip case therefore uses width 10
  // and height 0, so that it is still applied.
  if (c.clip.w) {
    Block().clipX = c.clip.x;
    Block().clipY = c.clip.y;
    Block().clipWidth = c.clip.w;
    Block().clipHeight = c.clip.h;
  }
  FillPattern();
  graphics->FillEllipseBlend(c.x, c.y, c.w, c.h, c.colour, c.quarters);
  // The count comes first because it tells how far off a drawing is; the hash can merely say that
  // something differs. On failure the actual hash is printed in hexadecimal, like the recorded
  // ones.
  EXPECT_EQ(Changed(), c.changed);
  EXPECT_EQ(Hash(Snapshot()), c.hash) << std::hex << Hash(Snapshot());
}

// The last three cases draw nothing and share one hash, that of the untouched pattern. A width of
// 1 halves to 0 and leaves no ellipse. Clips that lie wholly inside the shape change width x
// height pixels: 10 x 8 = 80 and 37 x 21 = 777.
INSTANTIATE_TEST_SUITE_P(
    Ellipses, EllipseGoldenTest,
    testing::Values(
        EllipseCase{"Whole40x30", 10, 20, 40, 30, kWhite, 15, {}, 0, 0x94D6D1A0, 1000},
        EllipseCase{"Odd13x9", 5, 7, 13, 9, kRed, 15, {}, 0, 0xF5EA223C, 88},
        EllipseCase{"Odd3x5", 3, 3, 3, 5, kWhite, 15, {}, 0, 0xE844FAC4, 8},
        EllipseCase{"Flat7x2", 100, 100, 7, 2, 0x80FF8040, 15, {}, 0, 0x71294633, 12},
        EllipseCase{"OverTheTopLeftCorner", -10, -7, 31, 25, 0x80FF8040, 15, {}, 0, 0x55D0EC21, 312},
        EllipseCase{"OverTheBottomRightCorner", 300, 220, 41, 33, 0x3300FF00, 15, {}, 0, 0x2437E05B, 345},
        EllipseCase{"InsideASmallClip", 10, 20, 40, 30, kWhite, 15, {25, 30, 10, 8}, 0, 0xFEE675B1, 80},
        EllipseCase{"ClipAcrossTheCentre", 90, 40, 61, 45, 0xC01080F0, 15, {100, 50, 37, 21}, 0, 0x32F7BAF1, 777},
        EllipseCase{"TopRightAndBottomLeft", 150, 100, 33, 27, 0x80FFFFFF, 10, {}, 0, 0x323673BB, 352},
        EllipseCase{"TopLeftAndBottomRightClipped", 150, 100, 33, 27, 0x80FFFFFF, 5, {160, 110, 20, 20}, 0, 0x65248F07,
                    182},
        EllipseCase{"BottomLeftAlone", 40, 150, 25, 19, 0x001F, 2, {}, 0, 0x49C8FBF7, 92},
        EllipseCase{"CentreRightOfTheScreen", 200, 60, 300, 80, 0x80FF0000, 15, {}, 0, 0x7ED93E18, 7198},
        EllipseCase{"CentreLeftOfTheScreen", -250, 100, 300, 91, 0x800000FF, 15, {}, 0, 0x1486708C, 2400},
        EllipseCase{"BottomRightFromOffTheLeft", -250, -40, 300, 91, 0x80FFFF00, 4, {}, 0, 0xFA0AA039, 1200},
        EllipseCase{"TopRightFromBelow", 100, 200, 81, 101, 0xE0FF00FF, 8, {}, 0, 0x9F472B4D, 1211},
        EllipseCase{"BelowTheScreen", 50, 200, 61, 100, 0xFF00FF00, 12, {}, 0, 0x86F60638, 914},
        EllipseCase{"CoversTheScreen", -200, -150, 721, 541, 0x80123456, 15, {}, 0, 0x083FA074, 76795},
        EllipseCase{"ClipReachesOffTheScreen", -60, -50, 80, 90, 0xA0FFFF00, 15, {-50, -40, 100, 100}, 0, 0x4BF0025B,
                    481},
        EllipseCase{"TopOffset", 30, -10, 41, 35, kWhite, 15, {}, 20, 0x12EBE806, 844},
        EllipseCase{"HalfWidthZero", 10, 10, 1, 40, kWhite, 15, {}, 0, 0xBA1CD254, 0},
        EllipseCase{"NegativeSize", 10, 10, -10, 40, kWhite, 15, {}, 0, 0xBA1CD254, 0},
        EllipseCase{"EmptyClip", 10, 20, 40, 30, kWhite, 15, {20, 20, 10, 0}, 0, 0xBA1CD254, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GraphicsTest, TopOffsetMovesEveryPrimitiveDown) {
  Block().topOffset = 20;
  graphics->DrawLine(5, 0, 9, 0, kWhite);
  // A run is a pair of first and last lit column, both inclusive. The line asked for at row 0 must
  // show on row 20 with both end points drawn.
  EXPECT_EQ(Runs(20), (std::vector<std::pair<int, int>>{{5, 9}}));
  const int32_t xs[3] = {50, 60, 50};
  const int32_t ys[3] = {0, 0, 10};
  graphics->FillPolygon(xs, ys, 3, kRed);
  EXPECT_EQ(Pixel(52, 22), kRed);
  EXPECT_FALSE(Lit(52, 12));
  graphics->FillEllipseBlend(100, 0, 10, 10, kWhite, CKsGraphics::kWhole);
  EXPECT_TRUE(Lit(105, 25));

  // PutPixel stays on the screen below the top offset.
  graphics->SetColor(kWhite);
  // Row 219 + 20 = 239 is the last on the screen, while 220 would be row 240 and must be dropped.
  graphics->PutPixel(200, 219);
  graphics->PutPixel(201, 220);
  graphics->PutPixel(-1, 5);
  EXPECT_TRUE(Lit(200, 239));
  EXPECT_FALSE(Lit(201, 0));
  // With the offset, 221 becomes 241 and misses the screen. 220 becomes 240, which touches the
  // lower edge, and touching counts as visible.
  EXPECT_FALSE(graphics->IsRectVisible(0, 221, 10, 10));
  EXPECT_TRUE(graphics->IsRectVisible(0, 220, 10, 10));
}

TEST_F(GraphicsTest, PolygonsOfFewPointsDrawNothing) {
  const int32_t xs[1] = {5};
  const int32_t ys[1] = {5};
  graphics->FillPolygon(xs, ys, 0, kWhite);
  graphics->DrawPolygon(xs, ys, 0, kWhite);
  // Null arrays with a count of 3 must be refused before a point is read.
  graphics->FillPolygon(nullptr, nullptr, 3, kWhite);
  EXPECT_FALSE(LitOutside(0, 0, 0, 0));
}

TEST_F(GraphicsTest, BevelIsLightOnTopAndLeftWhenRaised) {
  const uint16_t grey = Rgb(128, 128, 128);
  const uint16_t light = Rgb(192, 192, 192);
  const uint16_t dark = Rgb(64, 64, 64);
  // The right and bottom edges lie at x + w = 30 and y + h = 20, one past where a filled box of
  // that size would end. The light and dark shades are the grey plus and minus 64 per channel.
  graphics->DrawBevel(10, 10, 20, 10, grey, 0, true);
  EXPECT_EQ(Pixel(15, 10), light);
  EXPECT_EQ(Pixel(10, 15), light);
  EXPECT_EQ(Pixel(30, 15), dark);
  EXPECT_EQ(Pixel(15, 20), dark);
  Fill(kBackground);
  // An inset of 2 moves the top edge to row 12 and the right edge to 30 - 2 = 28. Lowered instead
  // of raised, the bevel swaps its light and dark sides.
  graphics->DrawBevel(10, 10, 20, 10, grey, 0x102, false);  // only the low byte of the inset counts
  EXPECT_EQ(Pixel(15, 12), dark);
  EXPECT_EQ(Pixel(28, 15), light);
  EXPECT_FALSE(Lit(15, 10));
}

struct IntersectCase {
  const char* name;
  KsRect a;
  KsRect b;
  bool overlap;
};

class RectIntersectTest : public testing::TestWithParam<IntersectCase> {};

// Both orders are tried because the answer must not depend on which rectangle comes first.
TEST_P(RectIntersectTest, InclusiveEdges) {
  const IntersectCase& c = GetParam();
  EXPECT_EQ(KsRectIntersect(c.a, c.b), c.overlap);
  EXPECT_EQ(KsRectIntersect(c.b, c.a), c.overlap);
}

// A rectangle from 0 with size 10 reaches coordinate 10 inclusive: one that starts at 10 overlaps,
// one that starts at 11 does not.
INSTANTIATE_TEST_SUITE_P(Rects, RectIntersectTest,
                         testing::Values(IntersectCase{"Touching", {0, 0, 10, 10}, {10, 10, 5, 5}, true},
                                         IntersectCase{"Inside", {0, 0, 10, 10}, {2, 2, 1, 1}, true},
                                         IntersectCase{"OnePastRight", {0, 0, 10, 10}, {11, 0, 5, 5}, false},
                                         IntersectCase{"OnePastBelow", {0, 0, 10, 10}, {0, 11, 5, 5}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(GraphicsTest, FontComesWithItsColourAndGaps) {
  // A font that cannot be loaded leaves no font set, so a caller has to be ready for a null one.
  EXPECT_FALSE(graphics->InitFont("font/none.ft2", nullptr, nullptr));
  EXPECT_EQ(graphics->GetFont(), nullptr);
  LoadFont();
  CTxBftFont* font = graphics->GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetColor(), kWhite);
  EXPECT_EQ(font->GetCharGap(), 1);
  EXPECT_EQ(font->GetLineGap(), 3);
}

}  // namespace
