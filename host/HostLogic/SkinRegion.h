#pragma once
// The outline of a skin bitmap: every run of pixels in a row that differs from the key colour
// becomes a rectangle one pixel high; the rectangles make the window region.
#include <cstddef>
#include <cstdint>
#include <vector>

struct RegionRect {
  int32_t left;
  int32_t top;
  int32_t right;   // exclusive
  int32_t bottom;  // exclusive
};

// A skin's pixels as read back from the bitmap, rows from the top.
struct SkinPixels {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // 8 (palette), 16 (bit fields), 24 or 32 (blue, green, red bytes first)
  const uint8_t* bits = nullptr;
  size_t size = 0;    // bytes at bits
  size_t stride = 0;  // bytes from one row to the next
  const uint32_t* palette = nullptr;  // 0x00RRGGBB entries, for 8 bits
  size_t paletteSize = 0;
  // Where red, green and blue lie in a 16-bit pixel: 5-6-5 unless the bitmap says otherwise
  // (a bitmap may come back as 5-5-5 whatever layout was asked for).
  uint32_t redMask = 0xF800;
  uint32_t greenMask = 0x07E0;
  uint32_t blueMask = 0x001F;
};

// The key colour 0xRRGGBB reduced to a 16-bit pixel of the given masks (each channel cut to the
// mask's width); 0xFFFFFFFF, matching no pixel, when a mask is empty or wider than 8 bits.
uint32_t KeyColour16(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Appends the runs of skin that are not keyRgb (0xRRGGBB) to runs, top row first. False, with
// nothing appended, when the depth is not one of the four, the rows do not fit the buffer or a
// 16-bit mask is unusable.
// A palette index beyond the palette is no key colour.
bool SkinRuns(const SkinPixels& skin, uint32_t keyRgb, std::vector<RegionRect>* runs);
