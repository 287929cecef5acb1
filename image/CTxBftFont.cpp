/*
 * Draws and measures mixed Korean and ASCII text with 1-bit glyphs on a 16-bit frame buffer.
 * Create loads up to three faces and fixes the gaps, line height and screen size that the other
 * methods rely on. DrawText splits the text into single bytes and two-byte codes, converts the
 * codes to Johab if asked, and sends glyphs to DrawGlyph, syllables by way of ComposeHangul, which
 * merges their jamo in the shared work buffer. MeasureText computes the extent of such text
 * without drawing.
 */
#include "CTxBftFont.h"

#include "CTcxFrame.h"
#include "KsFile.h"
#include "MCGraphics.h"
#include "TxKsToJohab.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

constexpr int kHeaderSize = 16;
constexpr int kOldHeaderSize = 2;
// The three tables that end a Hangul file, one byte per jamo: vowels, initials, finals.
constexpr int kTableBytes = 21 + 19 + 27;
constexpr uint8_t kNewLine = 10;

// Per vowel: the initial set without a final consonant, the vowel class and the compound flag.
constexpr int kSetWithoutFinal[21] = {0, 1, 0, 1, 0, 1, 0, 1, 2, 4, 4, 4, 2, 3, 5, 5, 5, 3, 2, 4, 0};
constexpr int kVowelClass[21] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
constexpr int kCompound[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0};

// Numbers of glyph sets: a font holds several drawings of each jamo, and the set is chosen to suit
// the other jamo of the syllable.
struct SetTriple {
  int initial, vowel, final;
};
// By mode 0, 1, 2 and case k; then the class-0 pair with a final.
constexpr SetTriple kTriples[3][4] = {
    {{6, 2, 1}, {10, 5, 1}, {6, 4, 3}, {8, 3, 2}},
    {{8, 2, 0}, {12, 5, 0}, {8, 4, 2}, {10, 3, 1}},
    {{10, 3, 1}, {12, 5, 0}, {8, 4, 2}, {10, 3, 1}},
};
// Initial set and vowel set, by mode.
constexpr int kClass0Pair[3][2] = {{5, 1}, {6, 1}, {6, 1}};

// The published Johab layout of the 5-bit codes; -1 for an absent jamo.
int InitialIndex(int code) { return code >= 2 && code <= 20 ? code - 2 : -1; }

// The vowel codes come in four runs with gaps between them: 3-7 give 0-4, 10-15 give 5-10, 18-23
// give 11-16 and 26-29 give 17-20.
int VowelIndex(int code) {
  if (code >= 3 && code <= 7) return code - 3;
  if (code >= 10 && code <= 15) return code - 5;
  if (code >= 18 && code <= 23) return code - 7;
  if (code >= 26 && code <= 29) return code - 9;
  return -1;
}

// Code 18 is skipped, so 17 gives 15 and 19 gives 16.
int FinalIndex(int code) {
  if (code >= 2 && code <= 17) return code - 2;
  if (code >= 19 && code <= 29) return code - 3;
  return -1;
}

constexpr int kSymbolInitial = 31;

bool IsSymbol(int code) { return ((code >> 10) & 0x1F) == kSymbolInitial; }

bool IsWordByte(uint8_t b) { return b >= 0x21 && b <= 0x7E; }

// Rows are packed without padding; only the whole glyph is rounded up to a byte: 11 by 11 is 121
// bits, so 16 bytes.
int GlyphBytes(int w, int h) { return (w * h + 7) / 8; }

// The highest bit of a byte is the leftmost pixel: i = 10 reads byte 1, shifted right by 5.
bool Bit(const uint8_t* bits, int i) { return (bits[i >> 3] >> (7 - (i & 7))) & 1; }

}  // namespace

