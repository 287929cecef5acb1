// The converted pixels of run-length images: made at the first draw and not at load, within
// twice the stream, remade after every kind of palette change, used only for the registered
// standard routines, and freed with the image.
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CTxPaletteSet.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "CTxZeroEffectPZD.h"
#include "DrawFixture.h"
#include "ImageFixture.h"
#include "KsPzxLoaders.h"
#include "MplWriter.h"
#include "TxApplyMplPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;
using wipi::DrawTest;

constexpr uint32_t kPacked = 0x20000000u;

// A bitmap over a copy of the image's stream and palette.
void Fill(CTxPZxZero* zero, const wipi::RleImage& image) {
  auto* stream = new uint8_t[image.stream.size()];
  std::copy(image.stream.begin(), image.stream.end(), stream);
  zero->SetData(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), stream,
                static_cast<uint32_t>(image.stream.size()), 0, 1);
  zero->SetPalette(CTxPalette16::NewColours(image.palette.data(), 256), 256, true);
}

class RleCacheTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    UseScreen(kScreenW, kScreenH);
  }

  // An empty screen with the image drawn at (x, y): from its stream with its palette as it is
  // now, or through the bitmap.
  std::vector<uint16_t> FromStream(const CTxPZxZero* zero, int x, int y) {
    UseScreen(kScreenW, kScreenH);
    TxDrawRle(x, y, zero->width, zero->height, zero->stream, zero->palette->colours, 0, 0, 0);
    return pixels;
  }
  std::vector<uint16_t> Drawn(CTxPZxZero* zero, int x, int y) {
    UseScreen(kScreenW, kScreenH);
    zero->DrawAt(x, y, 0, 0, 0);
    return pixels;
  }

  static constexpr int kScreenW = 24, kScreenH = 12;
};

// Every image of a loaded set, and every effect image its frames hold (mirrored and flipped
// streams among them), has no converted pixels until it is drawn; drawn, it has them within
// twice its stream and shows what its stream shows.
TEST_F(RleCacheTest, NotMadeAtLoadButAtTheFirstDraw) {
  for (const bool global : {false, true}) {
    wipi::SampleOptions options;
    options.globalPalette = global;
    options.compressedImages = global;
    platform.os().Put("char/s.pzx", MakePzx(wipi::SampleSet(options)));
    CTxPZxMgr* mgr = LoadTbxPzx("char/s.pzx", true, false);
    ASSERT_NE(mgr, nullptr);
    std::vector<CTxPZxZero*> images;
    for (int i = 0; i < mgr->images->cacheCount; ++i) images.push_back(static_cast<CTxPZxZero*>(mgr->images->cache[i]));
    for (int f = 0; f < mgr->frames->cacheCount; ++f) {
      const CTxPZxFrame* frame = mgr->frames->cache[f];
      for (int k = 0; k < frame->layerCount; ++k) images.push_back(static_cast<CTxPZxZero*>(frame->layers[k].bitmap));
    }
    for (CTxPZxZero* image : images) {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->cache.pixels, nullptr) << global;
      EXPECT_EQ(image->cache.form, TxRleCache::Form::kNone) << global;
    }
    for (CTxPZxZero* image : images) {
      const std::vector<uint16_t> drawn = Drawn(image, 2, 3);
      EXPECT_NE(image->cache.form, TxRleCache::Form::kNone) << global;
      EXPECT_LE(image->cache.bytes, 2 * size_t{image->streamSize}) << global;
      EXPECT_EQ(drawn, FromStream(image, 2, 3)) << global;
    }
    mgr->Release();
  }
}

