// The bitmap fonts: loading, Hangul composition with glyphs of distinct bit patterns, drawing,
// wrapping, clipping and the agreement of MeasureText with what DrawText covers.
#include "BftFontWriter.h"
#include "CTxBftFont.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::Glyph;
using drovane::tools::HangulFont;
using drovane::tools::MakeGlyphFont;
using drovane::tools::MakeHangulFont;
using wipi::DrawTest;

constexpr int kHangulW = 8, kHangulH = 8;
constexpr int kAsciiW = 5, kSymbolW = 7;

// Glyph g of a font: about a quarter of its bits set, a pattern of its own.
Glyph Pattern(int g, int w, int h) {
  // The pixel list starts empty and is filled row by row, one byte per pixel. Block returns the
  // screen in the same form, so the two can be compared directly.
  Glyph glyph{w, h, {}};
  for (int i = 0; i < w * h; ++i) {
    // The arithmetic is unsigned and wraps by definition, so the same g and size give the same
    // glyph on each call. Tests rely on this: they rebuild the glyph they expect instead of
    // keeping a copy of it.
    const uint32_t v = (static_cast<uint32_t>(g) * 2654435761u) ^ (static_cast<uint32_t>(i) * 40503u + 977u * g);
    // One of the four values of the two tested bits sets the pixel, which is where the quarter
    // comes from.
    glyph.pixels.push_back(((v >> 11) & 3) == 0 ? 1 : 0);
  }
  return glyph;
}

// With every pixel set, the drawn box of a glyph is its whole cell, so layout tests can work out
// positions from widths and gaps alone.
Glyph Solid(int w, int h) { return Glyph{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)}; }

// One entry per jamo: 21 vowels, 19 initials and 27 finals, the same counts that make up one glyph
// set of each group. The vowel value is the bit shift given to the final; the other two are
// classes that take part in choosing a glyph set.
struct Tables {
  std::array<int8_t, 21> vowel;
  std::array<int8_t, 19> initial;
  std::array<int8_t, 27> final;
};

// Vowels 0, 10 and 20 have no final shift and mark the "no shift" case; vowel 13 shifts by 2,
// vowel 19 by -3 (bits moved before the glyph are dropped); initial 5 has the class 3, finals 4
// and 7 the classes 1 and 4.
Tables CompositionTables() {
  Tables t{};
  // The common value goes in first and the exceptions after it; a later fill would wipe them out.
  t.vowel.fill(1);
  t.vowel[0] = 0;
  t.vowel[10] = 0;
  t.vowel[20] = 0;
  t.vowel[13] = 2;
  t.vowel[19] = -3;
  t.initial.fill(1);
  t.initial[5] = 3;
  t.final.fill(3);
  t.final[4] = 1;
  t.final[7] = 4;
  return t;
}

// The glyphs are numbered through the whole font: all initial sets first, then the vowel sets,
// then the final sets. Expected repeats this numbering, so the order here and the bases there must
// change together.
HangulFont PatternFont(uint8_t type, uint8_t initialSets, uint8_t vowelSets, uint8_t finalSets) {
  HangulFont font;
  font.type = type;
  font.width = kHangulW;
  font.height = kHangulH;
  font.initialSets = initialSets;
  font.vowelSets = vowelSets;
  font.finalSets = finalSets;
  // With 14, 8 and 7 sets this is 266 + 168 + 189 = 623 glyphs: initials from 0, vowels from 266,
  // finals from 434.
  const int n = initialSets * 19 + vowelSets * 21 + finalSets * 27;
  for (int g = 0; g < n; ++g) font.glyphs.push_back(Pattern(g, kHangulW, kHangulH));
  const Tables t = CompositionTables();
  font.vowelTable = t.vowel;
  font.initialTable = t.initial;
  font.finalTable = t.final;
  return font;
}

// Only the pixels are replaced; the set counts and tables stay those of a type 1 font, so
// composition takes its usual path while each glyph it picks looks the same.
HangulFont SolidFont() {
  HangulFont font = PatternFont(1, 12, 7, 4);
  for (Glyph& glyph : font.glyphs) glyph = Solid(kHangulW, kHangulH);
  return font;
}

