/*
 * Checks a table held in a single buffer and answers reads of its cells by column and row. Load
 * validates the header, turns the column types into byte offsets and copies the text cells to a
 * block of their own. GetInt then decodes straight from the buffer, while GetPtr points into the
 * copied texts. Errors stay in lastError_, and a failed check empties the table, so that it can be
 * loaded again.
 */
#include "CKsDataTable.h"

#include "KsFile.h"

#include <cstring>
#include <new>

namespace {

constexpr int32_t kHeaderSize = 10;
constexpr uint8_t kVersion = 1;
constexpr uint8_t kFirstTextType = 11;
constexpr uint8_t kTextTypeBase = 10;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A cell's width by its column type; 0 for the invalid types 5 to 10.
uint32_t CellWidth(uint8_t type) {
  switch (type) {
    case 0:
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return 4;
    // Type 14 is a text of 14 - 10 = 4 bytes, while type 7 falls through to 0.
    default: return type >= kFirstTextType ? type - kTextTypeBase : 0;
  }
}

}  // namespace

CKsDataTable::~CKsDataTable() { Release(); }

// Nulls the pointers and zeroes the counts, so a second call is harmless and InRange refuses each
// index afterwards. lastError_ is kept, which lets the reason for a failure outlive the data.
void CKsDataTable::Release() {
  if (buffer_) FreeFileBuffer(buffer_);
  delete[] columnOffsets_;
  delete[] textOffsets_;
  delete[] texts_;
  buffer_ = nullptr;
  columnOffsets_ = nullptr;
  textOffsets_ = nullptr;
  texts_ = nullptr;
  length_ = 0;
  textRowSize_ = 0;
  rowSize_ = 0;
  rowCount_ = 0;
  columnCount_ = 0;
}

int32_t CKsDataTable::Fail(int32_t error) {
  Release();
  lastError_ = error;
  return error;
}

int32_t CKsDataTable::Load(uint8_t* buffer, int32_t length) {
  if (length < kHeaderSize) {
    if (!buffer_) FreeFileBuffer(buffer);
    lastError_ = kErrorLength;
    return kErrorLength;
  }
  if (buffer_) return kOk;
  if (!buffer) {
    lastError_ = kErrorLength;
    return kErrorLength;
  }
  // From here on the table owns the buffer, so failures go through Fail, which frees it along with
  // whatever arrays exist by then.
  buffer_ = buffer;
  length_ = length;
  lastError_ = kOk;
  rowSize_ = Le16(buffer + 4);
  columnCount_ = Le16(buffer + 6);
  rowCount_ = Le16(buffer + 8);
  if (std::memcmp(buffer, "KXL", 3) != 0) return Fail(kErrorMagic);
  // Up to 65,535 rows of 65,535 bytes: the expected length needs more than 32 bits.
  const uint64_t expected = uint64_t{kHeaderSize} + columnCount_ + uint64_t{rowCount_} * rowSize_;
  if (expected != static_cast<uint64_t>(length)) return Fail(kErrorLength);
  if (buffer[3] != kVersion) return Fail(kErrorVersion);

  columnOffsets_ = new (std::nothrow) uint16_t[columnCount_];
  textOffsets_ = new (std::nothrow) uint32_t[columnCount_];
  if (!columnOffsets_ || !textOffsets_) return Fail(kErrorNoMemory);
  // Types 1, 2 and 14 have widths 1, 2 and 4: the column offsets are 0, 1 and 3, and the row size
  // must be 7. With two rows the file is 10 + 3 + 14 = 27 bytes long. The text column starts at 0
  // in a text row of 5 bytes, one more than its width.
  const uint8_t* types = buffer + kHeaderSize;
  uint32_t width = 0;
  for (uint16_t c = 0; c < columnCount_; ++c) {
    if (CellWidth(types[c]) == 0) lastError_ = kErrorColumnType;
    // The sum is checked against the row size below, so an offset past 16 bits never survives.
    columnOffsets_[c] = static_cast<uint16_t>(width);
    width += CellWidth(types[c]);
    // Numeric columns leave their textOffsets_ entry unset; GetPtr checks the type before it uses
    // one.
    if (types[c] >= kFirstTextType) {
      textOffsets_[c] = textRowSize_;
      textRowSize_ += CellWidth(types[c]) + 1;
    }
  }
  if (width != rowSize_) return Fail(kErrorLength);

  // A text cell need not hold a zero byte; a copy with a terminator behind every cell keeps each
  // string within its width.
  texts_ = new (std::nothrow) char[static_cast<size_t>(rowCount_) * textRowSize_ + 1];
  if (!texts_) return Fail(kErrorNoMemory);
  const uint8_t* rows = types + columnCount_;
  for (size_t r = 0; r < rowCount_; ++r) {
    for (uint16_t c = 0; c < columnCount_; ++c) {
      if (types[c] < kFirstTextType) continue;
      std::memcpy(texts_ + r * textRowSize_ + textOffsets_[c], rows + r * rowSize_ + columnOffsets_[c],
                  CellWidth(types[c]));
    }
  }
  return kOk;
}

int32_t CKsDataTable::LoadFile(const char* name, bool tryDataFolder) {
  // Tested before reading, because Load would not take over new bytes for a table that is already
  // loaded.
  if (buffer_) return kOk;
  int32_t size = 0;
  uint8_t* bytes = KsLoadDataAuto(name, &size, tryDataFolder);
  if (!bytes) {
    lastError_ = kErrorLength;
    return kErrorLength;
  }
  return Load(bytes, size);
}

// An empty table has zero counts, so this also keeps the getters away from a null buffer_.
bool CKsDataTable::InRange(int column, int row) {
  if (column >= 0 && column < columnCount_ && row >= 0 && row < rowCount_) return true;
  lastError_ = kErrorIndex;
  return false;
}

// A result of 0 can be a real value or an error. A successful read does not reset lastError_, so
// an older error may still be there.
int32_t CKsDataTable::GetInt(int column, int row) {
  if (!InRange(column, row)) return 0;
  const uint8_t type = buffer_[kHeaderSize + column];
  const uint8_t* cell = buffer_ + kHeaderSize + columnCount_ + static_cast<size_t>(row) * rowSize_ +
                        columnOffsets_[column];
  switch (type) {
    // The byte 0xFF reads as -1 in a type 0 column and as 255 in a type 1 column.
    case 0: return static_cast<int8_t>(cell[0]);
    case 1: return cell[0];
    case 2: return static_cast<int16_t>(Le16(cell));
    case 3: return Le16(cell);
    case 4: return static_cast<int32_t>(Le32(cell));
    default:
      lastError_ = kErrorCellType;
      return 0;
  }
}

// The pointer leads into the table's own text block and is valid until Release.
const char* CKsDataTable::GetPtr(int column, int row) {
  if (!InRange(column, row)) return nullptr;
  if (buffer_[kHeaderSize + column] < kFirstTextType) {
    lastError_ = kErrorCellType;
    return nullptr;
  }
  return texts_ + static_cast<size_t>(row) * textRowSize_ + textOffsets_[column];
}
