#pragma once
// Reading the pack's text sources: lines split into words (a double-quoted word may hold blanks
// and escapes), numbers and colours. Malformed input throws SourceError naming file and line.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace drovane::samplepack {

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourceLine {
  int number = 0;
  std::vector<std::string> words;
};

class SourceText {
 public:
  // The file's lines that hold words; a word "#" outside quotes starts a comment (so "#ff8000"
  // and glyph rows stay words).
  static SourceText Read(const std::filesystem::path& file);
  // The same from text already read (tab-separated when tabs is set: every field one word,
  // empty fields kept, no quoting; a line starting "# " is a comment).
  static SourceText Parse(const std::string& name, const std::string& text, bool tabs = false);
  static SourceText ReadTable(const std::filesystem::path& file);

  const std::string& Name() const { return name_; }
  const std::vector<SourceLine>& Lines() const { return lines_; }

  // A SourceError for the line: "<file>:<line>: what".
  [[noreturn]] void Fail(const SourceLine& line, const std::string& what) const;
  // Word i of the line as an integer (decimal, or hex with 0x) within [low, high].
  int64_t Int(const SourceLine& line, size_t i, int64_t low, int64_t high) const;
  // Word i as RGB565: "#rrggbb" or a 0x value below 0x10000.
  uint16_t Colour(const SourceLine& line, size_t i) const;
  const std::string& Word(const SourceLine& line, size_t i) const;
  void ExpectWords(const SourceLine& line, size_t count) const;

 private:
  std::string name_;
  std::vector<SourceLine> lines_;
};

// Bytes of a text with the escapes \n, \t, \\, \" and \xHH (raw bytes of the game's encoding).
std::string Unescape(const std::string& text);

uint16_t Rgb565(int r, int g, int b);

std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace drovane::samplepack
