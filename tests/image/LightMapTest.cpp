// The light map: ambient level, stamped spots, and the scaling of the frame buffer.
#include "CTxLightMap.h"
#include "DrawFixture.h"
#include "TxPixel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using wipi::DrawTest;

class LightMapTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Neighbouring pixels differ, so a shifted or misplaced write shows. The lowest value is
    // 0xFFFF - 319 - 7 * 239, so nothing wraps.
    UseScreen(320, 240, [](int x, int y) { return static_cast<uint16_t>(0xFFFF - x - 7 * y); });
  }
  // Cells are stored row by row and are signed, so a negative level can be read back.
  int8_t Cell(int c, int r) const { return map.map[r * map.width + c]; }

  CTxLightMap map;
};

// One cell covers 2 x 2 pixels, so 320 x 240 gives 160 x 120. The later 64 x 32 screen would give
// 32 x 16 if the size were taken again.
TEST_F(LightMapTest, InitSizesTheMapFromTheFrameBuffer) {
  const std::vector<uint8_t> spot(4, 32);
  ASSERT_TRUE(map.Init(spot.data(), 4, 2, 2));
  EXPECT_EQ(map.width, 160);
  EXPECT_EQ(map.height, 120);
  EXPECT_EQ(map.spotWidth, 2);
  // A second Init keeps the set size; a spot size of 0 is the map's.
  UseScreen(64, 32);
  const std::vector<uint8_t> big(160 * 120, 0);
  ASSERT_TRUE(map.Init(big.data(), static_cast<int32_t>(big.size()), 0, 0));
  EXPECT_EQ(map.width, 160);
  EXPECT_EQ(map.spotWidth, 160);
  EXPECT_EQ(map.spotHeight, 120);
}

TEST_F(LightMapTest, InitBelowTheTopOffset) {
  // Must be set before Init, which leaves the rows above the offset out of the map: (240 - 40) / 2
  // = 100.
  g->topOffset = 40;
  const std::vector<uint8_t> spot(1, 32);
  ASSERT_TRUE(map.Init(spot.data(), 1, 1, 1));
  EXPECT_EQ(map.height, 100);
}

TEST_F(LightMapTest, InitRefusesASpotTableSmallerThanItsSize) {
  // One byte short of the 4000 that an 80 x 50 spot needs. A refused Init must also leave the map
  // unallocated.
  const std::vector<uint8_t> spot(80 * 50 - 1, 32);
  EXPECT_FALSE(map.Init(spot.data(), static_cast<int32_t>(spot.size()), 80, 50));
  EXPECT_EQ(map.map, nullptr);
  EXPECT_FALSE(map.Init(nullptr, 100, 2, 2));
  EXPECT_FALSE(map.Init(spot.data(), -1, 0, 0));
}

TEST_F(LightMapTest, InitWithoutFrameBufferFails) {
  g->frameBuffer = nullptr;
  const std::vector<uint8_t> spot(4, 32);
  EXPECT_FALSE(map.Init(spot.data(), 4, 2, 2));
}

TEST_F(LightMapTest, LevelZeroChangesNothing) {
  const std::vector<uint8_t> spot(4, 0);
  ASSERT_TRUE(map.Init(spot.data(), 4, 2, 2));
  // Level 0 switches the effect off. Its cells are 0, as at level 1, yet Apply leaves the picture
  // alone where level 1 would turn it black.
  map.SetLevel(0);
  map.Clear();
  map.AddLight(10, 10, 0);
  const std::vector<uint16_t> before = pixels;
  map.Apply(nullptr);
  EXPECT_EQ(pixels, before);
  EXPECT_EQ(Cell(5, 5), 0);
}

TEST_F(LightMapTest, LevelSeventeenHalvesEveryChannel) {
  const std::vector<uint8_t> spot(4, 0);
  ASSERT_TRUE(map.Init(spot.data(), 4, 2, 2));
  // Clear fills the cells with the level less one, so 17 gives 16, and 16 of 32 is half. Each
  // channel is truncated separately: 31 becomes 15 and 63 becomes 31.
  map.SetLevel(17);
  map.Clear();
  EXPECT_EQ(Cell(0, 0), 16);
  EXPECT_EQ(Cell(159, 119), 16);
  At(0, 0) = 0xFFFF;
  const std::vector<uint16_t> before = pixels;
  map.Apply(nullptr);
  EXPECT_EQ(At(0, 0), 0x7BEF);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint16_t p = before[i];
    ASSERT_EQ(pixels[i], TxPack565(TxRed(p) / 2, TxGreen(p) / 2, TxBlue(p) / 2)) << i;
  }
}

