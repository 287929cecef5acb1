// Bitmaps: the run-length bitmap draws through TxDrawRle; the base draws nothing.
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using drovane::tools::kTransparent;
using wipi::DrawTest;

// Keeps a 3 x 2 image ready on a 10 x 6 screen: row 0 holds indices 0, 1 and transparent, row 1
// holds 2, 2 and 1. Three colours are enough, since the highest index is 2.
class ZeroBitmapTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    UseScreen(10, 6);
    const std::vector<uint8_t> s = drovane::tools::EncodeZeroImage(3, 2, std::vector<int>{0, 1, kTransparent, 2, 2, 1});
    // The encoded vector is local to SetUp, so its bytes are copied into a heap array that
    // outlives it. The fixture does not delete that array itself once SetData has it.
    auto* data = new uint8_t[s.size()];
    std::copy(s.begin(), s.end(), data);
    zero.SetData(3, 2, data, static_cast<uint32_t>(s.size()), 0, 1);
    const uint16_t colours[] = {0x1111, 0x2222, 0x3333};
    zero.SetPalette(CTxPalette16::NewColours(colours, 3), 3, true);
  }

  // Sets the screen up before drawing, so that two results can be compared without traces of the
  // earlier draw. The source position 5, 5 lies outside the 3 x 2 image on purpose; the draw still
  // has to report success.
  std::vector<uint16_t> Drawn(bool alt, int x, int y, int w, int h, int effect, int32_t param) {
    UseScreen(10, 6);
    const bool result = alt ? zero.DrawAlt(x, y, w, h, 5, 5, effect, param, 0) : zero.Draw(x, y, w, h, 5, 5, effect, param, 0);
    EXPECT_TRUE(result);
    return pixels;
  }

  CTxPZxZero zero;
};

TEST_F(ZeroBitmapTest, DrawsItsStreamWithItsPalette) {
  zero.DrawAt(2, 1, 0, 0, 0);
  // With the image at 2, 1, its pixel (0, 0) lands here and shows colour 0. The transparent pixel
  // (2, 0) leaves 0 at 4, 1, and pixel (2, 1), index 1, lands at 4, 2.
  EXPECT_EQ(At(2, 1), 0x1111);
  EXPECT_EQ(At(3, 1), 0x2222);
  EXPECT_EQ(At(4, 1), 0);
  EXPECT_EQ(At(4, 2), 0x2222);
}

TEST_F(ZeroBitmapTest, DrawAltDrawsExactlyAsDraw) {
  for (int effect : {0, 1, 12, 15, 16}) {
    // Comparing the two entry points with each other needs no expected picture for an effect; a
    // difference in one pixel is enough to fail.
    EXPECT_EQ(Drawn(true, 1, 1, -1, -1, effect, 8), Drawn(false, 1, 1, -1, -1, effect, 8)) << effect;
  }
  UseScreen(10, 6);
  zero.DrawAltAt(0, 0, 0, 0, 0);
  // A copy is needed because the next UseScreen and draw reuse the same pixels member.
  const std::vector<uint16_t> alt = pixels;
  UseScreen(10, 6);
  zero.DrawAt(0, 0, 0, 0, 0);
  EXPECT_EQ(pixels, alt);
}

TEST_F(ZeroBitmapTest, SourcePositionIsNotUsed) {
  const std::vector<uint16_t> whole = Drawn(false, 0, 0, -1, -1, 0, 0);
  UseScreen(10, 6);
  // The reference was drawn with size -1 and source 5, 5, this one with the image's own size and
  // source 2, 1. Equal pixels mean that the source neither shifts nor cuts the image.
  zero.Draw(0, 0, 3, 2, 2, 1, 0, 0, 0);
  EXPECT_EQ(pixels, whole);
}

// An 8 x 4 image on a frame buffer of exactly its size. The stream's rows are 8 wide whatever
// size is asked for, so any size but -1 or its own would step the rows out of the buffer.
struct SizeCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  int x, y, w, h;
  bool draws;
};

