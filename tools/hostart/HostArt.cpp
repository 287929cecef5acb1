// Draws the pictures of ValdrisWin32.exe: the portrait and landscape skins (magenta outside the
// window's outline), the two button strips, the touch overlay's pictures and the program icon.
// Run at build time:
//   host-art <output folder>
// The portrait skin is written with a 256-colour palette and the landscape skin in 16-bit 5-6-5,
// so the program's region cutting meets both of those depths. The overlay pictures are drawn with
// hard edges: a pixel blended with the magenta around it would show as a pink fringe.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rgb {
  uint8_t r, g, b;
  // Compares the channels as one 24-bit number, red highest, which gives the strict order std::map
  // needs when EncodeBmp looks up palette entries; it agrees with operator==.
  bool operator<(const Rgb& o) const { return (r << 16 | g << 8 | b) < (o.r << 16 | o.g << 8 | o.b); }
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kGold{196, 160, 84};
constexpr Rgb kPale{236, 226, 200};
constexpr Rgb kScreen{12, 12, 20};
constexpr Rgb kSocket{28, 24, 48};  // also the buttons' background, so their corners blend in

// Pixels row after row from the top left. at() does no range check, so drawing code has to clip or
// keep its loops inside width and height.
struct Canvas {
  int width, height;
  std::vector<Rgb> pixels;
  Canvas(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Signed distance to a rounded rectangle (negative inside).
double RoundedBox(double x, double y, double left, double top, double right, double bottom, double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // Shrinking the half sizes by the radius leaves an inner box. Beyond its corner the distance is
  // measured to that corner point, which makes the rounding; within it the coordinate nearer zero
  // counts. For a box 40 x 20 with radius 5, the centre has qx -15 and qy -5, so the result is 0 -
  // 5 - 5 = -10, the distance to the nearest long side.
  const double qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
  const double qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Distance from a point to a line segment. t is the foot of the perpendicular as a fraction of the
// way from a to b; clamping it makes points past an end measure to that end, so strokes get round
// caps. The two ends must differ, as the squared length is the divisor.
double Segment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Gradients in steps, so the portrait skin fits a 256-colour palette.
double Step(double t) { return std::floor(std::clamp(t, 0.0, 1.0) * 48) / 48; }

struct SkinLayout {
  int width, height;
  int screenLeft, screenTop, screenRight, screenBottom;
  int buttonLeft, buttonTop;  // the 83 x 83 button's place
  bool portrait;
};

Canvas DrawSkin(const SkinLayout& s) {
  Canvas c(s.width, s.height, kKey);
  const Rgb top{40, 30, 84}, bottom{16, 52, 74};
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The body, and a crest on the short side that holds the emblem.
      double body, crest;
      if (s.portrait) {
        body = RoundedBox(px, py, 0, 16, s.width, s.height, 40);
        crest = RoundedBox(px, py, s.width / 2.0 - 56, 0, s.width / 2.0 + 56, 60, 22);
      } else {
        body = RoundedBox(px, py, 16, 0, s.width, s.height, 40);
        crest = RoundedBox(px, py, 0, s.height / 2.0 - 56, 60, s.height / 2.0 + 56, 22);
      }
      // The smaller distance is negative wherever either shape covers the pixel, so the two join
      // and the rim leaves out the seam between them. The body starts 16 pixels in, and the crest
      // fills part of that margin around the middle.
      const double d = std::min(body, crest);
      if (d > 0) continue;
      const double along = s.portrait ? py / s.height : px / s.width;
      // From here a later test overwrites the colour of the earlier ones, so the order is the
      // stacking order: body, rim, bevel, screen, socket frame, socket, gem. Step yields at most
      // 48 shades for the body and 48 for the gem, which with the four flat colours leaves the
      // portrait skin far below the 256 that EncodeBmp accepts.
      Rgb colour = Mix(top, bottom, Step(along));
      if (d > -5) colour = kGold;
      // The screen area with its bevel.
      const bool inScreen = x >= s.screenLeft && x < s.screenRight && y >= s.screenTop && y < s.screenBottom;
      const bool inBevel = x >= s.screenLeft - 3 && x < s.screenRight + 3 && y >= s.screenTop - 3 &&
                           y < s.screenBottom + 3;
      if (inBevel) colour = kGold;
      if (inScreen) colour = kScreen;
      // The button's socket: its square in the buttons' background colour, in a gold frame.
      const double socket = RoundedBox(px, py, s.buttonLeft - 4, s.buttonTop - 4, s.buttonLeft + 87,
                                       s.buttonTop + 87, 8);
      if (socket < 0) colour = kGold;
      if (x >= s.buttonLeft && x < s.buttonLeft + 83 && y >= s.buttonTop && y < s.buttonTop + 83) colour = kSocket;
      // The emblem: a gem on the crest.
      const double ex = s.portrait ? s.width / 2.0 : 30, ey = s.portrait ? 30 : s.height / 2.0;
      // The sum of the horizontal and vertical distances is constant along a diamond, so these
      // limits give a gem 15 pixels from centre to tip with a 2-pixel gold edge.
      const double gem = std::fabs(px - ex) + std::fabs(py - ey);
      if (gem < 15) colour = Mix(kPale, kGold, Step(gem / 15));
      if (gem >= 15 && gem < 17) colour = kGold;
      c.at(x, y) = colour;
    }
  }
  return c;
}

enum class Glyph { Cross, Arrow };

// Draws one state of a button into the 83 x 83 cell starting at offsetX, which must lie inside the
// canvas. Pixels beyond the disc keep the canvas's fill.
void DrawButton(Canvas& c, int offsetX, Glyph glyph, bool pressed) {
  const double shift = pressed ? 1.5 : 0;
  const double cx = offsetX + 41.5 + shift, cy = 41.5 + shift;
  const Rgb inner = pressed ? Rgb{60, 40, 100} : Rgb{96, 70, 150};
  const Rgb outer = pressed ? Rgb{30, 22, 56} : Rgb{48, 36, 88};
  for (int y = 0; y < 83; ++y) {
    for (int x = offsetX; x < offsetX + 83; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double r = std::hypot(px - cx, py - cy);
      if (r >= 38) continue;
      Rgb colour = r > 35 ? kGold : Mix(inner, outer, r / 35);
      double stroke;
      if (glyph == Glyph::Cross) {
        stroke = std::min(Segment(px, py, cx - 14, cy - 14, cx + 14, cy + 14),
                          Segment(px, py, cx - 14, cy + 14, cx + 14, cy - 14));
      } else {
        stroke = std::min({Segment(px, py, cx - 16, cy, cx + 16, cy), Segment(px, py, cx - 16, cy, cx - 2, cy - 14),
                           Segment(px, py, cx - 16, cy, cx - 2, cy + 14)});
      }
      if (stroke < 4.5) colour = pressed ? Mix(kPale, kGold, 0.4) : kPale;
      c.at(x, y) = colour;
    }
  }
}

// ---- The touch overlay's pictures (resource ids 310 to 337), sized in frame pixels ----

// A 5 x 7 capital font, enough for the overlay's labels.
const char* const kGlyphs[26][7] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
};

