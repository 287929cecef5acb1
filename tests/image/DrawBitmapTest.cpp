// The bitmap entry point: the source rectangle, clipping, the key, zoom and the outline.
#include "DrawFixture.h"
#include "TxPixelOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wipi::Bitmap;
using wipi::DrawTest;

// Holds the arguments of the latest blit, so a test can check what the entry point worked out
// instead of the pixels it painted.
struct DirectCall {
  int calls = 0;
  uint16_t* dst = nullptr;
  const uint16_t* src = nullptr;
  int w = 0, h = 0, dp = 0, sp = 0;
  int32_t param = 0, key = 0;
};
DirectCall g_direct;

// Registered with TxSetEffectFunc in place of an effect's routine. It paints nothing, and the
// values in the braces must stay in the field order of DirectCall.
void RecordBlit(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  g_direct = {g_direct.calls + 1, dst, src, w, h, dp, sp, param, key};
}

// Pixel (x, y) of the numbered images.
uint16_t Pixel(int x, int y);

// A w x h image whose pixel (x, y) is 0x100 * (y + 1) + x + 1.
Bitmap Numbered(int w, int h) {
  std::vector<uint16_t> v;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) v.push_back(Pixel(x, y));
  }
  return Bitmap(w, h, v);
}

// Row and column stay readable in the value: Pixel(2, 1) is 0x203. Adding 1 to both keeps the
// small images here free of 0, which CountChanged takes for an untouched pixel.
uint16_t Pixel(int x, int y) { return static_cast<uint16_t>(0x100 * (y + 1) + x + 1); }

class DrawBitmapTest : public DrawTest {
 protected:
  // The base SetUp has to run first, because UseScreen writes through the graphics block it
  // fetches. The 12 x 8 screen then replaces the base's 16 x 8 one.
  void SetUp() override {
    DrawTest::SetUp();
    g_direct = {};
    UseScreen(12, 8);
  }
  void Draw(const Bitmap& b, int x, int y, int w, int h, int sx, int sy, int effect = 0, int32_t param = 0,
            int key = 0) {
    TxDrawBitmap(&b.fb, x, y, w, h, sx, sy, effect, param, key);
  }
  // Counts non-zero pixels, so it means "changed" only on a screen filled with 0 and for images
  // without a 0 pixel.
  int CountChanged() const {
    int n = 0;
    for (uint16_t p : pixels) n += p != 0;
    return n;
  }
};

TEST_F(DrawBitmapTest, MinusOneDrawsTheWholeImage) {
  const Bitmap b = Numbered(3, 2);
  Draw(b, 4, 5, -1, -1, 0, 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(4 + x, 5 + y), Pixel(x, y));
  }
  EXPECT_EQ(CountChanged(), 6);
}

// From (2, 1) a 4 x 3 image has two columns and two rows left, so the 10 x 10 request paints 2 * 2
// = 4 pixels, ending with the image's last one, (3, 2).
TEST_F(DrawBitmapTest, SourceRectangleIsCutAtTheImage) {
  const Bitmap b = Numbered(4, 3);
  Draw(b, 0, 0, 10, 10, 2, 1);
  EXPECT_EQ(At(0, 0), Pixel(2, 1));
  EXPECT_EQ(At(1, 1), Pixel(3, 2));
  EXPECT_EQ(CountChanged(), 4);
}

// The first three draws start one column past the image, one row past it and one column before it.
// The last two have a valid source but a destination just past the 12 x 8 screen. A single count
// at the end covers all five.
TEST_F(DrawBitmapTest, SourceOutsideTheImageDrawsNothing) {
  const Bitmap b = Numbered(4, 3);
  Draw(b, 0, 0, -1, -1, 4, 0);
  Draw(b, 0, 0, -1, -1, 0, 3);
  Draw(b, 0, 0, -1, -1, -1, 0);
  Draw(b, 12, 0, -1, -1, 0, 0);
  Draw(b, 0, 8, -1, -1, 0, 0);
  EXPECT_EQ(CountChanged(), 0);
}

TEST_F(DrawBitmapTest, KeyFlagMakesMagentaTransparent) {
  const Bitmap b(2, 1, {0xF81F, 0x1234});
  Draw(b, 0, 0, -1, -1, 0, 0, 0, 0, 1);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 0), 0x1234);
  // The same image without the flag goes to row 1, where the magenta pixel is painted like any
  // other colour.
  Draw(b, 0, 1, -1, -1, 0, 0, 0, 0, 0);
  EXPECT_EQ(At(0, 1), 0xF81F);
}

