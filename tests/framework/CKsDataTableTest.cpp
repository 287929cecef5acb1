/*
 * Exercises a table loaded from bytes in memory or from a packed file: what a load answers for
 * good and damaged input, how cells are widened and text is ended, and when a buffer changes
 * hands. Most tests build the bytes with the writer or by hand, pass an owned buffer to the load,
 * then read cells by column and row. The last error is state that later getters overwrite, so the
 * tests read it straight after the call it belongs to. The file tests at the end also need a
 * restart before an added resource can be found.
 */
#include "CKsDataTable.h"
#include "FrameworkFixture.h"
#include "KxlWriter.h"
#include "MCKernel.h"
#include "TableBytes.h"
#include "Zt1Writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using drovane::tools::KxlWriter;
using tables::Owned;
using tables::RawKxl;
using tables::Size;

// Three columns of widths 1, 2 and 4 (text of 4 bytes): row size 7, offsets 0, 1 and 3.
std::vector<uint8_t> TypedTable() {
  // The second row's 258 is 0x0102, two different bytes, so a swapped byte order would read back
  // as 513. Its text has two bytes in a cell of four, which covers text shorter than its column.
  return KxlWriter({0, 3, 14})
      .AddRow({int64_t{-1}, int64_t{65535}, std::string("abcd")})
      .AddRow({int64_t{5}, int64_t{258}, std::string("\xC7\xD1")})
      .Build();
}

// The vector comes in by value, so the caller's bytes stay whole. The index is not checked and
// must lie below the size.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// One byte past the end is enough to make the real length disagree with what the header claims.
std::vector<uint8_t> Grown(std::vector<uint8_t> bytes) {
  bytes.push_back(0);
  return bytes;
}

// The result and the last error are separate because they can differ: a load may answer 0 and
// still leave 257 behind.
struct LoadCase {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  int32_t result;
  int32_t lastError;
  bool loaded;
};

class KxlLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(KxlLoad, AnswersItsCodeAndAFailedTableIsEmpty) {
  const LoadCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.bytes();
  CKsDataTable table;
  EXPECT_EQ(table.Load(Owned(bytes), Size(bytes)), c.result);
  // Read before any getter runs, since the getters below replace the load's code with their own.
  EXPECT_EQ(table.GetLastError(), c.lastError);
  EXPECT_EQ(table.GetBuffer() != nullptr, c.loaded);
  if (!c.loaded) {
    // Cell (0, 0) exists in the typed table, so a 0 with the index error shows that a failed load
    // left no rows or columns behind.
    EXPECT_EQ(table.GetInt(0, 0), 0);
    EXPECT_EQ(table.GetLastError(), CKsDataTable::kErrorIndex);
    EXPECT_EQ(table.GetPtr(0, 0), nullptr);
  }
}

