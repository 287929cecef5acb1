/*
 * Checks the run-length image stream in both directions: exact bytes from the encoder, pixels back
 * from the decoder, and exceptions for bad input to either. A stream is a series of 16-bit
 * little-endian words, with literal pixel bytes following the words that announce them. The round
 * trips need the encoder and decoder to agree, while the hand-written streams pin the format
 * itself.
 */
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using drovane::tools::DecodeZeroImage;
using drovane::tools::EncodeZeroImage;
constexpr int T = drovane::tools::kTransparent;

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words) {
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
  }
  return out;
}

TEST(ZeroImageEncoder, RowOfSkipsAndPixelsAddsUpToTheWidth) {
  const std::vector<int> px = {T, T, 'a', 'b', 'c', T};
  // 0x0002 skips two transparent pixels and 0x8003 announces three literal bytes. Then 0x0001
  // skips the last pixel, 0xFFFE ends the row and 0xFFFF the image.
  std::vector<uint8_t> want = Words({0x0002, 0x8003});
  want.insert(want.end(), {'a', 'b', 'c'});
  const std::vector<uint8_t> tail = Words({0x0001, 0xFFFE, 0xFFFF});
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(EncodeZeroImage(6, 1, px), want);
  EXPECT_EQ(DecodeZeroImage(want, 6, 1), px);
}

TEST(ZeroImageEncoder, EmptyImagesHaveOnlyTheirEnds) {
  EXPECT_EQ(EncodeZeroImage(0, 0, {}), Words({0xFFFF}));
  EXPECT_EQ(EncodeZeroImage(0, 2, {}), Words({0xFFFE, 0xFFFE, 0xFFFF}));
  EXPECT_EQ(EncodeZeroImage(3, 1, std::vector<int>{T, T, T}), Words({3, 0xFFFE, 0xFFFF}));
}

TEST(ZeroImageEncoder, LiteralRunsAreMaximalUpToTheirLargestCount) {
  const int width = 0x7FFF;
  const std::vector<uint8_t> s = EncodeZeroImage(width, 1, std::vector<int>(width, 7));
  // One run of 0x7FFD pixels and one of 2: 0x8000 + n must stay below the row end.
  ASSERT_EQ(s.size(), 2u + 0x7FFD + 2u + 2u + 2u + 2u);
  EXPECT_EQ(s[0] | s[1] << 8, 0xFFFD);
  EXPECT_EQ(s[2 + 0x7FFD] | s[3 + 0x7FFD] << 8, 0x8002);
  EXPECT_EQ(DecodeZeroImage(s, width, 1), std::vector<int>(width, 7));
}

TEST(ZeroImageEncoder, RandomImagesDecodeToTheirPixels) {
  uint32_t seed = 99;
  // The fixed seed repeats the same images on every run. The low 8 bits are dropped because they
  // repeat after short periods in such a generator.
  auto next = [&seed]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int round = 0; round < 50; ++round) {
    const int w = static_cast<int>(next() % 40), h = static_cast<int>(next() % 6);
    std::vector<int> px(static_cast<size_t>(w * h));
    for (int& p : px) p = next() % 2 ? T : static_cast<int>(next() % 256);
    EXPECT_EQ(DecodeZeroImage(EncodeZeroImage(w, h, px), w, h), px);
  }
}

TEST(ZeroImageEncoder, RefusesWhatCannotBeStored) {
  EXPECT_THROW(EncodeZeroImage(2, 2, std::vector<int>{1, 2, 3}), std::invalid_argument);
  EXPECT_THROW(EncodeZeroImage(1, 1, std::vector<int>{256}), std::invalid_argument);
  // -2 is neither a palette index from 0 to 255 nor the transparent marker.
  EXPECT_THROW(EncodeZeroImage(2, 1, std::vector<int>{1, -2}), std::invalid_argument);
  EXPECT_THROW(EncodeZeroImage(0x8000, 0, {}), std::invalid_argument);
}

TEST(ZeroImageEncoder, DecodeRefusesMalformedStreams) {
  // In turn: no image end, a row of one pixel instead of two, one row instead of two, and three
  // literals announced with only two bytes left.
  EXPECT_THROW(DecodeZeroImage(Words({2, 0xFFFE}), 2, 1), std::invalid_argument);
  EXPECT_THROW(DecodeZeroImage(Words({1, 0xFFFE, 0xFFFF}), 2, 1), std::invalid_argument);
  EXPECT_THROW(DecodeZeroImage(Words({2, 0xFFFE, 0xFFFF}), 2, 2), std::invalid_argument);
  EXPECT_THROW(DecodeZeroImage(Words({0x8003, 0xFFFF}), 3, 1), std::invalid_argument);
}

}  // namespace
