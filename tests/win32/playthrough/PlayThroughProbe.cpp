// The play-through driver's eyes, on the Linux side: it cuts the game window out of an X screen
// dump (xwd -root), keeps it as a PPM picture and says whether the screen asked for is showing;
// and it reads the hero's map and tile from the save slot the game wrote.
//
//   PlayThroughProbe screen <dump.xwd> <x> <y> <width> <height> <out.ppm> <screen>
//     exit 0 when the screen is showing, 1 when not, 2 on a bad dump; prints what it measured.
//   PlayThroughProbe classify <picture.ppm> <screen>
//     the same for a kept picture.
//   PlayThroughProbe compare <a.ppm> <b.ppm> <limit> [<x> <y> <width> <height>]
//     exit 0 when less than the limit's share of pixels (of the region) differ clearly.
//   PlayThroughProbe save <SaveN.dat>
//     prints "map <m> tile <x> <y> level <l> class <c>"; exit 2 for a file that is not a slot.
#include "SaveSlotWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using drovane::tools::SaveSlotWriter;

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Rgb {
  int r, g, b;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

int MaskShift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// A 24- or 32-bit ZPixmap dump as xwd writes it; false for anything else or a short file.
bool ReadXwd(const std::vector<uint8_t>& file, Picture* out) {
  constexpr size_t kHeaderWords = 25;
  if (file.size() < kHeaderWords * 4) return false;
  uint32_t h[kHeaderWords];
  for (size_t i = 0; i < kHeaderWords; ++i) h[i] = Be32(&file[4 * i]);
  const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
  const uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12];
  const uint32_t redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
  if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
  if (width == 0 || height == 0 || width > 8192 || height > 8192) return false;
  if (bytesPerLine < width * (bitsPerPixel / 8)) return false;
  const uint64_t start = uint64_t{headerSize} + uint64_t{colours} * 12;
  if (start > file.size() || (file.size() - start) / bytesPerLine < height) return false;
  const int bytes = static_cast<int>(bitsPerPixel / 8);
  const int rs = MaskShift(redMask), gs = MaskShift(greenMask), bs = MaskShift(blueMask);
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = &file[start + static_cast<uint64_t>(y) * bytesPerLine];
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = row + x * bytes;
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) {
        const int at = byteOrder == 0 ? i : bytes - 1 - i;  // 0: least significant byte first
        v |= uint32_t{p[at]} << (8 * i);
      }
      out->pixels[static_cast<size_t>(y) * width + x] = {static_cast<int>((v & redMask) >> rs),
                                                        static_cast<int>((v & greenMask) >> gs),
                                                        static_cast<int>((v & blueMask) >> bs)};
    }
  }
  return true;
}

bool Crop(const Picture& in, int x, int y, int w, int h, Picture* out) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > in.width - w || y > in.height - h) return false;
  out->width = w;
  out->height = h;
  out->pixels.clear();
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) out->pixels.push_back(in.At(col, row));
  return true;
}

