#pragma once
// Writers of ".mpl" palette files (no magic): the type byte (kind in the high four bits, a
// non-zero low nibble when every palette or sub-palette carries a 4-byte trailer), a header and
// an item table of file offsets.
#include <cstdint>
#include <vector>

namespace drovane::tools {

struct MplColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// One sub-palette of an image: RGB565 colours (kinds 4 and 5) or RGB colours (kinds 0 and 1),
// and for the indexed kinds 1 and 5 the palette index each colour replaces.
struct MplSubPalette {
  std::vector<uint16_t> colours;
  std::vector<MplColour> rgb;
  std::vector<uint8_t> indices;
};

struct MplImage {
  uint16_t id = 0;  // the image's index in its section
  std::vector<MplSubPalette> subPalettes;
};

// Kind 3: whole RGB565 palettes of 1 to 256 colours (256 stored as the count byte 0).
std::vector<uint8_t> MakeMplPalettes(const std::vector<std::vector<uint16_t>>& palettes, bool trailer = false);
// Kind 2: whole palettes of three-byte colours.
std::vector<uint8_t> MakeMplPalettesRgb(const std::vector<std::vector<MplColour>>& palettes, bool trailer = false);
// Kinds 0, 1, 4 and 5: per-image lists of sub-palettes, listed by image id.
std::vector<uint8_t> MakeMplVariants(int kind, const std::vector<MplImage>& images, bool trailer = false);

}  // namespace drovane::tools