// A null name leaves that face out, but at least one must load. Returns 0, -17 when memory runs
// out or -1 when a face cannot be loaded or none is named; out is written only on success.
int CTxBftFont::Create(const char* hangulName, const char* asciiName, const char* symbolName, CTxBftFont** out) {
  auto* font = new (std::nothrow) CTxBftFont();
  if (!font) return -17;
  const char* names[3] = {hangulName, asciiName, symbolName};
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    if (!names[k]) continue;
    int32_t size = 0;
    uint8_t* data = KsLoadResourceAuto(names[k], &size);
    bool ok = data != nullptr;
    if (ok && k == 0) ok = font->LoadHangul(data, size);
    if (ok && k == 1) ok = LoadGlyphFont(&font->ascii, data, size, kAsciiGlyphs);
    if (ok && k == 2) ok = LoadGlyphFont(&font->symbol, data, size, kSymbolGlyphs);
    // The loaders store the buffer in the font only when they succeed, so a rejected one is freed
    // here and Destroy frees the faces loaded before it.
    if (!ok) {
      FreeFileBuffer(data);
      Destroy(font);
      return -1;
    }
    any = true;
  }
  if (!any) {
    Destroy(font);
    return -1;
  }
  // One glyph's worth of scratch space, reused for each composed syllable; at least one byte even
  // for a face of size zero.
  if (font->hangul.file) {
    font->work = new (std::nothrow) uint8_t[font->hangul.glyphBytes > 0 ? font->hangul.glyphBytes : 1];
    if (!font->work) {
      Destroy(font);
      return -17;
    }
  }
  for (const Face* face : {&font->hangul, &font->ascii, &font->symbol}) {
    if (face->file && face->height > font->lineHeight) font->lineHeight = face->height;
  }
  font->charGap = 2;
  font->lineGap = 2;
  font->graphics = GetAppGraphics();
  if (font->graphics) {
    const MC_GrpFrameBuffer* fb = font->graphics->frameBuffer;
    font->screenWidth = fb ? fb->width : font->graphics->displayInfo.width;
    font->screenHeight = fb ? fb->height : font->graphics->displayInfo.height;
  }
  // Must follow the screen size and graphics above, from which the full clip area is computed.
  font->SetClipRect(nullptr);
  *out = font;
  return 0;
}

// Also takes a partly built font, as Create's failure paths need. The glyph and table pointers
// lead into the file buffers and are not freed themselves.
void CTxBftFont::Destroy(CTxBftFont* font) {
  if (!font) return;
  FreeFileBuffer(font->hangul.file);
  FreeFileBuffer(font->ascii.file);
  FreeFileBuffer(font->symbol.file);
  delete[] font->work;
  delete font;
}

bool CTxBftFont::LoadHangul(uint8_t* file, int32_t size) {
  int offset = kOldHeaderSize;
  // With the BFT signature the header names the type and the set counts; without it the file
  // starts with width and height alone, and type 1 with 12, 7 and 4 sets is assumed.
  if (size >= 3 && std::memcmp(file, "BFT", 3) == 0) {
    if (size < kHeaderSize) return false;
    fontType = file[3];
    hangul.width = file[4];
    hangul.height = file[5];
    initialSets = file[6];
    vowelSets = file[7];
    finalSets = file[8];
    offset = kHeaderSize;
  } else {
    if (size < kOldHeaderSize) return false;
    fontType = 1;
    hangul.width = file[0];
    hangul.height = file[1];
    initialSets = 12;
    vowelSets = 7;
    finalSets = 4;
  }
  const int gb = GlyphBytes(hangul.width, hangul.height);
  const int64_t glyphs = int64_t{initialSets} * kInitials + int64_t{vowelSets} * kVowels + int64_t{finalSets} * kFinals;
  // Checked before any pointer is stored: the glyphs of all sets and the tables must lie within
  // the file.
  if (size < offset + glyphs * gb + kTableBytes) return false;
  hangul.file = file;
  hangul.glyphBytes = gb;
  hangul.glyphs = file + offset;
  initialGlyphs = hangul.glyphs;
  vowelGlyphs = initialGlyphs + static_cast<ptrdiff_t>(initialSets) * kInitials * gb;
  finalGlyphs = vowelGlyphs + static_cast<ptrdiff_t>(vowelSets) * kVowels * gb;
  const uint8_t* tables = finalGlyphs + static_cast<ptrdiff_t>(finalSets) * kFinals * gb;
  vowelTable = reinterpret_cast<const int8_t*>(tables);
  initialTable = vowelTable + kVowels;
  finalTable = initialTable + kInitials;
  // Modes 0 to 2 pick a row of kTriples and kClass0Pair; -1 (type 3) has fixed set numbers in
  // ComposeHangul instead.
  mode = fontType == 2 ? 1 : fontType == 4 ? 2 : fontType == 3 ? -1 : 0;
  return true;
}

// Two bytes of width and height, then count glyphs. The face takes over the buffer only when true
// is returned.
bool CTxBftFont::LoadGlyphFont(Face* face, uint8_t* file, int32_t size, int count) {
  if (size < 2) return false;
  const int gb = GlyphBytes(file[0], file[1]);
  if (size < 2 + int64_t{count} * gb) return false;
  *face = {file, file + 2, file[0], file[1], gb};
  return true;
}

