// The image library's frame against SDL2. Our scene: 1,000 run-length 16 x 16 tiles, 30 sprites
// of 48 x 48 drawn with effects 0, 1 and 16, one light-map pass and one darken pass into
// 320 x 240 RGB565. Then the same tiles and sprites blitted plainly by us (through the images,
// as the game draws them, and straight from their streams), by SDL2 from 8-bit surfaces with a
// colour key, and by SDL2 from its run-length surfaces (pre-converted to RGB565 runs), and a
// memcpy of the frame. Figures only: nothing here is checked but that the plain blits of both
// libraries give the same frame; each ratio is printed with its goal and whether it is met.
#include "CTcxFrame.h"
#include "CTxLightMap.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CletEntry.h"
#include "HeadlessOs.h"
#include "MCGraphics.h"
#include "OsDriver.h"
#include "TxBlendTable.h"
#include "TxBlitDirect.h"
#include "TxBlitRegistry.h"
#include "TxBlitRle.h"
#include "TxDraw.h"
#include "TxScreenEffects.h"
#include "ZeroImageEncoder.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kScreenW = 320, kScreenH = 240;
// SDL2's colour keys; our images never use this index or colour.
constexpr int kKeyIndex = 255;
constexpr uint16_t kKey565 = 0xF81F;

struct Image {
  int w = 0, h = 0;
  std::vector<int> pixels;  // palette index or drovane::tools::kTransparent
  std::vector<uint8_t> stream;
  // The same stream as a bitmap of a sprite set, over the one shared palette.
  CTxPZxZero* zero = nullptr;
};

struct Placed {
  const Image* image;
  int x, y, effect;
  int32_t param;
};

uint32_t g_seed = 12345;
uint32_t Next() {
  g_seed = g_seed * 1103515245u + 12345u;
  return g_seed >> 8;
}

enum class Shape { kOpaque, kBlob, kScattered, kFigure };

// Tiles are opaque ground, or decoration: a blob of rows with one gap, or (the worst case for
// run-length images) scattered single holes. Sprites are figures: a disc with a ragged edge and
// a gap between the legs.
Image MakeImage(int w, int h, Shape shape) {
  Image im{w, h, {}, {}};
  const int base = static_cast<int>(Next() % 200);
  for (int y = 0; y < h; ++y) {
    const int half = shape == Shape::kBlob ? 2 + static_cast<int>(Next() % 5) : 0;
    const int gap = static_cast<int>(Next() % w);
    const int radius = shape == Shape::kFigure ? w / 2 - 1 - static_cast<int>(Next() % 3) : 0;
    for (int x = 0; x < w; ++x) {
      bool hole = false;
      if (shape == Shape::kBlob) {
        hole = x < w / 2 - half - (y % 5) || x >= w / 2 + half + (y % 4) || (x == gap && y % 3 == 0);
      } else if (shape == Shape::kScattered) {
        hole = Next() % 100 < 45;
      } else if (shape == Shape::kFigure) {
        const int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
        hole = dx * dx + dy * dy > 4 * radius * radius || (y > 2 * h / 3 && x >= w / 2 - 2 && x < w / 2 + 2);
      }
      im.pixels.push_back(hole ? drovane::tools::kTransparent : (base + x + 2 * y) % 250);
    }
  }
  im.stream = drovane::tools::EncodeZeroImage(w, h, im.pixels);
  return im;
}

void Register() {
  const struct {
    int effect;
    TxBlitFunc direct;
    TxRleFunc rle;
    TxRleClipFunc clip;
  } table[] = {{0, TxBlitNormal, TxRleNormal, TxRleNormalClip},   {1, TxBlitAlpha, TxRleAlpha, TxRleAlphaClip},
               {16, TxBlitZoom, TxRleZoom, TxRleZoomClip},        {11, TxBlitSolid, TxRleSolid, TxRleSolidClip},
               {15, nullptr, TxRleOutline, TxRleOutlineClip}};
  for (const auto& e : table) {
    if (e.direct) TxSetEffectFunc(e.effect, e.direct);
    TxSetEffectRleFuncs(e.effect, e.rle, e.clip);
  }
  TxSetScreenEffectFuncs(0, TxScreenDarkenBlit, TxScreenDarken);
  TxBuildBlendTable();
}

