/*
 * Packs glyph bitmaps into the byte layouts of the Hangul, ASCII and symbol fonts. Both font
 * builders settle the common glyph size first, then check each glyph against it and append its
 * packed bits, so that all glyphs of a font take the same number of bytes. A description that
 * fails a check throws before anything is returned.
 */
#include "BftFontWriter.h"

#include <stdexcept>

namespace drovane::tools {

namespace {

void CheckSize(const Glyph& glyph, int width, int height) {
  if (glyph.width != width || glyph.height != height) throw std::invalid_argument("glyph of another size");
}

void CheckFontSize(int width, int height) {
  if (width < 0 || width > 255 || height < 0 || height > 255) throw std::invalid_argument("glyph size past a byte");
}

void Append(std::vector<uint8_t>* out, const std::vector<uint8_t>& bytes) { out->insert(out->end(), bytes.begin(), bytes.end()); }

}  // namespace

Glyph GlyphFromRows(const std::vector<std::string>& rows) {
  Glyph glyph;
  glyph.height = static_cast<int>(rows.size());
  // The first row sets the width that the others must match; no rows give a 0 x 0 glyph, which
  // packs to no bytes.
  glyph.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const std::string& row : rows) {
    if (static_cast<int>(row.size()) != glyph.width) throw std::invalid_argument("glyph rows of different lengths");
    for (char c : row) glyph.pixels.push_back(c == '#' ? 1 : 0);
  }
  return glyph;
}

std::vector<uint8_t> PackGlyph(const Glyph& glyph) {
  const size_t bits = static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height);
  if (glyph.width < 0 || glyph.height < 0 || glyph.pixels.size() != bits) {
    throw std::invalid_argument("glyph pixels do not match its size");
  }
  // Rounded up to whole bytes, with the spare low bits left clear: 5 x 3 pixels are 15 bits, so 2
  // bytes.
  std::vector<uint8_t> out((bits + 7) / 8, 0);
  for (size_t i = 0; i < bits; ++i) {
    // Pixel 10 goes to byte 1 as 0x80 >> 2 = 0x20. Rows do not start on a byte boundary.
    if (glyph.pixels[i]) out[i / 8] = static_cast<uint8_t>(out[i / 8] | 0x80 >> (i % 8));
  }
  return out;
}

std::vector<uint8_t> MakeHangulFont(const HangulFont& font) {
  CheckFontSize(font.width, font.height);
  if (font.oldLayout && (font.type != 1 || font.initialSets != 12 || font.vowelSets != 7 || font.finalSets != 4)) {
    throw std::invalid_argument("the headerless layout is type 1 with 12, 7 and 4 sets");
  }
  // With 12, 7 and 4 sets this is 228 + 147 + 108 = 483 glyphs.
  const size_t glyphs = size_t{font.initialSets} * 19 + size_t{font.vowelSets} * 21 + size_t{font.finalSets} * 27;
  if (font.glyphs.size() != glyphs) throw std::invalid_argument("glyph count does not match the sets");
  std::vector<uint8_t> out;
  if (font.oldLayout) {
    out = {font.width, font.height};
  } else {
    // Bytes 9 to 15 are not read.
    out = {'B', 'F', 'T', font.type, font.width, font.height, font.initialSets, font.vowelSets, font.finalSets,
           0, 0, 0, 0, 0, 0, 0};
  }
  for (const Glyph& glyph : font.glyphs) {
    CheckSize(glyph, font.width, font.height);
    Append(&out, PackGlyph(glyph));
  }
  // The tables go out vowel, initial, final, unlike the glyph sets, which start with the initials.
  // A negative entry keeps its bit pattern, so -1 becomes 0xFF.
  for (int8_t v : font.vowelTable) out.push_back(static_cast<uint8_t>(v));
  for (int8_t v : font.initialTable) out.push_back(static_cast<uint8_t>(v));
  for (int8_t v : font.finalTable) out.push_back(static_cast<uint8_t>(v));
  return out;
}

std::vector<uint8_t> MakeGlyphFont(int width, int height, const std::vector<Glyph>& glyphs) {
  CheckFontSize(width, height);
  std::vector<uint8_t> out = {static_cast<uint8_t>(width), static_cast<uint8_t>(height)};
  for (const Glyph& glyph : glyphs) {
    CheckSize(glyph, width, height);
    Append(&out, PackGlyph(glyph));
  }
  return out;
}

}  // namespace drovane::tools
