/*
 * Checks the layout writer's bytes for groups and items. A parameterised test compares the size
 * and type byte of one item of each kind, and the others compare whole byte strings or expect a
 * throw. Items go into the group added last, so a group must come first.
 */
#include "GuiWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using drovane::tools::GuiItem;
using drovane::tools::GuiWriter;

TEST(GuiWriter, GroupsAndItemsFollowTheHeader) {
  GuiWriter gui;
  // Words are little-endian: colour 0xF800 becomes 00 F8 and -2 becomes FE FF. The second group
  // has no items but still writes its zero count.
  gui.AddGroup().Add(GuiItem::Rect(0xF800, 1, -2, 3, 4)).AddGroup();
  const std::vector<uint8_t> expected = {
      'G', 'U', 'I', 1, 2, 0,                                   // header, two groups
      1, 0,                                                     // one item
      1, 0x00, 0xF8, 1, 0, 0xFE, 0xFF, 3, 0, 4, 0,              // a rectangle
      0, 0,                                                     // an empty group
  };
  EXPECT_EQ(gui.Build(), expected);
}

struct SizeCase {
  const char* name;
  GuiItem item;
  size_t size;
};

class GuiItemSize : public testing::TestWithParam<SizeCase> {};

// The sizes of the layout format, type byte included.
TEST_P(GuiItemSize, MatchesTheFormat) {
  // Serialises the item alone, without header or group, so the size is the item's own and byte 0
  // is its type.
  const std::vector<uint8_t> bytes = GuiWriter::ItemBytes(GetParam().item);
  EXPECT_EQ(bytes.size(), GetParam().size);
  EXPECT_EQ(bytes[0], GetParam().item.type);
}

// A rectangle is a type byte, a colour word and four coordinate words, 1 + 2 + 8 = 11, and a fill
// colour adds 2. A polygon has 4 bytes before its points and 4 per point, so three points make 16.
// Text has 8 bytes before its characters, and "abc" with its zero makes 12.
INSTANTIATE_TEST_SUITE_P(
    Types, GuiItemSize,
    testing::Values(SizeCase{"Rect", GuiItem::Rect(1, 0, 0, 1, 1), 11},
                    SizeCase{"FillRect", GuiItem::FillRect(1, 0, 0, 1, 1, 2), 13},
                    SizeCase{"RoundRect", GuiItem::RoundRect(1, 0, 0, 1, 1, 3), 12},
                    SizeCase{"FillRoundRect", GuiItem::FillRoundRect(1, 0, 0, 1, 1, 3, 2, true), 15},
                    SizeCase{"Ellipse", GuiItem::Ellipse(1, 0, 0, 1, 1), 11},
                    SizeCase{"FillEllipse", GuiItem::FillEllipse(1, 0, 0, 1, 1, 2), 13},
                    SizeCase{"PolygonOfThree", GuiItem::Polygon(1, {{0, 0}, {1, 1}, {2, 0}}), 4 + 12},
                    SizeCase{"FillPolygonOfNone", GuiItem::FillPolygon(1, {}, 2), 6},
                    SizeCase{"TextWithItsZero", GuiItem::Text(1, 0, 0, "abc"), 8 + 4},
                    SizeCase{"UserDef", GuiItem::UserDef(1, 0, 0, 1, 1, 5, 6), 13}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GuiWriter, TextLengthCountsItsTerminatorUnlessLeftOut) {
  GuiItem text = GuiItem::Text(7, 2, 3, "ab");
  // The length byte is 3 for two letters and the zero; once the zero is left out it drops to 2 and
  // the item is one byte shorter.
  EXPECT_EQ(GuiWriter::ItemBytes(text), (std::vector<uint8_t>{9, 7, 0, 2, 0, 3, 0, 3, 'a', 'b', 0}));
  text.unterminated = true;
  EXPECT_EQ(GuiWriter::ItemBytes(text), (std::vector<uint8_t>{9, 7, 0, 2, 0, 3, 0, 2, 'a', 'b'}));
}

TEST(GuiWriter, RefusesWhatTheFormatCannotHold) {
  // There is no group yet to take the item.
  EXPECT_THROW(GuiWriter().Add(GuiItem::Rect(0, 0, 0, 1, 1)), std::logic_error);
  GuiItem unknown;
  unknown.type = 11;
  EXPECT_THROW(GuiWriter::ItemBytes(unknown), std::invalid_argument);
  // The point count is one byte, so 256 points are one too many.
  EXPECT_THROW(GuiWriter::ItemBytes(GuiItem::Polygon(0, std::vector<drovane::tools::GuiPoint>(256))),
               std::length_error);
  // The terminator counts towards the one-byte length: 255 letters need 256, while 254 need
  // exactly 255 and pass.
  EXPECT_THROW(GuiWriter::ItemBytes(GuiItem::Text(0, 0, 0, std::string(255, 'x'))), std::length_error);
  EXPECT_NO_THROW(GuiWriter::ItemBytes(GuiItem::Text(0, 0, 0, std::string(254, 'x'))));
  // 0xB0 opens a two-byte character whose second byte is absent.
  EXPECT_THROW(GuiWriter::ItemBytes(GuiItem::Text(0, 0, 0, "a\xB0")), std::invalid_argument);
}

}  // namespace