class ZeroSizeTest : public DrawTest, public testing::WithParamInterface<SizeCase> {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    std::vector<int> indices(32);
    // Neither 5 nor 3 divides the width 8, so neighbouring rows differ and a shifted row shows.
    // Row 0 is 0, 1, 2, 0, transparent, 2, 0, 1.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = i % 5 == 4 ? kTransparent : static_cast<int>(i % 3);
    const std::vector<uint8_t> s = drovane::tools::EncodeZeroImage(8, 4, indices);
    auto* data = new uint8_t[s.size()];
    std::copy(s.begin(), s.end(), data);
    zero.SetData(8, 4, data, static_cast<uint32_t>(s.size()), 0, 1);
    const uint16_t colours[] = {0x1111, 0x2222, 0x3333};
    zero.SetPalette(CTxPalette16::NewColours(colours, 3), 3, true);
  }

  // A frame buffer allocated at exactly its size, so that a write past it is caught.
  void UseExactScreen() {
    // Assigning an empty vector gives up the old storage. A vector that merely shrinks keeps its
    // capacity, and a write past the 32 pixels would then land in memory it still owns.
    pixels = std::vector<uint16_t>();
    UseScreen(8, 4);
  }

  CTxPZxZero zero;
};

TEST_P(ZeroSizeTest, OnlyMinusOneOrItsOwnSizeDraws) {
  const SizeCase& c = GetParam();
  for (int effect : {0, 1}) {
    UseExactScreen();
    // The reference picture comes straight from TxDrawRle with the full 8 x 4 size, at the case's
    // position and with its effect, past the size check under test.
    TxDrawRle(c.x, c.y, 8, 4, zero.stream, zero.palette->colours, effect, 8, 0);
    const std::vector<uint16_t> whole = pixels;
    for (bool alt : {false, true}) {
      UseExactScreen();
      const bool drawn = alt ? zero.DrawAlt(c.x, c.y, c.w, c.h, 0, 0, effect, 8, 0)
                             : zero.Draw(c.x, c.y, c.w, c.h, 0, 0, effect, 8, 0);
      EXPECT_EQ(drawn, c.draws) << effect << (alt ? " alt" : "");
      // A refused size must leave the 32 pixels at 0, so the refusal has to come before the first
      // pixel is written.
      EXPECT_EQ(pixels, c.draws ? whole : std::vector<uint16_t>(32, 0)) << effect << (alt ? " alt" : "");
    }
  }
}

// Width and height are judged separately, so -1 may be paired with the image's own value. A
// position off the screen is no ground for refusal: at -3, 2 the image's columns 3 to 7 and rows 0
// and 1 remain visible, while width 4 at the same position is refused.
INSTANTIATE_TEST_SUITE_P(Sizes, ZeroSizeTest,
                         testing::Values(SizeCase{"MinusOne", 0, 0, -1, -1, true},
                                         SizeCase{"ItsOwnSize", 0, 0, 8, 4, true},
                                         SizeCase{"OwnWidthMinusOneHeight", 0, 0, 8, -1, true},
                                         SizeCase{"MinusOneWidthOwnHeight", 0, 0, -1, 4, true},
                                         SizeCase{"OwnSizeClipped", -3, 2, 8, 4, true},
                                         SizeCase{"NarrowerWidth", 0, 0, 4, -1, false},
                                         SizeCase{"NarrowerWidthOwnHeight", 0, 0, 4, 4, false},
                                         SizeCase{"WiderWidth", 0, 0, 9, 4, false},
                                         SizeCase{"NarrowerClipped", -3, 2, 4, 4, false},
                                         SizeCase{"LowerHeight", 0, 0, -1, 2, false},
                                         SizeCase{"TallerHeight", 0, 0, 8, 8, false},
                                         SizeCase{"Zero", 0, 0, 0, 0, false},
                                         SizeCase{"MinusTwo", 0, 0, -2, -1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BitmapBase, DrawsNothingAndSizesOnlyWhenSet) {
  CTxPZxBitmap bitmap;
  EXPECT_FALSE(bitmap.Draw(0, 0, -1, -1, 0, 0, 0, 0, 0));
  EXPECT_FALSE(bitmap.DrawAltAt(0, 0, 0, 0, 0));
  int w = 7, h = 8;
  EXPECT_FALSE(bitmap.GetSize(&w, &h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 8);
  // A width alone is not enough; with the height still unset GetSize fails and leaves both outputs
  // at 7 and 8.
  bitmap.width = 5;
  EXPECT_FALSE(bitmap.GetSize(&w, &h));
  // The stored height is read back as a signed 16-bit number: 0xFFF0 is 65520, and 65520 - 65536 =
  // -16. A negative height counts as set.
  bitmap.height = 0xFFF0;
  EXPECT_TRUE(bitmap.GetSize(&w, &h));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, -16);
}

}  // namespace
