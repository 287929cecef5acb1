/*
 * Lays text out in one pass and hands each finished line to the drawing code, or only adds up its
 * size. DrawText walks the bytes, breaks lines and remembers which colour code is in force; its
 * finishLine step passes a line to DrawLine, which cuts it into spans at the codes and draws them
 * with DrawSpan. MeasureSpan supplies the widths in both stages, so line breaks and drawn
 * positions agree. Colour is kept in the font and carries over from span to span, while alignment
 * and line state live within one DrawText call.
 */
#include "CKsStringBBF.h"

#include "CKsGraphics.h"
#include "CTxBftFont.h"
#include "KsAssert.h"
#include "KsMath.h"
#include "MCGraphics.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char kUnit[] = "KsStringBBF";
// The layout's estimate of a word's width, per byte.
constexpr int kWordPixelsPerByte = 6;
constexpr int kUnlimitedLines = 65535;

bool IsLead(char c) { return static_cast<uint8_t>(c) >= 0x80; }

}  // namespace

CKsStringBBF::CKsStringBBF(uint8_t flag) : fontFlag(flag) {
  if (CKsGraphics* g = CKsGraphics::Instance()) font = g->GetFont();
}

int CKsStringBBF::CodeLength(const char* text, int pos, int end) {
  // The whole code must fit before end: "!cFF8000" at position 0 needs an end of at least 8,
  // otherwise its "!" is drawn as text.
  if (text[pos] != '!' || pos + 1 >= end) return 0;
  switch (text[pos + 1]) {
    case 'N':
    case 'L':
    case 'C':
    case 'R': return 2;
    case 'c': return pos + 8 <= end ? 8 : 0;
    default: return 0;
  }
}

int CKsStringBBF::CharGap() const { return font ? font->GetCharGap() : 0; }

void CKsStringBBF::DrawSpan(const char* text, int x, int y, int length, int start, int alignment, bool shifted) {
  KS_ASSERT_IN(kUnit, text != nullptr, kKsNullPointer);
  if (!text || !font) return;
  if (!shifted && (alignment == kCentre || alignment == kRight)) {
    const int width = MeasureSpan(text, length, start);
    x -= alignment == kCentre ? width / 2 : width;
  }
  font->DrawText(text + start, length, x, y, 0, false, fontFlag == 0);
}

void CKsStringBBF::SetColor(uint32_t pixel) {
  if (font) font->SetColor(static_cast<uint16_t>(pixel));
}

int CKsStringBBF::MeasureSpan(const char* text, int length, int start) {
  if (!text || !font || length <= 0) return 0;
  int width = 0;
  int height = 0;
  font->MeasureText(text + start, length, &width, &height, 0, false, fontFlag == 0);
  return width;
}

void CKsStringBBF::ApplyColourCode(const char* text, int pos) {
  const int r = KsHexToInt(text, 2, pos + 2, 0);
  const int g = KsHexToInt(text, 2, pos + 4, 0);
  const int b = KsHexToInt(text, 2, pos + 6, 0);
  SetColor(MC_grpGetPixelFromRGB(r, g, b));
}

void CKsStringBBF::DrawLine(const char* text, int x, int y, int lineWidth, int length, int alignment, bool draw) {
  if (!text) return;
  if (alignment == kCentre) x -= lineWidth / 2;
  else if (alignment == kRight) x -= lineWidth - 1;
  const int gap = CharGap();
  int spanStart = 0;
  auto finishSpan = [&](int spanEnd) {
    if (spanEnd <= spanStart) return;
    if (draw) DrawSpan(text, x, y, spanEnd - spanStart, spanStart, kLeft, true);
    // The gap between characters also falls between spans, just as DrawText counted it when it
    // fitted the line.
    x += MeasureSpan(text, spanEnd - spanStart, spanStart) + gap;
  };
  int pos = 0;
  while (pos < length) {
    const int code = CodeLength(text, pos, length);
    if (code) {
      // The text before the code goes out first, still in the old colour.
      finishSpan(pos);
      if (draw && text[pos + 1] == 'c') ApplyColourCode(text, pos);
      pos += code;
      spanStart = pos;
      continue;
    }
    pos += IsLead(text[pos]) && pos + 1 < length ? 2 : 1;
  }
  finishSpan(length);
}