// A letter takes 5 columns and a gap of 1, and the last gap is dropped: MIX at scale 2 is (3 * 6 -
// 1) * 2 = 34 pixels.
int TextWidth(const std::string& text, int scale) {
  return text.empty() ? 0 : (static_cast<int>(text.size()) * 6 - 1) * scale;
}

// x and y are the top left of the first letter. Characters outside A to Z draw nothing but still
// advance, which is how spaces work; pixels outside the canvas are dropped.
void Text(Canvas& c, int x, int y, const std::string& text, int scale, Rgb colour) {
  for (const char ch : text) {
    if (ch >= 'A' && ch <= 'Z') {
      const char* const* glyph = kGlyphs[ch - 'A'];
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (glyph[row][col] != '#') continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
              const int px = x + col * scale + dx, py = y + row * scale + dy;
              if (px >= 0 && px < c.width && py >= 0 && py < c.height) c.at(px, py) = colour;
            }
          }
        }
      }
    }
    x += 6 * scale;
  }
}

void CentredText(Canvas& c, int y, const std::string& text, int scale, Rgb colour) {
  Text(c, (c.width - TextWidth(text, scale)) / 2, y, text, scale, colour);
}

// These four repeat the inner and outer colours in DrawButton, so the overlay and the strip
// buttons match; a change of look has to be made in both.
constexpr Rgb kPanelLight{96, 70, 150};
constexpr Rgb kPanelDark{48, 36, 88};
constexpr Rgb kPressedLight{60, 40, 100};
constexpr Rgb kPressedDark{30, 22, 56};
constexpr Rgb kSlot{20, 16, 36};

