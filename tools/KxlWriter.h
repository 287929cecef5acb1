#pragma once
// Writer of spreadsheet tables ("KXL") from a readable description, for tests and the sample
// data pack: column types, then rows of cells.
//
// Types: 0 i8, 1 u8, 2 i16, 3 u16, 4 i32, 11 to 255 text of (type - 10) bytes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace drovane::tools {

// A number for an integer column, a text (bytes in the game's encoding) for a text column.
using KxlCell = std::variant<int64_t, std::string>;

class KxlWriter {
 public:
  // Throws std::invalid_argument for the types 5 to 10, which have no cell.
  explicit KxlWriter(std::vector<uint8_t> columnTypes);

  // One row with a cell per column. Throws std::invalid_argument for a wrong cell count or
  // kind, a number outside its type, or a text that is not game text or is longer than its
  // width (a text of exactly the width is stored without a terminator), and std::length_error
  // past 65,535 rows.
  KxlWriter& AddRow(const std::vector<KxlCell>& cells);
  KxlWriter& AddRow(std::initializer_list<KxlCell> cells) { return AddRow(std::vector<KxlCell>(cells)); }

  uint32_t RowSize() const { return rowSize_; }
  size_t RowCount() const { return rowCount_; }

  // The table file; then inside a deflated ".zt1" container.
  std::vector<uint8_t> Build() const;
  std::vector<uint8_t> BuildZt1() const;

  // The width of a column type, 0 for the types 5 to 10.
  static uint32_t CellWidth(uint8_t type);

 private:
  std::vector<uint8_t> types_;
  uint32_t rowSize_ = 0;
  size_t rowCount_ = 0;
  std::vector<uint8_t> rows_;
};

}  // namespace drovane::tools
