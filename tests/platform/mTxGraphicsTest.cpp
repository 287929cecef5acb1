// The software renderer, checked against tables of expected pixels.
#include "MtxTestSupport.h"
#include "mTxGraphics.h"
#include "mTxGrpContext.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using mtxtest::Ref;
using Rows = std::vector<std::string>;
using Points = std::set<std::pair<int, int>>;

namespace {

// Shapes and blits are drawn on small RGB565 surfaces and compared with expected pixels. Canvas
// makes a black surface and a renderer aimed at it, the test draws through graphics_, and the
// result is read back as rows of characters by Picture or as a set of coordinates by Lit. Black
// counts as not drawn, so both rest on a zero-filled surface. Parameter tables hold the cases for
// lines, polygon fills and empty arcs, and a slow reference walk checks lines that leave the
// surface.
constexpr uint16_t kLine = 0xFFFF;  // white
// Green has the six bits from bit 5 up: 255 is reduced to 63, and 63 << 5 is 0x07E0.
constexpr uint16_t kFill = 0x07E0;  // green

// Owns the surface and the renderer between Canvas and TearDown. The pointers are null until a
// test calls Canvas, so Picture, Lit and Context may be used only after it.
class RendererTest : public ::testing::Test {
 protected:
  // A black canvas with the renderer aimed at it, white lines and green fills.
  void Canvas(int32_t width, int32_t height) {
    // Canvas may be called several times in one test, so the pair from the call before is released
    // first.
    TearDown();
    surface_ = mtxtest::MakeSurface(width, height);
    ASSERT_NE(surface_, nullptr);
    graphics_ = mTxGraphics::Make();
    ASSERT_NE(graphics_, nullptr);
    graphics_->SetTarget(surface_);
    Context()->lineColor = {255, 255, 255, 255};
    Context()->fillColor = {0, 255, 0, 255};
  }
  // Runs from Canvas and again after the test. Setting both pointers to null keeps the second run
  // from releasing the same objects twice.
  void TearDown() override {
    if (graphics_) graphics_->Release();
    if (surface_) surface_->Release();
    graphics_ = nullptr;
    surface_ = nullptr;
  }
  mTxGrpContext* Context() const { return graphics_->GetContext(); }
  // A colour other than black, line or fill shows as '?', so a blended or wrong pixel cannot pass
  // for an expected one.
  Rows Picture() const { return mtxtest::Picture(*surface_, {{0, '.'}, {kLine, '#'}, {kFill, 'o'}}); }
  // Line and fill pixels count alike, and the order of drawing is lost. Use Picture where the
  // colour matters.
  Points Lit() const {
    Points lit;
    for (int32_t y = 0; y < surface_->Height(); ++y) {
      for (int32_t x = 0; x < surface_->Width(); ++x) {
        if (surface_->Row(y)[x] != 0) lit.insert({x, y});
      }
    }
    return lit;
  }
  // Lit pixels with fewer than two lit neighbours: the ends of an open curve.
  int Ends() const {
    const Points lit = Lit();
    int ends = 0;
    for (auto [x, y] : lit) {
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        // The term (dx || dy) leaves out the pixel itself. Neighbours beyond the edge are simply
        // not in the set, so the border needs no check. A closed curve gives 0 and an open one 2.
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && lit.count({x + dx, y + dy});
      }
      ends += neighbours < 2;
    }
    return ends;
  }

  mTxImgSurface* surface_ = nullptr;
  mTxGraphics* graphics_ = nullptr;
};

struct LineCase {
  const char* name;
  int32_t x1, y1, x2, y2;
  Points pixels;
};

// RendererTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class LineTest : public RendererTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, PutsExactlyThesePixels) {
  Canvas(8, 8);
  const LineCase& c = GetParam();
  ASSERT_TRUE(graphics_->DrawLine(c.x1, c.y1, c.x2, c.y2));
  EXPECT_EQ(Lit(), c.pixels);
}