std::vector<Glyph> Glyphs(int n, int w, int h, bool solid) {
  std::vector<Glyph> glyphs;
  // Numbers from 1000 up lie beyond the largest Hangul glyph number used here, 622, so these
  // patterns have numbers of their own. Calling this again with the same arguments gives the
  // glyphs a test should find on the screen.
  for (int i = 0; i < n; ++i) glyphs.push_back(solid ? Solid(w, h) : Pattern(1000 + i, w, h));
  return glyphs;
}

// A Johab code of jamo indices; -1 leaves the jamo out (its fill code).
int Johab(int i, int m, int f) {
  const int ci = i < 0 ? 1 : i + 2;
  // The vowel codes run in blocks with gaps between them: 0 to 4 become 3 to 7, 5 to 10 become 10
  // to 15, 11 to 16 become 18 to 23, and 17 to 20 become 26 to 29.
  const int cm = m < 0 ? 2 : m <= 4 ? m + 3 : m <= 10 ? m + 5 : m <= 16 ? m + 7 : m + 9;
  // Code 18 is not used for a final, so from index 16 on the offset grows by one: 15 gives 17, 16
  // gives 19.
  const int cf = f < 0 ? 1 : f <= 15 ? f + 2 : f + 3;
  // The top bit marks a two-byte code, followed by three fields of five bits. Johab(0, 0, -1) has
  // the fields 2, 3 and 1 and gives 0x8861.
  return 0x8000 | ci << 10 | cm << 5 | cf;
}

// Holds a 320 x 240 screen and one font for each test. SetUp makes no font: a test calls Make, or
// Create when it needs other files, and then draws and inspects the pixels.
class FontTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    UseScreen(320, 240);
  }
  void TearDown() override {
    // The font goes before the base class takes down what it was made on. A test that made no font
    // leaves the pointer null, which Destroy accepts.
    CTxBftFont::Destroy(font);
    DrawTest::TearDown();
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) { platform.os().Put(name, bytes); }
  // The three fonts as resources, and the font made from them.
  void Make(const HangulFont& hangul, bool solidGlyphs) {
    Put("font/h.ft2", MakeHangulFont(hangul));
    // 94 glyphs cover the printable ASCII characters from '!' to '~'. The space has no glyph and
    // only moves the position.
    Put("font/a.ft2", MakeGlyphFont(kAsciiW, 8, Glyphs(94, kAsciiW, 8, solidGlyphs)));
    Put("font/s.ft2", MakeGlyphFont(kSymbolW, 8, Glyphs(19, kSymbolW, 8, solidGlyphs)));
    ASSERT_EQ(CTxBftFont::Create("font/h.ft2", "font/a.ft2", "font/s.ft2", &font), 0);
    // Block, Covered and Lit recognise text by exactly this colour, so a test that sets another
    // one would see an empty screen.
    font->SetColor(0xFFFF);
  }
  void Draw(const std::string& text, int x, int y, int wrap = 0, bool skip = true, bool convert = true) {
    // The length is passed explicitly, so a zero byte inside the text does not end it here.
    font->DrawText(text.data(), static_cast<int>(text.size()), x, y, wrap, skip, convert);
  }
  // The w x h block of the screen at (x, y), 1 where the text colour is.
  std::vector<uint8_t> Block(int x, int y, int w, int h) {
    std::vector<uint8_t> out;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) out.push_back(At(x + i, y + j) == 0xFFFF ? 1 : 0);
    }
    return out;
  }
  // The bounding box of the drawn pixels: x, y, width, height (zero when none).
  std::array<int, 4> Covered() {
    // The minimum starts past the screen and the maximum before it, so the first lit pixel sets
    // all four. A maximum still at -1 means that nothing was drawn.
    int x0 = screenW, y0 = screenH, x1 = -1, y1 = -1;
    for (int y = 0; y < screenH; ++y) {
      for (int x = 0; x < screenW; ++x) {
        if (At(x, y) != 0xFFFF) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  // Counts over the whole pixel buffer, which lets a test show that nothing was drawn outside the
  // block it compared.
  int Lit() const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), 0xFFFF)); }

  CTxBftFont* font = nullptr;
};

