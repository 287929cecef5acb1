#pragma once
// A bitmap font written as glyph rows: "font <ascii|symbol|hangul> <width> <height>" (a Hangul
// font adds "sets <initial> <vowel> <final>"), then per glyph "glyph <name>" and height rows of
// '#' (set) and '.' (clear). ASCII glyphs are named by their character (or 0xNN), symbols by
// number 0 to 18, the Hangul jamo kinds by "initial", "vowel" and "final": one drawing of each
// kind serves every jamo of every set.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "BftFontWriter.h"
#include "SourceText.h"

namespace drovane::samplepack {

class PixelFont {
 public:
  enum class Kind { kAscii, kSymbol, kHangul };

  static PixelFont Read(const std::filesystem::path& file);
  static PixelFont Parse(const SourceText& source);

  Kind FontKind() const { return kind_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The glyph of an ASCII character, or null (a blank).
  const tools::Glyph* Find(int code) const;

  // The ".ft2" file.
  std::vector<uint8_t> Build() const;

 private:
  Kind kind_ = Kind::kAscii;
  int width_ = 0;
  int height_ = 0;
  int sets_[3] = {1, 1, 1};
  std::map<int, tools::Glyph> glyphs_;
};

}  // namespace drovane::samplepack
