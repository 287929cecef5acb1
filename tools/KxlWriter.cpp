/*
 * Writes typed tables: a header, one type code per column, then fixed-width rows. The constructor
 * fixes the columns and the row size, AddRow checks each cell against its column and appends the
 * encoded row, and Build puts the parts together. The column types are thus settled before any row
 * is encoded.
 */
#include "KxlWriter.h"

#include "GameText.h"
#include "Zt1Writer.h"

#include <limits>
#include <stdexcept>

namespace drovane::tools {

namespace {

constexpr uint8_t kFirstTextType = 11;
constexpr size_t kMaxU16 = 0xFFFF;

// Writes the low bytes first and drops the rest, so a negative number keeps its two's complement
// form: -2 in 2 bytes is FE FF.
void PutLe(std::vector<uint8_t>& out, uint64_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Range {
  int64_t low;
  int64_t high;
};

Range RangeOf(uint8_t type) {
  switch (type) {
    case 0: return {std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()};
    case 1: return {0, std::numeric_limits<uint8_t>::max()};
    case 2: return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case 3: return {0, std::numeric_limits<uint16_t>::max()};
    // Only type 4 gets here: the constructor refuses 5 to 10, and text columns take the other
    // branch in AddRow.
    default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  }
}

}  // namespace

uint32_t KxlWriter::CellWidth(uint8_t type) {
  if (type <= 1) return 1;
  if (type <= 3) return 2;
  if (type == 4) return 4;
  // Type 34 is a text of 24 bytes. A width of 0 marks a type without a cell, which the constructor
  // turns into an exception.
  return type >= kFirstTextType ? type - 10u : 0u;
}

KxlWriter::KxlWriter(std::vector<uint8_t> columnTypes) : types_(std::move(columnTypes)) {
  if (types_.size() > kMaxU16) throw std::length_error("a table holds at most 65535 columns");
  for (uint8_t type : types_) {
    if (CellWidth(type) == 0) throw std::invalid_argument("column types 5 to 10 have no cell");
    rowSize_ += CellWidth(type);
  }
  if (rowSize_ > kMaxU16) throw std::length_error("a row holds at most 65535 bytes");
}

KxlWriter& KxlWriter::AddRow(const std::vector<KxlCell>& cells) {
  if (cells.size() != types_.size()) throw std::invalid_argument("a row needs one cell per column");
  if (rowCount_ == kMaxU16) throw std::length_error("a table holds at most 65535 rows");
  // The row is encoded apart from rows_, so a cell that throws halfway leaves the table as it was.
  std::vector<uint8_t> row;
  for (size_t c = 0; c < cells.size(); ++c) {
    const uint8_t type = types_[c];
    if (type >= kFirstTextType) {
      const auto* text = std::get_if<std::string>(&cells[c]);
      if (!text) throw std::invalid_argument("a text column needs a text cell");
      if (!IsGameText(*text)) throw std::invalid_argument("a text cell holds a zero or a broken character");
      if (text->size() > CellWidth(type)) throw std::invalid_argument("a text is longer than its column");
      row.insert(row.end(), text->begin(), text->end());
      // Pads with zeros to the column width: 5 bytes in a 24-byte column get 19 zeros. A text that
      // fills its column has no zero after it.
      row.resize(row.size() + CellWidth(type) - text->size(), 0);
    } else {
      const auto* number = std::get_if<int64_t>(&cells[c]);
      if (!number) throw std::invalid_argument("a number column needs a number cell");
      const Range range = RangeOf(type);
      // PutLe would silently cut a larger number: 300 in a type 1 column would be stored as 44.
      if (*number < range.low || *number > range.high) throw std::invalid_argument("a number outside its type");
      PutLe(row, static_cast<uint64_t>(*number), CellWidth(type));
    }
  }
  rows_.insert(rows_.end(), row.begin(), row.end());
  ++rowCount_;
  return *this;
}

std::vector<uint8_t> KxlWriter::Build() const {
  std::vector<uint8_t> out = {'K', 'X', 'L', 1};
  // The header is 10 bytes, so one type 4 column with 3 rows makes 10 + 1 + 12 = 23 bytes.
  PutLe(out, rowSize_, 2);
  PutLe(out, types_.size(), 2);
  PutLe(out, rowCount_, 2);
  out.insert(out.end(), types_.begin(), types_.end());
  out.insert(out.end(), rows_.begin(), rows_.end());
  return out;
}

std::vector<uint8_t> KxlWriter::BuildZt1() const { return MakeZt1(Build()); }

}  // namespace drovane::tools