// The CPU time of this thread, so that other work on the machine counts as little as it can.
double ThreadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The best of five batches: mean nanoseconds of CPU of one call of f.
template <class F>
double NsPerCall(F f, int reps) {
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const double t0 = ThreadNs();
    for (int i = 0; i < reps; ++i) f();
    best = std::min(best, (ThreadNs() - t0) / reps);
  }
  return best;
}

// The same side by side: batches of each in turn, the best batch of each, so that changes in
// the machine's load touch all of them alike.
template <size_t N>
std::array<double, N> NsPerCallSideBySide(const std::array<std::function<void()>, N>& fs, int reps) {
  std::array<double, N> best;
  best.fill(1e300);
  for (int batch = 0; batch < 7; ++batch) {
    for (size_t k = 0; k < N; ++k) {
      const double t0 = ThreadNs();
      for (int i = 0; i < reps; ++i) fs[k]();
      best[k] = std::min(best[k], (ThreadNs() - t0) / reps);
    }
  }
  return best;
}

// An 8-bit surface with the colour key, SDL2's palette path.
SDL_Surface* IndexedSurface(const Image& im, const SDL_Color* colours) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, im.w, im.h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  for (int y = 0; y < im.h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < im.w; ++x) {
      const int p = im.pixels[static_cast<size_t>(y) * im.w + x];
      row[x] = static_cast<uint8_t>(p == drovane::tools::kTransparent ? kKeyIndex : p);
    }
  }
  SDL_SetColorKey(s, SDL_TRUE, kKeyIndex);
  return s;
}

// An RGB565 surface with a colour key and run-length acceleration: SDL2 encodes it into runs of
// screen pixels at its first blit (only for a source of the screen's own format).
SDL_Surface* RleSurface(const Image& im, const std::vector<uint16_t>& palette) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, im.w, im.h, 16, SDL_PIXELFORMAT_RGB565);
  for (int y = 0; y < im.h; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < im.w; ++x) {
      const int p = im.pixels[static_cast<size_t>(y) * im.w + x];
      row[x] = p == drovane::tools::kTransparent ? kKey565 : palette[static_cast<size_t>(p)];
    }
  }
  SDL_SetColorKey(s, SDL_TRUE, kKey565);
  SDL_SetSurfaceRLE(s, 1);
  return s;
}

}  // namespace

