/*
 * Builds sprite files from the inside out: each image, frame or animation becomes a byte record,
 * the records get an offset table, and a section head goes in front. The Make functions then add a
 * magic or join three sections in a container. Item offsets in an uncompressed section count from
 * the start of the file, so the section's position must be known before it is built and is passed
 * down as base. In a compressed section they count from the start of the inflated data or of the
 * record block, and base has no effect.
 */
#include "SpriteSetWriter.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace drovane::tools {

namespace {

// Four bytes of magic and version, then three four-byte section offsets.
constexpr uint32_t kContainerHead = 16;

void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes that must already exist, unlike Put32, which appends. MakePzx uses it to
// fill in offsets once they are known.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

void Require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

// Checks before narrowing, since 65536 would otherwise be written as a count of 0.
uint16_t Count16(size_t n, const char* what) {
  Require(n <= 0xFFFF, what);
  return static_cast<uint16_t>(n);
}

// A palette of 1 to 256 colours; the count byte 0 stands for 256.
void PutPalette(std::vector<uint8_t>& out, const std::vector<uint16_t>& palette) {
  Require(!palette.empty() && palette.size() <= 256, "a palette holds 1 to 256 colours");
  Put8(out, palette.size() & 0xFF);
  for (uint16_t c : palette) Put16(out, c);
}

// An item table of offsets, then the records, each record's offset being base plus its place.
std::vector<uint8_t> TableAndRecords(const std::vector<std::vector<uint8_t>>& records, uint32_t base) {
  std::vector<uint8_t> out;
  // The first record lies right behind the table, which takes four bytes per record. With base 10
  // and records of 5 and 7 bytes, the offsets are 18 and 23.
  uint32_t at = base + 4u * static_cast<uint32_t>(records.size());
  for (const auto& r : records) {
    Put32(out, at);
    at += static_cast<uint32_t>(r.size());
  }
  for (const auto& r : records) Append(out, r);
  return out;
}

// A compressed block: inflated size first, then the stored size and the zlib stream.
void PutBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& raw) {
  // Deflated before anything is written, because the stored size goes ahead of the stream.
  const std::vector<uint8_t> packed = Deflate(raw);
  Put32(out, static_cast<uint32_t>(raw.size()));
  Put32(out, static_cast<uint32_t>(packed.size()));
  Append(out, packed);
}

// The palette, when the record carries one, comes before the width, so the image head has no fixed
// place in the record. An empty palette throws in that case, and is ignored when the section has a
// global one.
std::vector<uint8_t> ImageRecord(const ZeroImage& image, bool ownPalette) {
  std::vector<uint8_t> out;
  if (ownPalette) PutPalette(out, image.palette);
  Put16(out, image.width);
  Put16(out, image.height);
  Put8(out, image.format);
  Put8(out, 0);
  Put16(out, 0);
  // The raw size comes before the stored size.
  Put32(out, static_cast<uint32_t>(image.stream.size()));
  if (image.compressed) {
    const std::vector<uint8_t> packed = Deflate(image.stream);
    Put32(out, static_cast<uint32_t>(packed.size()));
    Append(out, packed);
  } else {
    // A stored size of 0 marks a plain stream. The two forms cannot be confused, as a zlib stream
    // has a header and trailer even for empty input.
    Put32(out, 0);
    Append(out, image.stream);
  }
  return out;
}

// Layout 1 takes eight bytes a box, and layout 2 takes four and drops the width and height. Other
// layouts take four single bytes.
void PutBox(std::vector<uint8_t>& out, const Box& box, int layout) {
  if (layout == 1) {
    Put16(out, static_cast<uint16_t>(box.x));
    Put16(out, static_cast<uint16_t>(box.y));
    Put16(out, box.width);
    Put16(out, box.height);
  } else if (layout == 2) {
    Put16(out, static_cast<uint16_t>(box.x));
    Put16(out, static_cast<uint16_t>(box.y));
  } else {
    // Has to run before the casts below: an x of 128 would turn into the byte for -128, and a
    // width of 256 into 0.
    Require(box.x >= -128 && box.x <= 127 && box.y >= -128 && box.y <= 127 && box.width <= 255 && box.height <= 255,
            "a mixed-layout box holds signed bytes for x, y and bytes for its size");
    Put8(out, static_cast<uint8_t>(box.x));
    Put8(out, static_cast<uint8_t>(box.y));
    Put8(out, box.width);
    Put8(out, box.height);
  }
}

