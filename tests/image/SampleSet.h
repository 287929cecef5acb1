#pragma once
// Sprite-set descriptions for the image tests and the fuzz seeds: a sample set that exercises
// every stored form (images with own or shared palettes, plain and deflated records, frames with
// boxes of each layout and layers with codes, animations) and the images it is made of.
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <cstdint>
#include <vector>

namespace wipi {

// An image of width x height whose pixel (x, y) is seed + x + 3y (mod 256), transparent where
// (x + y + seed) % 4 == 0, with its own 4-colour palette.
inline drovane::tools::ZeroImage PatternImage(int width, int height, int seed, bool compressed = false) {
  std::vector<int> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back((x + y + seed) % 4 == 0 ? drovane::tools::kTransparent : (seed + x + 3 * y) % 256);
    }
  }
  drovane::tools::ZeroImage image;
  image.width = static_cast<uint16_t>(width);
  image.height = static_cast<uint16_t>(height);
  image.format = static_cast<uint8_t>(seed);
  image.stream = drovane::tools::EncodeZeroImage(width, height, pixels);
  image.palette = {static_cast<uint16_t>(0x1000 + seed), 0xF800, 0x07E0, 0x001F};
  image.compressed = compressed;
  return image;
}

inline std::vector<uint16_t> Ramp(int n, uint16_t start) {
  std::vector<uint16_t> colours;
  for (int i = 0; i < n; ++i) colours.push_back(static_cast<uint16_t>(start + i));
  return colours;
}

struct SampleOptions {
  bool compressedImages = false;
  bool globalPalette = false;
  bool compressedFrames = false;
  bool compressedAnis = false;
  uint8_t boxLayout = 0;
};

inline drovane::tools::SpriteSet SampleSet(const SampleOptions& o) {
  using namespace drovane::tools;
  SpriteSet set;
  set.images.compressed = o.compressedImages;
  if (o.globalPalette) set.images.globalPalette = Ramp(256, 0x100);
  set.images.images = {PatternImage(5, 3, 1), PatternImage(4, 4, 2, true), PatternImage(3, 2, 3),
                       PatternImage(6, 1, 4)};
  Frame f0;
  Frame f1;
  Frame f2;
  if (o.boxLayout == 1) {
    f0.boxes = {{-2, 2, 16, 32}, {0, 0, 4, 4}, {5, -7, 300, 2}};
  } else if (o.boxLayout == 2) {
    f0.boxes = {{7, -8, 0, 0}, {9, 10, 0, 0}};
  } else {
    f0.boxes = {{-2, 2, 16, 32}, {1, 1, 2, 2}};
    f0.secondBoxes = {{10, -2, 2, 2}};
  }
  f1.boxes = {{1, 2, 3, 4}};
  f0.layers = {{0, -5, 0, {}}, {1, 3, 4, {{3, 0}}}};
  f1.layers = {{2, 1, 1, {{4, 0}}}, {0, 0, 0, {{105, 0x12345678}}}, {1, 0, 0, {{3, 0}, {102, 1}, {4, 0}}}};
  f2.layers = {{3, 2, -2, {{3, 0}, {4, 0}}}};
  set.frames.boxLayout = o.boxLayout;
  set.frames.compressed = o.compressedFrames;
  set.frames.frames = {f0, f1, f2};
  set.animations.compressed = o.compressedAnis;
  set.animations.animations = {
      {{{0, 2, 1, 2, {}}, {1, 1, -10, 7, {9, 9, 9}}, {2, 3, 0, 0, {}}}},
      {{{2, 0, 3, 3, {}}}},
  };
  return set;
}

// The stream of an image with the codes applied, computed from its pixels.
inline std::vector<uint8_t> TransformedStream(const drovane::tools::ZeroImage& image, const std::vector<uint8_t>& codes) {
  const int w = image.width, h = image.height;
  std::vector<int> px = drovane::tools::DecodeZeroImage(image.stream, w, h);
  for (uint8_t code : codes) {
    std::vector<int> out(px.size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int from = code == 3 ? y * w + (w - 1 - x) : code == 4 ? (h - 1 - y) * w + x : y * w + x;
        out[static_cast<size_t>(y * w + x)] = px[static_cast<size_t>(from)];
      }
    }
    px = out;
  }
  return drovane::tools::EncodeZeroImage(w, h, px);
}

}  // namespace wipi