bool WritePpm(const char* path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  for (const Rgb& p : picture.pixels) {
    const char rgb[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

// The share of a region's pixels of which a test holds.
template <typename Test>
double Share(const Picture& p, int x0, int y0, int x1, int y1, Test test) {
  size_t hits = 0, all = 0;
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
      hits += test(p.At(x, y));
      ++all;
    }
  return all ? static_cast<double>(hits) / all : 0;
}

// A kept picture read back (the driver compares the screen after CONTINUE with the one before SAVE).
bool ReadPpm(const std::vector<uint8_t>& file, Picture* out) {
  const std::string text(file.begin(), file.begin() + std::min<size_t>(file.size(), 32));
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return false;
  const size_t start = static_cast<size_t>(used) + 1;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || file.size() < start + size_t{3} * w * h) return false;
  out->width = w;
  out->height = h;
  out->pixels.clear();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    out->pixels.push_back({file[start + 3 * i], file[start + 3 * i + 1], file[start + 3 * i + 2]});
  return true;
}

bool White(const Rgb& c) { return c.r > 230 && c.g > 230 && c.b > 230; }
// The title's letters.
bool Gold(const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 170 && c.r > c.b + 60; }
// The main menu's buttons.
bool Purple(const Rgb& c) { return c.b > c.r + 20 && c.r > 50 && c.r < 120 && c.g < 90 && c.b > 90; }
// The slot list's empty rows.
bool Grey(const Rgb& c) {
  return c.r > 150 && c.r < 210 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
}
// The talk box.
bool Navy(const Rgb& c) { return c.b > c.r + 15 && c.b >= c.g + 5 && c.r < 50 && c.b < 100; }
// The town's cobbles.
bool Cobble(const Rgb& c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi - lo < 30 && lo > 60 && hi < 190;
}
// The in-game menu's page.
bool Dark(const Rgb& c) { return c.r < 40 && c.g < 45 && c.b < 60; }
// A popup's chosen button.
bool Yellow(const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 110 && c.r > c.b + 120; }
// The field's grass.
bool Grass(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }

// The share of pixels that differ clearly between two pictures of one size (1 for other sizes).
double Different(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const Rgb &p = a.pixels[i], &q = b.pixels[i];
    n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
  }
  return static_cast<double>(n) / a.pixels.size();
}

int Save(const char* path) {
  const std::vector<uint8_t> file = ReadAll(path);
  if (file.size() != SaveSlotWriter::kFileSize || Le32(file.data()) != file.size()) {
    std::fprintf(stderr, "%s: %zu bytes, not a save slot\n", path, file.size());
    return 2;
  }
  // The scramble is an XOR with a stream seeded by the tick: a slot of zeros wrapped with the same
  // tick is that stream.
  const uint32_t tick = Le32(file.data() + 4);
  const std::vector<uint8_t> stream =
      SaveSlotWriter::Wrap(std::vector<uint8_t>(SaveSlotWriter::kRecordSize, 0), tick, "");
  std::vector<uint8_t> plain(file.size());
  for (size_t i = 0; i < file.size(); ++i) plain[i] = i < 8 ? file[i] : file[i] ^ stream[i];
  constexpr size_t kPayloadAt = 20;
  const std::vector<uint8_t> record(plain.begin() + kPayloadAt,
                                    plain.begin() + kPayloadAt + SaveSlotWriter::kRecordSize);
  std::string identity(reinterpret_cast<const char*>(&plain[8]), 11);
  identity.resize(std::strlen(identity.c_str()));
  // The same payload, tick and identity wrapped again must give the file back byte for byte:
  // anything else is a damaged slot (or a reading of it that is wrong).
  if (SaveSlotWriter::Wrap(record, tick, identity) != file) {
    std::fprintf(stderr, "%s: the checksum does not hold\n", path);
    return 2;
  }
  constexpr size_t kMapAt = 5824;
  constexpr size_t kTileXAt = 116, kTileYAt = 117;
  std::printf("map %d tile %d %d level %d class %d\n", record[kMapAt], record[kTileXAt], record[kTileYAt],
              record[0], record[1]);
  return 0;
}

