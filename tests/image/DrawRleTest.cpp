// The run-length entry point: clipping, the pointers and windows it hands the routines, zoom,
// outline and the top offset.
#include "DrawFixture.h"
#include "TxPixelOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using drovane::tools::kTransparent;
using wipi::DrawTest;
using wipi::MakeRle;

// What the recording routines were last called with.
struct Call {
  int calls = 0;
  // Tells which of the two routines was chosen. After an unclipped call the skip and visible
  // fields are 0 because that routine has no such arguments.
  bool clipped = false;
  uint16_t* dst = nullptr;
  int advance = 0, skipX = 0, visibleW = 0, skipY = 0, visibleH = 0;
  int32_t param = 0;
};
Call g_call;

void RecordRle(uint16_t* dst, const uint8_t*, const uint16_t*, int advance, int32_t param) {
  g_call = {g_call.calls + 1, false, dst, advance, 0, 0, 0, 0, param};
}

void RecordRleClip(uint16_t* first, const uint8_t*, const uint16_t*, int advance, int skipX, int visibleW, int skipY,
                   int visibleH, int32_t param) {
  g_call = {g_call.calls + 1, true, first, advance, skipX, visibleW, skipY, visibleH, param};
}

// The zoom's blend at the context's default alpha of 255.
constexpr TxOpZoomBlend kOpaque{255};

class DrawRleTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    g_call = {};
    UseScreen(20, 10);
  }
  // Replaces both forms of the effect at once, so the test sees which one the entry point picks.
  void Record(int effect) { TxSetEffectRleFuncs(effect, RecordRle, RecordRleClip); }
  // A solid image of one colour.
  static wipi::RleImage Solid(int w, int h, uint16_t colour) {
    // Each pixel is palette index 0 and the colour is entry 0, so the image has no transparent
    // pixels.
    return MakeRle(w, h, std::vector<int>(static_cast<size_t>(w) * h, 0), {colour});
  }
  int Count(uint16_t value) const {
    int n = 0;
    for (uint16_t p : pixels) n += p == value;
    return n;
  }
};

TEST_F(DrawRleTest, UnclippedImageGetsItsTopLeftPixelAndTheRowAdvance) {
  Record(0);
  DrawRle(Solid(6, 4, 1), 3, 2, 0, 0);
  // A single call also shows that DrawRle stopped after the stream: with a recorder registered,
  // the effect no longer draws from converted pixels.
  EXPECT_EQ(g_call.calls, 1);
  EXPECT_FALSE(g_call.clipped);
  EXPECT_EQ(g_call.dst, &At(3, 2));
  // The advance leads from the end of one image row to the start of the next, so it is the screen
  // line less the image width, 14, and not the full 20.
  EXPECT_EQ(g_call.advance, 20 - 6);
}

// Columns -3 to -1 are skipped and 0 to 2 remain. One overhanging side is enough to select the
// clipped routine, even though all 4 rows are visible.
TEST_F(DrawRleTest, LeftOverhangOfThreePassesSkipAndVisibleWidth) {
  Record(0);
  DrawRle(Solid(6, 4, 1), -3, 2, 0, 0);
  EXPECT_TRUE(g_call.clipped);
  EXPECT_EQ(g_call.skipX, 3);
  EXPECT_EQ(g_call.visibleW, 3);
  EXPECT_EQ(g_call.skipY, 0);
  EXPECT_EQ(g_call.visibleH, 4);
}

// The pointer is that of the first visible pixel, never one before the buffer; the skips tell the
// routine how far into the stream it lies. In the second draw the clip ends after column 13 and
// row 7, so an image at (12, 6) keeps 2 x 2 pixels.
TEST_F(DrawRleTest, ClippedRoutinesGetTheWindowsFirstPixelInsideTheScreen) {
  Record(0);
  DrawRle(Solid(8, 8, 1), -5, -6, 0, 0);
  EXPECT_EQ(g_call.dst, &At(0, 0));
  EXPECT_EQ(g_call.skipX, 5);
  EXPECT_EQ(g_call.skipY, 6);
  SetClip(4, 3, 10, 5);
  DrawRle(Solid(8, 8, 1), 12, 6, 0, 0);
  EXPECT_EQ(g_call.dst, &At(12, 6));
  EXPECT_EQ(g_call.visibleW, 2);
  EXPECT_EQ(g_call.visibleH, 2);
}