// Shapes with their own demands on the conversion, each drawn whole and cut by the screen's
// edges through both forms (the fixture compares them with the stream).
TEST_F(RleCacheTest, ShapesDrawAlikeOnEveryPath) {
  const int T = kTransparent;
  const struct {
    const char* name;
    int w, h;
    std::function<int(int, int)> pixel;
    std::vector<uint16_t> colours;
  } shapes[] = {
      {"Opaque", 16, 16, [](int x, int y) { return (x + y) % 5; }, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555}},
      {"ScatteredHoles", 16, 16, [T](int x, int y) { return (x * 7 + y * 11) % 9 < 4 ? T : (x + y) % 3; },
       {0x0841, 0xF800, 0x07E0}},
      {"Figure", 48, 48,
       [T](int x, int y) { return (2 * x - 47) * (2 * x - 47) + (2 * y - 47) * (2 * y - 47) > 44 * 44 ? T : (x ^ y) & 7; },
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"OnePixel", 1, 1, [](int, int) { return 0; }, {0xABCD}},
      {"EmptyRows", 8, 4, [T](int x, int y) { return y % 2 ? T : x % 2; }, {0x1234, 0x4321}},
      {"OnlyHoles", 5, 3, [T](int, int) { return T; }, {0x1234}},
      {"WideAndSparse", 300, 2, [T](int x, int) { return x % 50 == 7 ? 1 : T; }, {0, 0x7777}},
      // Colours 0, 1 and 3 are taken: the dense copy's key is one that no pixel shows.
      {"KeyColoursTaken", 6, 3, [T](int x, int y) { return (x + y) % 4 == 3 ? T : (x + y) % 4; }, {0, 1, 3}},
  };
  for (const auto& shape : shapes) {
    std::vector<int> idx;
    for (int y = 0; y < shape.h; ++y) {
      for (int x = 0; x < shape.w; ++x) idx.push_back(shape.pixel(x, y));
    }
    const wipi::RleImage image = wipi::MakeRle(shape.w, shape.h, idx, shape.colours);
    for (const auto& at : std::vector<std::pair<int, int>>{{1, 1}, {-3, -2}, {kScreenW - 4, kScreenH - 2}}) {
      SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(at.first) + "," + std::to_string(at.second));
      UseScreen(kScreenW, kScreenH, [](int x, int y) { return static_cast<uint16_t>(0x8000 + x * 31 + y); });
      DrawRle(image, at.first, at.second, 0, 0);
      DrawRle(image, at.first, at.second, 1, 7);
    }
    CTxPZxZero zero;
    Fill(&zero, image);
    zero.DrawAt(0, 0, 0, 0, 0);
    EXPECT_LE(zero.cache.bytes, 2 * image.stream.size()) << shape.name;
  }
}

// A palette change between two draws of the same image: the second shows the new colours.
struct PaletteChange {
  const char* name;
  // The palette file the image section holds, or none.
  const char* attached;
  // Done before the first draw.
  std::function<void(CTxPZxMgr*, CTxPaletteSet*)> before;
  // The change; answers the image to draw again.
  std::function<CTxPZxZero*(CTxPZxMgr*, CTxPaletteSet*, CTxPZxZero*)> change;
};

class PaletteChanges : public RleCacheTest, public ::testing::WithParamInterface<PaletteChange> {};

TEST_P(PaletteChanges, TheSecondDrawShowsTheNewColours) {
  const PaletteChange& c = GetParam();
  // Two images over one shared palette; frame 0 asks for image 0 with the variant code 5.
  SpriteSet set;
  set.images.globalPalette = wipi::Ramp(8, 0x10);
  set.images.images = {wipi::PatternImage(4, 2, 1), wipi::PatternImage(3, 3, 2)};
  Frame frame;
  frame.layers = {{0, 0, 0, {{5, 0}}}};
  set.frames.frames = {frame};
  platform.os().Put("char/v.pzx", MakePzx(set));
  platform.os().Put("com/v.mpl", MakeMplVariants(5, {{0, {{{0xAAAA, 0xBBBB}, {}, {2, 3}}}}}));
  platform.os().Put("com/p.mpl", MakeMplPalettes({wipi::Ramp(8, 0x700), wipi::Ramp(8, 0x900)}));
  auto* mgr = new CTxPZxMgr;
  mgr->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  ASSERT_TRUE(mgr->Open("char/v.pzx", CTxPZxMgr::kModePackedPzx, 0));
  if (c.attached) {
    ASSERT_TRUE(mgr->OpenPalette(c.attached, CTxPZxMgr::kModePackedPzx, 0));
  }
  ASSERT_TRUE(mgr->Prepare());
  ASSERT_NE(mgr->images->LoadImageAll(), nullptr);
  CTxPaletteSet swaps;
  if (c.before) c.before(mgr, &swaps);
  // Image 1: its pixel (0, 0) has index 2.
  auto* image = static_cast<CTxPZxZero*>(mgr->images->cache[1]);
  const std::vector<uint16_t> first = Drawn(image, 1, 1);
  EXPECT_EQ(first, FromStream(image, 1, 1));
  ASSERT_NE(image->cache.pixels, nullptr);
  image = c.change(mgr, &swaps, image);
  ASSERT_NE(image, nullptr);
  const std::vector<uint16_t> second = Drawn(image, 1, 1);
  EXPECT_EQ(second, FromStream(image, 1, 1));
  EXPECT_NE(second, first);
  swaps.Restore();
  mgr->Release();
}