TEST_F(LightMapTest, LightAtTheOriginIsClippedToTheMap) {
  std::vector<uint8_t> spot(80 * 50);
  // Values run from 1 to 30 and are never 0, so a lit cell can't be confused with the ambient 0 of
  // level 1.
  for (size_t i = 0; i < spot.size(); ++i) spot[i] = static_cast<uint8_t>(1 + i % 30);
  ASSERT_TRUE(map.Init(spot.data(), static_cast<int32_t>(spot.size()), 80, 50));
  map.SetLevel(1);
  map.Clear();
  map.AddLight(0, 0, 0);
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 50; ++c) {
      // The spot's top-left cell is (-40, -25): cell (c, r) shows spot cell (c + 40, r + 25).
      const int expected = c < 40 && r < 25 ? spot[(r + 25) * 80 + c + 40] : 0;
      ASSERT_EQ(Cell(c, r), expected) << c << "," << r;
    }
  }
}

TEST_F(LightMapTest, BrighterWinsAndDimWeakens) {
  const std::vector<uint8_t> spot = {10, 20, 30, 40};
  ASSERT_TRUE(map.Init(spot.data(), 4, 2, 2));
  map.SetLevel(16);
  map.Clear();
  // The third argument is subtracted from the spot, leaving 0, 10, 20 and 30. Each cell keeps the
  // larger of that and the ambient 15, so only the lower two change.
  map.AddLight(20, 20, 10);
  // Top-left cell (10 - 1, 10 - 1); levels less 10 against the ambient 15.
  EXPECT_EQ(Cell(9, 9), 15);
  EXPECT_EQ(Cell(10, 9), 15);
  EXPECT_EQ(Cell(9, 10), 20);
  EXPECT_EQ(Cell(10, 10), 30);
  EXPECT_EQ(Cell(11, 11), 15);
}

TEST_F(LightMapTest, CellLevelsAreClampedWhenApplied) {
  // A spot level of 100 and one made negative by dim: full brightness and black.
  const std::vector<uint8_t> spot = {100, 0};
  ASSERT_TRUE(map.Init(spot.data(), 2, 2, 1));
  map.SetLevel(1);
  map.Clear();
  // Centred on picture x 4: the spot's cells land on cells 1 and 2.
  map.AddLight(4, 0, 0);
  EXPECT_EQ(Cell(1, 0), 100);
  // Written straight into the map, as the way to get a negative cell without relying on AddLight.
  map.map[0] = -5;
  const std::vector<uint16_t> before = pixels;
  map.Apply(nullptr);
  // Cell (0, 0): -5 is black; cell (1, 0): 100 is 32, unchanged.
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 1), 0);
  EXPECT_EQ(At(2, 0), before[2]);
  EXPECT_EQ(At(3, 1), before[320 + 3]);
}

TEST_F(LightMapTest, LevelThirtyTwoKeepsThePixels) {
  const std::vector<uint8_t> spot(4, 32);
  ASSERT_TRUE(map.Init(spot.data(), 4, 2, 2));
  // Gives cells of 32, the full level, at which each channel keeps its value.
  map.SetLevel(33);
  map.Clear();
  const std::vector<uint16_t> before = pixels;
  map.Apply(nullptr);
  EXPECT_EQ(pixels, before);
}

TEST_F(LightMapTest, ApplyStartsBelowTheTopOffsetAndStaysInTheBuffer) {
  const std::vector<uint8_t> spot(1, 0);
  ASSERT_TRUE(map.Init(spot.data(), 1, 1, 1));
  map.SetLevel(1);
  map.Clear();
  // A smaller, odd-sized frame buffer than the map was made for.
  std::vector<uint16_t> small(7 * 5, 0xFFFF);
  MC_GrpFrameBuffer other{7, 5, 14, 16, small.data(), nullptr};
  // Changed after Init, so Apply has to use the current offset: rows 0 and 1 stay white, and rows
  // 2 to 4 turn black from cells of 0.
  g->topOffset = 2;
  map.Apply(&other);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(small[y * 7 + x], y < 2 ? 0xFFFF : 0) << x << "," << y;
  }
}

}  // namespace