int main(int, char** argv) {
  // The platform and an application, so that the blits find a graphics block.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "drovane-bench";
  std::filesystem::create_directories(root);
  wipi::HeadlessOs os(root);
  wipi::SetOsDriver(&os);
  const std::u16string data = u".\\_drovane", library = u"Resource.dll", file = u"drovane.dll";
  uintptr_t args[6] = {1, os.AddWindow(), reinterpret_cast<uintptr_t>(data.c_str()),
                       reinterpret_cast<uintptr_t>(library.c_str()), reinterpret_cast<uintptr_t>(file.c_str()), 0};
  startClet(6, args);
  TcxGraphics* g = GetAppGraphics();
  if (!g) {
    std::fprintf(stderr, "no application\n");
    return 1;
  }
  std::vector<uint16_t> frame(static_cast<size_t>(kScreenW) * kScreenH);
  MC_GrpFrameBuffer fb{kScreenW, kScreenH, kScreenW * 2, 16, frame.data(), nullptr};
  g->frameBuffer = &fb;
  g->clipX = 0;
  g->clipY = 0;
  g->clipWidth = kScreenW;
  g->clipHeight = kScreenH;
  MC_grpInitContext(&g->context);
  Register();

  std::vector<uint16_t> palette(256);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    palette[i] = static_cast<uint16_t>(Next());
    if (palette[i] == kKey565) palette[i] = 0xF81E;
    const int r = palette[i] >> 11, gr = (palette[i] >> 5) & 63, b = palette[i] & 31;
    colours[i] = {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(gr << 2 | gr >> 4),
                  static_cast<uint8_t>(b << 3 | b >> 2), 255};
  }

  // Tiles: one opaque layer over the screen scrolled by (-5, -7), then three layers of
  // decoration with holes; 1,000 in all, the edge ones clipped. Sprites: ten per effect.
  // Tiles 0 to 15 ground, 16 to 31 decoration blobs, 32 to 47 decoration with scattered holes.
  std::vector<Image> tiles, sprites;
  for (int i = 0; i < 48; ++i) tiles.push_back(MakeImage(16, 16, i < 16 ? Shape::kOpaque : i < 32 ? Shape::kBlob : Shape::kScattered));
  for (int i = 0; i < 10; ++i) sprites.push_back(MakeImage(48, 48, Shape::kFigure));
  std::vector<Placed> tilePass, scatteredPass, spritePass, scene;
  for (int i = 0; i < 1000; ++i) {
    const int layer = i < 336 ? 0 : 1 + (i - 336) % 3;
    const int cell = layer == 0 ? i : static_cast<int>(Next() % 336);
    const int x = (cell % 21) * 16 - 5, y = (cell / 21) * 16 - 7;
    tilePass.push_back({&tiles[layer == 0 ? i % 16 : 16 + i % 16], x, y, 0, 0});
    scatteredPass.push_back({&tiles[layer == 0 ? i % 16 : 32 + i % 16], x, y, 0, 0});
  }
  for (int i = 0; i < 30; ++i) {
    const int effect = i < 10 ? 0 : i < 20 ? 1 : 16;
    spritePass.push_back({&sprites[i % 10], static_cast<int>(Next() % 300) - 10, static_cast<int>(Next() % 220) - 10, 0, 0});
    Placed p = spritePass.back();
    p.effect = effect;
    p.param = effect == 1 ? 8 : effect == 16 ? 2 : 0;
    scene.push_back(p);
  }
  scene.insert(scene.begin(), tilePass.begin(), tilePass.end());
  auto* shared = new CTxPalette16(palette.data(), 256);
  for (auto* list : {&tiles, &sprites}) {
    for (Image& im : *list) {
      auto* bytes = new uint8_t[im.stream.size()];
      std::memcpy(bytes, im.stream.data(), im.stream.size());
      im.zero = new CTxPZxZero;
      im.zero->SetData(static_cast<uint16_t>(im.w), static_cast<uint16_t>(im.h), bytes,
                       static_cast<uint32_t>(im.stream.size()), 0, 1);
      im.zero->AttachPalette(shared);
    }
  }

  std::vector<uint8_t> spot(80 * 50);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 80; ++x) {
      const int d2 = (x - 40) * (x - 40) / 4 + (y - 25) * (y - 25);
      spot[static_cast<size_t>(y) * 80 + x] = static_cast<uint8_t>(std::max(0, 32 - d2 / 20));
    }
  }
  CTxLightMap light;
  light.Init(spot.data(), static_cast<int32_t>(spot.size()), 80, 50);
  light.SetLevel(12);

  // Every image shares the one palette. The game draws through the bitmaps, which keep their
  // pixels converted for the palette; straight from the stream is the path without them.
  auto drawWith = [&](const std::vector<Placed>& list) {
    for (const Placed& p : list) p.image->zero->DrawAt(p.x, p.y, p.effect, p.param, 0);
  };
  auto drawFromStreams = [&](const std::vector<Placed>& list) {
    for (const Placed& p : list) {
      TxDrawRle(p.x, p.y, p.image->w, p.image->h, p.image->stream.data(), palette.data(), p.effect, p.param, 0);
    }
  };
  auto sceneFrame = [&] {
    drawWith(scene);
    light.Clear();
    light.AddLight(60, 80, 0);
    light.AddLight(200, 120, 4);
    light.AddLight(280, 40, 0);
    light.Apply(nullptr);
    TxScreenDarken(0, 0, kScreenW, kScreenH, 12);
  };

  const double frameNs = NsPerCall(sceneFrame, 300);
  const double pixels = double{kScreenW} * kScreenH;
  std::printf("scene: 1000 tiles 16x16 (336 ground, the rest decoration), 30 sprites 48x48 (effects 0, 1, 16 zoom 2),\n"
              "       light map (3 lights), darken, all into 320x240 RGB565 (a made-up frame, not the game's busy one)\n");
  std::printf("  %.0f ns per frame, %.2f ns per screen pixel (aim: under 500000 ns)\n", frameNs, frameNs / pixels);
  const std::vector<Placed> tilesOnly(scene.begin(), scene.begin() + 1000);
  std::printf("  of which: tiles %.0f ns", NsPerCall([&] { drawWith(tilesOnly); }, 300));
  for (int k = 0; k < 3; ++k) {
    const std::vector<Placed> some(scene.begin() + 1000 + 10 * k, scene.begin() + 1010 + 10 * k);
    std::printf(", 10 sprites effect %d %.0f ns", some[0].effect, NsPerCall([&] { drawWith(some); }, 1000));
  }
  const double lightNs = NsPerCall([&] {
    light.Clear();
    light.AddLight(60, 80, 0);
    light.AddLight(200, 120, 4);
    light.AddLight(280, 40, 0);
    light.Apply(nullptr);
  }, 1000);
  std::printf(", light map %.0f ns, darken %.0f ns\n", lightNs,
              NsPerCall([&] { TxScreenDarken(0, 0, kScreenW, kScreenH, 12); }, 1000));

  // The plain blits, ours against SDL2's.
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
  std::vector<SDL_Surface*> tile8, tileRle, sprite8, spriteRle;
  for (const Image& im : tiles) {
    tile8.push_back(IndexedSurface(im, colours));
    tileRle.push_back(RleSurface(im, palette));
  }
  for (const Image& im : sprites) {
    sprite8.push_back(IndexedSurface(im, colours));
    spriteRle.push_back(RleSurface(im, palette));
  }
  auto surfaceOf = [&](const Placed& p, bool rle) {
    if (p.image->w == 16) return (rle ? tileRle : tile8)[static_cast<size_t>(p.image - tiles.data())];
    // Sprites are 48 wide.
    return (rle ? spriteRle : sprite8)[static_cast<size_t>(p.image - sprites.data())];
  };
  auto sdlDraw = [&](const std::vector<Placed>& list, bool rle) {
    for (const Placed& p : list) {
      SDL_Rect to{p.x, p.y, p.image->w, p.image->h};
      SDL_BlitSurface(surfaceOf(p, rle), nullptr, screen, &to);
    }
  };
  // The run-length surfaces are encoded at their first blit.
  sdlDraw(tilePass, true);
  sdlDraw(scatteredPass, true);
  sdlDraw(spritePass, true);
  bool encoded = true;
  for (auto* list : {&tileRle, &spriteRle}) {
    for (SDL_Surface* rs : *list) encoded = encoded && (rs->flags & SDL_RLEACCEL);
  }

  bool same = true;
  for (bool rle : {false, true}) {
    std::fill(frame.begin(), frame.end(), 0);
    SDL_FillRect(screen, nullptr, 0);
    drawWith(tilePass);
    drawWith(spritePass);
    sdlDraw(tilePass, rle);
    sdlDraw(spritePass, rle);
    for (int y = 0; y < kScreenH; ++y) {
      same = same && std::memcmp(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch,
                                 frame.data() + static_cast<size_t>(y) * kScreenW, kScreenW * 2) == 0;
    }
  }
  std::printf("  plain blits give the same frame as SDL2: %s; SDL2's run-length surfaces encoded: %s\n",
              same ? "yes" : "NO", encoded ? "yes" : "NO");

  std::vector<uint16_t> copy(frame.size());
  const double memcpyNs = NsPerCall([&] { std::memcpy(copy.data(), frame.data(), frame.size() * 2); }, 2000);

  const struct {
    const char* name;
    const std::vector<Placed>* list;
  } passes[] = {{"tiles 16x16 x 1000", &tilePass},
                {"sprites 48x48 x 30", &spritePass},
                {"tiles 16x16 x 1000, decoration with scattered single holes (worst case)", &scatteredPass}};
  int goals = 0, reached = 0;
  for (const auto& pass : passes) {
    double area = 0;
    for (const Placed& p : *pass.list) area += p.image->w * p.image->h;
    const int reps = pass.list->size() > 100 ? 300 : 3000;
    const auto ns = NsPerCallSideBySide<4>({[&] { drawWith(*pass.list); }, [&] { drawFromStreams(*pass.list); },
                                            [&] { sdlDraw(*pass.list, false); }, [&] { sdlDraw(*pass.list, true); }},
                                           reps);
    const double ours = ns[0], streams = ns[1], sdl8 = ns[2], sdlRle = ns[3];
    std::printf("%s (%.0f image pixels), effect 0:\n", pass.name, area);
    std::printf("  ours %.0f ns (%.3f ns per sprite pixel), from the streams %.0f ns; SDL2 8-bit key %.0f ns; SDL2 RLE %.0f ns\n",
                ours, ours / area, streams, sdl8, sdlRle);
    for (const auto& ratio : {std::pair{"SDL2 RLE", ours / sdlRle}, std::pair{"SDL2 8-bit", ours / sdl8}}) {
      const bool met = ratio.second <= 1.0;
      std::printf("  ours / %s %.2f (goal <= 1.0: %s)\n", ratio.first, ratio.second, met ? "met" : "NOT met");
      ++goals;
      reached += met;
    }
    std::printf("  from the streams / SDL2 RLE %.2f, / SDL2 8-bit %.2f; ours / memcpy of the frame %.2f\n",
                streams / sdlRle, streams / sdl8, ours / memcpyNs);
  }
  std::printf("memcpy of the 320x240 frame: %.0f ns; scene / memcpy %.1f\n", memcpyNs, frameNs / memcpyNs);
  std::printf("effect-0 goals met: %d of %d\n", reached, goals);
  for (const auto& set : {std::pair{"tiles", &tiles}, std::pair{"sprites", &sprites}}) {
    int runs = 0, dense = 0, none = 0;
    size_t streamBytes = 0, cacheBytes = 0;
    for (const Image& im : *set.second) {
      const TxRleCache& c = im.zero->cache;
      runs += c.form == TxRleCache::Form::kRuns;
      dense += c.form == TxRleCache::Form::kDense;
      none += c.form == TxRleCache::Form::kNone;
      streamBytes += im.stream.size();
      cacheBytes += c.bytes;
    }
    std::printf("%s: %d converted as runs, %d dense, %d not; converted pixels %zu bytes for streams of %zu bytes\n",
                set.first, runs, dense, none, cacheBytes, streamBytes);
  }

  for (auto* list : {&tile8, &tileRle, &sprite8, &spriteRle}) {
    for (SDL_Surface* s : *list) SDL_FreeSurface(s);
  }
  SDL_FreeSurface(screen);
  for (auto* list : {&tiles, &sprites}) {
    for (Image& im : *list) im.zero->Release();
  }
  shared->Release();
  g->frameBuffer = nullptr;
  light.Release();
  TxFreeBlendTable();
  destroyClet();
  wipi::SetOsDriver(nullptr);
  // The game's busy frame beside these figures: its own program, as it runs the game's
  // application object.
  std::fflush(stdout);
  const std::filesystem::path busy = std::filesystem::path(argv[0]).parent_path() / "busy_frame_bench";
  const int busyResult = std::filesystem::exists(busy) ? std::system(busy.string().c_str()) : -1;
  if (busyResult != 0) std::printf("busy frame: %s\n", busyResult < 0 ? "busy_frame_bench not found" : "FAILED");
  return same && busyResult == 0 ? 0 : 1;
}