// The clip covers columns 5 to 14 and rows 2 to 7. The first four positions put the 6 x 4 image
// right against one edge: at x = -1 it ends on column 4, and at y = -2 on row 1. An error of one
// in the comparison would cause a call.
TEST_F(DrawRleTest, ImageWhollyOutsideTheClipCallsNoRoutine) {
  Record(0);
  SetClip(5, 2, 10, 6);
  for (const auto& at : std::vector<std::pair<int, int>>{{-1, 3}, {15, 3}, {6, -2}, {6, 8}, {-100, -100}}) {
    DrawRle(Solid(6, 4, 1), at.first, at.second, 0, 0);
  }
  EXPECT_EQ(g_call.calls, 0);
}

// Effect 5 is cut to its low 8 bits here, while the bitmap entry point passes its parameter whole.
// Effects 0 and 9 receive 0 whatever the caller gives.
TEST_F(DrawRleTest, ParametersAreCutPerEffect) {
  const struct {
    int effect;
    int32_t param;
    int32_t passed;
  } cases[] = {{1, 0x12345, 0x45}, {5, 0x102, 0x02}, {11, 0x12345, 0x2345}, {14, 0x1F81F, 0xF81F},
               {18, 0x301, 0x01},  {0, 77, 0},      {9, 77, 0}};
  for (const auto& c : cases) {
    Record(c.effect);
    DrawRle(Solid(2, 2, 1), 1, 1, c.effect, c.param);
    EXPECT_EQ(g_call.param, c.passed) << c.effect;
  }
}

TEST_F(DrawRleTest, TopOffsetMovesEveryRowDown) {
  g->topOffset = 3;
  DrawRle(Solid(2, 2, 0x1234), 4, 1, 0, 0);
  EXPECT_EQ(At(4, 4), 0x1234);
  EXPECT_EQ(At(5, 5), 0x1234);
  EXPECT_EQ(Count(0x1234), 4);
  // The clip is in the coordinates before the offset: rows 7 and 8 of the screen are past it.
  DrawRle(Solid(2, 4, 0x4321), 0, 5, 0, 0);
  // The image's rows 5 to 8 move to 8 to 11, and the screen ends at row 9, so two rows of two
  // pixels are left.
  EXPECT_EQ(Count(0x4321), 4);
  EXPECT_EQ(At(0, 9), 0x4321);
}

TEST_F(DrawRleTest, ZoomFactorOneIsThePlainImage) {
  const wipi::RleImage image = MakeRle(3, 2, {0, kTransparent, 1, 2, 1, 0}, {0x1111, 0x2222, 0x3333});
  DrawRle(image, 2, 2, 0, 0);
  const std::vector<uint16_t> plain = pixels;
  UseScreen(20, 10);
  // An alpha below 255 shows that factor 1 ignores it here, unlike the bitmap entry point, which
  // blends at that factor.
  SetAlpha(100);
  DrawRle(image, 2, 2, 16, 1);
  EXPECT_EQ(pixels, plain);
}

TEST_F(DrawRleTest, ZoomThreeCoversThreeTimesTheSize) {
  const wipi::RleImage image = MakeRle(3, 2, {0, kTransparent, 1, 2, 1, 0}, {0x1111, 0x2222, 0x3333});
  const uint16_t colours[] = {0x1111, 0x2222, 0x3333};
  const int idx[] = {0, kTransparent, 1, 2, 1, 0};
  DrawRle(image, 1, 1, 16, 3);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool in = x >= 1 && x < 10 && y >= 1 && y < 7;
      // Dividing by the zoom finds the source pixel, and the other 3 is the image width. Screen
      // pixel (5, 4) gives row 1, column 1, so idx[4] = 1 and colour 0x2222. Testing the range
      // first keeps the index inside the table.
      const int i = in ? idx[((y - 1) / 3) * 3 + (x - 1) / 3] : kTransparent;
      EXPECT_EQ(At(x, y), i == kTransparent ? 0 : kOpaque(0, colours[i])) << x << "," << y;
    }
  }
}