// A rounded panel filling the canvas: a gold rim, inside a vertical gradient. Outside the
// rounding stays magenta, cut hard.
void Panel(Canvas& c, double radius, int rim, bool pressed) {
  // The loop repaints everything inside the outline, so a picture calls Panel before it draws its
  // symbols or text.
  const Rgb light = pressed ? kPressedLight : kPanelLight;
  const Rgb dark = pressed ? kPressedDark : kPanelDark;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double d = RoundedBox(x + 0.5, y + 0.5, 0, 0, c.width, c.height, radius);
      if (d >= 0) continue;
      c.at(x, y) = d > -rim ? kGold : Mix(light, dark, static_cast<double>(y) / c.height);
    }
  }
}

// Pixels within width of the segment take colour.
void Stroke(Canvas& c, double ax, double ay, double bx, double by, double width, Rgb colour) {
  // The whole canvas is scanned, so a stroke that runs off the edge is clipped. Nothing keeps it
  // within a panel's outline, so the caller's coordinates must.
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (Segment(x + 0.5, y + 0.5, ax, ay, bx, by) < width / 2) c.at(x, y) = colour;
    }
  }
}

Canvas MenuPicture() {
  Canvas c(16, 16, kKey);
  Panel(c, 4, 1, false);
  for (int bar = 0; bar < 3; ++bar) {
    for (int y = 4 + 3 * bar; y < 6 + 3 * bar; ++y) {
      for (int x = 4; x < 12; ++x) c.at(x, y) = kPale;
    }
  }
  return c;
}

// A folded sheet with a red cross on it.
Canvas MapPicture() {
  Canvas c(30, 30, kKey);
  const Rgb paper{226, 204, 150}, fold{176, 150, 100}, edge{120, 84, 40};
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double d = RoundedBox(x + 0.5, y + 0.5, 1, 3, 29, 27, 3);
      if (d >= 0) continue;
      c.at(x, y) = d > -1.5 ? edge : (x == 10 || x == 19) ? fold : paper;
    }
  }
  Stroke(c, 4, 20, 9, 15, 1.5, fold);
  Stroke(c, 9, 15, 15, 17, 1.5, fold);
  const Rgb red{200, 30, 30};
  Stroke(c, 17, 8, 24, 15, 2.5, red);
  Stroke(c, 17, 15, 24, 8, 2.5, red);
  return c;
}

Canvas BackPicture(bool pressed) {
  Canvas c(30, 18, kKey);
  Panel(c, 5, 1, pressed);
  const double shift = pressed ? 1 : 0;
  const Rgb ink = pressed ? kGold : kPale;
  Stroke(c, 8 + shift, 9 + shift, 22 + shift, 9 + shift, 2.4, ink);
  Stroke(c, 8 + shift, 9 + shift, 13 + shift, 4 + shift, 2.4, ink);
  Stroke(c, 8 + shift, 9 + shift, 13 + shift, 14 + shift, 2.4, ink);
  return c;
}

Canvas EntryPicture(const std::string& label, bool pressed) {
  Canvas c(128, 28, kKey);
  Panel(c, 8, 2, pressed);
  CentredText(c, 7 + (pressed ? 1 : 0), label, 2, pressed ? kGold : kPale);
  return c;
}

// A filled triangle pointing left or right.
Canvas ArrowPicture(bool right, bool pressed) {
  Canvas c(26, 34, kKey);
  Panel(c, 6, 1, pressed);
  const Rgb ink = pressed ? kGold : kPale;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double px = right ? x + 0.5 : c.width - (x + 0.5);
      const double py = std::fabs(y + 0.5 - 17);
      // Tip at px 19, base at px 8, half height 9.
      if (px >= 8 && px <= 19 && py <= (19 - px) * 9 / 11) c.at(x, y) = ink;
    }
  }
  return c;
}