// Shallow from (0, 0) to (4, 2) adds 0x8000 to a 16-bit fraction at each step. At x 1 it has not
// wrapped and y stays 0, at x 2 it wraps and y becomes 1, at x 3 y stays 1, and the end is put at
// (4, 2). The same line drawn upwards must give the same pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineTest,
    ::testing::Values(LineCase{"Horizontal", 0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
                      LineCase{"SinglePoint", 0, 0, 0, 0, {{0, 0}}},
                      LineCase{"Shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
                      LineCase{"ShallowDrawnUpwardsIsTheSame", 4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
                      LineCase{"ShallowLeftwards", 4, 0, 0, 2, {{4, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 2}}},
                      LineCase{"Steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
                      LineCase{"Diagonal", 3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{"VerticalUpwards", 2, 5, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
                      LineCase{"CutPixelByPixelAtTheEdges", -2, 7, 9, 7,
                               {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}}),
    [](const auto& c) { return std::string(c.param.name); });

// The line as a walk of every step with a 16-bit fraction, each pixel plotted when it falls on
// the surface: what the renderer must still draw while it skips the steps off the surface.
Points WalkedLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int width, int height) {
  Points lit;
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < width && y < height) lit.insert({static_cast<int>(x), static_cast<int>(y)});
  };
  // The walk always runs downwards, so both directions of a line give the same pixels and only x
  // needs a sign.
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  plot(x1, y1);
  const int64_t sx = x2 >= x1 ? 1 : -1;
  const int64_t dx = std::llabs(x2 - x1);
  const int64_t dy = y2 - y1;
  int64_t x = x1;
  int64_t y = y1;
  // These lines need no fraction, and the general walk could not take them: a diagonal would need
  // a step of 65536, which becomes 0 in 16 bits, and a step of 0 would count as a wrap every time.
  // A single point has nothing to walk, and the division below would be by zero.
  if (dy == 0 || dx == 0 || dx == dy) {
    for (int64_t i = 0; i < std::max(dx, dy); ++i) plot(x += dx ? sx : 0, y += dy ? 1 : 0);
    return lit;
  }
  const bool steep = dy > dx;
  // The shorter distance over the longer one, as a fraction of 65536. The shift is done in 64
  // bits, because distances of 65535 would overflow 32.
  const auto adj = static_cast<uint16_t>(((steep ? dx : dy) << 16) / (steep ? dy : dx));
  uint16_t accumulator = 0;
  // One step fewer than the longer distance: the start is already plotted and the end is plotted
  // exactly below, so the rounding down of the fraction cannot shift it.
  for (int64_t i = 0; i < (steep ? dy : dx) - 1; ++i) {
    const uint16_t old = accumulator;
    accumulator = static_cast<uint16_t>(accumulator + adj);
    // A sum past 65535 comes out no larger than before, which marks the carry into the other axis.
    const bool wrapped = accumulator <= old;
    if (steep) {
      x += wrapped ? sx : 0;
      ++y;
    } else {
      y += wrapped ? 1 : 0;
      x += sx;
    }
    plot(x, y);
  }
  plot(x2, y2);
  return lit;
}

TEST_F(RendererTest, LinesOffTheSurfaceDrawTheSamePixelsAsTheWholeWalk) {
  constexpr int kW = 16;
  constexpr int kH = 12;
  struct Line {
    int32_t x1, y1, x2, y2;
  };
  // The ends reach to the limits of 16 bits and beyond. In the first line dx is 65535 and dy is 1,
  // so the fraction grows by 1 a step and never wraps within the 65534 steps walked: the surface
  // sees row 5 only, and row 6 belongs to the far end alone.
  std::vector<Line> lines = {
      {-32768, 5, 32767, 6},      {32767, -32768, -32768, 32767}, {32767, 3, -32768, 4},  {5, -32768, 6, 32767},
      {-32768, -32768, 32767, 32767}, {-100, 50, 100, -50},    {40, -7, -30, 20},       {-5, -5, 20, 15},
      {15, 11, 15, -40000},       {-40000, 0, 40000, 0},          {0, -3, 50, 9},          {-3, 0, 9, 50},
  };
  // Every direction and slope, ends on and off the surface.
  uint32_t seed = 12345;
  // A fixed seed gives the same lines in every run. A span of 60 yields -20 to 39 and a span of 50
  // yields -16 to 33, so ends fall on all sides of the 16 by 12 surface. The low eight bits are
  // dropped because they repeat quickly in such a generator.
  auto next = [&seed](int span) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(span)) - span / 3;
  };
  // Braces evaluate their calls from left to right, so the four coordinates take the random
  // numbers in a fixed order.
  for (int i = 0; i < 400; ++i) lines.push_back({next(60), next(50), next(60), next(50)});
  for (const Line& l : lines) {
    SCOPED_TRACE(::testing::Message() << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2);
    // Each line needs a black surface of its own, as Lit would otherwise also report the pixels of
    // the lines before.
    Canvas(kW, kH);
    ASSERT_TRUE(graphics_->DrawLine(l.x1, l.y1, l.x2, l.y2));
    EXPECT_EQ(Lit(), WalkedLine(l.x1, l.y1, l.x2, l.y2, kW, kH));
  }
}

