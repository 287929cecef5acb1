#pragma once
// The drawing tests' screen: the test application started on the sprite-set platform, its
// graphics block pointed at a frame buffer of the test's own size, and the routines registered
// as the game registers them at start-up.
#include "CTcxFrame.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CletEntry.h"
#include "MCGraphics.h"
#include "SpriteSetOs.h"
#include "TxBlendTable.h"
#include "TxBlitDirect.h"
#include "TxBlitRegistry.h"
#include "TxBlitRle.h"
#include "TxDraw.h"
#include "TxLayerAttr.h"
#include "TxRleCache.h"
#include "TxScreenEffects.h"
#include "TxStandardEffects.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace wipi {

// The game's start-up registration, in its order, and the blend table.
inline void RegisterGameEffects() {
  TxRegisterStandardEffects();
  TxSelectLayerAttrFuncs(1);
  TxBuildBlendTable();
}

// A run-length image and the 256-colour palette it is drawn with.
struct RleImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> stream;
  std::vector<uint16_t> palette = std::vector<uint16_t>(256, 0);
};

// Pixels row after row: a palette index, or drovane::tools::kTransparent.
inline RleImage MakeRle(int width, int height, const std::vector<int>& pixels, const std::vector<uint16_t>& colours) {
  RleImage image;
  image.width = width;
  image.height = height;
  image.stream = drovane::tools::EncodeZeroImage(width, height, pixels);
  for (size_t i = 0; i < colours.size() && i < 256; ++i) image.palette[i] = colours[i];
  return image;
}

// A 16-bit image as the bitmap entry point takes it.
struct Bitmap {
  std::vector<uint16_t> pixels;
  MC_GrpFrameBuffer fb{};

  Bitmap(int width, int height, std::vector<uint16_t> values) : pixels(std::move(values)) {
    pixels.resize(static_cast<size_t>(width) * height);
    fb = {width, height, width * 2, 16, pixels.data(), nullptr};
  }
};

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.StartClet();
    g = GetAppGraphics();
    ASSERT_NE(g, nullptr);
    MC_grpInitContext(&g->context);
    TxResetRegistriesForTest();
    RegisterGameEffects();
    UseScreen(16, 8);
  }

  void TearDown() override {
    if (g) g->frameBuffer = nullptr;
    TxRleCache::ForceFormForTest(TxRleCache::Form::kNone);
    TxResetRegistriesForTest();
  }

  // A new frame buffer of the size, filled by fill(x, y) (0 by default); the clip covers it.
  void UseScreen(int width, int height, const std::function<uint16_t(int, int)>& fill = nullptr) {
    screenW = width;
    screenH = height;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height && fill; ++y) {
      for (int x = 0; x < width; ++x) At(x, y) = fill(x, y);
    }
    fb = {width, height, width * 2, 16, pixels.data(), nullptr};
    g->frameBuffer = &fb;
    SetClip(0, 0, width, height);
  }

  void SetClip(int x, int y, int width, int height) {
    g->clipX = static_cast<int16_t>(x);
    g->clipY = static_cast<int16_t>(y);
    g->clipWidth = static_cast<int16_t>(width);
    g->clipHeight = static_cast<int16_t>(height);
  }

  void SetAlpha(int alpha) { MC_grpSetContext(&g->context, 4, alpha); }

  uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * screenW + x]; }

  // Draws from the stream and, where the effect as registered draws from converted pixels, also
  // through a bitmap of the image with each form of them, twice (made at the first draw, used
  // again at the second). Each of those draws starts from the same screen and must leave it as
  // the stream did; the screen is left so.
  void DrawRle(const RleImage& image, int x, int y, int effect, int32_t param) {
    const std::vector<uint16_t> before = pixels;
    TxDrawRle(x, y, image.width, image.height, image.stream.data(), image.palette.data(), effect, param, 0);
    if (!TxRleDrawUsesCache(effect, param)) return;
    const std::vector<uint16_t> fromStream = pixels;
    for (const TxRleCache::Form form : {TxRleCache::Form::kRuns, TxRleCache::Form::kDense}) {
      const char* name = form == TxRleCache::Form::kRuns ? "runs" : "dense";
      TxRleCache::ForceFormForTest(form);
      CTxPZxZero zero;
      auto* stream = new uint8_t[image.stream.size()];
      std::copy(image.stream.begin(), image.stream.end(), stream);
      zero.SetData(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), stream,
                   static_cast<uint32_t>(image.stream.size()), 0, 1);
      zero.SetPalette(CTxPalette16::NewColours(image.palette.data(), 256), 256, true);
      for (int draw = 1; draw <= 2; ++draw) {
        std::copy(before.begin(), before.end(), pixels.begin());
        zero.DrawAt(x, y, effect, param, 0);
        // A dense copy larger than twice the stream is not made; the runs always fit.
        const bool denseFits = size_t(image.width) * size_t(image.height) <= image.stream.size();
        EXPECT_EQ(zero.cache.form, denseFits ? form : TxRleCache::Form::kRuns) << name << " pixels, draw " << draw;
        EXPECT_LE(zero.cache.bytes, 2 * image.stream.size()) << name;
        EXPECT_EQ(pixels, fromStream) << "through the " << name << " pixels, draw " << draw << ", effect " << effect;
      }
    }
    TxRleCache::ForceFormForTest(TxRleCache::Form::kNone);
    std::copy(fromStream.begin(), fromStream.end(), pixels.begin());
  }

  SpriteSetPlatform platform;
  TcxGraphics* g = nullptr;
  int screenW = 0;
  int screenH = 0;
  std::vector<uint16_t> pixels;
  MC_GrpFrameBuffer fb{};
};

}  // namespace wipi