// The option rows are 124 x 34: a caption on top, below it the slot the bar fills from x 16 to
// 106 (the bar is drawn 16 pixels right of the row).
constexpr int kRowWidth = 124, kRowHeight = 34;
constexpr int kSlotLeft = 16, kSlotTop = 15, kSlotBottom = 29;

// Draws an option row; a slotWidth of 0 leaves the slot out, as SwitchPicture needs, and steps
// then has no effect. The slot has to end inside the 124 columns, so slotWidth may be at most 108.
Canvas RowPicture(const std::string& caption, int slotWidth, int steps) {
  Canvas c(kRowWidth, kRowHeight, kKey);
  Panel(c, 6, 1, false);
  Text(c, 6, 4, caption, 1, kPale);
  if (slotWidth > 0) {
    for (int y = kSlotTop; y < kSlotBottom; ++y) {
      for (int x = kSlotLeft; x < kSlotLeft + slotWidth; ++x) c.at(x, y) = kSlot;
    }
    // Ticks between the steps.
    for (int s = 1; s < steps; ++s) {
      // Multiplying before dividing keeps the ticks evenly spread: 90 over 3 steps puts them at 46
      // and 76, 88 over 4 at 38, 60 and 82.
      const int x = kSlotLeft + slotWidth * s / steps;
      for (int y = kSlotTop + 2; y < kSlotBottom - 2; ++y) c.at(x, y) = kGold;
    }
  }
  return c;
}

// The vibration row with its switch, on or off.
Canvas SwitchPicture(bool on) {
  Canvas c = RowPicture("VIBRATION", 0, 0);
  const Rgb track = on ? Rgb{40, 140, 70} : Rgb{90, 90, 100};
  const double left = 60, right = 104, top = kSlotTop, bottom = kSlotBottom;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      if (RoundedBox(px, py, left, top, right, bottom, 7) < 0) c.at(x, y) = track;
      const double knobX = on ? right - 7 : left + 7;
      if (std::hypot(px - knobX, py - (top + bottom) / 2) < 5.5) c.at(x, y) = kPale;
    }
  }
  // The word goes on the side the knob leaves free: ON covers columns 66 to 76 and OFF 76 to 92,
  // while the knob starts at 91.5 when on and ends at 72.5 when off.
  Text(c, on ? 66 : 76, kSlotTop + 4, on ? "ON" : "OFF", 1, kPale);
  return c;
}

// A bar for the slot: the same down every column, so squeezing it sideways keeps its look.
Canvas BarPicture(int width) {
  Canvas c(width, kRowHeight, kKey);
  const Rgb top{255, 214, 110}, bottom{214, 120, 30};
  // Fills rows 16 to 27, one row short of the slot at the top and bottom. The picture is as tall
  // as the row, so the two share y positions; the rest stays magenta.
  for (int y = kSlotTop + 1; y < kSlotBottom - 1; ++y) {
    const Rgb colour = y == kSlotTop + 1 ? kPale : Mix(top, bottom, static_cast<double>(y - kSlotTop) / 12);
    for (int x = 0; x < width; ++x) c.at(x, y) = colour;
  }
  return c;
}

Canvas HowToPicture() {
  Canvas c(144, 64, kKey);
  Panel(c, 8, 2, false);
  CentredText(c, 8, "HOW TO PLAY", 2, kGold);
  CentredText(c, 32, "TAP A BUTTON", 1, kPale);
  CentredText(c, 44, "OR USE THE KEYS", 1, kPale);
  return c;
}

Canvas MixPicture() {
  Canvas c(48, 20, kKey);
  Panel(c, 5, 1, false);
  CentredText(c, 3, "MIX", 2, kPale);
  return c;
}

struct OverlayArt {
  int id;
  Canvas picture;
};