TEST_F(RendererTest, RectangleOutlineHasBothCorners) {
  Canvas(6, 5);
  // The arguments are two corners, not a size: columns 1 to 4 and rows 1 to 3 are used, both ends
  // included.
  ASSERT_TRUE(graphics_->DrawRect(1, 1, 4, 3));
  EXPECT_EQ(Picture(), (Rows{"......", ".####.", ".#..#.", ".####.", "......"}));
}

TEST_F(RendererTest, FillWithEqualColoursCoversColumnsX1ToX2AndRowsY1ToY2Less1) {
  Canvas(24, 18);
  // With equal colours no border is drawn, and the last row is left out: y2 of 15 fills down to
  // row 14, while x2 of 20 is still covered.
  Context()->fillColor = Context()->lineColor;
  ASSERT_TRUE(graphics_->FillRect(10, 10, 20, 15));
  Points expected;
  for (int y = 10; y <= 14; ++y) {
    for (int x = 10; x <= 20; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(Lit(), expected);
}

TEST_F(RendererTest, FillWithTwoColoursHasALineColourBorderOverAllRows) {
  Canvas(7, 6);
  // Here row y2 is included, because the border runs through all four sides. The fill colour is
  // left with columns 2 to 4 of rows 2 and 3.
  ASSERT_TRUE(graphics_->FillRect(1, 1, 5, 4));
  EXPECT_EQ(Picture(), (Rows{".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."}));
  EXPECT_EQ(Context()->lineColor, (mTxRGBA{255, 255, 255, 255}));  // restored
}

TEST_F(RendererTest, SpansAreCutToTheSurfaceAndLeaveItAloneWhenBeside) {
  Canvas(4, 3);
  graphics_->HorizontalSpan(-5, 0, 1, 0);
  graphics_->HorizontalSpan(9, 1, 2, 1);  // ordered first
  // Both ends lie left of the surface. Moving each to the nearest column would wrongly light
  // column 0.
  graphics_->HorizontalSpan(-9, 2, -1, 2);
  graphics_->HorizontalSpan(0, 2, 3, 1);  // y2 differs: nothing
  EXPECT_EQ(Picture(), (Rows{"oo..", "..oo", "...."}));
}

TEST_F(RendererTest, PolylineAndClosedPolygon) {
  Canvas(6, 6);
  const int32_t xy[] = {0, 0, 4, 0, 4, 4};
  ASSERT_TRUE(graphics_->DrawPolyline(xy, 3));
  ASSERT_TRUE(graphics_->DrawPolyline(xy, 1));  // below two points: nothing
  EXPECT_EQ(Picture(), (Rows{"#####.", "....#.", "....#.", "....#.", "....#.", "......"}));
  const int32_t xs[] = {0, 4, 4};
  const int32_t ys[] = {0, 0, 4};
  // The polygon is drawn over the polyline. Its closing edge from (4, 4) back to (0, 0) adds the
  // diagonal, which is the only difference between the two pictures.
  ASSERT_TRUE(graphics_->DrawPolygon(xs, ys, 3));
  EXPECT_EQ(Picture(), (Rows{"#####.", ".#..#.", "..#.#.", "...##.", "....#.", "......"}));
}

// The points are x and y in turn, so their number is half the length of xy. Mode 2 fills between
// pairs of edge crossings and mode 0 is the convex fill.
struct FillCase {
  const char* name;
  std::vector<int32_t> xy;
  int32_t mode;
  Rows picture;
};

class PolygonFillTest : public RendererTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PolygonFillTest, FillsThesePixels) {
  Canvas(7, 7);
  const FillCase& c = GetParam();
  ASSERT_TRUE(graphics_->FillPolygon(c.xy.data(), static_cast<int32_t>(c.xy.size() / 2), c.mode));
  EXPECT_EQ(Picture(), c.picture);
}

// The same square shows how the modes differ: corners 1 and 5 fill columns and rows 1 to 4 by edge
// pairs, but 1 to 5 by the convex fill. In row 4 of the triangle the edges cross at x 1 and 5,
// which gives columns 1 to 4 by pairs and 1 to 5 convex.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonFillTest,
    ::testing::Values(
        // Edges run from their top row to the row above their bottom; spans stop one pixel short.
        FillCase{"SquareByEdgePairs", {1, 1, 5, 1, 5, 5, 1, 5}, 2,
                 {".......", ".oooo..", ".oooo..", ".oooo..", ".oooo..", ".......", "......."}},
        FillCase{"ConcaveUByEdgePairs", {0, 0, 2, 0, 2, 4, 4, 4, 4, 0, 6, 0, 6, 6, 0, 6}, 2,
                 {"oo..oo.", "oo..oo.", "oo..oo.", "oo..oo.", "oooooo.", "oooooo.", "......."}},
        // Two crossings at one x (the apex) enclose nothing.
        FillCase{"TriangleByEdgePairs", {3, 0, 6, 6, 0, 6}, 2,
                 {".......", ".......", "..oo...", "..oo...", ".oooo..", ".oooo..", "......."}},
        FillCase{"TwoPointsByEdgePairsDrawNothing", {0, 0, 6, 6}, 2,
                 {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
        // The convex fill covers every row from top to bottom vertex, both ends inclusive.
        FillCase{"TriangleConvex", {3, 0, 6, 6, 0, 6}, 0,
                 {"...o...", "...o...", "..ooo..", "..ooo..", ".ooooo.", ".ooooo.", "ooooooo"}},
        FillCase{"SquareConvex", {1, 1, 5, 1, 5, 5, 1, 5}, 0,
                 {".......", ".ooooo.", ".ooooo.", ".ooooo.", ".ooooo.", ".ooooo.", "......."}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(RendererTest, LargePolygonsUseAnAllocatedEdgeTable) {
  Canvas(600, 32);
  // A comb of 150 teeth, 2 pixels wide and 2 apart, standing on a bar from row 20 to 29:
  // 602 points, more than the fixed edge table holds.
  std::vector<int32_t> xy;
  // Each tooth goes up at 4i and down at 4i + 2, and as the span stops one short it fills columns
  // 4i and 4i + 1. The last tooth ends at x 598, so column 597 is the last one filled.
  for (int i = 0; i < 150; ++i) xy.insert(xy.end(), {4 * i, 20, 4 * i, 0, 4 * i + 2, 0, 4 * i + 2, 20});
  xy.insert(xy.end(), {598, 30, 0, 30});
  ASSERT_TRUE(graphics_->FillPolygon(xy.data(), static_cast<int32_t>(xy.size() / 2), 2));
  const Rows picture = Picture();
  std::string teeth;
  for (int x = 0; x < 600; ++x) teeth.push_back(x % 4 < 2 && x < 598 ? 'o' : '.');
  EXPECT_EQ(picture[0], teeth);
  EXPECT_EQ(picture[19], teeth);
  // The sides of the teeth end above row 20, so from here on only the two outer edges cross and
  // the row is solid. Row 30 is the bottom row and stays empty.
  EXPECT_EQ(picture[20], std::string(598, 'o') + "..");
  EXPECT_EQ(picture[29], std::string(598, 'o') + "..");
  EXPECT_EQ(picture[30], std::string(600, '.'));
}

// Box (10, 10, 40, 40): centre (30, 30), radius 20 in both directions.
TEST_F(RendererTest, FullArcIsAClosedEllipse) {
  Canvas(64, 64);
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, 0, 360, 0, 3));
  const Points lit = Lit();
  // The points at 0, 90, 180 and 270 degrees in turn: angles grow upwards on the screen, against
  // the direction of y.
  for (auto p : {std::pair{50, 30}, std::pair{30, 10}, std::pair{10, 30}, std::pair{30, 50}}) {
    EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
  }
  EXPECT_EQ(Ends(), 0);
  // An arc is only the curve, without lines to the centre.
  EXPECT_FALSE(lit.count({30, 30}));
}

// A whole turn visits 362 angles (0 to 361): with room for fewer, the closing segment from 359
// to 360 degrees goes missing. A large ellipse makes that degree 33 pixels long: its centre is at
// (-1950, 30), radius 2000; 0 degrees lies at (50, 30), 359 degrees at (48, 63).
TEST_F(RendererTest, FullArcOfALargeEllipseClosesAtZeroDegrees) {
  Canvas(64, 64);
  ASSERT_TRUE(graphics_->DrawArc(-3950, -1970, 4000, 4000, 0, 360, 0, 3));
  const Points lit = Lit();
  // These are the rows strictly between the two end points, so only the closing segment can light
  // them. The columns leave one to spare on the left of 48 and on the right of 50.
  for (int y = 31; y <= 62; ++y) {
    bool any = false;
    for (int x = 47; x <= 51; ++x) any = any || lit.count({x, y});
    EXPECT_TRUE(any) << "row " << y;
  }
}

TEST_F(RendererTest, ArcAcrossZeroCoversThreeHundredFiftyToThreeHundredSeventy) {
  Canvas(64, 64);
  // The third pair of numbers is the start and the length of the arc, not its end: 350 + 20 is
  // 370, which lies at 10 degrees.
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, 350, 20, 0, 3));
  const Points lit = Lit();
  EXPECT_TRUE(lit.count({50, 30}));  // 0 degrees
  // cos 350 = 0.9848 -> 1008 / 1024; sin 350 = -0.1736 -> -177: (30 + 1008 * 40 / 2048, 30 + 177 * 40 / 2048)
  EXPECT_TRUE(lit.count({49, 33}));
  // One degree past the end: 11 degrees, sin 195 / 1024 -> y 30 - 3.
  EXPECT_TRUE(lit.count({49, 27}));
  // The bounds leave one row to spare above 27 and below 33. A walk that took the long way round
  // would reach columns far to the left.
  for (auto [x, y] : lit) {
    EXPECT_GE(x, 49);
    EXPECT_GE(y, 26);
    EXPECT_LE(y, 34);
  }
  EXPECT_EQ(Ends(), 2);
}

// Style 0 goes by single degrees whatever the step says, while style 1 uses the step. An arc no
// longer than its step draws nothing: 20 and 30 against 30, and 1 against 1.
struct ArcNothingCase {
  const char* name;
  int32_t start, arc, style, step;
};

class ArcNothingTest : public RendererTest, public ::testing::WithParamInterface<ArcNothingCase> {};

TEST_P(ArcNothingTest, DrawsNothing) {
  Canvas(64, 64);
  const ArcNothingCase& c = GetParam();
  // An arc too short to draw is not an error, so the call still returns true.
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, c.start, c.arc, c.style, c.step));
  EXPECT_TRUE(Lit().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcNothingTest,
                         ::testing::Values(ArcNothingCase{"ArcShorterThanTheStep", 0, 20, 1, 30},
                                           ArcNothingCase{"ArcAsLongAsTheStep", 90, 30, 1, 30},
                                           ArcNothingCase{"OneDegreeInSingleSteps", 45, 1, 0, 3}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RendererTest, SteppedArcGoesOneStepPastItsEnd) {
  Canvas(64, 64);
  // The angles visited are 0, 30, 60, 90 and 120, as the end itself is followed by one more step.
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, 0, 90, 1, 30));
  const Points lit = Lit();
  EXPECT_TRUE(lit.count({50, 30}));
  EXPECT_TRUE(lit.count({30, 10}));  // 90
  // 120 degrees: cos -512, sin 886 -> (30 - 10, 30 - 17).
  EXPECT_TRUE(lit.count({20, 13}));
}

