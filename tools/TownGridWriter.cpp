/*
 * Keeps a grid of one byte per cell in row order, lets AddTown paint rectangles into it, and packs
 * the bytes through MakeZt1 on Build. Both checks in AddTown come before the first write, so a
 * rejected rectangle leaves the grid as it was.
 */
#include "TownGridWriter.h"

#include "Zt1Writer.h"

#include <cstddef>
#include <stdexcept>

namespace drovane::tools {

namespace {

constexpr int64_t kMaxSide = 4096;

}  // namespace

TownGridWriter::TownGridWriter(int64_t width, int64_t height) : width_(width), height_(height) {
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
    throw std::invalid_argument("TownGridWriter: side outside 1-4096");
  }
  bytes_.assign(static_cast<size_t>(width * height), 0);
}

TownGridWriter& TownGridWriter::AddTown(const TownRect& r) {
  if (r.town < 0 || r.town > 0xFF) throw std::invalid_argument("TownGridWriter: town outside u8");
  // Subtracting from the side avoids an overflow that x + w could cause. On a width of 10, a
  // rectangle 4 wide may start at 6 at most.
  if (r.w < 1 || r.h < 1 || r.x < 0 || r.y < 0 || r.x > width_ - r.w || r.y > height_ - r.h) {
    throw std::invalid_argument("TownGridWriter: rectangle empty or outside the grid");
  }
  for (int64_t y = r.y; y < r.y + r.h; ++y) {
    for (int64_t x = r.x; x < r.x + r.w; ++x) bytes_[static_cast<size_t>(y * width_ + x)] = static_cast<uint8_t>(r.town);
  }
  return *this;
}

std::vector<uint8_t> TownGridWriter::Build() const { return MakeZt1(bytes_); }

}  // namespace drovane::tools
