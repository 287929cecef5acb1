#pragma once
// A spreadsheet table ("KXL"): fixed-width rows of typed cells, read by column and row.
//
// File (little-endian, the inflated content of a ".zt1"): "KXL", version 1, row size (u16),
// column count C (u16), row count R (u16), C column types (u8), then R rows of row size bytes.
// Types: 0 i8, 1 u8, 2 i16, 3 u16, 4 i32, 11 to 255 text of (type - 10) bytes; 5 to 10 invalid.
#include <cstdint>

class CKsDataTable {
 public:
  enum Error : int32_t {
    kOk = 0,
    kErrorMagic = 2,
    kErrorVersion = 3,
    kErrorLength = 4,  // also: too short, widths missing the row size, nothing could be read
    kErrorNoMemory = 16,
    kErrorIndex = 256,
    kErrorColumnType = 257,
    kErrorCellType = 258,
  };

  CKsDataTable() = default;
  ~CKsDataTable();

  CKsDataTable(const CKsDataTable&) = delete;
  CKsDataTable& operator=(const CKsDataTable&) = delete;

  // Takes the buffer (from MC_knlCalloc) and checks it; the error, 0 on success. A table that
  // already holds a buffer answers 0 (or 4 for a length below 10) and leaves the new buffer with
  // the caller; in every other case the table owns it and frees it on failure.
  int32_t Load(uint8_t* buffer, int32_t length);
  // 0 at once when loaded. Reads the name from the data folder when asked and, when that gives
  // nothing, from the resources; 4 when neither has it, else Load's result.
  int32_t LoadFile(const char* name, bool tryDataFolder);
  // A numeric cell widened to 32 bits (sign-extended for 0, 2, 4); 0 with error 256 for an
  // index outside the table, 0 with error 258 for a text column.
  int32_t GetInt(int column, int row);
  // A text cell, always zero-terminated within its width (a cell that fills its width is cut
  // there); null with error 256 (index) or 258 (not a text column).
  const char* GetPtr(int column, int row);
  int32_t GetRowCount() const { return rowCount_; }
  int32_t GetColumnCount() const { return columnCount_; }
  const uint8_t* GetBuffer() const { return buffer_; }
  int32_t GetLastError() const { return lastError_; }
  void Release();

 private:
  int32_t Fail(int32_t error);
  bool InRange(int column, int row);

  uint8_t* buffer_ = nullptr;
  int32_t length_ = 0;
  uint16_t* columnOffsets_ = nullptr;  // byte offset of each column within a row
  // Text cells with a terminator each: row r, column c at r x textRowSize_ + textOffsets_[c].
  char* texts_ = nullptr;
  uint32_t* textOffsets_ = nullptr;
  uint32_t textRowSize_ = 0;
  uint16_t rowSize_ = 0;
  uint16_t rowCount_ = 0;
  uint16_t columnCount_ = 0;
  int32_t lastError_ = 0;
};