TEST_F(RendererTest, NegativeStartAndWholeTurnsAreNormalised) {
  Canvas(64, 64);
  // A start of -10 becomes 350, so both calls must light the same pixels. Lit returns its own set,
  // which stays valid when Canvas replaces the surface.
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, -10, 20, 0, 3));
  const Points shifted = Lit();
  Canvas(64, 64);
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, 350, 20, 0, 3));
  EXPECT_EQ(Lit(), shifted);
  Canvas(64, 64);
  // Two turns count as one whole turn, so the curve is closed, and it passes 180 degrees at (10,
  // 30) although it starts at 90.
  ASSERT_TRUE(graphics_->DrawArc(10, 10, 40, 40, 90, 720, 0, 3));
  EXPECT_EQ(Ends(), 0);
  EXPECT_TRUE(Lit().count({10, 30}));
}

TEST_F(RendererTest, OddBoxesMoveTheCentreByOne) {
  Canvas(16, 16);
  // Box (0, 0, 5, 5): centre (3, 3), radius 2.5 truncated per point: 0 degrees at x 3 + 2.
  ASSERT_TRUE(graphics_->DrawArc(0, 0, 5, 5, 0, 360, 0, 3));
  const Points lit = Lit();
  EXPECT_TRUE(lit.count({5, 3}));
  // The radius is cut to 2 on this side as well: 180 degrees lies at 3 - 2 = 1, so the curve does
  // not touch column 0 of its box.
  EXPECT_TRUE(lit.count({1, 3}));
  EXPECT_TRUE(lit.count({3, 1}));
}

