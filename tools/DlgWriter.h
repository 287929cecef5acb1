#pragma once
// Writer of "output.dlg", the dialogue texts of the scripts, for tests and the sample pack:
// the string count, one 32-bit offset per string from the file's start, then the strings with
// their terminators (little-endian), 4 + 4C + sum(length + 1) bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace drovane::tools {

class DlgWriter {
 public:
  // The game fetches a text into a 1,024-byte buffer.
  static constexpr size_t kMaxTextBytes = 1023;

  // The text's index; std::invalid_argument for a text that is not game text or is longer than
  // kMaxTextBytes.
  uint32_t Add(std::string text);
  size_t Count() const { return texts_.size(); }

  std::vector<uint8_t> Build() const;

 private:
  std::vector<std::string> texts_;
};

}  // namespace drovane::tools
