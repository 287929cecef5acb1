#pragma once
// Writer of the world map's town grid "map/worldmap.zt1" for tests and the sample data pack:
// one byte a pixel of the world picture, row by row, each the map number of the town there
// (0 none), packed as ".zt1".
#include <cstdint>
#include <vector>

namespace drovane::tools {

// Pixels x..x + w - 1, y..y + h - 1 belong to the town.
struct TownRect {
  int64_t x = 0, y = 0, w = 0, h = 0;
  int64_t town = 0;  // u8
};

class TownGridWriter {
 public:
  // A width x height grid of 0. Throws std::invalid_argument for a side below 1 or above 4,096.
  TownGridWriter(int64_t width, int64_t height);

  // Later rectangles cover earlier ones. Throws std::invalid_argument for a rectangle that
  // is empty or leaves the grid, or a town outside u8.
  TownGridWriter& AddTown(const TownRect& rect);

  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  // The grid's bytes as they are unpacked.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Through MakeZt1.
  std::vector<uint8_t> Build() const;

 private:
  int64_t width_ = 0;
  int64_t height_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace drovane::tools