// The patches hit the magic at offset 2, the version at 3 and the row count at 8. Raising that
// count from 2 to 3 claims 3 x 7 = 21 bytes of rows where 14 are present. The case with both a
// wrong length and a wrong version expects 4, which fixes the order of the two checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, KxlLoad,
    ::testing::Values(
        LoadCase{"TypedColumns", TypedTable, 0, 0, true},
        LoadCase{"NoRows", [] { return RawKxl(7, {0, 3, 14}, 0); }, 0, 0, true},
        LoadCase{"NoColumnsNoRows", [] { return RawKxl(0, {}, 0); }, 0, 0, true},
        LoadCase{"TooShort", [] { return std::vector<uint8_t>(9, 0); }, 4, 4, false},
        LoadCase{"BadMagic", [] { return Patched(TypedTable(), 2, 'T'); }, 2, 2, false},
        LoadCase{"BadVersion", [] { return Patched(TypedTable(), 3, 2); }, 3, 3, false},
        LoadCase{"LengthTooLong", [] { return Grown(TypedTable()); }, 4, 4, false},
        LoadCase{"LengthErrorBeforeVersionError", [] { return Grown(Patched(TypedTable(), 3, 2)); }, 4, 4, false},
        LoadCase{"RowCountBeyondTheBytes", [] { return Patched(TypedTable(), 8, 3); }, 4, 4, false},
        LoadCase{"WidthsMissTheRowSize", [] { return RawKxl(3, {0, 0}, 1, {1, 2, 3}); }, 4, 4, false},
        // A zero-width type records 257; the widths then miss the row size and the load says 4.
        LoadCase{"InvalidTypeThenWidthsMiss", [] { return RawKxl(2, {0, 7}, 1, {1, 2}); }, 4, 4, false},
        LoadCase{"InvalidTypeWithinTheRowSize", [] { return RawKxl(1, {7, 0}, 1, {9}); }, 0, 257, true},
        // 65,535 rows of 65,535 bytes claimed by a 12-byte file: no 32-bit wrap makes it fit.
        LoadCase{"HugeClaimedSize", [] { return RawKxl(0xFFFF, {0, 0}, 0xFFFF); }, 4, 4, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Cells are little-endian: {0x00, 0x80} is 0x8000, which reads as -32768 in the signed type and
// 32768 in the unsigned one.
struct CellCase {
  const char* name;
  uint8_t type;
  std::vector<uint8_t> cell;
  int32_t value;
};

class KxlCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(KxlCell, WidensBySignedness) {
  const CellCase& c = GetParam();
  // The cell's size doubles as the row size, so the single column's width must match it or the
  // load would answer 4.
  const std::vector<uint8_t> bytes = RawKxl(static_cast<uint16_t>(c.cell.size()), {c.type}, 1, c.cell);
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(bytes), Size(bytes)), 0);
  EXPECT_EQ(table.GetInt(0, 0), c.value);
  EXPECT_EQ(table.GetLastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KxlCell,
                         ::testing::Values(CellCase{"Int8", 0, {0xFF}, -1}, CellCase{"UInt8", 1, {0xFF}, 255},
                                           CellCase{"Int16", 2, {0x00, 0x80}, -32768},
                                           CellCase{"UInt16", 3, {0x00, 0x80}, 32768},
                                           CellCase{"Int32", 4, {0xFE, 0xFF, 0xFF, 0xFF}, -2}),
                         [](const auto& test) { return std::string(test.param.name); });

// Getters take the column first and the row second: (1, 0) is the second column of the first row.
TEST(KxlTable, ReadsCellsAtTheirColumnOffsets) {
  const std::vector<uint8_t> bytes = TypedTable();
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(bytes), Size(bytes)), 0);
  EXPECT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.GetColumnCount(), 3);
  EXPECT_EQ(table.GetInt(0, 0), -1);
  EXPECT_EQ(table.GetInt(1, 0), 65535);
  EXPECT_EQ(table.GetInt(0, 1), 5);
  EXPECT_EQ(table.GetInt(1, 1), 258);
  // "abcd" fills its cell and the next row follows it at once.
  EXPECT_STREQ(table.GetPtr(2, 0), "abcd");
  EXPECT_STREQ(table.GetPtr(2, 1), "\xC7\xD1");
  EXPECT_EQ(table.GetLastError(), 0);
}

TEST(KxlTable, TextFillingItsWidthIsCutAtTheWidth) {
  // The last cell of the file has no zero byte: the text must end with the cell.
  const std::vector<uint8_t> bytes = KxlWriter({0, 13}).AddRow({int64_t{1}, std::string("xyz")}).Build();
  // Guards the premise: if the writer ended the file with a zero byte, the text would stop there
  // even without a cut at the width.
  ASSERT_EQ(bytes.back(), 'z');
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(bytes), Size(bytes)), 0);
  EXPECT_STREQ(table.GetPtr(1, 0), "xyz");
}

TEST(KxlTable, GettersRefuseTheWrongKindOfColumn) {
  const std::vector<uint8_t> bytes = TypedTable();
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(bytes), Size(bytes)), 0);
  // A refused read also answers 0, so the last error is what tells it from a cell that holds 0.
  EXPECT_EQ(table.GetInt(2, 0), 0);
  EXPECT_EQ(table.GetLastError(), CKsDataTable::kErrorCellType);
  EXPECT_EQ(table.GetPtr(1, 0), nullptr);
  EXPECT_EQ(table.GetLastError(), CKsDataTable::kErrorCellType);
}

