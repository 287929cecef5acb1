#pragma once
// A picture being drawn for a sprite set: RGB565 pixels or transparent ones, with the simple
// shapes the sources describe, and its run-length image with a palette of its own colours.
#include <cstdint>
#include <string>
#include <vector>

#include "PixelFont.h"
#include "SpriteSetWriter.h"

namespace drovane::samplepack {

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // -1 for a transparent pixel; points outside read as transparent.
  int At(int x, int y) const;

  void Put(int x, int y, int colour);
  void Box(int x, int y, int w, int h, int colour);
  void Outline(int x, int y, int w, int h, uint16_t colour);
  // From c0 to c1 across the box: vertical runs top to bottom, else left to right.
  void Gradient(int x, int y, int w, int h, uint16_t c0, uint16_t c1, bool vertical);
  void Ellipse(int cx, int cy, int rx, int ry, uint16_t colour);
  void Ring(int cx, int cy, int r, uint16_t colour);
  // Every other pixel of the ellipse, in a checkerboard: a see-through look without blending.
  void Dither(int cx, int cy, int rx, int ry, uint16_t colour);
  // A disc shading from inner at the centre to outer at its edge.
  void Glow(int cx, int cy, int r, uint16_t inner, uint16_t outer);
  void Line(int x0, int y0, int x1, int y1, uint16_t colour);
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint16_t colour);
  // ASCII text in the font, every font pixel a scale x scale block; returns the width drawn.
  int Text(const PixelFont& font, int x, int y, int scale, uint16_t colour, const std::string& text);
  static int TextWidth(const PixelFont& font, int scale, const std::string& text);

  // The image with its own palette: every colour used, or fewer shades when more than 256.
  tools::ZeroImage ToImage() const;

 private:
  int width_;
  int height_;
  std::vector<int> pixels_;
};

uint16_t Mix565(uint16_t a, uint16_t b, int num, int den);

}  // namespace drovane::samplepack
