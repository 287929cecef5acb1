/*
 * Checks that the dialogue writer numbers its texts from zero, places them behind an offset table,
 * and refuses text it cannot store.
 */
#include "DlgWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using drovane::tools::DlgWriter;

TEST(DlgWriter, OffsetsCountFromTheFilesStart) {
  DlgWriter writer;
  EXPECT_EQ(writer.Add("A"), 0u);
  EXPECT_EQ(writer.Add("BC"), 1u);
  // The count and two offsets take 4 + 2 * 4 = 12 bytes, where "A" starts; with its zero it takes
  // 2, so "BC" starts at 14.
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 'A', 0, 'B', 'C', 0};
  EXPECT_EQ(writer.Build(), expected);
}

TEST(DlgWriter, RefusesTextTheGameCannotFetch) {
  DlgWriter writer;
  EXPECT_THROW(writer.Add(std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(writer.Add("ab\xB0"), std::invalid_argument);
  EXPECT_THROW(writer.Add(std::string(1024, 'x')), std::invalid_argument);
  // The refused texts took no number, so the longest accepted one is still 0.
  EXPECT_EQ(writer.Add(std::string(1023, 'x')), 0u);
  EXPECT_EQ(writer.Count(), 1u);
}

}  // namespace
