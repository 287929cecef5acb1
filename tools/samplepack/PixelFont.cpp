/*
 * Reads a bitmap font drawn in '#' and '.' and builds the font file's bytes from it. Parse takes
 * the head line first, since its kind decides how GlyphCode reads glyph names and its size is what
 * the rows are checked against. Glyphs are kept by code in a map, so their order in the source
 * does not matter. Build then walks the codes of the kind in fixed order and puts a blank where
 * the source gave no glyph.
 */
#include "PixelFont.h"

namespace drovane::samplepack {

namespace {

constexpr int kAsciiFirst = 0x21;
constexpr int kAsciiLast = 0x7E;
constexpr int kSymbols = 19;
constexpr int kInitial = 0;
constexpr int kVowel = 1;
constexpr int kFinal = 2;
// Jamo in one set of each kind, indexed by kInitial, kVowel and kFinal like sets_.
constexpr int kJamo[3] = {19, 21, 27};

int GlyphCode(const SourceText& source, const SourceLine& line, PixelFont::Kind kind) {
  const std::string& name = source.Word(line, 1);
  if (kind == PixelFont::Kind::kHangul) {
    if (name == "initial") return kInitial;
    if (name == "vowel") return kVowel;
    if (name == "final") return kFinal;
    source.Fail(line, "a Hangul glyph is \"initial\", \"vowel\" or \"final\"");
  }
  if (kind == PixelFont::Kind::kSymbol) return static_cast<int>(source.Int(line, 1, 0, kSymbols - 1));
  // A name of one character is that character, so "5" means the digit and not code 5; longer names
  // are numbers, as 0x41 for 'A'.
  if (name.size() == 1) {
    const int c = static_cast<unsigned char>(name[0]);
    if (c < kAsciiFirst || c > kAsciiLast) source.Fail(line, "not a printable ASCII character");
    return c;
  }
  return static_cast<int>(source.Int(line, 1, kAsciiFirst, kAsciiLast));
}

}  // namespace

PixelFont PixelFont::Read(const std::filesystem::path& file) { return Parse(SourceText::Read(file)); }

PixelFont PixelFont::Parse(const SourceText& source) {
  PixelFont font;
  const auto& lines = source.Lines();
  if (lines.empty() || lines[0].words[0] != "font") throw SourceError(source.Name() + ": does not start with \"font\"");
  const SourceLine& head = lines[0];
  const std::string& kind = source.Word(head, 1);
  if (kind == "ascii")
    font.kind_ = Kind::kAscii;
  else if (kind == "symbol")
    font.kind_ = Kind::kSymbol;
  else if (kind == "hangul")
    font.kind_ = Kind::kHangul;
  else
    source.Fail(head, "the font kind is ascii, symbol or hangul");
  font.width_ = static_cast<int>(source.Int(head, 2, 1, 32));
  font.height_ = static_cast<int>(source.Int(head, 3, 1, 32));
  if (font.kind_ == Kind::kHangul) {
    if (source.Word(head, 4) != "sets") source.Fail(head, "a Hangul font names its \"sets\"");
    for (int k = 0; k < 3; ++k) font.sets_[k] = static_cast<int>(source.Int(head, 5 + k, 1, 32));
  } else {
    source.ExpectWords(head, 4);
  }
  // There is no step in the loop head: the row loop below leaves i on the next "glyph" line or at
  // the end.
  for (size_t i = 1; i < lines.size();) {
    const SourceLine& line = lines[i];
    if (line.words[0] != "glyph") source.Fail(line, "expected \"glyph\"");
    source.ExpectWords(line, 2);
    const int code = GlyphCode(source, line, font.kind_);
    if (font.glyphs_.count(code)) source.Fail(line, "glyph given twice");
    std::vector<std::string> rows;
    for (++i; i < lines.size() && lines[i].words[0] != "glyph"; ++i) {
      const SourceLine& row = lines[i];
      if (row.words.size() != 1 || static_cast<int>(row.words[0].size()) != font.width_ ||
          row.words[0].find_first_not_of("#.") != std::string::npos) {
        source.Fail(row, "a glyph row is " + std::to_string(font.width_) + " of '#' and '.'");
      }
      rows.push_back(row.words[0]);
    }
    if (static_cast<int>(rows.size()) != font.height_) {
      source.Fail(line, "the glyph has " + std::to_string(rows.size()) + " rows, not " + std::to_string(font.height_));
    }
    font.glyphs_[code] = tools::GlyphFromRows(rows);
  }
  return font;
}

// The pointer leads into this font's own map, so it must not be used after the font is gone.
const tools::Glyph* PixelFont::Find(int code) const {
  auto it = glyphs_.find(code);
  return it == glyphs_.end() ? nullptr : &it->second;
}

std::vector<uint8_t> PixelFont::Build() const {
  tools::Glyph blank;
  blank.width = width_;
  blank.height = height_;
  blank.pixels.assign(static_cast<size_t>(width_ * height_), 0);
  auto glyphOr = [&](int code) {
    const tools::Glyph* g = Find(code);
    return g ? *g : blank;
  };
  if (kind_ == Kind::kAscii) {
    std::vector<tools::Glyph> glyphs;
    // 0x21 to 0x7E makes 94 glyphs. A gap must be filled with a blank, as the list carries no
    // codes and a glyph is known only by its place.
    for (int c = kAsciiFirst; c <= kAsciiLast; ++c) glyphs.push_back(glyphOr(c));
    return tools::MakeGlyphFont(width_, height_, glyphs);
  }
  if (kind_ == Kind::kSymbol) {
    std::vector<tools::Glyph> glyphs;
    for (int s = 0; s < kSymbols; ++s) glyphs.push_back(glyphOr(s));
    return tools::MakeGlyphFont(width_, height_, glyphs);
  }
  tools::HangulFont font;
  font.type = 1;
  font.width = static_cast<uint8_t>(width_);
  font.height = static_cast<uint8_t>(height_);
  font.initialSets = static_cast<uint8_t>(sets_[kInitial]);
  font.vowelSets = static_cast<uint8_t>(sets_[kVowel]);
  font.finalSets = static_cast<uint8_t>(sets_[kFinal]);
  for (int k = 0; k < 3; ++k) {
    const tools::Glyph drawing = glyphOr(k);
    // The one drawing is repeated for each jamo of each set: sets 8 4 4 give 152 + 84 + 108 = 344
    // glyphs, initials first, then vowels, then finals.
    for (int n = 0; n < sets_[k] * kJamo[k]; ++n) font.glyphs.push_back(drawing);
  }
  return tools::MakeHangulFont(font);
}

}  // namespace drovane::samplepack
