// libFuzzer entry point for the bitmap fonts: every input is tried as the Hangul ".ft2", the
// ASCII and the symbol font, alone and beside well-formed ones, and held against the sizes its
// header words ask for: a font loads exactly when the file holds the header, every glyph and
// the tables, with the header's widths, heights and sets; text drawn with it (Hangul of every
// kind, symbols, the input's own bytes) changes only pixels inside the clip rectangle, and only
// to the font's colour.
#include "BftFontWriter.h"
#include "CKsGraphics.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "CletEntry.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "TxRect16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;

constexpr uint16_t kColour = 0xF81F;
constexpr uint16_t kBackground = 0x0841;

struct Expected {
  bool loads;
  int width, height, glyphBytes, sets[3], offset;
};

// What the header asks for, and whether the file holds it.
Expected Hangul(const uint8_t* d, size_t size) {
  Expected e{};
  if (size >= 3 && std::memcmp(d, "BFT", 3) == 0) {
    if (size < 16) return e;
    e = {false, d[4], d[5], 0, {d[6], d[7], d[8]}, 16};
  } else {
    if (size < 2) return e;
    e = {false, d[0], d[1], 0, {12, 7, 4}, 2};
  }
  e.glyphBytes = (e.width * e.height + 7) / 8;
  const uint64_t glyphs = uint64_t(e.sets[0]) * 19 + uint64_t(e.sets[1]) * 21 + uint64_t(e.sets[2]) * 27;
  e.loads = size >= e.offset + glyphs * e.glyphBytes + 67;
  return e;
}

Expected GlyphFont(const uint8_t* d, size_t size, int count) {
  Expected e{};
  if (size < 2) return e;
  e = {false, d[0], d[1], (d[0] * d[1] + 7) / 8, {}, 2};
  e.loads = size >= 2 + uint64_t(count) * e.glyphBytes;
  return e;
}

void CheckFace(const CTxBftFont::Face& face, const Expected& e) {
  FUZZ_CHECK(face.file != nullptr && face.glyphs == face.file + e.offset);
  FUZZ_CHECK(face.width == e.width && face.height == e.height && face.glyphBytes == e.glyphBytes);
}

void CheckHangul(const CTxBftFont* font, const uint8_t* d, const Expected& e) {
  CheckFace(font->hangul, e);
  FUZZ_CHECK(font->initialSets == e.sets[0] && font->vowelSets == e.sets[1] && font->finalSets == e.sets[2]);
  const uint8_t* tables = font->hangul.file + e.offset +
                          (size_t(e.sets[0]) * 19 + size_t(e.sets[1]) * 21 + size_t(e.sets[2]) * 27) * e.glyphBytes;
  FUZZ_CHECK(reinterpret_cast<const uint8_t*>(font->vowelTable) == tables);
  FUZZ_CHECK(reinterpret_cast<const uint8_t*>(font->initialTable) == tables + 21);
  FUZZ_CHECK(reinterpret_cast<const uint8_t*>(font->finalTable) == tables + 40);
  const int type = e.offset == 16 ? d[3] : 1;
  FUZZ_CHECK(font->fontType == type);
  FUZZ_CHECK(font->mode == (type == 2 ? 1 : type == 4 ? 2 : type == 3 ? -1 : 0));
}

