#pragma once
// Writers of the bitmap fonts, for tests and the data pack: the Hangul ".ft2" font ("BFT"
// header, or the older headerless layout) and the ASCII and symbol fonts. Inconsistent
// descriptions throw std::invalid_argument.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace drovane::tools {

// width x height pixels row after row, 0 clear and anything else set.
struct Glyph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// A glyph from text rows of equal length: '#' is set, any other character clear.
Glyph GlyphFromRows(const std::vector<std::string>& rows);

// The packed bits of a glyph: row after row without gaps, most significant bit first, in
// ceil(width x height / 8) bytes.
std::vector<uint8_t> PackGlyph(const Glyph& glyph);

struct HangulFont {
  uint8_t type = 1;
  uint8_t width = 0;
  uint8_t height = 0;
  // Glyph sets of 19 initial consonants, 21 vowels and 27 final consonants.
  uint8_t initialSets = 0;
  uint8_t vowelSets = 0;
  uint8_t finalSets = 0;
  // The headerless layout: type 1 with 12, 7 and 4 sets.
  bool oldLayout = false;
  // The initial sets, then the vowel sets, then the final sets, each set in jamo order.
  std::vector<Glyph> glyphs;
  std::array<int8_t, 21> vowelTable{};
  std::array<int8_t, 19> initialTable{};
  std::array<int8_t, 27> finalTable{};
};

std::vector<uint8_t> MakeHangulFont(const HangulFont& font);

// The ASCII font (94 glyphs, characters 0x21 to 0x7E) or the symbol font (19 glyphs): width,
// height, then the glyphs, all of that size.
std::vector<uint8_t> MakeGlyphFont(int width, int height, const std::vector<Glyph>& glyphs);

}  // namespace drovane::tools