TEST_F(RendererTest, FullSectorIsAFilledDiscOutlinedInTheLineColour) {
  Canvas(64, 64);
  ASSERT_TRUE(graphics_->FillArc(10, 10, 40, 40, 0, 360, 0, 3));
  // Pictures are indexed by row first, so picture[20][30] is the pixel at x 30, y 20.
  const Rows picture = Picture();
  EXPECT_EQ(picture[30][30], '#');  // the closing line from the centre to 0 degrees
  EXPECT_EQ(picture[20][30], 'o');
  EXPECT_EQ(picture[40][20], 'o');
  EXPECT_EQ(picture[30][50], '#');
  EXPECT_EQ(picture[30][51], '.');
  EXPECT_EQ(picture[9][30], '.');
  for (int y = 11; y < 50; ++y) {
    const std::string& row = picture[y];
    const size_t first = row.find_first_not_of('.');
    const size_t last = row.find_last_not_of('.');
    // Without this stop an empty row would pass npos to substr, which throws.
    ASSERT_NE(first, std::string::npos) << "row " << y;
    EXPECT_EQ(row.substr(first, last - first + 1).find('.'), std::string::npos) << "gap in row " << y;
  }
}

TEST_F(RendererTest, QuarterSectorFillsOnlyItsQuadrant) {
  Canvas(64, 64);
  ASSERT_TRUE(graphics_->FillArc(10, 10, 40, 40, 0, 90, 0, 3));
  const Rows picture = Picture();
  // The points tested lie 8 pixels from the centre in both directions, well inside the radius of
  // 20, so only the choice of quadrant decides whether they are filled.
  EXPECT_EQ(picture[22][38], 'o');  // upper right
  EXPECT_EQ(picture[22][22], '.');  // upper left
  EXPECT_EQ(picture[38][38], '.');  // lower right
  EXPECT_EQ(picture[30][40], '#');  // the centre line to 0 degrees
}