std::vector<OverlayArt> OverlayPictures() {
  std::vector<OverlayArt> art;
  art.push_back({310, MenuPicture()});
  art.push_back({311, MapPicture()});
  art.push_back({314, BackPicture(false)});
  art.push_back({315, BackPicture(true)});
  const char* const entries[] = {"CONTINUE", "NEW GAME", "OPTION", "HELP"};
  // Ids come in pairs, the even one at rest and the odd one pressed: CONTINUE has 316 and 317,
  // HELP 322 and 323.
  for (int i = 0; i < 4; ++i) {
    art.push_back({316 + 2 * i, EntryPicture(entries[i], false)});
    art.push_back({317 + 2 * i, EntryPicture(entries[i], true)});
  }
  art.push_back({326, ArrowPicture(false, false)});
  art.push_back({327, ArrowPicture(false, true)});
  art.push_back({328, ArrowPicture(true, false)});
  art.push_back({329, ArrowPicture(true, true)});
  art.push_back({330, SwitchPicture(true)});
  art.push_back({331, SwitchPicture(false)});
  // Wider than what the sliders take off: 60 of 90 at quality 0, 66 of 88 at speed 0.
  art.push_back({332, RowPicture("QUALITY", 90, 3)});
  // The bar is as wide as the slot of the row before it; the two numbers have to change together.
  // The same holds for SPEED.
  art.push_back({333, BarPicture(90)});
  art.push_back({334, RowPicture("SPEED", 88, 4)});
  art.push_back({335, BarPicture(88)});
  art.push_back({336, HowToPicture()});
  art.push_back({337, MixPicture()});
  return art;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Appends the 40-byte BITMAPINFOHEADER used by both the .bmp files and the icon images. A positive
// height means that the rows follow from the bottom up, so both encoders must write them that way.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t compression,
                   uint32_t imageSize, uint32_t colours) {
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
  Put32(out, compression);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colours);
  Put32(out, 0);
}

// A bottom-up .bmp of 8 (palette), 16 (5-6-5 bit fields) or 24 bits.
std::vector<uint8_t> EncodeBmp(Canvas& c, int bits) {
  // Rows are padded to a multiple of 4 bytes: 378 pixels at 8 bits take 380 bytes, 166 at 24 bits
  // take 500 instead of 498.
  const size_t stride = ((static_cast<size_t>(c.width) * bits + 31) / 32) * 4;
  std::vector<Rgb> palette;
  std::map<Rgb, int> index;
  // Colours get their numbers in order of first appearance. A 257th colour gives an empty result,
  // which Write reports as a failure.
  if (bits == 8) {
    for (const Rgb& p : c.pixels) {
      if (index.count(p)) continue;
      if (palette.size() == 256) {
        std::fprintf(stderr, "host-art: more than 256 colours\n");
        return {};
      }
      index[p] = static_cast<int>(palette.size());
      palette.push_back(p);
    }
  }
  // Between header and pixels lie the palette at 4 bytes an entry or three 4-byte masks; a 16-bit
  // picture thus starts its pixels at 14 + 40 + 12 = 66.
  const uint32_t extra = bits == 8 ? static_cast<uint32_t>(palette.size() * 4) : bits == 16 ? 12 : 0;
  const uint32_t offset = 14 + 40 + extra;
  const uint32_t imageSize = static_cast<uint32_t>(stride * c.height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  // Compression 3 announces bit masks; without them a 16-bit bitmap is read as 5-5-5.
  PutInfoHeader(out, c.width, c.height, bits, bits == 16 ? 3 : 0, imageSize,
                bits == 8 ? static_cast<uint32_t>(palette.size()) : 0);
  if (bits == 16) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  for (const Rgb& p : palette) {
    out.push_back(p.b);
    out.push_back(p.g);
    out.push_back(p.r);
    out.push_back(0);
  }
  for (int y = c.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < c.width; ++x) {
      const Rgb p = c.at(x, y);
      if (bits == 8) {
        row.push_back(static_cast<uint8_t>(index[p]));
      } else if (bits == 16) {
        // The low bits of each channel are dropped: magenta 255, 0, 255 becomes 0xF81F, and gold
        // 196, 160, 84 becomes 24, 40, 10, or 0xC50A.
        Put16(row, static_cast<uint32_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3)));
      } else {
        row.push_back(p.b);
        row.push_back(p.g);
        row.push_back(p.r);
      }
    }
    row.resize(stride, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// One 32-bit image of the icon: a gem on a clear ground.
std::vector<uint8_t> IconImage(int size) {
  std::vector<uint8_t> out;
  const uint32_t maskStride = static_cast<uint32_t>(((size + 31) / 32) * 4);
  // An icon's header states twice the height, since the colour rows and the mask rows are counted
  // together. At size 32 the image size is 4096 + 4 * 32 = 4224.
  PutInfoHeader(out, size, size * 2, 32, 0, static_cast<uint32_t>(size * size * 4) + maskStride * size, 0);
  const double c = size / 2.0, r = size * 0.45;
  // Filled in the order of the file, bottom row first, so the mask loop can read it straight
  // through and its rows match the colour rows.
  std::vector<bool> clear;
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::fabs(x + 0.5 - c) + std::fabs(y + 0.5 - c) * 1.2;
      const bool inside = d < r;
      const Rgb colour = d > r - size / 12.0 ? kGold : Mix(kPale, Rgb{120, 80, 200}, d / r);
      out.push_back(inside ? colour.b : 0);
      out.push_back(inside ? colour.g : 0);
      out.push_back(inside ? colour.r : 0);
      out.push_back(inside ? 255 : 0);
      clear.push_back(!inside);
    }
  }
  for (int row = 0; row < size; ++row) {
    std::vector<uint8_t> bitsRow(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      // A set mask bit marks a clear pixel, leftmost in the highest bit; it repeats what the alpha
      // byte says for drawing that ignores alpha.
      if (clear[static_cast<size_t>(row) * size + x]) bitsRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), bitsRow.begin(), bitsRow.end());
  }
  return out;
}