TEST(KxlTable, IndicesOutsideTheTableAnswer256) {
  const std::vector<uint8_t> bytes = TypedTable();
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(bytes), Size(bytes)), 0);
  // The four pairs step just past each edge of the 3 x 2 table: columns -1 and 3, rows -1 and 2.
  for (auto [column, row] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
    SCOPED_TRACE(testing::Message() << column << "," << row);
    EXPECT_EQ(table.GetInt(column, row), 0);
    EXPECT_EQ(table.GetLastError(), CKsDataTable::kErrorIndex);
    EXPECT_EQ(table.GetPtr(column, row), nullptr);
  }
}

TEST(KxlTable, SecondLoadKeepsTheFirstContent) {
  const std::vector<uint8_t> first = TypedTable();
  const std::vector<uint8_t> second = RawKxl(1, {1}, 1, {77});
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(first), Size(first)), 0);
  // The pointer is kept because a loaded table answers 0 without taking the new buffer, which
  // leaves the caller to free it.
  uint8_t* other = Owned(second);
  EXPECT_EQ(table.Load(other, Size(second)), 0);
  EXPECT_EQ(table.GetInt(0, 0), -1);
  EXPECT_EQ(table.GetRowCount(), 2);
  MC_knlFree(other);  // not taken
}

TEST(KxlTable, ReleasedTableLoadsAgain) {
  const std::vector<uint8_t> first = TypedTable();
  const std::vector<uint8_t> second = RawKxl(1, {1}, 1, {77});
  CKsDataTable table;
  ASSERT_EQ(table.Load(Owned(first), Size(first)), 0);
  // Without the release, the second load would answer 0 and keep the old content, as the test
  // above shows.
  table.Release();
  EXPECT_EQ(table.GetBuffer(), nullptr);
  EXPECT_EQ(table.GetInt(0, 0), 0);
  ASSERT_EQ(table.Load(Owned(second), Size(second)), 0);
  EXPECT_EQ(table.GetInt(0, 0), 77);
}

class KxlLoadFile : public wipi::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    std::filesystem::create_directories(DataDir() / "data");
  }

  // A fresh start, so the resource library is read again with what was added.
  void Restart() {
    MC_knlExit(0);
    Start();
  }

  // Packs a table of one unsigned byte, so the value read back tells which copy of a file was
  // opened.
  static std::string Zt1Table(uint8_t value) {
    const std::vector<uint8_t> zt1 = drovane::tools::MakeZt1(RawKxl(1, {1}, 1, {value}));
    return std::string(zt1.begin(), zt1.end());
  }
};

TEST_F(KxlLoadFile, DataFolderFirstWhenAskedThenResources) {
  AddResource("data/T.zt1", Zt1Table(1));
  Restart();
  // The same path now exists twice, with 1 in the resources and 2 in the folder.
  WriteDataFile("data/T.zt1", Zt1Table(2));

  CKsDataTable fromFolder;
  EXPECT_EQ(fromFolder.LoadFile("data/T.zt1", true), 0);
  EXPECT_EQ(fromFolder.GetInt(0, 0), 2);

  CKsDataTable fromResources;
  EXPECT_EQ(fromResources.LoadFile("data/T.zt1", false), 0);
  EXPECT_EQ(fromResources.GetInt(0, 0), 1);

  CKsDataTable fallback;
  // Neither place has this file yet. The same object loads it further down, so a failed load must
  // leave the table ready for another try.
  EXPECT_EQ(fallback.LoadFile("data/U.zt1", true), 4);
  EXPECT_EQ(fallback.GetLastError(), 4);
  AddResource("data/U.zt1", Zt1Table(3));
  Restart();
  // The folder is asked first but still lacks the file, so the 3 has to come from the resources.
  EXPECT_EQ(fallback.LoadFile("data/U.zt1", true), 0);
  EXPECT_EQ(fallback.GetInt(0, 0), 3);
}

}  // namespace
