/*
 * Turns rows of palette indices into a byte stream of run words and back. The encoder handles one
 * row at a time, so no run crosses a row end, and closes the row with a marker word. The decoder
 * follows those markers to check width and height while it rebuilds the flat pixel list. Neither
 * keeps state between calls, and malformed input ends in std::invalid_argument.
 */
#include "ZeroImageEncoder.h"

#include <stdexcept>

namespace drovane::tools {

namespace {

constexpr int kMaxSide = 0x7FFF;
constexpr int kMaxSkip = 0x7FFF;
// 0x8000 + n must stay below the row-end word 0xFFFE.
constexpr int kMaxLiteral = 0x7FFD;

void PutWord(std::vector<uint8_t>& out, int word) {
  out.push_back(static_cast<uint8_t>(word));
  out.push_back(static_cast<uint8_t>(word >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeZeroImage(int width, int height, std::span<const int> pixels) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("image sides must be 0 to 32767");
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw std::invalid_argument("pixel count is not width x height");
  std::vector<uint8_t> out;
  for (int y = 0; y < height; ++y) {
    const int* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    int x = 0;
    while (x < width) {
      const bool clear = row[x] == kTransparent;
      if (!clear && (row[x] < 0 || row[x] > 255)) throw std::invalid_argument("pixel outside -1 to 255");
      const int limit = clear ? kMaxSkip : kMaxLiteral;
      int n = 1;
      // The run grows while the pixels stay on one side of transparent or drawn; past the limit
      // the outer loop opens another run of the same kind. The row -1, -1, 5, 6 becomes 02 00, 02
      // 80 05 06, FE FF.
      while (x + n < width && n < limit && (row[x + n] == kTransparent) == clear) {
        if (!clear && (row[x + n] < 0 || row[x + n] > 255)) throw std::invalid_argument("pixel outside -1 to 255");
        ++n;
      }
      if (clear) {
        PutWord(out, n);
      } else {
        PutWord(out, 0x8000 + n);
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(row[x + i]));
      }
      x += n;
    }
    PutWord(out, 0xFFFE);
  }
  PutWord(out, 0xFFFF);
  return out;
}

std::vector<int> DecodeZeroImage(std::span<const uint8_t> stream, int width, int height) {
  std::vector<int> pixels;
  size_t at = 0;
  int rows = 0;
  int filled = 0;
  auto word = [&]() {
    if (stream.size() - at < 2) throw std::invalid_argument("stream ends inside a word");
    const int w = stream[at] | stream[at + 1] << 8;
    at += 2;
    return w;
  };
  for (;;) {
    const int w = word();
    // The two markers have bit 15 set as literal words do, so they are tested first; otherwise
    // 0xFFFE would read as a run of 0x7FFE pixels.
    if (w == 0xFFFF) break;
    if (w == 0xFFFE) {
      if (filled != width) throw std::invalid_argument("row does not add up to the width");
      ++rows;
      filled = 0;
      continue;
    }
    if (w & 0x8000) {
      const int n = w - 0x8000;
      if (stream.size() - at < static_cast<size_t>(n)) throw std::invalid_argument("pixel run passes the end");
      for (int i = 0; i < n; ++i) pixels.push_back(stream[at + static_cast<size_t>(i)]);
      at += static_cast<size_t>(n);
      filled += n;
    } else {
      pixels.insert(pixels.end(), static_cast<size_t>(w), kTransparent);
      filled += w;
    }
    if (filled > width) throw std::invalid_argument("row runs past the width");
  }
  // A leftover in filled means runs after the last row end.
  if (rows != height || filled != 0 || at != stream.size()) throw std::invalid_argument("not height rows and one end");
  return pixels;
}

}  // namespace drovane::tools
