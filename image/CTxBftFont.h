#pragma once
// The game's 1-bit bitmap fonts: a Hangul font whose syllables are composed from jamo glyphs at
// draw time (".ft2", "BFT"), a font of the 94 printable ASCII characters and a font of 19
// symbols. Text is KS X 1001 (converted to Johab on the way) or Johab, drawn in one colour into
// the application's frame buffer, wrapped and measured for layout.
//
// Hangul file: "BFT", type, glyph width, glyph height, initial / vowel / final set counts, 7
// bytes not read; from offset 16 the initial sets (19 glyphs each), the vowel sets (21), the final
// sets (27); then the vowel table (21 signed bytes), the initial table (19) and the final table
// (27). Without "BFT": type 1, width and height in bytes 0 and 1, 12 / 7 / 4 sets from offset 2.
// ASCII and symbol files: width, height, then the glyphs. A glyph is width x height bits, row by
// row without gaps, most significant bit first, in ceil(width x height / 8) bytes.
#include "TxRect16.h"

#include <cstdint>

struct TcxGraphics;

class CTxBftFont {
 public:
  static constexpr int kAsciiGlyphs = 94;
  static constexpr int kSymbolGlyphs = 19;
  static constexpr int kInitials = 19;
  static constexpr int kVowels = 21;
  static constexpr int kFinals = 27;

  struct Face {
    uint8_t* file;  // owned, from the framework's readers
    const uint8_t* glyphs;
    int width;
    int height;
    int glyphBytes;
  };

  // Loads each named font (a null name skips it). 0 with the font in out; -1 (no font) when a
  // file cannot be read or fails its checks, or when no file was named; -17 without memory.
  static int Create(const char* hangulName, const char* asciiName, const char* symbolName, CTxBftFont** out);
  // Frees the files, the work buffer and the font; null is ignored.
  static void Destroy(CTxBftFont* font);

  void SetColor(uint16_t pixel) { colour = pixel; }
  uint16_t GetColor() const { return colour; }
  void SetCharGap(uint8_t n) { charGap = n; }
  uint8_t GetCharGap() const { return charGap; }
  void SetLineGap(uint8_t n) { lineGap = n; }
  uint8_t GetLineGap() const { return lineGap; }
  // The tallest glyph of the loaded fonts.
  int GetLineHeight() const { return lineHeight; }
  // The rectangle moved down by the top offset and cut to the screen; null, or a rectangle empty
  // after the cut, gives the whole screen below the top offset.
  void SetClipRect(const TxRect16* rect);

  // A negative length means up to the zero byte; a wrap width of 0 or less, no wrapping. With
  // skipLeadingSpace spaces at the start of a line take no room; with convert two-byte codes are
  // KS X 1001, otherwise Johab. Drawing stops below the screen.
  void DrawText(const char* text, int length, int x, int y, int wrapWidth, bool skipLeadingSpace, bool convert);
  // The width and height DrawText would cover with the same arguments; the bytes consumed.
  int MeasureText(const char* text, int length, int* outWidth, int* outHeight, int wrapWidth, bool skipLeadingSpace,
                  bool convert);

  Face hangul;
  Face ascii;
  Face symbol;
  // Into the Hangul file: the first glyph of each group and the three tables.
  const uint8_t* initialGlyphs;
  const uint8_t* vowelGlyphs;
  const uint8_t* finalGlyphs;
  const int8_t* vowelTable;
  const int8_t* initialTable;
  const int8_t* finalTable;
  int initialSets;
  int vowelSets;
  int finalSets;
  // One Hangul glyph, composed.
  uint8_t* work;
  TcxGraphics* graphics;
  TxRect16 clip;
  int screenWidth;
  int screenHeight;
  uint16_t colour;
  uint8_t charGap;
  uint8_t lineGap;
  int lineHeight;
  int fontType;
  // 1 for type 2, 2 for type 4, -1 for type 3, otherwise 0.
  int mode;

 private:
  bool LoadHangul(uint8_t* file, int32_t size);
  static bool LoadGlyphFont(Face* face, uint8_t* file, int32_t size, int count);
  // The ASCII character that stands for a two-byte code ('.' and ':'), 0 for any other code.
  static int AsciiStandIn(int code);
  int CodeWidth(int code) const;
  // ORs glyph set x perSet + index of a group into the work buffer, its bits moved shift places
  // on; nothing for a set the font does not have.
  void OrGlyph(const uint8_t* group, int set, int perSet, int sets, int index, int shift);
  void ComposeHangul(int code, int x, int y);
  void DrawGlyph(const uint8_t* bits, int w, int h, int x, int y);
};
