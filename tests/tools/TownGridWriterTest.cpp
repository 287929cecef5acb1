/*
 * Checks that rectangles painted into a byte grid come out row by row and that the packed file's
 * two sizes agree with its content. It also checks that bad grid sizes and rectangles throw.
 */
#include "TownGridWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using drovane::tools::TownGridWriter;
using drovane::tools::TownRect;

TEST(TownGridWriter, LaterRectanglesCoverEarlierOnesRowByRow) {
  TownGridWriter writer(4, 3);
  // The rectangles share the cell at column 2, row 1, where the later 7 must replace 11.
  writer.AddTown({0, 0, 3, 2, 11}).AddTown({2, 1, 2, 2, 7});
  const std::vector<uint8_t> want = {11, 11, 11, 0,  //
                                     11, 11, 7,  7,  //
                                     0,  0,  7,  7};
  EXPECT_EQ(writer.Bytes(), want);
  // The container: packed size, unpacked size, then the stream.
  const std::vector<uint8_t> zt1 = writer.Build();
  ASSERT_GE(zt1.size(), 8u);
  // The unpacked size is 4 * 3 = 12 cells of one byte.
  EXPECT_EQ(zt1[4] | zt1[5] << 8 | zt1[6] << 16 | zt1[7] << 24, 12);
  EXPECT_EQ(zt1[0] | zt1[1] << 8 | zt1[2] << 16 | zt1[3] << 24, static_cast<int>(zt1.size() - 8));
}

TEST(TownGridWriter, RefusesWhatTheGridCannotHold) {
  EXPECT_THROW(TownGridWriter(0, 3), std::invalid_argument);
  EXPECT_THROW(TownGridWriter(3, 4097), std::invalid_argument);
  const TownRect bad[] = {
      {-1, 0, 1, 1, 1},  // left of the grid
      {3, 0, 2, 1, 1},   // past the right edge
      {0, 2, 1, 2, 1},   // past the bottom
      {0, 0, 0, 1, 1},   // empty
      {0, 0, 1, 1, 256},
      {0, 0, 1, 1, -1},
  };
  for (const TownRect& r : bad) {
    TownGridWriter writer(4, 3);
    EXPECT_THROW(writer.AddTown(r), std::invalid_argument) << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  TownGridWriter edge(4, 3);
  // The last cell and the largest value are still allowed: 3 + 1 reaches the width of 4 and 2 + 1
  // the height of 3.
  EXPECT_NO_THROW(edge.AddTown({3, 2, 1, 1, 255}));
  EXPECT_EQ(edge.Bytes().back(), 255);
}

}  // namespace