int CKsStringBBF::DrawText(const char* text, int x, int y, int width, int length, int maxLines, int firstLine,
                           int lineHeight, Measure* measure) {
  KS_ASSERT_IN(kUnit, text != nullptr, kKsNullPointer);
  if (!text) {
    if (measure) *measure = Measure{0, 0, 0, 0};
    return 0;
  }
  // An explicit length still ends at a zero byte, so nothing past the terminator is read.
  int end = length;
  if (length < 0) {
    end = static_cast<int>(std::strlen(text));
  } else if (const void* zero = std::memchr(text, 0, static_cast<size_t>(length))) {
    end = static_cast<int>(static_cast<const char*>(zero) - text);
  }
  if (width < 0) width = MeasureSpan(text, end, 0);
  if (maxLines < 0) maxLines = kUnlimitedLines;
  if (lineHeight < 0) lineHeight = font ? font->GetLineHeight() + font->GetLineGap() : 0;
  const int gap = CharGap();
  const bool draw = measure == nullptr;

  int alignment = kLeft;
  int lastColour = -1;  // position of the last "!c" met
  int lineStart = 0;
  int lineColour = -1;  // the colour code in force where the line starts
  int lineWidth = 0;
  bool lineEmpty = true;
  int lines = 0;
  int shown = 0;
  int widest = 0;
  int lineY = y;
  int pos = 0;

  // Ends the line at lineEnd; the next one starts at next. True once maxLines are shown.
  auto finishLine = [&](int lineEnd, int next) {
    if (lines >= firstLine) {
      if (draw) {
        // The alignment is the one in force when the line ends, so a code in the middle of a line
        // moves that whole line.
        int lineX = x;
        if (alignment == kCentre) lineX = x + width / 2;
        else if (alignment == kRight) lineX = x + width - 1;
        // Colour codes on skipped leading lines were never applied to the font, so the line's
        // starting colour is set here.
        if (lineColour >= 0) ApplyColourCode(text, lineColour);
        DrawLine(text + lineStart, lineX, lineY, lineWidth, lineEnd - lineStart, alignment, true);
      }
      lineY += lineHeight;
      ++shown;
    }
    widest = std::max(widest, lineWidth);
    ++lines;
    pos = next;
    lineStart = next;
    lineColour = lastColour;
    lineWidth = 0;
    lineEmpty = true;
    return shown >= maxLines;
  };

  bool full = maxLines == 0;
  while (pos < end && !full) {
    const char c = text[pos];
    if (const int code = CodeLength(text, pos, end)) {
      switch (text[pos + 1]) {
        // An empty line counts too: "A!N!NB" gives three lines.
        case 'N': full = finishLine(pos, pos + 2); continue;
        case 'L': alignment = kLeft; break;
        case 'C': alignment = kCentre; break;
        case 'R': alignment = kRight; break;
        default: lastColour = pos; break;
      }
      pos += code;
      continue;
    }
    if (c == ' ' && !lineEmpty) {
      // The next word, codes left out, at the estimated width per byte.
      int bytes = 0;
      for (int p = pos + 1; p < end && text[p] != ' ';) {
        const int next = CodeLength(text, p, end);
        if (next && text[p + 1] == 'N') break;
        if (next) {
          p += next;
        } else {
          ++bytes;
          ++p;
        }
      }
      // With 20 pixels left, a next word of 4 bytes is taken as 24 and wraps; the space itself is
      // dropped.
      if (kWordPixelsPerByte * bytes > width - lineWidth) {
        full = finishLine(pos, pos + 1);
        continue;
      }
    }
    const int charLength = IsLead(c) && pos + 1 < end ? 2 : 1;
    const int charWidth = MeasureSpan(text, charLength, pos) + (lineEmpty ? 0 : gap);
    // A character that does not fit starts the next line; one wider than the whole width still
    // takes a line of its own.
    if (!lineEmpty && lineWidth + charWidth > width) {
      // A character other than a space is left at pos and laid out again as the first of the next
      // line.
      full = finishLine(pos, c == ' ' ? pos + 1 : pos);
      continue;
    }
    lineWidth += charWidth;
    lineEmpty = false;
    pos += charLength;
  }
  // A text that ends in "!N" gets no extra empty line; when full is set, pos stays at the first
  // byte not laid out.
  if (!full && !lineEmpty) finishLine(pos, pos);

  if (measure) {
    // Two shown lines of height 14 with a gap of 2 measure 26, since no gap follows the last.
    const int lineGap = font ? font->GetLineGap() : 0;
    *measure = Measure{lines, pos, widest, shown > 0 ? lineY - y - lineGap : 0};
  }
  return lines;
}