// A glyph of the Hangul font's groups: set x per-set count + index, then its bit shift.
struct Part {
  int group;  // 0 initial, 1 vowel, 2 final
  int set;
  int index;
  int shift;
};

// The jamo indices follow Johab, with -1 for one left out. The parts list the glyphs that the
// given font type should pick for them.
struct ComposeCase {
  const char* name;
  uint8_t type;
  int i, m, f;
  std::vector<Part> parts;
};

// More sets than the cases below refer to (the highest are initial set 12, vowel set 6 and final
// set 5), so no glyph is missing for lack of a set.
constexpr uint8_t kInitialSets = 14, kVowelSets = 8, kFinalSets = 7;

class FontCompose : public FontTest, public ::testing::WithParamInterface<ComposeCase> {
 protected:
  // The work buffer the composition should give: the named glyphs ORed with their shifts.
  static std::vector<uint8_t> Expected(const ComposeCase& c) {
    // First glyph number of each group in the order PatternFont stores them: 0, 266 and 434.
    const int base[3] = {0, kInitialSets * 19, kInitialSets * 19 + kVowelSets * 21};
    const int per[3] = {19, 21, 27};
    std::vector<uint8_t> out(kHangulW * kHangulH, 0);
    for (const Part& p : c.parts) {
      // For the part {2, 1, 0, 2} the number is 434 + 1 * 27 + 0 = 461, and its bits then move by
      // 2.
      const Glyph glyph = Pattern(base[p.group] + p.set * per[p.group] + p.index, kHangulW, kHangulH);
      for (int b = 0; b < kHangulW * kHangulH; ++b) {
        // The shift runs through the 64 bits of the cell as one sequence, not row by row: bit 7
        // shifted by 2 lands on bit 9, in the second row. Only bits that leave the cell at either
        // end are lost.
        const int to = b + p.shift;
        if (glyph.pixels[b] && to >= 0 && to < kHangulW * kHangulH) out[to] = 1;
      }
    }
    return out;
  }
};

