/*
 * Describes the columns of the game's tables as lists of KxlWriter type codes, and turns a few
 * given cells into a complete table. Each list is a function-local static, built on the first call
 * and shared by reference afterwards. Build checks the cell positions, fills the gaps with a
 * default that suits the column and hands full rows to KxlWriter, which checks the values
 * themselves.
 */
#include "GameTableColumns.h"

#include <stdexcept>
#include <string>

namespace drovane::tools {

namespace {

// KxlWriter derives a cell's width and range from these codes, so they must agree with its
// CellWidth and RangeOf.
constexpr uint8_t kI8 = 0;
constexpr uint8_t kU8 = 1;
constexpr uint8_t kI16 = 2;
constexpr uint8_t kU16 = 3;
constexpr uint8_t kI32 = 4;
// Text(24) is code 34, which CellWidth turns back into 24 bytes. The code has to fit a byte, so
// 245 is the widest text.
constexpr uint8_t Text(int bytes) { return static_cast<uint8_t>(bytes + 10); }

}  // namespace

const std::vector<uint8_t>& GameTableColumns::Item() {
  // The name cell leaves room for the set's name in the 64-byte name buffer.
  static const std::vector<uint8_t> types{kI16, Text(24), kU8, kU8,  kU8, kU8, kU8, kI8, kU16,
                                          kI32, kU8,      kU8, kI8,  kI16, kI8, kI8, kI16, kI8};
  return types;
}

const std::vector<uint8_t>& GameTableColumns::Skill() {
  static const std::vector<uint8_t> types{
      Text(24), kU8,  kU8,  kI8,  kU8,  kI16, kI16, kU8,  kI16, kU8,   // 0-9
      kI32,     kI16, kI32, kI16, kI32, kI16, kU8,  kI32, kI32, kI32,  // 10-19
      kI16,     kI32, kI32, kI16, kI16, kI16, kI16, kI16, kI16, kI16,  // 20-29
  };
  return types;
}

// One row takes 16 + 1 + 2 + 1 + 60 = 80 bytes.
const std::vector<uint8_t>& GameTableColumns::SetItem() {
  static const std::vector<uint8_t> types{Text(16), kI8, kI16, kU8, Text(60)};
  return types;
}

const std::vector<uint8_t>& GameTableColumns::ChargeItem() {
  // 3 item id, 5 kind, 6 quantity, 7 price, 8 duration, 9 effect value, 10 description.
  static const std::vector<uint8_t> types{kI32, kI32, kI32, kI16, kI32, kU8,
                                          kU8,  kI32, kI32, kI32, Text(60)};
  return types;
}

// Signed, since a hit frame may be -1. By the row rule in the header, class 2 with action 6 (i =
// 1) is row 2 x 9 + 1 = 19.
const std::vector<uint8_t>& GameTableColumns::PcAction() {
  static const std::vector<uint8_t> types{kI8, kI8, kI8, kI8, kI8, kI8};
  return types;
}

const std::vector<uint8_t>& GameTableColumns::Balance() {
  static const std::vector<uint8_t> types{kI32};
  return types;
}

const std::vector<uint8_t>& GameTableColumns::Char() {
  // A name fills the character's 24-byte name buffer; ids, frames, shapes and the element take -1.
  static const std::vector<uint8_t> types{
      Text(24), kU8,  kU8,  kU8,  kU8,  kU8,  kU8,  kI32, kI32, kI32,  // 0-9
      kI32,     kI32, kI32, kI8,  kI16, kI16, kI16, kI16, kI16, kI8,   // 10-19
      kI8,      kI8,  kI8,  kU8,  kU8,  kU16, kU16, kU8,  kU8,  kU8,   // 20-29
      kI32,     kI16, kI16, kI16, kI16, kI16, kU8,  kU8,  kI16, kU8,   // 30-39
      kU8,      kI16, kU8,  kU8,                                       // 40-43
  };
  return types;
}

const std::vector<uint8_t>& GameTableColumns::Npc() {
  static const std::vector<uint8_t> types{kU8, Text(24), kU8, kU8, kU8, kU8, kU8, kU8, kU8};
  return types;
}

const std::vector<uint8_t>& GameTableColumns::Map() {
  static const std::vector<uint8_t> types{Text(24), kU8, kU8, kU8, kU8, kU8, kU8, kU8,
                                          kU8,      kU8, kU8, kU8, kU8, kU8, kU8};
  return types;
}

// Columns 7, 9, 11, 14 and 21 are the condition, objective and reward kinds, signed so that they
// can hold -1.
const std::vector<uint8_t>& GameTableColumns::Quest() {
  static const std::vector<uint8_t> types{
      kU8,  Text(24), kU8,  kU8,  kU8,  kI16, kI16, kI8,  kI32, kI8,   // 0-9
      kI32, kI8,      kI32, kI16, kI8,  kI32, kI16, kI16, kI32, kI32,  // 10-19
      kI32, kI8,      kI16, kI16, kU8,  kU8,                           // 20-25
  };
  return types;
}

KxlWriter GameTableColumns::Build(const std::vector<uint8_t>& types, int rowCount, const Cells& cells) {
  // Checked up front because the loop below looks up only positions inside the table: a stray cell
  // would otherwise be dropped without notice.
  for (const auto& [at, cell] : cells) {
    if (at.first < 0 || at.first >= rowCount || at.second < 0 || at.second >= static_cast<int>(types.size())) {
      throw std::invalid_argument("cell (" + std::to_string(at.first) + ", " + std::to_string(at.second) +
                                  ") outside the table");
    }
  }
  KxlWriter writer(types);
  for (int row = 0; row < rowCount; ++row) {
    std::vector<KxlCell> line;
    for (size_t c = 0; c < types.size(); ++c) {
      const auto it = cells.find({row, static_cast<int>(c)});
      // A given cell wins. Otherwise the default must match the column's kind, as AddRow refuses a
      // number in a text column and a text in a number column; codes from 11 up are texts.
      if (it != cells.end())
        line.push_back(it->second);
      else if (types[c] >= 11)
        line.emplace_back(std::string());
      else
        line.emplace_back(int64_t{0});
    }
    writer.AddRow(line);
  }
  return writer;
}

KxlWriter GameTableColumns::BuildBalance(int rowCount, const std::map<int, int64_t>& values) {
  Cells cells;
  // Rows without a value become 0 in Build, which also throws for a row outside the table.
  for (const auto& [row, value] : values) cells[{row, 0}] = value;
  return Build(Balance(), rowCount, cells);
}

}  // namespace drovane::tools