std::vector<uint8_t> EncodeIcon() {
  const std::vector<uint8_t> large = IconImage(32), small = IconImage(16);
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 2);
  // The first image follows the 6-byte head and two 16-byte entries, at 38; it is 40 + 4224 = 4264
  // bytes long, so the second starts at 4302. The images must be appended in the order of their
  // entries.
  uint32_t offset = 6 + 2 * 16;
  for (const auto* image : {&large, &small}) {
    const int size = image == &large ? 32 : 16;
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(static_cast<uint8_t>(size));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(image->size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(image->size());
  }
  out.insert(out.end(), large.begin(), large.end());
  out.insert(out.end(), small.begin(), small.end());
  return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed whether or not the write succeeded, and a failed close counts as an error
  // because buffered bytes may be written then.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: host-art <output folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  // The screen is 349 - 29 = 320 by 544 - 64 = 480 pixels; the landscape layout swaps the two
  // coordinates throughout for 480 x 320.
  Canvas portrait = DrawSkin({378, 640, 29, 64, 349, 544, 146, 544, true});
  Canvas landscape = DrawSkin({640, 378, 64, 29, 544, 349, 544, 146, false});
  Canvas exitStrip(166, 83, kSocket), backStrip(166, 83, kSocket);
  DrawButton(exitStrip, 0, Glyph::Cross, false);
  DrawButton(exitStrip, 83, Glyph::Cross, true);
  DrawButton(backStrip, 0, Glyph::Arrow, false);
  DrawButton(backStrip, 83, Glyph::Arrow, true);

  // The chain stops at the first failure, here and in the loop below, so later pictures are
  // neither encoded nor written. The folder must exist already, since fopen creates no folders.
  bool ok = Write(dir + "skin_portrait.bmp", EncodeBmp(portrait, 8)) &&
            Write(dir + "skin_landscape.bmp", EncodeBmp(landscape, 16)) &&
            Write(dir + "button_exit.bmp", EncodeBmp(exitStrip, 24)) &&
            Write(dir + "button_back.bmp", EncodeBmp(backStrip, 24)) && Write(dir + "valdris.ico", EncodeIcon());
  for (OverlayArt& art : OverlayPictures()) {
    ok = ok && Write(dir + "overlay_" + std::to_string(art.id) + ".bmp", EncodeBmp(art.picture, 24));
  }
  if (!ok) std::fprintf(stderr, "host-art: cannot write the pictures to %s\n", dir.c_str());
  return ok ? 0 : 1;
}
