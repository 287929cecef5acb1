#pragma once
// The dialogue texts of "output.dlg", fetched one at a time into the shared text buffer.
//
// "output.dlg" (little-endian): string count C (32 bits), C x offset of string i from the file's
// start (32 bits), the strings, each ended by a 0 byte.
#include <cstdint>

class CScriptTexts {
 public:
  CScriptTexts() = default;
  ~CScriptTexts();
  CScriptTexts(const CScriptTexts&) = delete;
  CScriptTexts& operator=(const CScriptTexts&) = delete;

  // Reads the file from the data folder or else the resources; false (no texts) when neither has
  // it or it is refused.
  bool Load(const char* name);
  // A copy of the bytes; refused (logged, no texts) unless the table fits and every offset lies
  // past it, inside the bytes, with a 0 after it.
  bool Parse(const uint8_t* bytes, int32_t length);
  void Clear();

  // String index copied into the shared text buffer, cut at 1,023 bytes on a character boundary;
  // an index past the strings (or no texts) gives "" with a log line.
  const char* GetText(int32_t index);
  int32_t Count() const { return count_; }
  bool Loaded() const { return buffer_ != nullptr; }

 private:
  uint8_t* buffer_ = nullptr;
  int32_t length_ = 0;
  int32_t count_ = 0;
};
