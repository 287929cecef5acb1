/*
 * Checks the bytes the font writer produces and the fonts it refuses. Glyphs are drawn as rows of
 * characters and packed to bits, and the Hangul tests start from a blank but consistent font, then
 * change one thing at a time. Expected sizes are sums of header, packed glyphs and tables.
 */
#include "BftFontWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace drovane::tools;

TEST(BftFontWriter, GlyphBitsRunOnAcrossRowsMostSignificantFirst) {
  // 3 x 3: rows "#..", ".#.", "..#" are the bits 100 010 001, then padding.
  const Glyph glyph = GlyphFromRows({"#..", ".#.", "..#"});
  // The first eight bits, 10001000, make 0x88; the ninth opens a second byte, 0x80.
  EXPECT_EQ(PackGlyph(glyph), (std::vector<uint8_t>{0x88, 0x80}));
  EXPECT_EQ(PackGlyph(GlyphFromRows({"########"})), std::vector<uint8_t>{0xFF});
  // Rows of unequal width are refused, and so is a 2 x 2 glyph that brings three pixels instead of
  // four.
  EXPECT_THROW(GlyphFromRows({"##", "#"}), std::invalid_argument);
  EXPECT_THROW(PackGlyph(Glyph{2, 2, {1, 0, 1}}), std::invalid_argument);
}

// Builds a font whose glyph count matches its sets: 19 glyphs per initial set, 21 per vowel set
// and 27 per final set, so one of each makes 67.
HangulFont Blank(uint8_t initial, uint8_t vowel, uint8_t final) {
  HangulFont font;
  font.type = 2;
  font.width = 4;
  font.height = 3;
  font.initialSets = initial;
  font.vowelSets = vowel;
  font.finalSets = final;
  font.glyphs.assign(initial * 19u + vowel * 21u + final * 27u, Glyph{4, 3, std::vector<uint8_t>(12, 0)});
  font.vowelTable[20] = -3;
  return font;
}

TEST(BftFontWriter, HangulFontLayout) {
  const std::vector<uint8_t> bytes = MakeHangulFont(Blank(1, 1, 1));
  // A 4 x 3 glyph has 12 bits and packs into 2 bytes, so the file is 16 + 134 + 67 = 217 bytes.
  ASSERT_EQ(bytes.size(), 16u + 67u * 2u + 67u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9),
            (std::vector<uint8_t>{'B', 'F', 'T', 2, 4, 3, 1, 1, 1}));
  // The vowel table starts right behind the glyphs; its last entry is signed.
  EXPECT_EQ(bytes[16 + 134 + 20], 0xFD);
}

TEST(BftFontWriter, HeaderlessLayoutHasFixedSets) {
  HangulFont font = Blank(12, 7, 4);
  font.type = 1;
  font.oldLayout = true;
  const std::vector<uint8_t> bytes = MakeHangulFont(font);
  // The header shrinks to height and width, and 228 + 147 + 108 = 483 glyphs give 2 + 966 + 67 =
  // 1035 bytes.
  EXPECT_EQ(bytes.size(), 2u + (12u * 19 + 7u * 21 + 4u * 27) * 2 + 67);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[1], 3);
  font.finalSets = 5;
  // The glyphs grow with the set count, so the fifth final set is the only reason left to refuse
  // the font.
  font.glyphs.resize(font.glyphs.size() + 27, font.glyphs[0]);
  EXPECT_THROW(MakeHangulFont(font), std::invalid_argument);
}

TEST(BftFontWriter, InconsistentFontsAreRefused) {
  HangulFont missing = Blank(1, 1, 1);
  missing.glyphs.pop_back();
  EXPECT_THROW(MakeHangulFont(missing), std::invalid_argument);
  HangulFont wrongSize = Blank(1, 1, 1);
  wrongSize.glyphs[5] = Glyph{3, 3, std::vector<uint8_t>(9, 0)};
  EXPECT_THROW(MakeHangulFont(wrongSize), std::invalid_argument);
  // A glyph must have the font's own size, here 5 x 7 against 5 x 8, and a width of 300 does not
  // fit the single size byte.
  EXPECT_THROW(MakeGlyphFont(5, 8, {Glyph{5, 7, std::vector<uint8_t>(35, 0)}}), std::invalid_argument);
  EXPECT_THROW(MakeGlyphFont(300, 1, {}), std::invalid_argument);
}

TEST(BftFontWriter, GlyphFontIsSizeThenGlyphs) {
  const std::vector<uint8_t> bytes = MakeGlyphFont(2, 2, {GlyphFromRows({"#.", ".#"}), GlyphFromRows({"..", "##"})});
  // Each glyph starts on a new byte: bits 1001 become 0x90 and bits 0011 become 0x30.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 2, 0x90, 0x30}));
}

}  // namespace