std::vector<uint8_t> FrameRecord(const Frame& frame, int layout) {
  std::vector<uint8_t> out;
  Require(frame.layers.size() <= 255, "a frame holds at most 255 layers");
  Put8(out, static_cast<uint32_t>(frame.layers.size()));
  if (layout == 1 || layout == 2) {
    // There is one count byte and no place for a second kind, so second boxes are refused instead
    // of being lost.
    Require(frame.boxes.size() <= 255 && frame.secondBoxes.empty(), "layouts 1 and 2 hold up to 255 boxes of one kind");
    Put8(out, static_cast<uint32_t>(frame.boxes.size()));
  } else {
    Require(frame.boxes.size() <= 15 && frame.secondBoxes.size() <= 15, "the mixed layout holds up to 15 boxes per kind");
    // Both counts share a byte, the first kind in the high half: 2 and 3 boxes give 0x23. Hence
    // the limit of 15 each.
    Put8(out, static_cast<uint32_t>(frame.boxes.size() << 4 | frame.secondBoxes.size()));
  }
  for (const Box& b : frame.boxes) PutBox(out, b, layout);
  for (const Box& b : frame.secondBoxes) PutBox(out, b, layout);
  for (const Layer& layer : frame.layers) {
    Put16(out, layer.image);
    Put16(out, static_cast<uint16_t>(layer.x));
    Put16(out, static_cast<uint16_t>(layer.y));
    Require(layer.codes.size() <= 255, "a layer holds at most 255 codes");
    // The count is of code bytes; the values of codes 101 to 116 are not counted.
    Put8(out, static_cast<uint32_t>(layer.codes.size()));
    for (const LayerCode& c : layer.codes) {
      Put8(out, c.code);
      // Codes 5 and 101 with value 7 count as 2 but take six bytes: 05 65 07 00 00 00. A value set
      // on a code outside the range is not written.
      if (c.code >= 101 && c.code <= 116) Put32(out, c.value);
    }
  }
  return out;
}

// An entry takes eight bytes plus its extra ones, whose count is the eighth byte, so the next
// entry can be found only by reading that count.
std::vector<uint8_t> AniRecord(const Animation& ani) {
  std::vector<uint8_t> out;
  Require(ani.entries.size() <= 255, "an animation holds at most 255 entries");
  Put8(out, static_cast<uint32_t>(ani.entries.size()));
  for (const AniEntry& e : ani.entries) {
    Require(e.extra.size() <= 255, "an entry carries at most 255 extra bytes");
    Put16(out, e.frame);
    Put8(out, e.delay);
    Put16(out, static_cast<uint16_t>(e.x));
    Put16(out, static_cast<uint16_t>(e.y));
    Put8(out, static_cast<uint32_t>(e.extra.size()));
    Append(out, e.extra);
  }
  return out;
}

// Frames and animations share their layout: type, count, the table and, compressed, the
// block of records behind it (offsets into the block).
std::vector<uint8_t> ListSection(uint8_t type, bool compressed, const std::vector<std::vector<uint8_t>>& records,
                                 uint32_t base, const char* what) {
  std::vector<uint8_t> out;
  Put8(out, type);
  Put16(out, Count16(records.size(), what));
  if (!compressed) {
    // The 3 covers the type byte and the two count bytes ahead of the table. With base 4 and one
    // record, the table starts at 7 and the record at 11.
    Append(out, TableAndRecords(records, base + 3));
    return out;
  }
  std::vector<uint8_t> block;
  // The table goes to out and stays uncompressed; only the records are deflated. Offsets therefore
  // start at 0: records of 9 and 17 bytes get 0 and 9.
  uint32_t at = 0;
  for (const auto& r : records) {
    Put32(out, at);
    at += static_cast<uint32_t>(r.size());
  }
  for (const auto& r : records) Append(block, r);
  PutBlock(out, block);
  return out;
}

