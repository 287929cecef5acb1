/*
 * Checks that a string table takes a well-formed file, stays empty on a malformed one and hands
 * out its strings by number. Each test builds the bytes, passes a copy made by Owned to Load and
 * reads back through GetString. Load returns 0 for malformed files too, so GetBuffer is what tells
 * whether the file was taken. The last error reports a bad index, not a bad file.
 */
#include "CKsStringTable.h"
#include "KstWriter.h"
#include "TableBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using drovane::tools::KstWriter;
using tables::Owned;
using tables::RawKst;
using tables::Size;

std::vector<uint8_t> ThreeStrings() { return KstWriter({"first", "\xB0\xA1\xB3\xAA", ""}).Build(); }

// Takes the bytes by value, so the source stays intact. The position must lie inside them, as the
// index is not checked.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

struct LoadCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  int32_t count;  // 0 for a table left empty
  bool loaded;
};

class KstLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(KstLoad, LoadsOrStaysEmpty) {
  const LoadCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.bytes();
  CKsStringTable table;
  EXPECT_EQ(table.Load(Owned(bytes), Size(bytes)), 0);
  EXPECT_EQ(table.GetBuffer() != nullptr, c.loaded);
  // The count alone cannot tell a refused file from a valid one without strings, as both give 0.
  EXPECT_EQ(table.GetCount(), c.count);
  EXPECT_EQ(table.GetLastError(), 0);
  if (!c.loaded) {
    EXPECT_EQ(table.GetString(0), nullptr);
    EXPECT_EQ(table.GetLastError(), CKsStringTable::kErrorIndex);
  }
}

// Offsets count from the start of the file. The header takes 6 bytes and one string needs two
// offsets of 2 bytes, so text can begin at 10, and 'a' with its zero ends the file at 12. That
// makes 13 too far, 2 a place in the header and 8 one in the offsets.
INSTANTIATE_TEST_SUITE_P(
    Cases, KstLoad,
    ::testing::Values(
        LoadCase{"ThreeStrings", ThreeStrings, 3, true},
        LoadCase{"NoStrings", [] { return KstWriter().Build(); }, 0, true},
        LoadCase{"TooShort", [] { return std::vector<uint8_t>{'K', 'S', 'T', 1, 0, 0}; }, 0, false},
        LoadCase{"BadMagic", [] { return Patched(ThreeStrings(), 0, 'X'); }, 0, false},
        LoadCase{"BadVersion", [] { return Patched(ThreeStrings(), 3, 0); }, 0, false},
        // Seven bytes pass the length test but hold only half of the one offset.
        LoadCase{"OffsetTableCut", [] { return std::vector<uint8_t>{'K', 'S', 'T', 1, 0, 0, 8}; }, 0, false},
        LoadCase{"CountBeyondTheFile", [] { return RawKst(500, {10, 12}, {'a', 0}); }, 0, false},
        LoadCase{"OffsetPastTheEnd", [] { return RawKst(1, {10, 13}, {'a', 0}); }, 0, false},
        LoadCase{"OffsetIntoTheHeader", [] { return RawKst(1, {2, 12}, {'a', 0}); }, 0, false},
        LoadCase{"OffsetIntoTheOffsetTable", [] { return RawKst(1, {8, 12}, {'a', 0}); }, 0, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KstTable, StringsByNumberAndTheEndAsEmptyText) {
  const std::vector<uint8_t> bytes = ThreeStrings();
  CKsStringTable table;
  table.Load(Owned(bytes), Size(bytes));
  EXPECT_STREQ(table.GetString(0), "first");
  EXPECT_STREQ(table.GetString(1), "\xB0\xA1\xB3\xAA");
  EXPECT_STREQ(table.GetString(2), "");
  // Entry N is the file's length: it reads the zero byte kept behind the file.
  EXPECT_STREQ(table.GetString(3), "");
  EXPECT_EQ(table.GetLastError(), 0);
  // The nearest numbers on either side of the valid 0 to 3.
  for (int i : {-1, 4}) {
    EXPECT_EQ(table.GetString(i), nullptr);
    EXPECT_EQ(table.GetLastError(), CKsStringTable::kErrorIndex);
  }
}

TEST(KstTable, LastStringWithoutTerminatorEndsAtTheFile) {
  const std::vector<uint8_t> bytes = RawKst(1, {10, 13}, {'a', 'b', 'c'});
  CKsStringTable table;
  table.Load(Owned(bytes), Size(bytes));
  ASSERT_NE(table.GetBuffer(), nullptr);
  EXPECT_STREQ(table.GetString(0), "abc");
}

TEST(KstTable, SecondLoadKeepsTheFirstAndReleaseEmpties) {
  const std::vector<uint8_t> first = ThreeStrings();
  const std::vector<uint8_t> second = KstWriter({"other"}).Build();
  CKsStringTable table;
  table.Load(Owned(first), Size(first));
  uint8_t* other = Owned(second);
  EXPECT_EQ(table.Load(other, Size(second)), 0);
  EXPECT_STREQ(table.GetString(0), "first");
  MC_knlFree(other);  // not taken

  // Leaves an index error behind, so that the check after Release shows it being cleared.
  table.GetString(9);
  table.Release();
  EXPECT_EQ(table.GetBuffer(), nullptr);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.GetLastError(), 0);
  table.Load(Owned(second), Size(second));
  EXPECT_STREQ(table.GetString(0), "other");
}

}  // namespace