// Takes text coordinates, which start below topOffset, and keeps the clip in frame buffer
// coordinates.
void CTxBftFont::SetClipRect(const TxRect16* rect) {
  const int top = graphics ? graphics->topOffset : 0;
  int x = 0, y = 0, w = 0, h = 0;
  if (rect) {
    x = rect->x;
    y = rect->y + top;
    w = rect->width;
    h = rect->height;
    // What sticks out on the left or top comes off the size as well: x = -10 with width 50 becomes
    // 0 with width 40.
    if (x < 0) {
      w += x;
      x = 0;
    }
    if (y < 0) {
      h += y;
      y = 0;
    }
    if (x + w > screenWidth) w = screenWidth - x;
    if (y + h > screenHeight) h = screenHeight - y;
  }
  // A null, empty or wholly off-screen rectangle ends here and selects the full area below
  // topOffset.
  if (w <= 0 || h <= 0) {
    x = 0;
    y = top;
    w = screenWidth;
    h = screenHeight - top;
  }
  clip = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

// Codes drawn with an ASCII glyph instead; 0 means there is none.
int CTxBftFont::AsciiStandIn(int code) {
  if (code == 0xA1A4) return '.';
  if (code == 0xA1A5) return ':';
  return 0;
}

// 0 when the face the code needs is not loaded, on which DrawText skips the character without
// advancing.
int CTxBftFont::CodeWidth(int code) const {
  if (AsciiStandIn(code)) return ascii.file ? ascii.width : 0;
  // An unconvertible code (-1) has every bit of the initial set, so it takes the symbol width.
  if (IsSymbol(code)) return symbol.file ? symbol.width : 0;
  return hangul.file ? hangul.width : 0;
}

void CTxBftFont::OrGlyph(const uint8_t* group, int set, int perSet, int sets, int index, int shift) {
  // Glyph numbers past the font's sets are left out rather than read past its glyphs.
  if (set < 0 || set >= sets) return;
  const uint8_t* glyph = group + static_cast<ptrdiff_t>(set * perSet + index) * hangul.glyphBytes;
  const int bits = hangul.width * hangul.height;
  // The shift runs along the packed bits: 2 moves a pixel two columns right, a shift of the
  // glyph's width moves it one row down.
  for (int i = 0; i < bits; ++i) {
    const int to = i + shift;
    // Bits moved past the work buffer's glyph are dropped.
    if (to >= 0 && to < bits && Bit(glyph, i)) work[to >> 3] = static_cast<uint8_t>(work[to >> 3] | 0x80 >> (to & 7));
  }
}

void CTxBftFont::ComposeHangul(int code, int x, int y) {
  // Five bits each for initial, vowel and final: 0x8861 splits into 2, 3 and 1, which become I =
  // 0, M = 0 and no final.
  const int ci = (code >> 10) & 0x1F, cm = (code >> 5) & 0x1F, cf = code & 0x1F;
  if (ci == 0 && cm == 0 && cf == 0) return;
  const int I = InitialIndex(ci), M = VowelIndex(cm), F = FinalIndex(cf);
  const bool hasI = I >= 0, hasM = M >= 0, hasF = F >= 0;
  int v = M;
  if (!hasM && !hasF) v = 0;
  // A final consonant without a vowel (eleven compatibility jamo) is drawn alone: its tables are
  // taken as for vowel 0 and it is not shifted.
  const int tv = v < 0 ? 0 : v;
  int si = 0, sm = 0, sf = 0;
  const int table = mode < 0 ? 0 : mode;
  if (!hasF) {
    si = kSetWithoutFinal[tv];
    // Type 1 has no separate set 1, so the sets above 0 move down by one.
    if (fontType == 1 && si > 0) --si;
  } else if (kVowelClass[tv] == 1) {
    if (mode == -1) {
      si = kCompound[tv] + 8;
      sm = 2;
    } else {
      const int a = initialTable[hasI ? I : 0], c = finalTable[F];
      // The two tables sort initials and finals into groups, and the pair picks the case: a = 1
      // with c = 3 gives k = 1, in mode 0 initial set 10 (11 for a compound vowel), vowel set 5
      // and final set 1.
      const int k = a + c > 4 ? 0 : (a == 1 && c == 3) ? 1 : (a == 3 && c == 1) ? 2 : 3;
      si = kTriples[table][k].initial + kCompound[tv];
      sm = kTriples[table][k].vowel;
      sf = kTriples[table][k].final;
    }
  } else {
    si = mode == -1 ? 6 : kClass0Pair[table][0];
    sm = mode == -1 ? 1 : kClass0Pair[table][1];
    // Beyond type 1, vowels that take initial set 1 without a final use the next set here too.
    if (fontType > 1 && kSetWithoutFinal[tv] == 1) ++si;
  }
  // A zero entry means the final is not shifted for this vowel; these types have further final
  // sets for that case.
  if (hasM && vowelTable[M] == 0) {
    if (fontType == 2 || fontType == 4) sf += 3;
    if (fontType == 3) sf += 1;
  }
  // A vowel standing alone has a set of its own.
  if (!hasI && !hasF) sm = mode == -1 ? 3 : 6;
  // OrGlyph only sets bits, so the previous syllable must be cleared first.
  std::memset(work, 0, static_cast<size_t>(hangul.glyphBytes));
  if (hasI) OrGlyph(initialGlyphs, si, kInitials, initialSets, I, (!hasM && !hasF) ? 2 : 0);
  if (hasM) OrGlyph(vowelGlyphs, sm, kVowels, vowelSets, M, 0);
  if (hasF) OrGlyph(finalGlyphs, sf, kFinals, finalSets, F, v >= 0 ? vowelTable[v] : 0);
  DrawGlyph(work, hangul.width, hangul.height, x, y);
}

// Writes colour where a bit is set and leaves the other pixels as they are. Does nothing unless a
// 16-bit frame buffer is bound.
void CTxBftFont::DrawGlyph(const uint8_t* bits, int w, int h, int x, int y) {
  MC_GrpFrameBuffer* fb = graphics ? graphics->frameBuffer : nullptr;
  if (!fb || !fb->pixels || fb->bitsPerPixel != 16) return;
  // The clip already includes topOffset, so y must too before the two are compared.
  y += graphics->topOffset;
  // The clip rectangle was cut to the screen the font was made for; the frame buffer bound now
  // bounds it too.
  const int cx0 = clip.x, cy0 = clip.y;
  const int cx1 = clip.x + clip.width < fb->width ? clip.x + clip.width : fb->width;
  const int cy1 = clip.y + clip.height < fb->height ? clip.y + clip.height : fb->height;
  const int r0 = y < cy0 ? cy0 - y : 0;
  const int r1 = y + h > cy1 ? cy1 - y : h;
  if (r0 >= r1 || x + w < cx0 || x >= cx1) return;
  // Range of glyph columns inside the clip: x = -3 with width 8 and a clip from 0 draws columns 3
  // to 7.
  const int c0 = x < cx0 ? cx0 - x : 0;
  const int c1 = x + w > cx1 ? cx1 - x : w;
  auto* pixels = static_cast<uint16_t*>(fb->pixels);
  for (int r = r0; r < r1; ++r) {
    // Indexed from the line's start: the glyph may begin left of the buffer.
    uint16_t* line = pixels + static_cast<ptrdiff_t>(y + r) * fb->width;
    for (int c = c0; c < c1; ++c) {
      if (Bit(bits, r * w + c)) line[x + c] = colour;
    }
  }
}

// x and y are the first line's top left; later lines return to x. A negative length means the text
// ends at its null. Drawing stops once a line would start below the screen.
void CTxBftFont::DrawText(const char* text, int length, int x, int y, int wrapWidth, bool skipLeadingSpace,
                          bool convert) {
  if (!text) return;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  const int n = length < 0 ? static_cast<int>(std::strlen(text)) : length;
  const int x0 = x;
  const bool wrap = wrapWidth > 0;
  const int limit = x0 + wrapWidth;
  const int advance = ascii.width + charGap;
  auto newLine = [&] {
    x = x0;
    y += lineGap + lineHeight;
  };
  int i = 0;
  while (i < n && y < screenHeight) {
    const uint8_t b = s[i];
    if (b == kNewLine) {
      newLine();
      ++i;
      continue;
    }
    if (b < 0x80) {
      if (!ascii.file) {
        ++i;
        continue;
      }
      // Spaces and control characters just advance; with skipLeadingSpace they take no room at the
      // start of a line.
      if (!IsWordByte(b)) {
        if (!(skipLeadingSpace && x == x0)) x += advance;
        ++i;
        continue;
      }
      int end = i;
      while (end < n && IsWordByte(s[end])) ++end;
      // A word moves down whole, unless it already starts the line. The gap after its last letter
      // does not count: with an advance of 8 and a gap of 2, three letters need 22.
      if (wrap && x > x0 && x + (end - i) * advance - charGap > limit) newLine();
      for (; i < end; ++i, x += advance) {
        // The face starts at '!' (0x21), so 'A' (0x41) is glyph 32.
        DrawGlyph(ascii.glyphs + static_cast<ptrdiff_t>(s[i] - 0x21) * ascii.glyphBytes, ascii.width, ascii.height,
                  x, y);
      }
      continue;
    }
    // A lead byte that the text cuts off has no character.
    if (i + 1 >= n) break;
    int code = s[i] << 8 | s[i + 1];
    i += 2;
    // Looked up before the conversion, since the table holds unconverted codes.
    const int standIn = AsciiStandIn(code);
    if (!standIn && convert) code = TxKsToJohab(static_cast<uint16_t>(code));
    const int width = CodeWidth(code);
    if (width == 0) continue;
    // Two-byte characters wrap one by one, not as words.
    if (wrap && x + width > limit) newLine();
    if (standIn) {
      DrawGlyph(ascii.glyphs + static_cast<ptrdiff_t>(standIn - 0x21) * ascii.glyphBytes, ascii.width, ascii.height,
                x, y);
    } else if (code == -1) {
      // Not drawable: a blank.
    } else if (IsSymbol(code)) {
      // The low five bits count symbols from 1; a number outside the face draws nothing but still
      // advances.
      const int glyph = (code & 0x1F) - 1;
      if (glyph >= 0 && glyph < kSymbolGlyphs) {
        DrawGlyph(symbol.glyphs + static_cast<ptrdiff_t>(glyph) * symbol.glyphBytes, symbol.width, symbol.height, x, y);
      }
    } else {
      ComposeHangul(code, x, y);
    }
    x += width + charGap;
  }
}

// Returns the number of bytes read, 0 for null text. Widths wait in word, ch and space until it is
// known which line they belong to, and only then go into lineW.
int CTxBftFont::MeasureText(const char* text, int length, int* outWidth, int* outHeight, int wrapWidth,
                            bool skipLeadingSpace, bool convert) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!text) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  const int n = length < 0 ? static_cast<int>(std::strlen(text)) : length;
  const int gap = charGap;
  const int a = ascii.width + gap;
  const int lineStep = lineHeight + lineGap;
  // Each character adds its gap and each line its lineGap, so both totals start one gap short:
  // three letters of width 6 with gap 2 give 24 - 2 = 22.
  int lineW = -gap, word = 0, ch = 0, space = 0, widest = 0, height = -lineGap;
  auto newLine = [&] {
    if (lineW > widest) widest = lineW;
    height += lineStep;
    lineW = -gap;
    // Blanks waiting at a line break are dropped and do not widen either line.
    space = 0;
  };
  auto check = [&] {
    if (word == 0 && ch == 0) return;
    // Run again for each letter, so the pending word is tested as it grows and moves to the new
    // line as a whole.
    const bool fits = wrapWidth < 1 || ch + word + space + lineW <= wrapWidth;
    // A word too long for an empty line stays pending and overhangs it.
    if (!fits && (lineW > 0 || space > 0 || ch > 0)) newLine();
    if (ch) {
      lineW += ch + space;
      ch = 0;
      space = 0;
    }
  };
  int i = 0;
  while (i < n) {
    const uint8_t b = s[i];
    if (IsWordByte(b)) {
      word += a;
      check();
      ++i;
      continue;
    }
    // Any other byte ends the word, which now joins the line together with the blanks before it.
    if (word) {
      lineW += word + space;
      word = 0;
      space = 0;
    }
    if (b >= 0x80) {
      if (i + 1 >= n) {
        i = n;
        break;
      }
      int code = s[i] << 8 | s[i + 1];
      i += 2;
      const int standIn = AsciiStandIn(code);
      if (!standIn && convert) code = TxKsToJohab(static_cast<uint16_t>(code));
      ch = gap + (standIn ? ascii.width : IsSymbol(code) ? symbol.width : hangul.width);
      check();
      continue;
    }
    ++i;
    if (b == kNewLine) {
      newLine();
      continue;
    }
    // When wrapping, blanks wait in space and count only if something follows them on the line;
    // without wrapping they widen it at once.
    if (lineW > 0 || space > 0 || !skipLeadingSpace) {
      if (wrapWidth < 1) {
        lineW += a;
      } else {
        space += a;
      }
    }
    check();
  }
  // The last word and line have no following byte to close them.
  if (word) lineW += word + space;
  if (lineW > widest) widest = lineW;
  if (outWidth) *outWidth = widest;
  // Adds the last line: with height 12 and gap 2, two lines give -2 + 14 + 14 = 26. Text without
  // width has no height.
  if (outHeight) *outHeight = widest < 1 ? 0 : height + lineStep;
  return i;
}
