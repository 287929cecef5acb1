// The text renderer with a font of solid glyphs: ASCII characters are 4 x 6 blocks and Hangul
// ones 8 x 6, one pixel apart; lines are 9 rows apart.
#include "CKsStringBBF.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Spans = std::vector<std::pair<int, int>>;

constexpr uint16_t kWhite = 0xFFFF;

class TextTest : public wipi::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A skip in the base SetUp only returns from that function, so the derived one has to look for
    // itself before it touches the font.
    if (IsSkipped()) return;
    LoadFont();
  }
  // Passes -1 as the length, so the text is read up to its zero. The result counts laid out lines,
  // including those skipped through firstLine.
  int Draw(const char* text, int x, int y, int width, int maxLines = -1, int firstLine = 0) {
    CKsStringBBF renderer(0);
    renderer.SetColor(kWhite);
    return renderer.DrawText(text, x, y, width, -1, maxLines, firstLine, -1, nullptr);
  }
  // The glyph runs of a text line whose top row is y.
  Spans Line(int y) const { return Runs(y + 2); }
};

TEST_F(TextTest, NewLineCodeSplitsTwoWords) {
  EXPECT_EQ(Draw("AB!NCD", 10, 10, 100), 2);
  // A character takes 4 pixels and a gap of 1, so A covers 10 to 13 and B 15 to 18. Runs are
  // inclusive, and two characters are 9 wide.
  EXPECT_EQ(Line(10), (Spans{{10, 13}, {15, 18}}));
  EXPECT_EQ(Line(10 + kLineStep), (Spans{{10, 13}, {15, 18}}));
  EXPECT_FALSE(LitOutside(10, 10, 9, kLineStep + kGlyphH));
}

struct AlignCase {
  const char* name;
  const char* text;
  Spans runs;
};

class AlignmentTest : public TextTest, public testing::WithParamInterface<AlignCase> {};

// Laid out in width 100 at x 10: the centre is x 60, the right edge x 109.
TEST_P(AlignmentTest, PlacesTheLine) {
  Draw(GetParam().text, 10, 30, 100);
  EXPECT_EQ(Line(30), GetParam().runs);
}