TEST_F(RendererTest, ShortSectorIsTheTriangleOfCentreStartAndEnd) {
  Canvas(64, 64);
  // The arc of 20 is shorter than the step of 30. DrawArc draws nothing for that, but a sector
  // still gets its two radii and the chord between them.
  ASSERT_TRUE(graphics_->FillArc(10, 10, 40, 40, 0, 20, 1, 30));
  const Points lit = Lit();
  EXPECT_TRUE(lit.count({30, 30}));
  EXPECT_TRUE(lit.count({50, 30}));
  // 20 degrees: cos 962, sin 350 -> (30 + 18, 30 - 6).
  EXPECT_TRUE(lit.count({48, 24}));
  EXPECT_FALSE(lit.count({30, 10}));
}

TEST_F(RendererTest, PutPixelWritesTheLineAlphaIntoTheMaskPlane) {
  Canvas(3, 1);
  Context()->lineColor.a = 200;
  ASSERT_TRUE(graphics_->PutPixel(1, 0));
  // The alpha of 200 does not blend: the full line colour is written, and without a mask plane the
  // alpha is not kept.
  EXPECT_EQ(surface_->Row(0)[1], kLine);
  ASSERT_TRUE(surface_->AllocMask());
  ASSERT_TRUE(graphics_->PutPixel(2, 0));
  EXPECT_EQ(surface_->Mask()[2], 200);
  // Pixel 1 was drawn before the plane existed, so its mask is the zero of a new plane.
  EXPECT_EQ(surface_->Mask()[1], 0);
  EXPECT_TRUE(graphics_->PutPixel(3, 0));  // outside: skipped
}