// After a new set palette, the images made from then on hold it: image 1 is read again.
CTxPZxZero* ReadAgain(CTxPZxMgr* mgr) {
  mgr->images->ReleaseImages(true);
  CTxPZxBitmap* made = mgr->images->GetImage(1, nullptr, 0, 0, 0, 0);
  if (made) made->Release();
  return static_cast<CTxPZxZero*>(made);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PaletteChanges,
    ::testing::Values(
        // The frame's layer recolours image 0's palette, which image 1 shares.
        PaletteChange{"VariantOfAnImageSharingThePalette", "com/v.mpl", nullptr,
                      [](CTxPZxMgr* mgr, CTxPaletteSet*, CTxPZxZero* image) {
                        mgr->frames->LoadFrameAll(mgr->images);
                        return image;
                      }},
        PaletteChange{"PaletteSetSelection", nullptr,
                      [](CTxPZxMgr* mgr, CTxPaletteSet* swaps) { swaps->Load("com/p.mpl", kPacked, mgr->images); },
                      [](CTxPZxMgr*, CTxPaletteSet* swaps, CTxPZxZero* image) {
                        swaps->Select(1);
                        return image;
                      }},
        PaletteChange{"PaletteSetBackToTheOwnColours", nullptr,
                      [](CTxPZxMgr* mgr, CTxPaletteSet* swaps) {
                        swaps->Load("com/p.mpl", kPacked, mgr->images);
                        swaps->Select(0);
                      },
                      [](CTxPZxMgr*, CTxPaletteSet* swaps, CTxPZxZero* image) {
                        swaps->Select(-1);
                        return image;
                      }},
        PaletteChange{"PaletteFileApplied", nullptr, nullptr,
                      [](CTxPZxMgr* mgr, CTxPaletteSet*, CTxPZxZero* image) {
                        TxApplyMplPalette("com/p.mpl", kPacked, mgr->images, 1);
                        return image;
                      }},
        PaletteChange{"SetPaletteColoursThenReadAgain", nullptr, nullptr,
                      [](CTxPZxMgr* mgr, CTxPaletteSet*, CTxPZxZero*) {
                        const std::vector<uint16_t> colours = wipi::Ramp(8, 0x300);
                        static_cast<CTxZeroPZD*>(mgr->images->section)->SetPaletteColours(colours.data(), 8, false);
                        return ReadAgain(mgr);
                      }},
        PaletteChange{"SelectPaletteThenReadAgain", "com/p.mpl", nullptr,
                      [](CTxPZxMgr* mgr, CTxPaletteSet*, CTxPZxZero*) {
                        mgr->SelectPalette(0);
                        return ReadAgain(mgr);
                      }},
        PaletteChange{"ColoursWrittenInPlace", nullptr, nullptr,
                      [](CTxPZxMgr*, CTxPaletteSet*, CTxPZxZero* image) {
                        image->palette->colours[2] = 0x5A5A;
                        image->palette->Changed();
                        return image;
                      }},
        // The old palette goes first: the new one may be made where it was.
        PaletteChange{"ANewPaletteForTheImage", nullptr, nullptr,
                      [](CTxPZxMgr*, CTxPaletteSet*, CTxPZxZero* image) {
                        const std::vector<uint16_t> colours = wipi::Ramp(8, 0x600);
                        image->SetPalette(CTxPalette16::NewColours(colours.data(), 8), 8, true);
                        return image;
                      }}),
    [](const ::testing::TestParamInfo<PaletteChange>& p) { return std::string(p.param.name); });