TEST_F(DrawRleTest, ClippedZoomLeavesOutBlocksThatStraddleTheLeftOrTopEdge) {
  const uint16_t kColour = 0x7777, kZoomed = kOpaque(0, kColour);
  // Zoom 2 of a 3 x 2 image at (-1, -1): the blocks of column 0 and row 0 start outside.
  DrawRle(Solid(3, 2, kColour), -1, -1, 16, 2);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 0), 0);
  EXPECT_EQ(At(0, 1), 0);
  EXPECT_EQ(At(1, 1), kZoomed);
  EXPECT_EQ(At(4, 2), kZoomed);
  // Of the columns -1 to 4 and rows -1 to 2, the first block each way is dropped whole, which
  // leaves columns 1 to 4 and rows 1 to 2.
  EXPECT_EQ(Count(kZoomed), 4 * 2);
  // Blocks are cut at the right and bottom edges.
  UseScreen(20, 10);
  SetClip(0, 0, 5, 3);
  DrawRle(Solid(3, 2, kColour), 0, 0, 16, 2);
  // The doubled image is 6 x 4, so the clip takes off its last column and its last row.
  EXPECT_EQ(Count(kZoomed), 5 * 3);
}

// The gap between the runs lies next to both and takes the rim colour, while pixels that touch a
// run only diagonally keep the background. The non-zero background tells an untouched pixel from
// one painted 0.
TEST_F(DrawRleTest, OutlineDrawsTheRimAroundEveryRun) {
  UseScreen(7, 5, [](int, int) { return uint16_t{0x0101}; });
  // One row: a run of two, a gap of one, a run of one.
  DrawRle(MakeRle(4, 1, {0, 0, kTransparent, 0}, {0x5555}), 1, 2, 15, 0x1FFFF);
  const char* expected[] = {
      ".......",
      ".oo.o..",
      "oxxoxo.",
      ".oo.o..",
      ".......",
  };
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const char c = expected[y][x];
      EXPECT_EQ(At(x, y), c == 'x' ? 0x5555 : c == 'o' ? 0xFFFF : 0x0101) << x << "," << y;
    }
  }
}

TEST_F(DrawRleTest, OutlineOnTheClipEdgesStaysInside) {
  // The clip equals the screen and the image fills it: every rim pixel would lie outside.
  UseScreen(4, 3, [](int, int) { return uint16_t{0x0101}; });
  DrawRle(Solid(4, 3, 0x5555), 0, 0, 15, 0xFFFF);
  // Rows follow one another without padding, so a rim pixel left of row 1 would land on the last
  // pixel of row 0 and be caught here.
  for (uint16_t p : pixels) EXPECT_EQ(p, 0x5555);
}

TEST_F(DrawRleTest, KeyFlagDoesNotChangeTheDrawing) {
  const wipi::RleImage image = MakeRle(2, 1, {0, 1}, {0xF81F, 0x1234});
  // Called directly because the fixture's DrawRle passes 0 as the key flag. Transparency is
  // encoded in the stream, so a palette colour of 0xF81F is painted as it is.
  TxDrawRle(0, 0, 2, 1, image.stream.data(), image.palette.data(), 0, 0, 1);
  EXPECT_EQ(At(0, 0), 0xF81F);
  EXPECT_EQ(At(1, 0), 0x1234);
}

TEST_F(DrawRleTest, NothingWithoutAFrameBufferOrAStream) {
  const wipi::RleImage image = Solid(2, 2, 1);
  g->frameBuffer = nullptr;
  DrawRle(image, 0, 0, 0, 0);
  // The screen is put back before the other two draws; otherwise they would paint nothing for want
  // of a frame buffer and say nothing about the missing stream or palette.
  g->frameBuffer = &fb;
  TxDrawRle(0, 0, 2, 2, nullptr, image.palette.data(), 0, 0, 0);
  TxDrawRle(0, 0, 2, 2, image.stream.data(), nullptr, 0, 0, 0);
  EXPECT_EQ(Count(1), 0);
}

}  // namespace
