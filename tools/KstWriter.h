#pragma once
// Writer of text tables ("KST"), for tests and the sample data pack: numbered strings, bytes in
// the game's encoding, each stored with its terminator.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace drovane::tools {

class KstWriter {
 public:
  KstWriter() = default;
  KstWriter(std::initializer_list<std::string> texts);

  // Throws std::invalid_argument for a text that is not game text (a zero byte, a broken
  // two-byte character) and std::length_error past 65,535 strings.
  KstWriter& Add(std::string text);
  size_t Count() const { return texts_.size(); }

  // The table file, whose last offset is its length; std::length_error when the file passes
  // the 16-bit offsets. Then inside a deflated ".zt1" container.
  std::vector<uint8_t> Build() const;
  std::vector<uint8_t> BuildZt1() const;

 private:
  std::vector<std::string> texts_;
};

}  // namespace drovane::tools