// "AB" is 9 wide: centred it starts at 60 - 4 = 56, and on the right at 110 - 9 = 101. In the last
// case the code stands behind the word, so alignment belongs to the whole line and can be settled
// only once the line has been read.
INSTANTIATE_TEST_SUITE_P(Codes, AlignmentTest,
                         testing::Values(AlignCase{"Left", "!LAB", {{10, 13}, {15, 18}}},
                                         AlignCase{"CentredAround60", "!CAB", {{56, 59}, {61, 64}}},
                                         AlignCase{"RightEndsAtTheEdge", "!RAB", {{101, 104}, {106, 109}}},
                                         AlignCase{"CodeAfterTheWordStillCounts", "AB!C", {{56, 59}, {61, 64}}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextTest, ColourCodesColourTheWordsAfterThem) {
  Draw("!cFF0000AB!c00FF00CD!NEF", 10, 10, 100);
  EXPECT_EQ(Pixel(11, 12), 0xF800);
  // Column 21 lies in the C, which starts at 10 + 2 * 5 = 20. The new line does not reset the
  // colour, so E is green too.
  EXPECT_EQ(Pixel(21, 12), 0x07E0);
  EXPECT_EQ(Pixel(11, 12 + kLineStep), 0x07E0);
}

// The first line is only laid out, so its code is applied where the second line starts.
TEST_F(TextTest, ColourCarriesAcrossAWrappedLine) {
  EXPECT_EQ(Draw("!cFF0000AAAA BBBB", 10, 10, 25, -1, 1), 2);
  EXPECT_EQ(Line(10), (Spans{{10, 13}, {15, 18}, {20, 23}, {25, 28}}));
  EXPECT_EQ(Pixel(11, 12), 0xF800);
  // The skipped line takes no room: the B's are at row 10 and the row below stays dark.
  EXPECT_FALSE(Lit(11, 12 + kLineStep));
}

// "AA" takes 9 pixels and "BBBB" 19, which is past 25 even before the space is counted. The second
// line starts at x 10, so the space is dropped and not carried over.
TEST_F(TextTest, WordThatWouldNotFitStartsTheNextLineWithoutItsSpace) {
  EXPECT_EQ(Draw("AA BBBB", 10, 10, 25), 2);
  EXPECT_EQ(Line(10), (Spans{{10, 13}, {15, 18}}));
  EXPECT_EQ(Line(10 + kLineStep), (Spans{{10, 13}, {15, 18}, {20, 23}, {25, 28}}));
}

TEST_F(TextTest, CharacterThatDoesNotFitEndsTheLineBeforeIt) {
  EXPECT_EQ(Draw("AAAAAA", 0, 10, 20), 2);
  // Four characters take 4 * 5 - 1 = 19 pixels; a fifth would end at 24, past 20. A word with no
  // space is therefore split between characters.
  EXPECT_EQ(Line(10).size(), 4u);
  EXPECT_EQ(Line(10 + kLineStep), (Spans{{0, 3}, {5, 8}}));
}

TEST_F(TextTest, TwoByteCharacterMovesWholeToTheNextLine) {
  // "AAA" is 14 pixels; the Hangul character would end at 23, past the width of 20.
  EXPECT_EQ(Draw("AAA\xB0\xA1", 0, 10, 20), 2);
  EXPECT_EQ(Line(10), (Spans{{0, 3}, {5, 8}, {10, 13}}));
  EXPECT_EQ(Line(10 + kLineStep), (Spans{{0, 7}}));
}

struct LiteralCase {
  const char* name;
  const char* text;
  size_t glyphs;
};

class LiteralTest : public TextTest, public testing::WithParamInterface<LiteralCase> {};

// Characters are one pixel apart, so each gives its own run and the number of runs is the number
// of characters drawn. A valid colour code uses up eight characters and leaves only A and B.
TEST_P(LiteralTest, ExclamationMarkIsDrawn) {
  Draw(GetParam().text, 0, 10, 200);
  EXPECT_EQ(Line(10).size(), GetParam().glyphs);
}

INSTANTIATE_TEST_SUITE_P(Texts, LiteralTest,
                         testing::Values(LiteralCase{"Trailing", "AB!", 3}, LiteralCase{"BeforeANonCode", "!xA", 3},
                                         LiteralCase{"ColourWithoutSixDigits", "A!c12", 5},
                                         LiteralCase{"CodeIsNotDrawn", "A!cFFFFFFB", 2}),
                         [](const auto& test) { return std::string(test.param.name); });

// Nothing past the given length is read, and a colour code cut by it stays text.
TEST_F(TextTest, UnterminatedTextEndsAtItsLength) {
  const std::string source = "AB!cFF";
  // The vector holds exactly the six characters and no zero behind them, so only the length
  // argument can end the text. All six are drawn.
  std::vector<char> bytes(source.begin(), source.end());
  CKsStringBBF renderer(0);
  EXPECT_EQ(renderer.DrawText(bytes.data(), 0, 10, 200, static_cast<int>(bytes.size()), -1, 0, -1, nullptr), 1);
  EXPECT_EQ(Line(10).size(), 6u);
}

TEST_F(TextTest, FirstLinesAreSkippedAndYDoesNotMoveForThem) {
  EXPECT_EQ(Draw("A!NB!NCC", 10, 10, 100, -1, 2), 3);
  EXPECT_EQ(Line(10), (Spans{{10, 13}, {15, 18}}));
  EXPECT_FALSE(LitOutside(10, 10, 9, kGlyphH));
}

TEST_F(TextTest, MaximumLinesCountFromTheFirstLine) {
  // One line is skipped and two are drawn, which gives 3; the D line is never reached. The widest
  // drawn line is 3 * 5 - 1 = 14.
  EXPECT_EQ(Draw("A!NBB!NCCC!NDDDD", 10, 10, 100, 2, 1), 3);
  EXPECT_EQ(Line(10).size(), 2u);
  EXPECT_EQ(Line(10 + kLineStep).size(), 3u);
  EXPECT_FALSE(LitOutside(10, 10, 14, kLineStep + kGlyphH));
}

TEST_F(TextTest, MeasuringLeavesTheScreenAndReportsTheLayout) {
  const std::vector<uint16_t> before = Snapshot();
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure size{};
  const char* text = "AB!NCCCC!Ndd";
  const int lines = renderer.DrawText(text, 10, 10, 100, -1, -1, 0, -1, &size);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(size.lines, lines);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(size.end, static_cast<int>(std::strlen(text)));
  // The widest line is "CCCC" with 4 * 5 - 1 = 19. The height is 3 * 9 - 3 = 24, because the last
  // line counts only its 6 glyph rows.
  EXPECT_EQ(size.width, 19);
  EXPECT_EQ(size.height, 3 * kLineStep - 3);

  CKsStringBBF::Measure cut{};
  EXPECT_EQ(renderer.DrawText(text, 10, 10, 100, -1, 1, 0, -1, &cut), 1);
  // The end is where the next line would start: two letters plus the two characters of the code. A
  // caller can continue from there.
  EXPECT_EQ(cut.end, 4);
  EXPECT_EQ(cut.height, kGlyphH);
}

TEST_F(TextTest, WholeTextWidthWhenNoneIsGiven) {
  // Width -1: nothing wraps, and the centre is half the text's own width.
  EXPECT_EQ(Draw("AAAA BBBB CCCC", 0, 10, -1), 1);
  EXPECT_EQ(Line(10).size(), 12u);
}

// The two numbers after the position are the length and the first character. Centred on 100, the 9
// pixels start at 96; right aligned they start at 91 and end at 99. With the last argument true,
// kRight does not move the start and the text begins at 100.
TEST_F(TextTest, SpanAlignmentMovesItsStart) {
  CKsStringBBF renderer(0);
  renderer.DrawSpan("xxABxx", 100, 10, 2, 2, CKsStringBBF::kCentre, false);
  renderer.DrawSpan("AB", 100, 30, 2, 0, CKsStringBBF::kRight, false);
  renderer.DrawSpan("AB", 100, 50, 2, 0, CKsStringBBF::kRight, true);
  EXPECT_EQ(Line(10), (Spans{{96, 99}, {101, 104}}));
  EXPECT_EQ(Line(30), (Spans{{91, 94}, {96, 99}}));
  EXPECT_EQ(Line(50), (Spans{{100, 103}, {105, 108}}));
  EXPECT_EQ(renderer.MeasureSpan("xxABxx", 2, 2), 9);
}

TEST_F(TextTest, KsDrawTextDrawsWithTheGraphicsFont) {
  EXPECT_EQ(KsDrawText("A!NB", 0, 0, 50, -1, -1, 0, 0), 2);
  EXPECT_TRUE(Lit(1, 2));
  EXPECT_TRUE(Lit(1, 2 + kLineStep));
}

}  // namespace
