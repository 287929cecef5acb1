/*
 * Builds palette files in memory: a type byte, counts, a table of 32-bit offsets, then one record
 * per palette or image. Header and records are collected separately, because an offset depends on
 * the sizes of the records before it; WithTable then joins them. Whole palettes share one template
 * that takes the colour writer as an argument, while the per-image kinds have their own loop. A
 * count too large for its field throws std::invalid_argument.
 */
#include "MplWriter.h"

#include <stdexcept>

namespace drovane::tools {

namespace {

constexpr uint8_t kTrailerBits = 0x01;

void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// Kind 5 gives 0x51 with trailers and 0x50 without.
uint8_t TypeByte(int kind, bool trailer) { return static_cast<uint8_t>(kind << 4 | (trailer ? kTrailerBits : 0)); }

void PutTrailer(std::vector<uint8_t>& out, bool trailer) {
  if (trailer) Put32(out, 0);
}

// The header is written; the table of count offsets follows it, then the records.
std::vector<uint8_t> WithTable(std::vector<uint8_t> head, const std::vector<std::vector<uint8_t>>& records) {
  // Offsets count from the start of the file, so the first one skips the header and the whole
  // table. For two kind 3 palettes of 2 colours without trailers it is 2 + 4 * 2 = 10; a record
  // takes 1 + 2 * 2 = 5 bytes, so the table holds 10 and 15.
  uint32_t at = static_cast<uint32_t>(head.size() + 4 * records.size());
  for (const auto& r : records) {
    Put32(head, at);
    at += static_cast<uint32_t>(r.size());
  }
  for (const auto& r : records) head.insert(head.end(), r.begin(), r.end());
  return head;
}

template <typename Colour, typename PutColour>
std::vector<uint8_t> Palettes(int kind, const std::vector<std::vector<Colour>>& palettes, bool trailer, PutColour put) {
  Require(palettes.size() <= 255, "a palette file holds at most 255 palettes");
  std::vector<uint8_t> head;
  Put8(head, TypeByte(kind, trailer));
  Put8(head, static_cast<uint32_t>(palettes.size()));
  std::vector<std::vector<uint8_t>> records;
  for (const auto& palette : palettes) {
    Require(!palette.empty() && palette.size() <= 256, "a palette holds 1 to 256 colours");
    std::vector<uint8_t> r;
    // 256 & 0xFF is 0, a value free for this use because an empty palette was refused above.
    Put8(r, palette.size() & 0xFF);
    for (const Colour& c : palette) put(r, c);
    PutTrailer(r, trailer);
    records.push_back(std::move(r));
  }
  return WithTable(std::move(head), records);
}

void PutRgb(std::vector<uint8_t>& out, const MplColour& c) {
  Put8(out, c.r);
  Put8(out, c.g);
  Put8(out, c.b);
}

}  // namespace

std::vector<uint8_t> MakeMplPalettes(const std::vector<std::vector<uint16_t>>& palettes, bool trailer) {
  return Palettes(3, palettes, trailer, [](std::vector<uint8_t>& out, uint16_t c) { Put16(out, c); });
}

std::vector<uint8_t> MakeMplPalettesRgb(const std::vector<std::vector<MplColour>>& palettes, bool trailer) {
  return Palettes(2, palettes, trailer, PutRgb);
}

std::vector<uint8_t> MakeMplVariants(int kind, const std::vector<MplImage>& images, bool trailer) {
  Require(kind == 0 || kind == 1 || kind == 4 || kind == 5, "variant files are of kind 0, 1, 4 or 5");
  Require(images.size() <= 0xFFFF, "a variant file lists at most 65535 images");
  const bool rgb = kind == 0 || kind == 1;
  const bool indexed = kind == 1 || kind == 5;
  std::vector<uint8_t> head;
  Put8(head, TypeByte(kind, trailer));
  Put16(head, static_cast<uint32_t>(images.size()));
  // Ids, table entries and records share one order, which is what ties a record to its image. A
  // repeated id is written as given.
  for (const MplImage& image : images) Put16(head, image.id);
  std::vector<std::vector<uint8_t>> records;
  for (const MplImage& image : images) {
    Require(image.subPalettes.size() <= 255, "an image holds at most 255 sub-palettes");
    std::vector<uint8_t> r;
    Put8(r, static_cast<uint32_t>(image.subPalettes.size()));
    for (const MplSubPalette& sub : image.subPalettes) {
      // Only the list that suits the kind is read; colours in the other one are ignored.
      const size_t n = rgb ? sub.rgb.size() : sub.colours.size();
      Require(n <= 255, "a sub-palette holds at most 255 colours");
      Require(!indexed || sub.indices.size() == n, "an indexed sub-palette has one index per colour");
      Put8(r, static_cast<uint32_t>(n));
      for (size_t i = 0; i < n; ++i) {
        // The index precedes its colour: 7 with 0xF800 in kind 5 gives 07 00 F8.
        if (indexed) Put8(r, sub.indices[i]);
        if (rgb) {
          PutRgb(r, sub.rgb[i]);
        } else {
          Put16(r, sub.colours[i]);
        }
      }
      // Written once per sub-palette, even an empty one, not once per image.
      PutTrailer(r, trailer);
    }
    records.push_back(std::move(r));
  }
  return WithTable(std::move(head), records);
}

}  // namespace drovane::tools