TEST(RendererErrorTest, DrawingWithoutATargetIsABadArgument) {
  Ref<mTxGraphics> graphics(mTxGraphics::Make());
  EXPECT_FALSE(graphics->DrawLine(0, 0, 1, 1));
  EXPECT_EQ(graphics->GetLastError(), 10001);
  EXPECT_FALSE(graphics->FillRect(0, 0, 1, 1));
  EXPECT_FALSE(graphics->DrawArc(0, 0, 4, 4, 0, 360, 0, 1));
  Ref<mTxImgSurface> target(mtxtest::MakeSurface(2, 2));
  graphics->SetTarget(target.get());
  graphics->SetContext(nullptr);
  // Clearing the error first proves that the next 10001 comes from PutPixel and not from the calls
  // without a target.
  graphics->SetLastError(0);
  EXPECT_FALSE(graphics->PutPixel(0, 0));
  EXPECT_EQ(graphics->GetLastError(), 10001);
  EXPECT_EQ(target->Row(0)[0], 0);
}

class BlitTest : public RendererTest {
 protected:
  // A source of one row: white pixels with the given mask bytes.
  mTxImgSurface* MaskedRow(std::initializer_list<uint8_t> mask) {
    // The caller takes over the creator's reference and has to release it, which the tests do by
    // wrapping the result in Ref.
    mTxImgSurface* source = mtxtest::MakeSurface(static_cast<int32_t>(mask.size()), 1);
    EXPECT_TRUE(source->AllocMask());
    int x = 0;
    for (uint8_t a : mask) {
      source->Row(0)[x] = 0xFFFF;
      source->SetMask(x++, 0, a);
    }
    return source;
  }
};

TEST_F(BlitTest, MaskSkipsBlendsAndCopies) {
  Canvas(3, 2);
  for (int x = 0; x < 3; ++x) surface_->Row(1)[x] = 0xF800;  // red under the second row
  Ref<mTxImgSurface> source(MaskedRow({0, 128, 255}));
  // The first rectangle is in the target and the second in the source. Rows 0 and 1 receive the
  // same source over black and over red, so a blend that ignored the target would show.
  ASSERT_TRUE(graphics_->Blit(surface_, 0, 0, 3, 1, source.get(), 0, 0, 3, 1));
  ASSERT_TRUE(graphics_->Blit(surface_, 0, 1, 3, 1, source.get(), 0, 0, 3, 1));
  // White 248/252/248 at 128 over black: 124, 126, 124 -> 0x7BEF; over red 248: 247 -> 30 << 11.
  EXPECT_EQ(surface_->Row(0)[0], 0x0000);
  // 124 >> 3 is 15, 126 >> 2 is 31 and 124 >> 3 is 15, which pack into 0x7800 + 0x03E0 + 0x000F =
  // 0x7BEF.
  EXPECT_EQ(surface_->Row(0)[1], 0x7BEF);
  EXPECT_EQ(surface_->Row(0)[2], 0xFFFF);
  EXPECT_EQ(surface_->Row(1)[0], 0xF800);
  // The weights are 128 for the source and 127 for the target, divided by 256: 248 * 255 / 256 is
  // 247, so red drops from 31 to 30 although both colours have it in full.
  EXPECT_EQ(surface_->Row(1)[1], 0xF3EF);
  EXPECT_EQ(surface_->Row(1)[2], 0xFFFF);
  // The target got a mask plane that takes the source's bytes where pixels were drawn.
  ASSERT_NE(surface_->Mask(), nullptr);
  EXPECT_EQ(surface_->Mask()[0], 0);
  EXPECT_EQ(surface_->Mask()[1], 128);
  EXPECT_EQ(surface_->Mask()[2], 255);
}