TEST_F(DrawBitmapTest, LineLengthOfTheImage) {
  // Two pixels of padding behind each line of a 3-pixel image.
  std::vector<uint16_t> v = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};
  Bitmap padded(5, 2, v);
  // The pixels stay five to a line and only the visible width shrinks, with 10 bytes making 5
  // pixels. Stepping by the width instead would start row 1 at index 3 and show a 9 rather than
  // the 4.
  padded.fb.width = 3;
  padded.fb.bytesPerLine = 10;
  Draw(padded, 0, 0, -1, -1, 0, 0);
  EXPECT_EQ(At(0, 1), 4);
  EXPECT_EQ(At(2, 1), 6);
  // A line length of 0, or past four bytes a pixel, is taken as the width in 16-bit pixels.
  for (int bpl : {0, -4, 13}) {
    // A fresh screen for each length keeps the pixels of the previous round from satisfying the
    // check.
    UseScreen(12, 8);
    Bitmap b(3, 2, {1, 2, 3, 4, 5, 6});
    // The width is 3, so four bytes a pixel make 12 and 13 is the first length past the limit.
    b.fb.bytesPerLine = bpl;
    Draw(b, 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(At(0, 1), 4) << bpl;
  }
}

// The clip spans columns 2 to 7 and rows 1 to 5, the image columns 0 to 4 and rows 0 to 3. They
// share 3 x 3 pixels starting at (2, 1), which is index 1 * 5 + 2 = 7 of the source. Both line
// steps are in pixels, and without the key flag the routine gets -1 as its key.
TEST_F(DrawBitmapTest, ClippingMovesTheSourceAndTheDestination) {
  TxSetEffectFunc(0, RecordBlit);
  const Bitmap b = Numbered(5, 4);
  SetClip(2, 1, 6, 5);
  Draw(b, 0, 0, -1, -1, 0, 0);
  EXPECT_EQ(g_direct.dst, &At(2, 1));
  EXPECT_EQ(g_direct.src, &b.pixels[1 * 5 + 2]);
  EXPECT_EQ(g_direct.w, 3);
  EXPECT_EQ(g_direct.h, 3);
  EXPECT_EQ(g_direct.dp, 12);
  EXPECT_EQ(g_direct.sp, 5);
  EXPECT_EQ(g_direct.key, -1);
}

// Effects 1, 4 and 18 receive the low 8 bits, 11 and 14 the low 16, 6 and 10 receive 0, and 5 gets
// its value whole. The inputs for the cut effects carry bits above the part that is kept, so a
// missing cut would show.
TEST_F(DrawBitmapTest, ParametersArePassedPerEffect) {
  const struct {
    int effect;
    int32_t param;
    int32_t passed;
  } cases[] = {{1, 0x108, 0x08},       {4, 0x1203, 0x03},   {18, 0x302, 0x02},  {5, 0x10003, 0x10003},
               {11, 0x1F800, 0xF800}, {14, 0x10001, 0x0001}, {6, 99, 0},         {10, 99, 0}};
  const Bitmap b = Numbered(2, 2);
  for (const auto& c : cases) {
    TxSetEffectFunc(c.effect, RecordBlit);
    Draw(b, 0, 0, -1, -1, 0, 0, c.effect, c.param, 1);
    EXPECT_EQ(g_direct.param, c.passed) << c.effect;
    EXPECT_EQ(g_direct.key, 0xF81F);
  }
}

TEST_F(DrawBitmapTest, ZoomMinusTwoTakesEverySecondPixelOfEverySecondRow) {
  const Bitmap b = Numbered(6, 4);
  Draw(b, 1, 1, -1, -1, 0, 0, 16, -2);
  // The expected colour goes through the same blend over the screen's 0, so the test does not
  // assume that alpha 255 returns the source pixel unchanged.
  const TxOpZoomBlend opaque{255};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(1 + x, 1 + y), opaque(0, Pixel(2 * x, 2 * y))) << x << "," << y;
  }
  EXPECT_EQ(CountChanged(), 6);
}

TEST_F(DrawBitmapTest, ZoomedDownFromAnOffsetStaysInsideTheImage) {
  // The source position is multiplied by the factor as well: (1, 1) samples from (2, 2).
  const Bitmap b = Numbered(4, 4);
  Draw(b, 0, 0, -1, -1, 1, 1, 16, -2);
  EXPECT_EQ(At(0, 0), TxOpZoomBlend{255}(0, Pixel(2, 2)));
  // The next sample to the right would be column 4, one past the image, so a single pixel remains.
  EXPECT_EQ(CountChanged(), 1);
  // From (2, 2) every sample would lie outside: nothing is drawn.
  UseScreen(12, 8);
  Draw(b, 0, 0, -1, -1, 2, 2, 16, -2);
  EXPECT_EQ(CountChanged(), 0);
}