// Whether the window shows a screen of the road, by the colours its landmarks are drawn in.
bool Showing(const std::string& kind, const Picture& p, std::string* measured, bool* known) {
  const int w = p.width, h = p.height;
  char text[160];
  *known = true;
  const double white = Share(p, 0, 0, w, h, White);
  if (kind == "logo") {
    std::snprintf(text, sizeof text, "white %.2f", white);
    *measured = text;
    return white > 0.6 && white < 0.99;
  }
  // The regions are of the 480 x 320 window.
  const double gold = Share(p, 60, 20, 420, 80, Gold);
  const double purple = Share(p, 150, 75, 330, 265, Purple);
  const double grey = Share(p, 80, 150, 400, 275, Grey);
  const double navy = Share(p, 30, 215, 450, 295, Navy);
  const double cobble = Share(p, 0, 0, w, h, Cobble);
  const double grass = Share(p, 0, 0, w, h, Grass);
  const double page = Share(p, 90, 70, 390, 300, Dark);
  const double button = Share(p, 170, 160, 310, 190, Yellow);
  std::snprintf(text, sizeof text,
                "white %.2f gold %.2f purple %.2f grey %.2f navy %.2f cobble %.2f grass %.2f page %.2f button %.2f", white,
                gold, purple, grey, navy, cobble, grass, page, button);
  *measured = text;
  if (kind == "title") return white < 0.05 && gold > 0.04 && purple < 0.1 && navy < 0.88 && grass < 0.05 && cobble < 0.5;
  if (kind == "menu") return purple > 0.25;
  if (kind == "slots") return grey > 0.3;
  if (kind == "talk") return navy > 0.88;
  if (kind == "town") return navy < 0.3 && cobble > 0.28 && grass < 0.4;
  if (kind == "field") return navy < 0.3 && grass > 0.4 && cobble < 0.2;
  // The field arrived at, a talk box over it or not.
  if (kind == "field-arrived") return grass > 0.25 && cobble < 0.2;
  // The in-game menu over the field, and with a popup's button up.
  if (kind == "game-menu") return page > 0.8 && grass < 0.3;
  if (kind == "popup") return page > 0.8 && grass < 0.3 && button > 0.1;
  *known = false;
  return false;
}

int Screen(int argc, char** argv) {
  if (argc != 9) return 2;
  Picture dump, window;
  if (!ReadXwd(ReadAll(argv[2]), &dump)) {
    std::fprintf(stderr, "%s: not a 24- or 32-bit xwd dump\n", argv[2]);
    return 2;
  }
  if (!Crop(dump, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), &window)) {
    std::fprintf(stderr, "the window's rectangle lies outside the %d x %d screen\n", dump.width, dump.height);
    return 2;
  }
  if (!WritePpm(argv[7], window)) return 2;
  std::string measured;
  bool known = false;
  const bool showing = Showing(argv[8], window, &measured, &known);
  if (!known) {
    std::fprintf(stderr, "no such screen: %s\n", argv[8]);
    return 2;
  }
  std::printf("%s\n", measured.c_str());
  return showing ? 0 : 1;
}

// Prints the share of clearly different pixels of two kept pictures, or of a region of them; exit
// 0 when it is below the limit.
int Compare(int argc, char** argv) {
  Picture p, q;
  if (!ReadPpm(ReadAll(argv[2]), &p) || !ReadPpm(ReadAll(argv[3]), &q)) return 2;
  const double limit = std::atof(argv[4]);
  if (argc == 9) {
    Picture a = p, b = q;
    const int x = std::atoi(argv[5]), y = std::atoi(argv[6]), w = std::atoi(argv[7]), h = std::atoi(argv[8]);
    if (!Crop(a, x, y, w, h, &p) || !Crop(b, x, y, w, h, &q)) return 2;
  }
  const double different = Different(p, q);
  std::printf("different %.2f\n", different);
  return different < limit ? 0 : 1;
}

// For a kept picture: the measures of a screen, and whether it shows.
int Classify(const char* path, const char* kind) {
  Picture p;
  if (!ReadPpm(ReadAll(path), &p)) return 2;
  std::string measured;
  bool known = false;
  const bool showing = Showing(kind, p, &measured, &known);
  std::printf("%s\n", measured.c_str());
  return known ? (showing ? 0 : 1) : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "save") == 0) return Save(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "screen") == 0) return Screen(argc, argv);
  if ((argc == 5 || argc == 9) && std::strcmp(argv[1], "compare") == 0) return Compare(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "classify") == 0) return Classify(argv[2], argv[3]);
  std::fprintf(stderr, "usage: PlayThroughProbe save <SaveN.dat> | screen <dump.xwd> <x> <y> <w> <h> <out.ppm> <screen>"
               " | classify <picture.ppm> <screen> | compare <a.ppm> <b.ppm> <limit> [<x> <y> <w> <h>]\n");
  return 2;
}
