/*
 * Checks the string table writer's offsets and the texts and sizes it refuses.
 */
#include "KstWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using drovane::tools::KstWriter;

TEST(KstWriter, OffsetsFrameEveryStringAndTheLastIsTheLength) {
  // Six header bytes and four 16-bit offsets put the first string at 14. Each string adds its
  // bytes and a zero: 14 + 3 = 17, 17 + 1 = 18, 18 + 3 = 21.
  const std::vector<uint8_t> bytes = KstWriter({"ab", "", "\xB0\xA1"}).Build();
  const std::vector<uint8_t> expected = {
      'K', 'S', 'T', 1, 3, 0,      // three strings
      14, 0, 17, 0, 18, 0, 21, 0,  // offsets, the last one the file's length
      'a', 'b', 0, 0, 0xB0, 0xA1, 0,
  };
  EXPECT_EQ(bytes, expected);
}

TEST(KstWriter, RefusesBrokenTextAndOffsetsPast16Bits) {
  EXPECT_THROW(KstWriter().Add(std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(KstWriter().Add("ab\xB0"), std::invalid_argument);
  KstWriter big;
  big.Add(std::string(65000, 'x')).Add(std::string(600, 'y'));
  // Both strings are accepted one by one; only Build knows the length, 12 + 65001 + 601 = 65614,
  // which is past 65535.
  EXPECT_THROW(big.Build(), std::length_error);
}

}  // namespace
