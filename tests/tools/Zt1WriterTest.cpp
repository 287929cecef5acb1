/*
 * Builds deflated and stored containers from patterned bytes and has zlib read them back, taking
 * the layout as two little-endian words, stream length then data length, followed by the zlib
 * stream.
 */
#include "Zt1Writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using drovane::tools::MakeZt1;
using drovane::tools::MakeZt1Stored;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> raw(n);
  for (size_t i = 0; i < n; ++i) raw[i] = static_cast<uint8_t>(i * 7 + i / 13);
  return raw;
}

// Inflates the container's stream with zlib itself, checking the header words on the way.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& zt1) {
  EXPECT_GE(zt1.size(), 8u);
  EXPECT_EQ(Le32(zt1, 0), zt1.size() - 8);
  std::vector<uint8_t> out(Le32(zt1, 4));
  uLongf length = static_cast<uLongf>(out.size());
  // length goes in as the room in out and comes back as the bytes written, so the next check
  // catches a header word that is too large.
  EXPECT_EQ(uncompress(out.data(), &length, zt1.data() + 8, static_cast<uLong>(zt1.size() - 8)), Z_OK);
  EXPECT_EQ(length, out.size());
  return out;
}

TEST(Zt1Writer, DeflatedContainerInflatesToTheData) {
  const std::vector<uint8_t> raw = Sample(5000);
  const std::vector<uint8_t> zt1 = MakeZt1(raw);
  EXPECT_LT(zt1.size(), raw.size());
  EXPECT_EQ(Inflate(zt1), raw);
}

TEST(Zt1Writer, StoredContainerHoldsTheDataAtOffset15) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{300}, size_t{0xFFFF}}) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> raw = Sample(n);
    const std::vector<uint8_t> zt1 = MakeZt1Stored(raw);
    // 19 is 8 header bytes, 2 of zlib header, 5 of stored-block header and 4 of Adler-32; the data
    // starts at 8 + 2 + 5 = 15.
    ASSERT_EQ(zt1.size(), n + 19);
    EXPECT_EQ(Le32(zt1, 4), zt1.size() - 19);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), zt1.begin() + 15));
    EXPECT_EQ(Inflate(zt1), raw);
  }
  // A stored block's length field has 16 bits, so one block holds at most 0xFFFF bytes.
  EXPECT_THROW(MakeZt1Stored(Sample(0x10000)), std::length_error);
}

}  // namespace
