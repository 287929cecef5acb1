#pragma once
// Writers of the sprite-set files, little-endian, for tests and the data pack: the ".pzx"
// container and the single-section files ".pzd" (run-length images), ".pzf" (frames) and the
// animation file ("PZA"). Inconsistent descriptions throw std::invalid_argument.
#include <cstdint>
#include <vector>

namespace drovane::tools {

struct ZeroImage {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t format = 0;
  // The image's own palette (1 to 256 colours), written when its section has no global one.
  std::vector<uint16_t> palette;
  // The run-length stream (EncodeZeroImage).
  std::vector<uint8_t> stream;
  // The record carries the stream deflated (its stored size is then not 0).
  bool compressed = false;
};

struct ImageSection {
  // Type 8: everything behind the global palette is one deflated block; else type 7.
  bool compressed = false;
  // Not empty: flags 1 and this palette (1 to 256 colours) for every image; empty: flags 0.
  std::vector<uint16_t> globalPalette;
  std::vector<ZeroImage> images;
};

// A collision box. Box layout 2 stores only x and y, as its record's two values.
struct Box {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

// An attribute code; a code of 101 to 116 is followed by its value's four bytes.
struct LayerCode {
  uint8_t code = 0;
  uint32_t value = 0;
};

struct Layer {
  uint16_t image = 0;
  int16_t x = 0;
  int16_t y = 0;
  std::vector<LayerCode> codes;
};

struct Frame {
  // Layouts 1 and 2: all boxes here (at most 255). The mixed layout: at most 15 of the first
  // kind here and 15 of the second in secondBoxes, each within a signed or unsigned byte.
  std::vector<Box> boxes;
  std::vector<Box> secondBoxes;
  std::vector<Layer> layers;
};

struct FrameSection {
  // The high four bits of the type: 1 eight-byte boxes, 2 two-value boxes, 0 the mixed layout.
  uint8_t boxLayout = 0;
  bool compressed = false;
  std::vector<Frame> frames;
};

struct AniEntry {
  uint16_t frame = 0;
  uint8_t delay = 1;
  int16_t x = 0;
  int16_t y = 0;
  // Bytes stored behind the entry that readers skip.
  std::vector<uint8_t> extra;
};

struct Animation {
  std::vector<AniEntry> entries;
};

struct AniSection {
  bool compressed = false;
  std::vector<Animation> animations;
};

struct SpriteSet {
  ImageSection images;
  FrameSection frames;
  AniSection animations;
};

// The container: "PZX" 1, the three section offsets, then the sections in that order.
std::vector<uint8_t> MakePzx(const SpriteSet& set);
// Single-section files: "PZD" 2, "PZF" 1 and "PZA" 1 before the section.
std::vector<uint8_t> MakePzd(const ImageSection& section);
std::vector<uint8_t> MakePzf(const FrameSection& section);
std::vector<uint8_t> MakePza(const AniSection& section);

// A section without magic, to be placed at file offset base (the item offsets of a plain
// section count from the file's start).
std::vector<uint8_t> MakeImageSection(const ImageSection& section, uint32_t base);
std::vector<uint8_t> MakeFrameSection(const FrameSection& section, uint32_t base);
std::vector<uint8_t> MakeAniSection(const AniSection& section, uint32_t base);

// The zlib form of data at the best compression.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data);

}  // namespace drovane::tools
