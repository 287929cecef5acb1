/*
 * Scans a bitmap row by row and lists the runs of pixels that differ from a key colour, as
 * rectangles one pixel high. SkinRuns first works out the key in the bitmap's own pixel format,
 * then checks that the rows fit the buffer, and only then reads pixels. The runs gather in a local
 * list, so a refused bitmap leaves the caller's list as it was.
 */
#include "SkinRegion.h"

namespace {

// Cannot clash with a real key, which never uses more than the low 24 bits.
constexpr uint32_t kNoKey = 0xFFFFFFFF;

uint32_t PixelAt(const uint8_t* row, int32_t x, int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8:
      return row[x];
    case 16:
      return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24:
      return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default:
      // The fourth byte is unused or alpha: not part of the colour.
      return static_cast<uint32_t>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16));
  }
}

// One 8-bit channel in a mask's place, cut to the mask's width; kNoKey for an unusable mask.
uint32_t IntoMask(uint32_t channel, uint32_t mask) {
  if (mask == 0 || mask > 0xFFFF) return kNoKey;
  int shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  int width = 0;
  while (shift + width < 32 && (mask & (1u << (shift + width)))) ++width;
  if (width > 8 || (mask >> shift) != (1u << width) - 1) return kNoKey;  // gaps in the mask
  // Keeps the channel's top bits: mask 0x07E0 has shift 5 and width 6, so channel 0xFF gives (0xFF
  // >> 2) << 5 = 0x07E0.
  return (channel >> (8 - width)) << shift;
}

}  // namespace

uint32_t KeyColour16(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  const uint32_t r = IntoMask((rgb >> 16) & 0xFF, redMask);
  const uint32_t g = IntoMask((rgb >> 8) & 0xFF, greenMask);
  const uint32_t b = IntoMask(rgb & 0xFF, blueMask);
  if (r == kNoKey || g == kNoKey || b == kNoKey) return kNoKey;
  return r | g | b;
}

bool SkinRuns(const SkinPixels& skin, uint32_t keyRgb, std::vector<RegionRect>* runs) {
  const int32_t depth = skin.bitsPerPixel;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  if (skin.width < 0 || skin.height < 0) return false;
  // The pixel value that is the key: a colour, or for 8 bits a test on the palette.
  const uint32_t key =
      depth == 16 ? KeyColour16(keyRgb, skin.redMask, skin.greenMask, skin.blueMask) : (keyRgb & 0xFFFFFF);
  if (key == kNoKey) return false;
  if (skin.width == 0 || skin.height == 0) return true;
  const uint64_t rowBytes = (static_cast<uint64_t>(skin.width) * depth + 7) / 8;
  if (!skin.bits || skin.stride < rowBytes) return false;
  // The last row needs its pixels but not its padding: 3 pixels of 24 bits use 9 bytes, so with
  // stride 12 and height 2 the buffer must hold 21.
  if (static_cast<uint64_t>(skin.stride) * (skin.height - 1) + rowBytes > skin.size) return false;
  if (depth == 8 && !skin.palette && skin.paletteSize > 0) return false;

  auto isKey = [&](uint32_t pixel) {
    if (depth != 8) return pixel == key;
    // An index past the palette is not the key, so its pixel stays in a run.
    return pixel < skin.paletteSize && (skin.palette[pixel] & 0xFFFFFF) == key;
  };

  std::vector<RegionRect> found;
  for (int32_t y = 0; y < skin.height; ++y) {
    const uint8_t* row = skin.bits + static_cast<size_t>(y) * skin.stride;
    int32_t x = 0;
    while (x < skin.width) {
      while (x < skin.width && isKey(PixelAt(row, x, depth))) ++x;
      if (x == skin.width) break;
      const int32_t start = x;
      while (x < skin.width && !isKey(PixelAt(row, x, depth))) ++x;
      found.push_back({start, y, x, y + 1});
    }
  }
  runs->insert(runs->end(), found.begin(), found.end());
  return true;
}
