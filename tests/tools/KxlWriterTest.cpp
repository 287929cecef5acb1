/*
 * Checks the table writer, which takes column types first and then rows whose cells must match
 * them. The first two tests compare bytes, and the last tries values just outside and just inside
 * what a column holds.
 */
#include "KxlWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using drovane::tools::KxlCell;
using drovane::tools::KxlWriter;

TEST(KxlWriter, WritesHeaderTypesAndLittleEndianCells) {
  // The types decide the widths: 0, 2 and 4 are integers of one, two and four bytes, and 13 is
  // three bytes of text, so "ab" is filled up with a zero.
  const std::vector<uint8_t> bytes = KxlWriter({0, 2, 4, 13})
                                         .AddRow({int64_t{-1}, int64_t{-2}, int64_t{0x01020304}, std::string("ab")})
                                         .Build();
  const std::vector<uint8_t> expected = {
      'K', 'X', 'L', 1, 10, 0, 4, 0, 1, 0,  // row size 1 + 2 + 4 + 3, four columns, one row
      0, 2, 4, 13,                         // types
      0xFF, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 'a', 'b', 0,
  };
  EXPECT_EQ(bytes, expected);
}

TEST(KxlWriter, TextMayFillItsWidthInTheGameEncoding) {
  // Two two-byte characters in a 4-byte cell: no room for a terminator, and none is written.
  const std::vector<uint8_t> bytes = KxlWriter({14}).AddRow({std::string("\xC7\xD1\xB1\xDB")}).Build();
  // The only row ends the file, so its single cell is the last four bytes.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0xC7, 0xD1, 0xB1, 0xDB}));
}

TEST(KxlWriter, RefusesCellsThatDoNotFitTheirColumn) {
  // Makes a writer and adds one row without building, so a bad cell must be refused by AddRow
  // itself.
  auto row = [](std::vector<uint8_t> types, std::vector<KxlCell> cells) {
    KxlWriter writer(std::move(types));
    writer.AddRow(cells);
  };
  // Type 0 is a signed byte and ends at 127. Types 1 and 3 are unsigned, so -1 and 65536 fall
  // outside them, and type 4 is signed and ends at 2^31 - 1.
  EXPECT_THROW(row({0}, {int64_t{128}}), std::invalid_argument);
  EXPECT_THROW(row({1}, {int64_t{-1}}), std::invalid_argument);
  EXPECT_THROW(row({3}, {int64_t{65536}}), std::invalid_argument);
  EXPECT_THROW(row({4}, {int64_t{1} << 31}), std::invalid_argument);
  EXPECT_THROW(row({12}, {std::string("abc")}), std::invalid_argument);
  EXPECT_THROW(row({12}, {std::string("\xC7")}), std::invalid_argument);  // half a character
  // The explicit length keeps the zero inside the string, which would otherwise end at "a".
  EXPECT_THROW(row({12}, {std::string("a\0", 2)}), std::invalid_argument);
  // The kind of value must match too: no number in a text column, no text in a number column, and
  // one cell for each column.
  EXPECT_THROW(row({12}, {int64_t{1}}), std::invalid_argument);
  EXPECT_THROW(row({0}, {std::string("1")}), std::invalid_argument);
  EXPECT_THROW(row({0, 0}, {int64_t{1}}), std::invalid_argument);
  EXPECT_THROW(KxlWriter({5}), std::invalid_argument);
  // The lowest signed values, -128 and -2^31, still fit.
  EXPECT_NO_THROW(row({0, 4}, {int64_t{-128}, int64_t{-(int64_t{1} << 31)}}));
}

}  // namespace
