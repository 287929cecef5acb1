/*
 * Checks the validator, the mirror and the flip of the run-length image stream, first on streams
 * spelled out by hand, then on encoded random images. In a stream a small word skips pixels,
 * 0x8000 + n announces n pixel bytes, 0xFFFE ends a row and 0xFFFF ends the image. Mirror and flip
 * rewrite the bytes in place, and the flip also borrows a work buffer from its caller. The random
 * test transforms plain pixels and encodes them, then expects the same bytes from transforming the
 * encoded stream.
 */
#include "TxZeroStream.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using drovane::tools::EncodeZeroImage;
using drovane::tools::kTransparent;

// Words as little-endian bytes; a value of 256 or more is a word, below it a pixel byte.
std::vector<uint8_t> Stream(std::initializer_list<int> items) {
  std::vector<uint8_t> out;
  for (int v : items) {
    // Zero counts as a word and gives two bytes, so a pixel of index 0 cannot be spelled here.
    // Skip(2) arrives as -2 and gives 02 00, 0x8003 gives 03 80, and 'a' stays one byte.
    if (v >= 0x100 || v == 0 || v < 0) {
      const int w = v < 0 ? -v : v;
      out.push_back(static_cast<uint8_t>(w));
      out.push_back(static_cast<uint8_t>(w >> 8));
    } else {
      out.push_back(static_cast<uint8_t>(v));
    }
  }
  return out;
}

// Small skips are written negated so that they are taken as words.
constexpr int Skip(int n) { return -n; }

struct ValidationCase {
  const char* name;
  std::vector<uint8_t> stream;
  // The stream does not carry its size; the validator holds it against the width and height passed
  // in.
  uint16_t width;
  uint16_t height;
  bool valid;
};

class ZeroStreamValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ZeroStreamValidation, AcceptsExactlyTheWellFormedStreams) {
  const ValidationCase& c = GetParam();
  // For the empty stream data() may be null, so the validator must look at the size before it
  // reads.
  EXPECT_EQ(TxValidateZeroStream(c.stream.data(), static_cast<uint32_t>(c.stream.size()), c.width, c.height), c.valid);
}

// Skips and pixels must add up to the width in each row: 2 + 3 + 1 = 6 passes, 2 + 2 against 3
// fails. An image without rows still needs its end word, so a single 0xFFFF is valid for 0 x 0 and
// no bytes are not. In HalfAWord the 0xFF is below 0x100 and becomes one lone byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroStreamValidation,
    ::testing::Values(
        ValidationCase{"RowOfTheWidth", Stream({Skip(2), 0x8003, 'a', 'b', 'c', Skip(1), 0xFFFE, 0xFFFF}), 6, 1, true},
        ValidationCase{"EmptyRow", Stream({0xFFFE, 0xFFFF}), 0, 1, true},
        ValidationCase{"NoRows", Stream({0xFFFF}), 0, 0, true},
        ValidationCase{"RowShortOfTheWidth", Stream({0x8002, 1, 2, 0xFFFE, 0xFFFF}), 3, 1, false},
        ValidationCase{"RowPastTheWidth", Stream({Skip(2), 0x8002, 1, 2, 0xFFFE, 0xFFFF}), 3, 1, false},
        ValidationCase{"FewerRows", Stream({Skip(2), 0xFFFE, 0xFFFF}), 2, 2, false},
        ValidationCase{"MoreRows", Stream({Skip(2), 0xFFFE, Skip(2), 0xFFFE, 0xFFFF}), 2, 1, false},
        ValidationCase{"LastRowWithoutItsEnd", Stream({Skip(2), 0xFFFF}), 2, 1, false},
        ValidationCase{"NoImageEnd", Stream({Skip(2), 0xFFFE}), 2, 1, false},
        ValidationCase{"BytesBehindTheImageEnd", Stream({Skip(2), 0xFFFE, 0xFFFF, 0}), 2, 1, false},
        ValidationCase{"PixelRunPastTheStream", Stream({0x8004, 1, 2}), 4, 1, false},
        ValidationCase{"HalfAWord", Stream({Skip(1), 0xFFFE, 0xFF}), 1, 1, false},
        ValidationCase{"NothingAtAll", {}, 0, 0, false}),
    [](const ::testing::TestParamInfo<ValidationCase>& p) { return std::string(p.param.name); });

TEST(ZeroStream, MirrorReversesRunsAndPixelsOfTheExample) {
  // The order of the runs turns round and so do the pixels inside a run, but the run's word stays
  // in front of its pixels and the end words keep their places. The length does not change, which
  // lets the mirror work in place.
  std::vector<uint8_t> s = Stream({Skip(2), 0x8003, 'a', 'b', 'c', Skip(1), 0xFFFE, 0xFFFF});
  TxMirrorZeroStream(s.data(), static_cast<uint32_t>(s.size()));
  EXPECT_EQ(s, Stream({Skip(1), 0x8003, 'c', 'b', 'a', Skip(2), 0xFFFE, 0xFFFF}));
}