// The image's pixels are drawn only through the routines they were converted for: any other
// registration, and the effects without a cached form, draw from the stream and make none.
TEST_F(RleCacheTest, OnlyTheStandardRoutinesDrawFromThePixels) {
  static int calls = 0;
  const TxRleFunc record = [](uint16_t*, const uint8_t*, const uint16_t*, int, int32_t) { ++calls; };
  const TxRleClipFunc recordClip = [](uint16_t*, const uint8_t*, const uint16_t*, int, int, int, int, int, int32_t) {
    ++calls;
  };
  const wipi::RleImage image = wipi::MakeRle(3, 2, {0, kTransparent, 1, 1, 0, 0}, {0x1234, 0x4321});
  const struct {
    const char* name;
    int effect;
    int32_t param;
    TxRleFunc unclipped;
    TxRleClipFunc clipped;
    bool made;
    int calls;
  } cases[] = {
      {"Standard", 0, 0, TxRleNormal, TxRleNormalClip, true, 0},
      {"OtherRoutines", 0, 0, record, recordClip, false, 1},
      {"OtherClippedRoutine", 0, 0, TxRleNormal, recordClip, false, 0},
      {"NoRoutines", 0, 0, nullptr, nullptr, false, 0},
      {"ZoomByOneIsEffect0", 16, 1, TxRleZoom, TxRleZoomClip, true, 0},
      {"Zoom", 16, 2, TxRleZoom, TxRleZoomClip, false, 0},
      {"Distort", 4, 3, TxRleDistort, TxRleDistortClip, false, 0},
      {"OutlineOverSolid", 15, 0xFFFF, TxRleOutline, TxRleOutlineClip, true, 0},
  };
  for (const auto& c : cases) {
    TxSetEffectRleFuncs(c.effect, c.unclipped, c.clipped);
    calls = 0;
    CTxPZxZero zero;
    Fill(&zero, image);
    zero.DrawAt(2, 2, c.effect, c.param, 0);
    EXPECT_EQ(zero.cache.pixels != nullptr, c.made) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    TxRegisterStandardEffects();
  }
}

// The pixels go with the image, with its stream, and never outlive either.
TEST_F(RleCacheTest, FreedWithTheImageAndItsStream) {
  const wipi::RleImage wide = wipi::MakeRle(4, 2, {0, 1, 1, 0, kTransparent, 0, 1, kTransparent}, {0x1111, 0x2222});
  const wipi::RleImage narrow = wipi::MakeRle(2, 3, {1, 0, 0, 1, 1, 1}, {0x3333, 0x4444});
  auto* zero = new CTxPZxZero;
  Fill(zero, wide);
  zero->DrawAt(0, 0, 0, 0, 0);
  const uint16_t* first = zero->cache.pixels;
  ASSERT_NE(first, nullptr);
  // A new stream of another size: the old pixels go and the next draw is the new image's.
  Fill(zero, narrow);
  EXPECT_EQ(zero->cache.pixels, nullptr);
  EXPECT_TRUE(wipi::Freed(first));
  EXPECT_EQ(Drawn(zero, 3, 1), FromStream(zero, 3, 1));
  const uint16_t* second = zero->cache.pixels;
  ASSERT_NE(second, nullptr);
  zero->Clear();
  EXPECT_EQ(zero->cache.pixels, nullptr);
  EXPECT_TRUE(wipi::Freed(second));
  Fill(zero, wide);
  zero->DrawAt(0, 0, 0, 0, 0);
  const uint16_t* third = zero->cache.pixels;
  ASSERT_NE(third, nullptr);
  zero->Release();
  EXPECT_TRUE(wipi::Freed(third));
}

}  // namespace
