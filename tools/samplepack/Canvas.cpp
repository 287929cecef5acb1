/*
 * Paints shapes and text in 5-6-5 colours on a grid that starts fully transparent, then packs it
 * as a palette image. The shape methods end in Put, which drops pixels outside the grid, so
 * callers may draw across the edges; what is painted later covers what was there. ToImage collects
 * the colours used, coarsens them until they fit one palette, and has EncodeZeroImage write the
 * indices as runs.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "ZeroImageEncoder.h"

namespace drovane::samplepack {

namespace {

constexpr int kPaletteLimit = 256;
constexpr int kGlyphGap = 1;

struct Rgb {
  int r, g, b;
};

Rgb Expand(uint16_t c) {
  const int r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
  // Copies the high bits into the low ones so full scale stays full: 31 gives 248 | 7 = 255. Pack
  // undoes this exactly.
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

uint16_t Pack(const Rgb& c) { return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

// A colour with the low bits of each channel dropped, rounded to the nearest kept shade.
uint16_t Coarse(uint16_t c, int drop) {
  const int mask = ~((1 << drop) - 1);
  // With drop 2, 14 becomes 16 and 30 becomes 32, which min brings back to 31; drop 0 changes
  // nothing.
  auto keep = [&](int v, int top) { return std::min(top, (v + ((1 << drop) >> 1)) & mask); };
  const int r = keep(c >> 11, 31), g = keep((c >> 5) & 0x3F, 63), b = keep(c & 0x1F, 31);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

}  // namespace

uint16_t Mix565(uint16_t a, uint16_t b, int num, int den) {
  // Lets Gradient span a single row or column, where den is 0.
  if (den <= 0) return a;
  const Rgb x = Expand(a), y = Expand(b);
  auto mix = [&](int p, int q) { return (p * (den - num) + q * num + den / 2) / den; };
  return Pack({mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b)});
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF) throw std::invalid_argument("bad picture size");
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), tools::kTransparent);
}

int Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return tools::kTransparent;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Put(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void Canvas::Box(int x, int y, int w, int h, int colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Put(i, j, colour);
}

void Canvas::Outline(int x, int y, int w, int h, uint16_t colour) {
  // Without this a width of 0 would still paint the two vertical sides.
  if (w < 1 || h < 1) return;
  Box(x, y, w, 1, colour);
  Box(x, y + h - 1, w, 1, colour);
  Box(x, y, 1, h, colour);
  Box(x + w - 1, y, 1, h, colour);
}

void Canvas::Gradient(int x, int y, int w, int h, uint16_t c0, uint16_t c1, bool vertical) {
  // One less than the length, so the last row or column is exactly c1.
  const int steps = (vertical ? h : w) - 1;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) Put(x + i, y + j, Mix565(c0, c1, vertical ? j : i, steps));
  }
}

void Canvas::Ellipse(int cx, int cy, int rx, int ry, uint16_t colour) {
  if (rx < 0 || ry < 0) return;
  for (int j = -ry; j <= ry; ++j) {
    for (int i = -rx; i <= rx; ++i) {
      // Inside when (i/rx)^2 + (j/ry)^2 <= 1, in whole numbers; a radius of 0 is a line.
      const int64_t a = int64_t{i} * i * std::max(ry, 1) * std::max(ry, 1);
      const int64_t b = int64_t{j} * j * std::max(rx, 1) * std::max(rx, 1);
      const int64_t r = int64_t{std::max(rx, 1)} * std::max(rx, 1) * std::max(ry, 1) * std::max(ry, 1);
      // The extra eighth fills out small shapes: with both radii 3, the point (3, 1) gives 81 + 9
      // = 90, over r = 81 but within 91.
      if (a + b <= r + r / 8) Put(cx + i, cy + j, colour);
    }
  }
}

void Canvas::Dither(int cx, int cy, int rx, int ry, uint16_t colour) {
  Canvas shape(2 * rx + 1, 2 * ry + 1);
  shape.Ellipse(rx, ry, rx, ry, colour);
  for (int j = 0; j < shape.Height(); ++j) {
    for (int i = 0; i < shape.Width(); ++i) {
      const int x = cx - rx + i, y = cy - ry + j;
      // The checkerboard follows the canvas's own coordinates, so overlapping dithers line up.
      if (shape.At(i, j) != tools::kTransparent && ((x + y) & 1) == 0) Put(x, y, colour);
    }
  }
}

void Canvas::Ring(int cx, int cy, int r, uint16_t colour) {
  for (int j = -r - 1; j <= r + 1; ++j) {
    for (int i = -r - 1; i <= r + 1; ++i) {
      const double d = std::sqrt(double(i * i + j * j));
      if (std::fabs(d - r) < 0.6) Put(cx + i, cy + j, colour);
    }
  }
}

void Canvas::Glow(int cx, int cy, int r, uint16_t inner, uint16_t outer) {
  if (r < 1) return;
  for (int j = -r; j <= r; ++j) {
    for (int i = -r; i <= r; ++i) {
      const double d = std::sqrt(double(i * i + j * j));
      if (d > r) continue;
      // d runs from 0 to r, so the centre is inner and the rim outer; at r 8 and d 4 the share is
      // 32 of 64.
      Put(cx + i, cy + j, Mix565(inner, outer, static_cast<int>(d * 64 / r), 64));
    }
  }
}

void Canvas::Line(int x0, int y0, int x1, int y1, uint16_t colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    Put(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the error from before either step, so one pass can move in x and y together
    // for a diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint16_t colour) {
  const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return int64_t{bx - ax} * (py - ay) - int64_t{by - ay} * (px - ax);
  };
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const int64_t a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), c = edge(x2, y2, x0, y0, x, y);
      // The signs tell the side of each edge; taking all positive or all negative makes the corner
      // order irrelevant.
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Put(x, y, colour);
    }
  }
  // The outline also covers slivers too thin to hold pixel positions inside.
  Line(x0, y0, x1, y1, colour);
  Line(x1, y1, x2, y2, colour);
  Line(x2, y2, x0, y0, colour);
}

int Canvas::TextWidth(const PixelFont& font, int scale, const std::string& text) {
  if (text.empty()) return 0;
  return static_cast<int>(text.size()) * (font.Width() + kGlyphGap) * scale - kGlyphGap * scale;
}

int Canvas::Text(const PixelFont& font, int x, int y, int scale, uint16_t colour, const std::string& text) {
  int at = x;
  for (char ch : text) {
    if (const tools::Glyph* glyph = font.Find(static_cast<unsigned char>(ch))) {
      for (int j = 0; j < glyph->height; ++j)
        for (int i = 0; i < glyph->width; ++i)
          if (glyph->pixels[static_cast<size_t>(j) * glyph->width + i])
            Box(at + i * scale, y + j * scale, scale, scale, colour);
    }
    // A character without a glyph still takes its place, so the result agrees with TextWidth.
    at += (font.Width() + kGlyphGap) * scale;
  }
  return TextWidth(font, scale, text);
}

tools::ZeroImage Canvas::ToImage() const {
  std::vector<int> indices(pixels_.size());
  std::vector<uint16_t> palette;
  // Each pass drops one more low bit per channel. At 5, red and blue keep 2 shades and green 3, so
  // at most 12 colours remain and a palette is found.
  for (int drop = 0; drop <= 5; ++drop) {
    std::map<uint16_t, int> index;
    for (int p : pixels_) {
      if (p != tools::kTransparent) index.emplace(Coarse(static_cast<uint16_t>(p), drop), 0);
    }
    if (static_cast<int>(index.size()) > kPaletteLimit) continue;
    palette.clear();
    // The map is sorted, so palette entries ascend by colour value and the result does not depend
    // on where the colours appear.
    for (auto& [colour, i] : index) {
      i = static_cast<int>(palette.size());
      palette.push_back(colour);
    }
    for (size_t k = 0; k < pixels_.size(); ++k) {
      const int p = pixels_[k];
      indices[k] = p == tools::kTransparent ? tools::kTransparent : index[Coarse(static_cast<uint16_t>(p), drop)];
    }
    break;
  }
  // A picture with no pixel still needs a palette of one colour.
  if (palette.empty()) palette.push_back(0);
  tools::ZeroImage image;
  image.width = static_cast<uint16_t>(width_);
  image.height = static_cast<uint16_t>(height_);
  image.palette = palette;
  image.stream = tools::EncodeZeroImage(width_, height_, indices);
  return image;
}

}  // namespace drovane::samplepack