Glyph Pattern(int w, int h, int seed) {
  Glyph g{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  for (size_t i = 0; i < g.pixels.size(); ++i) g.pixels[i] = (i * 7 + static_cast<size_t>(seed)) % 3 == 0;
  return g;
}

std::vector<uint8_t> MakeHangul(uint8_t type, int w, int h, bool oldLayout) {
  HangulFont f;
  f.type = type;
  f.width = static_cast<uint8_t>(w);
  f.height = static_cast<uint8_t>(h);
  f.oldLayout = oldLayout;
  f.initialSets = oldLayout ? 12 : 14;
  f.vowelSets = oldLayout ? 7 : 6;
  f.finalSets = oldLayout ? 4 : 7;
  for (int i = 0; i < f.initialSets * 19 + f.vowelSets * 21 + f.finalSets * 27; ++i) f.glyphs.push_back(Pattern(w, h, i));
  for (int i = 0; i < 21; ++i) f.vowelTable[static_cast<size_t>(i)] = static_cast<int8_t>(i % 3);
  for (int i = 0; i < 19; ++i) f.initialTable[static_cast<size_t>(i)] = static_cast<int8_t>(i % 4);
  for (int i = 0; i < 27; ++i) f.finalTable[static_cast<size_t>(i)] = static_cast<int8_t>(i % 5);
  return MakeHangulFont(f);
}

std::vector<uint8_t> MakeGlyphs(int w, int h, int count) {
  std::vector<Glyph> glyphs;
  for (int i = 0; i < count; ++i) glyphs.push_back(Pattern(w, h, i));
  return MakeGlyphFont(w, h, glyphs);
}

// Hangul syllables from across the table, every compatibility jamo, the symbols and the stand-
// ins, and words to wrap.
std::string SampleText() {
  std::string s = "Hi there, wrap me\n";
  for (int row = 0xB0; row <= 0xC8; row += 3) {
    for (int col = 0xA1; col <= 0xFE; col += 17) s += {static_cast<char>(row), static_cast<char>(col)};
  }
  for (int col = 0xA1; col <= 0xD4; ++col) s += {'\xA4', static_cast<char>(col)};
  for (int col = 0xB0; col <= 0xB9; ++col) s += {'\xA3', static_cast<char>(col)};
  for (int col = 0xCD; col <= 0xD6; ++col) s += {'\xA8', static_cast<char>(col)};
  s += "\xA1\xA4\xA1\xA5 end \xB0";
  return s;
}

// Draws inside a clip rectangle and checks that nothing else changed.
void DrawChecked(CTxBftFont* font, const std::string& text, bool convert) {
  const TcxGraphics* block = GetAppGraphics();
  MC_GrpFrameBuffer* fb = block ? block->frameBuffer : nullptr;
  if (!fb || !fb->pixels || fb->bitsPerPixel != 16) return;
  auto* px = static_cast<uint16_t*>(fb->pixels);
  const size_t count = static_cast<size_t>(fb->width) * fb->height;
  std::fill(px, px + count, kBackground);
  const TxRect16 clip{-3, 20, 150, 90};
  font->SetClipRect(&clip);
  font->SetColor(kColour);
  const TxRect16 c = font->clip;
  FUZZ_CHECK(c.x >= 0 && c.y >= 0 && c.x + c.width <= fb->width && c.y + c.height <= fb->height);
  const int lengths[] = {-1, static_cast<int>(text.size())};
  for (int k = 0; k < 2; ++k) {
    font->DrawText(text.c_str(), lengths[k], -7 + 40 * k, 15 + 30 * k, k == 0 ? 0 : 90, k == 1, convert);
    int w = -1, h = -1;
    const int used = font->MeasureText(text.c_str(), lengths[k], &w, &h, k == 0 ? 0 : 90, k == 1, convert);
    FUZZ_CHECK(used >= 0 && used <= static_cast<int>(text.size()));
    FUZZ_CHECK(w >= 0 && h >= 0 && (w > 0 || h == 0));
  }
  for (int y = 0; y < fb->height; ++y) {
    for (int x = 0; x < fb->width; ++x) {
      const uint16_t p = px[static_cast<size_t>(y) * fb->width + x];
      const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
      FUZZ_CHECK(p == kBackground || (inside && p == kColour));
    }
  }
  font->SetClipRect(nullptr);
}

void Exercise(CTxBftFont* font, const uint8_t* data, size_t size) {
  static const std::string sample = SampleText();
  DrawChecked(font, sample, true);
  // The input's own bytes as text, as Johab and as KS X 1001, cut at the first zero.
  std::string own(reinterpret_cast<const char*>(data), std::min<size_t>(size, 96));
  own.resize(strnlen(own.c_str(), own.size()));
  DrawChecked(font, own, false);
  DrawChecked(font, own, true);
}

}  // namespace

// Hangul fonts of each type in both layouts, and ASCII and symbol fonts.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  return {MakeHangul(1, 8, 6, true), MakeHangul(2, 9, 11, false), MakeHangul(3, 7, 5, false),
          MakeHangul(4, 12, 12, false), MakeGlyphs(5, 11, 94), MakeGlyphs(9, 11, 19)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  static const bool good = [&platform] {
    platform.os().Put("font/good.ft2", MakeHangul(2, 9, 11, false));
    platform.os().Put("font/ascii.ft2", MakeGlyphs(5, 11, 94));
    platform.os().Put("font/symbol.ft2", MakeGlyphs(9, 11, 19));
    return true;
  }();
  (void)good;
  // The graphics singleton binds the screen the fonts draw into, as at the game's start.
  static std::unique_ptr<CKsGraphics> graphics;
  if (!graphics) {
    graphics = std::make_unique<CKsGraphics>();
    graphics->Init();
  }
  platform.os().Put("font/fuzz.ft2", wipi::Bytes(data, size));
  const Expected hangul = Hangul(data, size);
  const Expected ascii = GlyphFont(data, size, CTxBftFont::kAsciiGlyphs);
  const Expected symbol = GlyphFont(data, size, CTxBftFont::kSymbolGlyphs);

  CTxBftFont* font = nullptr;
  FUZZ_CHECK((CTxBftFont::Create("font/fuzz.ft2", nullptr, nullptr, &font) == 0) == hangul.loads);
  FUZZ_CHECK((font != nullptr) == hangul.loads);
  if (font) {
    CheckHangul(font, data, hangul);
    FUZZ_CHECK(font->ascii.file == nullptr && font->symbol.file == nullptr);
    FUZZ_CHECK(font->GetLineHeight() == hangul.height);
    CTxBftFont::Destroy(font);
    font = nullptr;
  }
  FUZZ_CHECK((CTxBftFont::Create("font/fuzz.ft2", "font/ascii.ft2", "font/symbol.ft2", &font) == 0) == hangul.loads);
  if (font) {
    CheckHangul(font, data, hangul);
    FUZZ_CHECK(font->GetLineHeight() == std::max(hangul.height, 11));
    Exercise(font, data, size);
    CTxBftFont::Destroy(font);
    font = nullptr;
  }
  FUZZ_CHECK((CTxBftFont::Create("font/good.ft2", "font/fuzz.ft2", nullptr, &font) == 0) == ascii.loads);
  if (font) {
    CheckFace(font->ascii, ascii);
    Exercise(font, data, size);
    CTxBftFont::Destroy(font);
    font = nullptr;
  }
  FUZZ_CHECK((CTxBftFont::Create(nullptr, "font/ascii.ft2", "font/fuzz.ft2", &font) == 0) == symbol.loads);
  if (font) {
    CheckFace(font->symbol, symbol);
    FUZZ_CHECK(font->hangul.file == nullptr && font->work == nullptr);
    Exercise(font, data, size);
    CTxBftFont::Destroy(font);
  }
  if (wipi::FuzzEnsureUp(platform)) graphics.reset();
  return 0;
}
