#pragma once
// The text renderer: breaks a text into lines inside a width, obeys the inline codes, skips
// leading lines for scrolling, and draws the lines with the game's bitmap font or only
// measures them.
//
// Inline codes: "!N" new line; "!L", "!C", "!R" align the following lines left, centred or
// right; "!c" and six hex digits RRGGBB the colour from there on. Any other byte after "!", and
// a "!" without room for its code before the text's end, leave the "!" as a literal. A byte of
// 0x80 or more starts a two-byte character, which is never split.
#include <cstdint>

class CTxBftFont;

class CKsStringBBF {
 public:
  enum Alignment : int { kLeft = 1, kCentre = 2, kRight = 4 };

  // What DrawText reports instead of drawing.
  struct Measure {
    int lines;
    int end;     // index after the last byte handled
    int width;   // of the widest line
    int height;  // from the first line's top to the last line's bottom
  };

  // Takes the graphics singleton's font; fontFlag set means two-byte text is already Johab.
  explicit CKsStringBBF(uint8_t fontFlag);
  virtual ~CKsStringBBF() = default;

  // Bytes start .. start + length - 1 at (x, y); alignment 2 moves x left by half their width,
  // 4 by all of it, unless the caller has already placed x (shifted).
  virtual void DrawSpan(const char* text, int x, int y, int length, int start, int alignment, bool shifted);
  virtual void SetColor(uint32_t pixel);
  // The width in pixels of bytes start .. start + length - 1; 0 without a font.
  virtual int MeasureSpan(const char* text, int length, int start);

  // One laid-out line, span by span between its codes; colour codes recolour the font.
  void DrawLine(const char* text, int x, int y, int lineWidth, int length, int alignment, bool draw);
  // Lays the text out in width (-1 the whole text's measured width); length -1 or -2 means up
  // to the zero byte, maxLines -1 means 65,535, lineHeight -1 the font's height plus its line
  // gap. Lines before firstLine are laid out, not drawn. With measure given nothing is drawn.
  // The number of lines laid out.
  int DrawText(const char* text, int x, int y, int width, int length, int maxLines, int firstLine, int lineHeight,
               Measure* measure);

  // Bytes of the code at text[pos] (2 or 8), 0 when the byte there is not the start of one;
  // end is where the text stops.
  static int CodeLength(const char* text, int pos, int end);

  CTxBftFont* font = nullptr;
  uint8_t fontFlag = 0;

 private:
  // The colour of the "!c" code at text[pos].
  void ApplyColourCode(const char* text, int pos);
  int CharGap() const;
};