TEST_F(BlitTest, FlipReadsTheSourceRowsBottomUp) {
  Canvas(2, 3);
  Ref<mTxImgSurface> source(mtxtest::MakeSurface(2, 3));
  // Each row holds its number plus one, so a pixel read back tells which source row it came from.
  for (int y = 0; y < 3; ++y) source->Row(y)[0] = source->Row(y)[1] = static_cast<uint16_t>(y + 1);
  graphics_->FlipOn();
  // A null target stands for the surface set with SetTarget. The flip is a state of the renderer
  // and lasts until FlipOff.
  ASSERT_TRUE(graphics_->Blit(nullptr, 0, 0, 2, 3, source.get(), 0, 0, 2, 3));
  EXPECT_EQ(surface_->Row(0)[0], 3);
  EXPECT_EQ(surface_->Row(1)[1], 2);
  EXPECT_EQ(surface_->Row(2)[0], 1);
  graphics_->FlipOff();
  ASSERT_TRUE(graphics_->Blit(nullptr, 0, 0, 2, 3, source.get(), 0, 0, 2, 3));
  EXPECT_EQ(surface_->Row(0)[0], 1);
}

TEST_F(BlitTest, MaskedBlitFlipsToo) {
  Canvas(1, 2);
  Ref<mTxImgSurface> source(mtxtest::MakeSurface(1, 2));
  ASSERT_TRUE(source->AllocMask());
  source->Row(0)[0] = 0xFFFF;
  // Colour and mask have to flip together. If only the colours did, the opaque mask would put the
  // black bottom row on row 0 and leave row 1 black.
  source->SetMask(0, 0, 255);  // only the top row is opaque
  graphics_->FlipOn();
  ASSERT_TRUE(graphics_->Blit(nullptr, 0, 0, 1, 2, source.get(), 0, 0, 1, 2));
  EXPECT_EQ(surface_->Row(0)[0], 0);
  EXPECT_EQ(surface_->Row(1)[0], 0xFFFF);
}

TEST_F(BlitTest, RectanglesAreCutToTheirSurfaces) {
  Canvas(4, 2);
  Ref<mTxImgSurface> source(mtxtest::MakeSurface(3, 1));
  for (int x = 0; x < 3; ++x) source->Row(0)[x] = static_cast<uint16_t>(0x10 + x);
  // A negative origin becomes 0; the width is cut to what is left of the target.
  ASSERT_TRUE(graphics_->Blit(nullptr, -2, 1, 9, 9, source.get(), 0, 0, 3, 1));
  EXPECT_EQ(surface_->Row(1)[0], 0x10);
  EXPECT_EQ(surface_->Row(1)[2], 0x12);
  EXPECT_EQ(surface_->Row(1)[3], 0);
  // One column is left in the target and two in the source from x 1, so the smaller width wins and
  // a single pixel, 0x11, is copied.
  ASSERT_TRUE(graphics_->Blit(nullptr, 3, 0, 4, 1, source.get(), 1, 0, 9, 9));
  EXPECT_EQ(surface_->Row(0)[3], 0x11);
  EXPECT_EQ(surface_->Row(0)[2], 0);
  // Wholly outside: nothing.
  ASSERT_TRUE(graphics_->Blit(nullptr, 4, 0, 2, 1, source.get(), 0, 0, 3, 1));
  EXPECT_FALSE(graphics_->Blit(nullptr, 0, 0, 1, 1, nullptr, 0, 0, 1, 1));
}

}  // namespace