TEST_P(FontCompose, GlyphsOfTheSyllable) {
  const ComposeCase& c = GetParam();
  Make(PatternFont(c.type, kInitialSets, kVowelSets, kFinalSets), false);
  const int code = Johab(c.i, c.m, c.f);
  // The high byte comes first, as in text.
  const char text[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  // The last argument turns conversion off, so the bytes are taken as the Johab code itself and
  // the case controls the jamo directly.
  font->DrawText(text, 2, 4, 3, 0, true, false);
  EXPECT_EQ(Block(4, 3, kHangulW, kHangulH), Expected(c));
  // Nothing outside the glyph's cell.
  const std::vector<uint8_t> cell = Block(4, 3, kHangulW, kHangulH);
  // The first check looks only inside the cell. Equal counts for the cell and the whole screen
  // rule out stray pixels elsewhere.
  EXPECT_EQ(Lit(), static_cast<int>(std::count(cell.begin(), cell.end(), 1)));
}

// Vowels: 0 a (class 0), 1 ae, 8 o, 9 wa (compound), 10 wae (compound, no shift), 13 u, 18 eu.
INSTANTIATE_TEST_SUITE_P(
    Syllables, FontCompose,
    ::testing::Values(
        ComposeCase{"Type1OpenSyllable", 1, 0, 0, -1, {{0, 0, 0, 0}, {1, 0, 0, 0}}},
        ComposeCase{"Type1SetReducedByOne", 1, 2, 8, -1, {{0, 1, 2, 0}, {1, 0, 8, 0}}},
        ComposeCase{"Type1ClassZeroWithFinal", 1, 0, 0, 0, {{0, 5, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}}},
        ComposeCase{"Type1CaseOne", 1, 0, 13, 0, {{0, 10, 0, 0}, {1, 5, 13, 0}, {2, 1, 0, 2}}},
        ComposeCase{"Type1CaseTwoCompound", 1, 5, 9, 4, {{0, 7, 5, 0}, {1, 4, 9, 0}, {2, 3, 4, 1}}},
        ComposeCase{"Type1CaseZero", 1, 0, 13, 7, {{0, 6, 0, 0}, {1, 2, 13, 0}, {2, 1, 7, 2}}},
        ComposeCase{"Type1CaseThree", 1, 1, 18, 4, {{0, 8, 1, 0}, {1, 3, 18, 0}, {2, 2, 4, 1}}},
        ComposeCase{"Type1NegativeShift", 1, 0, 19, 0, {{0, 11, 0, 0}, {1, 5, 19, 0}, {2, 1, 0, -3}}},
        ComposeCase{"LoneVowel", 1, -1, 0, -1, {{1, 6, 0, 0}}},
        ComposeCase{"LoneInitialShiftedTwoBits", 1, 0, -1, -1, {{0, 0, 0, 2}}},
        ComposeCase{"LoneFinalFromSetZero", 1, -1, -1, 3, {{2, 0, 3, 0}}},
        ComposeCase{"Type2KeepsTheSet", 2, 0, 1, -1, {{0, 1, 0, 0}, {1, 0, 1, 0}}},
        ComposeCase{"Type2ClassZeroPlusOne", 2, 0, 1, 0, {{0, 7, 0, 0}, {1, 1, 1, 0}, {2, 0, 0, 1}}},
        ComposeCase{"Type2UnshiftedVowelMovesTheFinal", 2, 0, 0, 0, {{0, 6, 0, 0}, {1, 1, 0, 0}, {2, 3, 0, 0}}},
        ComposeCase{"Type2CaseOne", 2, 0, 13, 0, {{0, 12, 0, 0}, {1, 5, 13, 0}, {2, 0, 0, 2}}},
        ComposeCase{"Type2CompoundUnshifted", 2, 5, 10, 4, {{0, 9, 5, 0}, {1, 4, 10, 0}, {2, 5, 4, 0}}},
        ComposeCase{"Type3ClassOne", 3, 0, 13, 0, {{0, 8, 0, 0}, {1, 2, 13, 0}, {2, 0, 0, 2}}},
        ComposeCase{"Type3Compound", 3, 0, 9, 0, {{0, 9, 0, 0}, {1, 2, 9, 0}, {2, 0, 0, 1}}},
        ComposeCase{"Type3ClassZero", 3, 0, 0, 0, {{0, 6, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}}},
        ComposeCase{"Type3LoneVowel", 3, -1, 0, -1, {{1, 3, 0, 0}}},
        ComposeCase{"Type4CaseZero", 4, 0, 13, 7, {{0, 10, 0, 0}, {1, 3, 13, 0}, {2, 1, 7, 2}}}),
    [](const ::testing::TestParamInfo<ComposeCase>& p) { return std::string(p.param.name); });

TEST_F(FontTest, GlyphNumbersPastTheFontsSetsAreLeftOut) {
  // Type 2 with four final sets: the final set 2 + 3 of an unshifted compound vowel is not there.
  Make(PatternFont(2, kInitialSets, kVowelSets, 4), false);
  const int code = Johab(5, 10, 4);
  const char text[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  font->DrawText(text, 2, 0, 0, 0, true, false);
  // The final is part of the code but not of the expected parts. Its glyph would be 434 + 5 * 27 +
  // 4 = 573, while a font with four final sets ends at 541.
  ComposeCase c{"", 2, 5, 10, 4, {{0, 9, 5, 0}, {1, 4, 10, 0}}};
  std::vector<uint8_t> expected(kHangulW * kHangulH, 0);
  const int base[2] = {0, kInitialSets * 19};
  const int per[2] = {19, 21};
  for (const Part& p : c.parts) {
    const Glyph glyph = Pattern(base[p.group] + p.set * per[p.group] + p.index, kHangulW, kHangulH);
    // Neither part is shifted, so the bits can be merged in place without a bounds check.
    for (int b = 0; b < kHangulW * kHangulH; ++b) expected[b] = expected[b] | glyph.pixels[b];
  }
  EXPECT_EQ(Block(0, 0, kHangulW, kHangulH), expected);
}

TEST_F(FontTest, CodeOfAllZeroJamoDrawsNothingButAdvances) {
  Make(SolidFont(), true);
  const char text[4] = {'\x80', '\x00', 'a', 0};
  // The second byte is zero, so the length of 3 has to be given; a search for the terminator would
  // stop after the first byte. The 'a' then starts at 8 + 2 = 10.
  font->DrawText(text, 3, 0, 0, 0, true, false);
  EXPECT_EQ(Covered(), (std::array<int, 4>{kHangulW + 2, 0, kAsciiW, 8}));
}

TEST_F(FontTest, CreateLoadsTheHeaderAndTheTables) {
  Make(PatternFont(4, kInitialSets, kVowelSets, kFinalSets), false);
  EXPECT_EQ(font->fontType, 4);
  EXPECT_EQ(font->mode, 2);
  EXPECT_EQ(font->initialSets, kInitialSets);
  EXPECT_EQ(font->finalSets, kFinalSets);
  EXPECT_EQ(font->vowelTable[13], 2);
  EXPECT_EQ(font->finalTable[7], 4);
  EXPECT_EQ(font->GetLineHeight(), 8);
  // The gaps of 2 are what the other tests build their numbers on: an ASCII character advances by
  // 5 + 2 = 7 and a line by 8 + 2 = 10.
  EXPECT_EQ(font->GetCharGap(), 2);
  EXPECT_EQ(font->GetLineGap(), 2);
  // A new font clips to the whole screen until SetClipRect is called.
  EXPECT_EQ(font->clip.width, 320);
  EXPECT_EQ(font->clip.height, 240);
}

TEST_F(FontTest, CreateReadsTheHeaderlessLayout) {
  HangulFont old = PatternFont(1, 12, 7, 4);
  old.oldLayout = true;
  Put("font/old.ft2", MakeHangulFont(old));
  // The ASCII and symbol fonts may be left out; the Hangul font alone is enough for Create to
  // succeed.
  ASSERT_EQ(CTxBftFont::Create("font/old.ft2", nullptr, nullptr, &font), 0);
  EXPECT_EQ(font->fontType, 1);
  EXPECT_EQ(font->hangul.width, kHangulW);
  EXPECT_EQ(font->initialSets, 12);
  EXPECT_EQ(font->vowelSets, 7);
  EXPECT_EQ(font->finalSets, 4);
  EXPECT_EQ(font->vowelTable[13], 2);
}

TEST_F(FontTest, CreateRefusesMissingAndShortFiles) {
  const std::vector<uint8_t> hangul = MakeHangulFont(PatternFont(1, 12, 7, 4));
  const std::vector<uint8_t> ascii = MakeGlyphFont(kAsciiW, 8, Glyphs(94, kAsciiW, 8, true));
  Put("font/h.ft2", hangul);
  Put("font/a.ft2", ascii);
  // One byte less than the complete file, the smallest cut there is, to show that the sizes are
  // checked exactly.
  Put("font/short-h.ft2", std::vector<uint8_t>(hangul.begin(), hangul.end() - 1));
  Put("font/short-a.ft2", std::vector<uint8_t>(ascii.begin(), ascii.end() - 1));
  Put("font/header.ft2", std::vector<uint8_t>(hangul.begin(), hangul.begin() + 10));
  // The parentheses make this one byte of value 8; braces would make two bytes.
  Put("font/one.ft2", std::vector<uint8_t>(1, 8));
  const struct {
    const char* h;
    const char* a;
    const char* s;
    int result;
  } cases[] = {
      {"font/h.ft2", "font/a.ft2", nullptr, 0},          {"font/missing.ft2", "font/a.ft2", nullptr, -1},
      {"font/h.ft2", "font/missing.ft2", nullptr, -1},   {"font/short-h.ft2", nullptr, nullptr, -1},
      {nullptr, "font/short-a.ft2", nullptr, -1},        {"font/header.ft2", nullptr, nullptr, -1},
      {nullptr, nullptr, "font/one.ft2", -1},            {nullptr, nullptr, nullptr, -1},
      {nullptr, "font/a.ft2", nullptr, 0},
  };
  // At least one font must be named, and each one that is named must load; otherwise the result is
  // -1. The output pointer must stay null on failure, so that a caller never holds a half-made
  // font.
  for (const auto& c : cases) {
    CTxBftFont* made = nullptr;
    EXPECT_EQ(CTxBftFont::Create(c.h, c.a, c.s, &made), c.result) << (c.h ? c.h : "-") << " " << (c.a ? c.a : "-");
    EXPECT_EQ(made != nullptr, c.result == 0);
    CTxBftFont::Destroy(made);
  }
  CTxBftFont::Destroy(nullptr);
}

TEST_F(FontTest, AsciiSymbolsAndStandIns) {
  // Patterned glyphs are needed here, since solid ones would not show which glyph was drawn.
  Make(SolidFont(), false);
  // '!' is glyph 0, '.' glyph 13; 0xA1A4 draws the '.' glyph; 0xA3B0 symbol 10; 0xA8CD symbol 0.
  Draw("\xA1\xA4", 0, 0);
  Draw(".", 0, 10);
  EXPECT_EQ(Block(0, 0, kAsciiW, 8), Block(0, 10, kAsciiW, 8));
  Draw("\xA3\xB0\xA8\xCD", 0, 20);
  const std::vector<Glyph> symbols = Glyphs(19, kSymbolW, 8, false);
  EXPECT_EQ(Block(0, 20, kSymbolW, 8), symbols[10].pixels);
  // The second symbol starts after the first one's width and the gap, at 7 + 2 = 9.
  EXPECT_EQ(Block(kSymbolW + 2, 20, kSymbolW, 8), symbols[0].pixels);
}

TEST_F(FontTest, UnconvertibleCodeLeavesABlank) {
  Make(SolidFont(), true);
  // 0xA3B9 converts to -1, whose initial bits all set give it the symbol width.
  Draw("\xA3\xB9" "a", 0, 0);
  EXPECT_EQ(Covered(), (std::array<int, 4>{kSymbolW + 2, 0, kAsciiW, 8}));
}

TEST_F(FontTest, WrappedWordStartsTheNextLineWithoutTheSpace) {
  Make(SolidFont(), true);
  // "ab" is 5 + 2 + 5 = 12 wide; with the space and "cd" 26.
  Draw("ab cd", 10, 0, 20, true);
  EXPECT_EQ(Covered(), (std::array<int, 4>{10, 0, 12, 18}));
  EXPECT_EQ(At(10, 10), 0xFFFF);
  EXPECT_EQ(At(9, 10), 0);
}

TEST_F(FontTest, SkipFlagDropsSpacesAtTheStartOfALine) {
  Make(SolidFont(), true);
  Draw("  a\n b", 0, 0, 0, true);
  EXPECT_EQ(At(0, 0), 0xFFFF);
  EXPECT_EQ(At(0, 10), 0xFFFF);
  // Starts again on a blank screen, since Covered would otherwise include the text drawn above.
  UseScreen(320, 240);
  Draw("  a", 0, 0, 0, false);
  // Each kept space advances by 5 + 2, so the 'a' starts at 14.
  EXPECT_EQ(Covered(), (std::array<int, 4>{14, 0, kAsciiW, 8}));
}

TEST_F(FontTest, GlyphClippedAtTheTopStartsWithItsFirstVisibleRow) {
  Make(SolidFont(), false);
  const TxRect16 rect{0, 3, 100, 100};
  font->SetClipRect(&rect);
  Draw("!", 0, 0);
  const std::vector<Glyph> ascii = Glyphs(94, kAsciiW, 8, false);
  // The clip starts at row 3, so 3 * 5 = 15 pixels are skipped and rows 3 to 7 remain. Drawing
  // from row 0 of the glyph at the clip edge would give another pattern.
  const std::vector<uint8_t> rows(ascii[0].pixels.begin() + 3 * kAsciiW, ascii[0].pixels.end());
  EXPECT_EQ(Block(0, 3, kAsciiW, 5), rows);
  EXPECT_EQ(Block(0, 0, kAsciiW, 3), std::vector<uint8_t>(3 * kAsciiW, 0));
}

TEST_F(FontTest, GlyphsAreCutAtTheClipRectangle) {
  Make(SolidFont(), true);
  const TxRect16 rect{2, 1, 6, 4};
  font->SetClipRect(&rect);
  Draw("ab", 0, 0);
  // The 'a' covers columns 0 to 4 and the 'b' 7 to 11, so columns 2 to 4 and 7 are left. The box
  // spans 2 to 7, which is 6 wide, although the gap inside it is blank.
  EXPECT_EQ(Covered(), (std::array<int, 4>{2, 1, 6, 4}));
}

TEST_F(FontTest, ClipRectangleIsCutToTheScreen) {
  Make(SolidFont(), true);
  // The rectangle's y counts from topOffset: 2 becomes 6 in the first case, and the usable height
  // shrinks to 236.
  g->topOffset = 4;
  const struct {
    TxRect16 in;
    TxRect16 out;
  } cases[] = {
      {{-5, 2, 20, 10}, {0, 6, 15, 10}},    {{300, 230, 50, 50}, {300, 234, 20, 6}},
      {{10, -10, 5, 5}, {0, 4, 320, 236}},  {{400, 0, 5, 5}, {0, 4, 320, 236}},
  };
  // A rectangle partly on the screen is cut to it: x -5 with width 20 becomes 0 with 15. One that
  // misses the screen altogether gives the whole area below topOffset, as a null rectangle does.
  for (const auto& c : cases) {
    font->SetClipRect(&c.in);
    EXPECT_EQ(font->clip.x, c.out.x);
    EXPECT_EQ(font->clip.y, c.out.y);
    EXPECT_EQ(font->clip.width, c.out.width);
    EXPECT_EQ(font->clip.height, c.out.height);
  }
  font->SetClipRect(nullptr);
  EXPECT_EQ(font->clip.y, 4);
  EXPECT_EQ(font->clip.height, 236);
}

TEST_F(FontTest, TextBelowTheScreenStopsTheLoop) {
  Make(SolidFont(), true);
  Draw("ab", 0, 240);
  EXPECT_EQ(Lit(), 0);
  // Lines move down by 10; the third line would start at 240.
  Draw("a\nb\nc", 0, 220);
  // The lines at 220 and 230 are drawn, and the second ends at row 237, so the box is 18 high.
  EXPECT_EQ(Covered(), (std::array<int, 4>{0, 220, kAsciiW, 18}));
}

TEST_F(FontTest, TwoByteCharacterCutByTheEndIsNotRead) {
  Make(SolidFont(), true);
  // Exactly sized copies, so that a read past the lead byte would be caught.
  auto cut = std::make_unique<char[]>(3);
  std::memcpy(cut.get(), "a\xB0\xA1", 3);
  // The length of 2 ends between the two bytes of the last character. Drawing it anyway would
  // widen the box beyond the 5 columns of the 'a'.
  font->DrawText(cut.get(), 2, 0, 0, 0, true, true);
  EXPECT_EQ(Covered(), (std::array<int, 4>{0, 0, kAsciiW, 8}));
  int w = 0, h = 0;
  // The answer counts the lone lead byte as consumed, but it adds nothing to the width.
  EXPECT_EQ(font->MeasureText(cut.get(), 2, &w, &h, 0, true, true), 2);
  EXPECT_EQ(w, kAsciiW);
}

TEST_F(FontTest, CharactersOfAbsentFontsTakeNoRoom) {
  Put("font/a.ft2", MakeGlyphFont(kAsciiW, 8, Glyphs(94, kAsciiW, 8, true)));
  ASSERT_EQ(CTxBftFont::Create(nullptr, "font/a.ft2", nullptr, &font), 0);
  font->SetColor(0xFFFF);
  // Neither the Hangul character nor the symbol has a font. The 'b' follows the 'a' at 7, which
  // gives 7 + 5 = 12 in all; neither width nor gap is added for the other two.
  Draw("\xB0\xA1" "a\xA3\xB0" "b", 0, 0);
  EXPECT_EQ(Covered(), (std::array<int, 4>{0, 0, 2 * kAsciiW + 2, 8}));
}

struct MeasureCase {
  const char* name;
  const char* text;
  int wrap;
  bool skip;
};

class FontMeasure : public FontTest, public ::testing::WithParamInterface<MeasureCase> {};

// Measuring and drawing get the same arguments, and the drawn pixels serve as the reference. Solid
// glyphs are needed so that the box reaches the edges of the cells.
TEST_P(FontMeasure, AgreesWithWhatDrawTextCovers) {
  Make(SolidFont(), true);
  const MeasureCase& c = GetParam();
  const int n = static_cast<int>(std::strlen(c.text));
  // Starting at -1 makes an output that was never written fail the comparison, even for the empty
  // text, whose size is 0.
  int w = -1, h = -1;
  // A length of -1 stands for the text up to its terminator, and the answer is the number of bytes
  // measured.
  EXPECT_EQ(font->MeasureText(c.text, -1, &w, &h, c.wrap, c.skip, true), n);
  font->DrawText(c.text, -1, 20, 30, c.wrap, c.skip, true);
  // The size runs from the drawing origin to the far edges of the drawn pixels (leading spaces
  // that are kept count, though nothing is drawn for them).
  const std::array<int, 4> box = Covered();
  // For two kept spaces and "ab" the pixels start at 20 + 14 = 34 and are 12 wide, so the width is
  // 34 + 12 - 20 = 26.
  EXPECT_EQ(w, box[2] ? box[0] + box[2] - 20 : 0);
  EXPECT_EQ(h, box[3] ? box[1] + box[3] - 30 : 0);
}

// The texts cover each kind of character, with and without wrapping, plus line breaks and spaces
// at the start of a line. A wrap of 0 means no limit. The names become parts of the test names, so
// they must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontMeasure,
    ::testing::Values(MeasureCase{"OneWord", "word", 0, true}, MeasureCase{"TwoWords", "ab cd", 0, true},
                      MeasureCase{"WrappedWords", "ab cd ef gh", 30, true},
                      MeasureCase{"WordLongerThanTheWrap", "abcdefghij k", 20, true},
                      MeasureCase{"Hangul", "\xB0\xA1\xB3\xAA\xB4\xD9", 0, true},
                      MeasureCase{"HangulWrapped", "\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6", 35, true},
                      MeasureCase{"Mixed", "ab\xB0\xA1" "cd \xB3\xAA" "e", 0, true},
                      MeasureCase{"MixedWrapped", "ab\xB0\xA1" "cd \xB3\xAA" "e fg", 30, true},
                      MeasureCase{"Symbols", "\xA3\xB0\xA3\xB1 \xA8\xCD", 0, true},
                      MeasureCase{"StandIns", "1\xA1\xA5" "30\xA1\xA4", 0, true},
                      MeasureCase{"NewLines", "ab\ncd ef\n\xB0\xA1", 0, true},
                      MeasureCase{"EmptyLineBetween", "ab\n\ncd", 0, true},
                      MeasureCase{"LeadingSpacesKept", "  ab", 0, false},
                      MeasureCase{"LeadingSpacesSkipped", "  ab\n  cd", 0, true},
                      MeasureCase{"WrappedWithSpaces", "ab  cd  ef", 25, false},
                      MeasureCase{"Empty", "", 0, true}),
    [](const ::testing::TestParamInfo<MeasureCase>& p) { return std::string(p.param.name); });

}  // namespace
