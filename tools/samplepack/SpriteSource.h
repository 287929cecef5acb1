#pragma once
// A sprite set described as shape lists. Each "image <w> <h>" starts a picture drawn by the
// lines below it, each "frame" a frame built of "layer <image> <x> <y>" lines ("centre <image>"
// puts the image's middle on the frame's point), each "animation" an animation of
// "step <frame> <delay> [<x> <y>]" lines ("animation <copies>" adds that many animations of the
// same steps). "frames-per-image" gives every image a frame of its own
// with the image centred on the frame's point, numbered before the frames written out.
//
// Shapes (colours "#rrggbb"): fill C; box x y w h C; outline x y w h C; clear x y w h;
// vgradient|hgradient x y w h C0 C1; disc cx cy r C; ellipse cx cy rx ry C; ring cx cy r C;
// dither cx cy rx ry C (every other pixel of the ellipse);
// glow cx cy r C0 C1; line x0 y0 x1 y1 C; triangle x0 y0 x1 y1 x2 y2 C; text x y scale C "TEXT"
// (x may be "centre" for the middle of the picture).
#include <filesystem>

#include "PixelFont.h"
#include "SourceText.h"
#include "SpriteSetWriter.h"

namespace drovane::samplepack {

class SpriteSource {
 public:
  static tools::SpriteSet Read(const std::filesystem::path& file, const PixelFont& font);
  static tools::SpriteSet Parse(const SourceText& source, const PixelFont& font);
};

}  // namespace drovane::samplepack
