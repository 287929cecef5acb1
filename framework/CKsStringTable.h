#pragma once
// A text table ("KST"): numbered zero-terminated strings in the game's two-byte Korean encoding.
//
// File: "KST", version 1, string count N (u16), N + 1 u16 offsets from the file's start (entry i
// where string i begins, entry N the end of the last string), then the strings.
#include <cstdint>

class CKsStringTable {
 public:
  static constexpr int32_t kErrorIndex = 256;

  CKsStringTable() = default;
  ~CKsStringTable();

  CKsStringTable(const CKsStringTable&) = delete;
  CKsStringTable& operator=(const CKsStringTable&) = delete;

  // Takes the buffer (from MC_knlCalloc) unless one is already held (then the caller keeps it);
  // 0 in every case. A short file, a wrong magic or version, or an offset outside the strings
  // leaves the table empty.
  int32_t Load(uint8_t* buffer, int32_t length);
  // As CKsDataTable::LoadFile; a missing source leaves the table empty. Always 0.
  int32_t LoadFile(const char* name, bool tryDataFolder);
  // String i for 0 <= i <= N (N gives the empty text behind the last string); null with error
  // 256 for any other i and while empty. No string reads past the table's buffer.
  const char* GetString(int i);
  int32_t GetCount() const { return count_; }
  const uint8_t* GetBuffer() const { return buffer_; }
  int32_t GetLastError() const { return lastError_; }
  void Release();

 private:
  uint8_t* buffer_ = nullptr;  // the file and one zero byte behind it
  uint16_t count_ = 0;
  int32_t lastError_ = 0;
};
