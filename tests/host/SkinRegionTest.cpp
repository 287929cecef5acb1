#include "SkinRegion.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

// Beside RegionRect, where the comparisons and GoogleTest look for them.
inline bool operator==(const RegionRect& a, const RegionRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const RegionRect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// '#' is skin, '.' the key colour.
const std::vector<std::string> kPicture = {
    "#..##",
    ".....",
    "##.#.",
    "#####",
};
const std::vector<RegionRect> kPictureRuns = {{0, 0, 1, 1}, {3, 0, 5, 1}, {0, 2, 2, 3},
                                              {3, 2, 4, 3}, {0, 3, 5, 4}};

constexpr uint32_t kMagenta = 0xFF00FF;

// A skin in one depth: the pixel bytes for the key and for skin, and the masks for 16 bits.
struct DepthCase {
  const char* name;
  int bits;
  std::vector<uint8_t> key;
  std::vector<uint8_t> skin;
  uint32_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
};

struct Encoded {
  std::vector<uint8_t> bytes;
  SkinPixels pixels;
};

// Rows padded with junk bytes past their pixels, as a bitmap's rows may be.
Encoded Encode(const DepthCase& c, const std::vector<std::string>& picture, const std::vector<uint32_t>& palette) {
  Encoded e;
  const size_t width = picture[0].size();
  const size_t stride = width * c.key.size() + 3;
  for (const std::string& row : picture) {
    for (char p : row) {
      const std::vector<uint8_t>& bytes = p == '.' ? c.key : c.skin;
      e.bytes.insert(e.bytes.end(), bytes.begin(), bytes.end());
    }
    e.bytes.insert(e.bytes.end(), stride - width * c.key.size(), 0xAB);
  }
  e.pixels.width = static_cast<int32_t>(width);
  e.pixels.height = static_cast<int32_t>(picture.size());
  e.pixels.bitsPerPixel = c.bits;
  e.pixels.bits = e.bytes.data();
  e.pixels.size = e.bytes.size();
  e.pixels.stride = stride;
  e.pixels.palette = palette.data();
  e.pixels.paletteSize = palette.size();
  e.pixels.redMask = c.redMask;
  e.pixels.greenMask = c.greenMask;
  e.pixels.blueMask = c.blueMask;
  return e;
}

const std::vector<uint32_t> kPalette = {0x123456, kMagenta};

class SkinRunsTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(SkinRunsTest, EveryRunOfSkinInARowIsOneRectangle) {
  const Encoded e = Encode(GetParam(), kPicture, kPalette);
  std::vector<RegionRect> runs;
  ASSERT_TRUE(SkinRuns(e.pixels, kMagenta, &runs));
  EXPECT_EQ(runs, kPictureRuns);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, SkinRunsTest,
    ::testing::Values(
        DepthCase{"Palette8", 8, {1}, {0}},
        // 0xF81F is magenta in 5-6-5.
        DepthCase{"Bits565", 16, {0x1F, 0xF8}, {0x34, 0x12}},
        // In 5-5-5 magenta is 0x7C1F, and 0xF81F (magenta in 5-6-5) is an ordinary colour.
        DepthCase{"Bits555", 16, {0x1F, 0x7C}, {0x1F, 0xF8}, 0x7C00, 0x03E0, 0x001F},
        DepthCase{"Bits24", 24, {0xFF, 0x00, 0xFF}, {0xFF, 0x00, 0xFE}},
        // The fourth byte of a 32-bit pixel is no part of its colour.
        DepthCase{"Bits32", 32, {0xFF, 0x00, 0xFF, 0x80}, {0xFF, 0x01, 0xFF, 0x00}}),
    [](const ::testing::TestParamInfo<DepthCase>& p) { return std::string(p.param.name); });

TEST(KeyColour16Test, ReducesTheKeyToTheMasksLayout) {
  EXPECT_EQ(KeyColour16(kMagenta, 0xF800, 0x07E0, 0x001F), 0xF81Fu);
  EXPECT_EQ(KeyColour16(kMagenta, 0x7C00, 0x03E0, 0x001F), 0x7C1Fu);
  // Channels are cut, not rounded: (0xFF, 0x03, 0xF8) is magenta in 5-6-5 too.
  EXPECT_EQ(KeyColour16(0xFF03F8, 0xF800, 0x07E0, 0x001F), 0xF81Fu);
  EXPECT_EQ(KeyColour16(0x00FF00, 0xF800, 0x07E0, 0x001F), 0x07E0u);
}

TEST(SkinRunsErrorTest, RefusesDescriptionsThatDoNotFit) {
  const DepthCase bits24{"Bits24", 24, {0xFF, 0x00, 0xFF}, {1, 2, 3}};
  std::vector<RegionRect> runs = {{9, 9, 9, 9}};
  const std::vector<RegionRect> before = runs;

  Encoded e = Encode(bits24, kPicture, kPalette);
  SkinPixels shortBuffer = e.pixels;
  shortBuffer.size -= 3;  // the last row's padding may be missing, its pixels may not
  EXPECT_TRUE(SkinRuns(shortBuffer, kMagenta, &runs));
  shortBuffer.size -= 1;
  runs = before;
  EXPECT_FALSE(SkinRuns(shortBuffer, kMagenta, &runs));

  SkinPixels narrowStride = e.pixels;
  narrowStride.stride = 14;  // five 3-byte pixels need 15
  EXPECT_FALSE(SkinRuns(narrowStride, kMagenta, &runs));

  SkinPixels oddDepth = e.pixels;
  oddDepth.bitsPerPixel = 4;
  EXPECT_FALSE(SkinRuns(oddDepth, kMagenta, &runs));

  SkinPixels noBits = e.pixels;
  noBits.bits = nullptr;
  EXPECT_FALSE(SkinRuns(noBits, kMagenta, &runs));

  const DepthCase gappedMask{"Gapped", 16, {0x1F, 0xF8}, {0, 0}, 0xF00F, 0x07E0, 0x001F};
  const Encoded gapped = Encode(gappedMask, kPicture, kPalette);
  EXPECT_FALSE(SkinRuns(gapped.pixels, kMagenta, &runs));
  EXPECT_EQ(runs, before);
}

TEST(SkinRunsPaletteTest, AnIndexBeyondThePaletteIsSkin) {
  // Index 5 of a two-entry palette: read as no key colour, never past the palette.
  const DepthCase beyond{"Beyond", 8, {1}, {5}};
  const Encoded e = Encode(beyond, kPicture, kPalette);
  std::vector<RegionRect> runs;
  ASSERT_TRUE(SkinRuns(e.pixels, kMagenta, &runs));
  EXPECT_EQ(runs, kPictureRuns);
}

TEST(SkinRunsPaletteTest, AnEmptySkinHasNoRuns) {
  SkinPixels empty;
  empty.bitsPerPixel = 32;
  std::vector<RegionRect> runs;
  EXPECT_TRUE(SkinRuns(empty, kMagenta, &runs));
  EXPECT_TRUE(runs.empty());
}

}  // namespace