// Copies three characters without the terminator and adds the version. These four bytes are the
// base of 4 that the single-file writers pass, so the two must change together.
std::vector<uint8_t> WithMagic(const char* magic, uint8_t version, const std::vector<uint8_t>& section) {
  std::vector<uint8_t> out(magic, magic + 3);
  out.push_back(version);
  Append(out, section);
  return out;
}

}  // namespace

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  // compressBound gives the worst-case size, so the output buffer is large enough. packed goes in
  // as the capacity and comes back as the real length, to which the buffer is then cut.
  uLongf packed = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(packed);
  if (compress2(out.data(), &packed, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not deflate the data");
  out.resize(packed);
  return out;
}

std::vector<uint8_t> MakeImageSection(const ImageSection& section, uint32_t base) {
  const bool global = !section.globalPalette.empty();
  std::vector<uint8_t> out;
  Put8(out, section.compressed ? 8 : 7);
  Put16(out, Count16(section.images.size(), "an image section holds at most 65535 images"));
  Put8(out, global ? 1 : 0);
  if (global) PutPalette(out, section.globalPalette);
  std::vector<std::vector<uint8_t>> records;
  for (const ZeroImage& image : section.images) records.push_back(ImageRecord(image, !global));
  if (section.compressed) {
    // The block holds the table too, and its offsets count from the block's start.
    PutBlock(out, TableAndRecords(records, 0));
  } else {
    // Read after the head and any global palette are in out, so the table's true position is used.
    // With base 16 and a global palette of 3 colours, the head takes 4 + 1 + 6 = 11 bytes and the
    // table starts at 27.
    Append(out, TableAndRecords(records, base + static_cast<uint32_t>(out.size())));
  }
  return out;
}

std::vector<uint8_t> MakeFrameSection(const FrameSection& section, uint32_t base) {
  Require(section.boxLayout <= 0x0F, "the box layout is four bits");
  std::vector<std::vector<uint8_t>> records;
  for (const Frame& f : section.frames) records.push_back(FrameRecord(f, section.boxLayout));
  // Layout 2 with compression gives 0x21.
  const auto type = static_cast<uint8_t>(section.boxLayout << 4 | (section.compressed ? 1 : 0));
  return ListSection(type, section.compressed, records, base, "a frame section holds at most 65535 frames");
}

std::vector<uint8_t> MakeAniSection(const AniSection& section, uint32_t base) {
  std::vector<std::vector<uint8_t>> records;
  for (const Animation& a : section.animations) records.push_back(AniRecord(a));
  return ListSection(section.compressed ? 1 : 0, section.compressed, records, base,
                     "an animation section holds at most 65535 animations");
}

std::vector<uint8_t> MakePzx(const SpriteSet& set) {
  std::vector<uint8_t> out = {'P', 'Z', 'X', 0x01};
  // Reserves the head with zeros so that the sections can be appended behind it. Each offset is
  // set just before its section is added, when the current size is exactly where that section will
  // start.
  out.resize(kContainerHead);
  Set32(out, 4, static_cast<uint32_t>(out.size()));
  Append(out, MakeImageSection(set.images, static_cast<uint32_t>(out.size())));
  Set32(out, 8, static_cast<uint32_t>(out.size()));
  Append(out, MakeFrameSection(set.frames, static_cast<uint32_t>(out.size())));
  Set32(out, 12, static_cast<uint32_t>(out.size()));
  Append(out, MakeAniSection(set.animations, static_cast<uint32_t>(out.size())));
  return out;
}

std::vector<uint8_t> MakePzd(const ImageSection& section) { return WithMagic("PZD", 2, MakeImageSection(section, 4)); }

std::vector<uint8_t> MakePzf(const FrameSection& section) { return WithMagic("PZF", 1, MakeFrameSection(section, 4)); }

std::vector<uint8_t> MakePza(const AniSection& section) { return WithMagic("PZA", 1, MakeAniSection(section, 4)); }

}  // namespace drovane::tools