TEST(ZeroStream, AnEmptyRowMirrorsAndFlipsToItself) {
  const std::vector<uint8_t> original = Stream({0xFFFE, 0xFFFF});
  std::vector<uint8_t> s = original;
  TxMirrorZeroStream(s.data(), static_cast<uint32_t>(s.size()));
  EXPECT_EQ(s, original);
  uint8_t work[16];
  EXPECT_TRUE(TxFlipZeroStream(s.data(), static_cast<uint32_t>(s.size()), work, sizeof work));
  EXPECT_EQ(s, original);
}

TEST(ZeroStream, FlipReversesTheRows) {
  // The rows take 7, 7 and 6 bytes, so a flip cannot simply swap them slot for slot. Inside a row
  // the order of runs stays as it was, and the image end remains last.
  std::vector<uint8_t> s = Stream({0x8001, 'a', Skip(1), 0xFFFE, Skip(1), 0x8001, 'b', 0xFFFE, 0x8002, 'c', 'd', 0xFFFE, 0xFFFF});
  uint8_t work[64];
  ASSERT_TRUE(TxFlipZeroStream(s.data(), static_cast<uint32_t>(s.size()), work, sizeof work));
  EXPECT_EQ(s, Stream({0x8002, 'c', 'd', 0xFFFE, Skip(1), 0x8001, 'b', 0xFFFE, 0x8001, 'a', Skip(1), 0xFFFE, 0xFFFF}));
}

TEST(ZeroStream, FlipNeedsAWorkBufferLargerThanTheStream) {
  // A row of 0x8000 + n carries 2 + n bytes; with the row and image ends the stream is n + 6.
  for (uint32_t size : {2047u, 2048u}) {
    SCOPED_TRACE(size);
    // The 6 bytes are the run's word, the row end and the image end: size 2047 gives n = 2041.
    const int n = static_cast<int>(size) - 6;
    std::vector<uint8_t> s = EncodeZeroImage(n, 1, std::vector<int>(static_cast<size_t>(n), 1));
    ASSERT_EQ(s.size(), size);
    const std::vector<uint8_t> original = s;
    std::vector<uint8_t> work(2048);
    // A work buffer of 2048 bytes takes a stream of 2047 but refuses one of 2048. The stream is
    // unchanged both times: a single row flips to itself, and a refusal must not touch it.
    EXPECT_EQ(TxFlipZeroStream(s.data(), size, work.data(), 2048), size < 2048);
    EXPECT_EQ(s, original);
  }
  std::vector<uint8_t> s = Stream({0xFFFE, 0xFFFF});
  // A null work buffer is refused although the size given with it would be large enough.
  EXPECT_FALSE(TxFlipZeroStream(s.data(), 4, nullptr, 2048));
}

// Mirror and flip of random images equal the encoding of the mirrored and flipped pixels.
TEST(ZeroStream, MirrorAndFlipMatchTheTransformedPixels) {
  uint32_t seed = 12345;
  // The fixed seed gives the same images at each run, so a failure can be repeated. The unsigned
  // product wraps by definition, and the shift takes the upper bits, which are less regular than
  // the low ones in such a generator.
  auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 40; ++round) {
    const int w = 1 + static_cast<int>(next() % 37);
    const int h = 1 + static_cast<int>(next() % 9);
    std::vector<int> px(static_cast<size_t>(w * h));
    // About a third of the pixels are transparent, which breaks the rows into many short runs and
    // skips; the others cover the whole index range 0 to 255.
    for (int& p : px) p = next() % 3 == 0 ? kTransparent : static_cast<int>(next() % 256);
    std::vector<int> mirrored(px.size()), flipped(px.size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // With w = 3, x = 0 takes column 2; in the flip with h = 2, y = 0 takes row 1.
        mirrored[static_cast<size_t>(y * w + x)] = px[static_cast<size_t>(y * w + (w - 1 - x))];
        flipped[static_cast<size_t>(y * w + x)] = px[static_cast<size_t>((h - 1 - y) * w + x)];
      }
    }
    std::vector<uint8_t> s = EncodeZeroImage(w, h, px);
    ASSERT_TRUE(TxValidateZeroStream(s.data(), static_cast<uint32_t>(s.size()), static_cast<uint16_t>(w),
                                     static_cast<uint16_t>(h)));
    std::vector<uint8_t> m = s;
    TxMirrorZeroStream(m.data(), static_cast<uint32_t>(m.size()));
    // Equality is by bytes, so the mirror must also leave the runs divided just as the encoder
    // would divide them.
    EXPECT_EQ(m, EncodeZeroImage(w, h, mirrored));
    std::vector<uint8_t> f = s;
    // One byte more than the stream is the smallest work buffer that the flip accepts.
    std::vector<uint8_t> work(f.size() + 1);
    ASSERT_TRUE(TxFlipZeroStream(f.data(), static_cast<uint32_t>(f.size()), work.data(), static_cast<uint32_t>(work.size())));
    EXPECT_EQ(f, EncodeZeroImage(w, h, flipped));
  }
}

}  // namespace