TEST_F(DrawBitmapTest, ZoomTwoMakesBlocksCutToTheRectangle) {
  const Bitmap b = Numbered(2, 2);
  SetAlpha(255);
  Draw(b, 0, 0, 2, 2, 0, 0, 16, 2);
  const TxOpZoomBlend opaque{255};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, y), opaque(0, Pixel(x / 2, y / 2)));
  }
  // A left overhang of one pixel moves the source by half a block, which the division drops:
  // the blocks keep their phase and the last column shows the second pixel.
  UseScreen(12, 8);
  Draw(b, -1, 0, -1, -1, 0, 0, 16, 2);
  EXPECT_EQ(At(0, 0), opaque(0, Pixel(0, 0)));
  EXPECT_EQ(At(1, 0), opaque(0, Pixel(0, 0)));
  EXPECT_EQ(At(2, 0), opaque(0, Pixel(1, 0)));
  // The doubled image is 4 columns wide and starts at -1, so it ends before column 3. That is why
  // the second pixel shows in one column only.
  EXPECT_EQ(At(3, 0), 0);
}

// UseScreen leaves the context's alpha alone, so each of the three steps clears the screen and
// then sets its own alpha.
TEST_F(DrawBitmapTest, ZoomFactorsNearOneFollowTheAlpha) {
  const Bitmap b = Numbered(3, 2);
  for (int z : {-1, 0, 1}) {
    UseScreen(12, 8);
    SetAlpha(255);
    Draw(b, 0, 0, -1, -1, 0, 0, 16, z);
    EXPECT_EQ(At(2, 1), Pixel(2, 1)) << "alpha 255 is effect 0, zoom " << z;
    UseScreen(12, 8);
    SetAlpha(0);
    Draw(b, 0, 0, -1, -1, 0, 0, 16, z);
    EXPECT_EQ(CountChanged(), 0) << "alpha 0, zoom " << z;
    // On a white screen the destination's share of the blend is visible; over 0 it would add
    // nothing.
    UseScreen(12, 8, [](int, int) { return uint16_t{0xFFFF}; });
    SetAlpha(128);
    Draw(b, 0, 0, -1, -1, 0, 0, 16, z);
    EXPECT_EQ(At(2, 1), TxOpZoomBlend{128}(0xFFFF, Pixel(2, 1))) << "alpha 128 blends one to one, zoom " << z;
  }
}

// The silhouettes are the image in the outline colour, moved one pixel left, right, up and down,
// with the image painted last. Its second pixel is the key, so at (3, 2) the silhouette shifted
// right shows through. The colour 0x1FFFF arrives as 0xFFFF.
TEST_F(DrawBitmapTest, OutlineIsTheImageOverFourShiftedSilhouettes) {
  const Bitmap b(2, 1, {0x1111, 0xF81F});
  Draw(b, 2, 2, -1, -1, 0, 0, 15, 0x1FFFF, 1);
  const char* expected[] = {
      "......",
      "..o...",
      ".oxo..",
      "..o...",
      "......",
  };
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const char c = expected[y][x];
      EXPECT_EQ(At(x, y), c == 'x' ? 0x1111 : c == 'o' ? 0xFFFF : 0) << x << "," << y;
    }
  }
}

// The image covers columns 4 to 6, so its left rim would fall on column 3, outside the clip. The
// checks at (7, 3) and (4, 1) make sure that the right and top rims are still there.
TEST_F(DrawBitmapTest, OutlineOnTheClipsLeftEdgeShowsNoColumnLeftOfTheImage) {
  const Bitmap b = Numbered(3, 3);
  SetClip(4, 0, 8, 8);
  Draw(b, 4, 2, -1, -1, 0, 0, 15, 0xFFFF);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(At(3, y), 0) << y;
  EXPECT_EQ(At(7, 3), 0xFFFF);
  EXPECT_EQ(At(4, 1), 0xFFFF);
}

// The silhouettes are painted by whatever routine is registered for effect 11. With none, just the
// 2 * 2 image pixels appear.
TEST_F(DrawBitmapTest, OutlineWithoutSolidRoutineDrawsTheImageOnly) {
  TxSetEffectFunc(11, nullptr);
  const Bitmap b = Numbered(2, 2);
  Draw(b, 3, 3, -1, -1, 0, 0, 15, 0xFFFF);
  EXPECT_EQ(CountChanged(), 4);
}

// The offset is added to the row alone: a draw at (1, 0) lands on row 2, with its column
// unchanged.
TEST_F(DrawBitmapTest, TopOffsetMovesTheDestination) {
  g->topOffset = 2;
  const Bitmap b = Numbered(2, 2);
  Draw(b, 1, 0, -1, -1, 0, 0);
  EXPECT_EQ(At(1, 2), Pixel(0, 0));
  EXPECT_EQ(At(2, 3), Pixel(1, 1));
}

}  // namespace
