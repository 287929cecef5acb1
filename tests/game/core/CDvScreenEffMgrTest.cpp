// Screen effects over recording front ends: fade levels per frame, the kinds that stay or end,
// the cross-fade's capture and its fallback, flashes, the wave's rotation and the lightning.
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Runs the screen effects with the drawing functions replaced by recorders, so a test compares a
// list of calls instead of pixels. The fixture starts the clet, lends it a 16 x 8 frame buffer
// with a top offset of 2, and installs the recorders in global hooks that TearDown clears again. A
// test then starts an effect, steps it with Update and reads the recorded levels, sizes and
// colours. The lightning tests step a counter that lives outside the manager and carries over
// between calls, so they either measure from its present value or first run it to 0.
struct Call {
  std::string what;
  int w, h;
  int32_t a, b;
  bool operator==(const Call&) const = default;
};

// Shared by the recorders because the hooks are plain function pointers and cannot carry a test
// object. SetUp empties it, and tests clear it again wherever they want to count from a fresh
// start.
std::vector<Call> calls;

// The position must arrive as 0, 0 even though the top offset is 2: only the height, 6 instead of
// 8, shows that the area is shortened.
void RecordDarken(int x, int y, int w, int h, int level) {
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  calls.push_back({"darken", w, h, level, 0});
}
void RecordTint(int, int, int w, int h, int32_t colour, int level) { calls.push_back({"tint", w, h, colour, level}); }
// Keeps only the first offset and the count, which is enough to see which table was passed and
// whether it had been rotated before drawing.
void RecordWave(int, int, int w, int h, const int8_t* offsets, int count, int flag) {
  EXPECT_EQ(flag, 0);
  calls.push_back({"wave", w, h, offsets[0], count});
}
// Stores the first source pixel along with the blend parameter, so a test can tell what the
// captured picture contained at the time it was taken.
void RecordBlit(uint16_t*, const uint16_t* src, int width, int height, int, int, int32_t param, int32_t) {
  calls.push_back({"capture", width, height, param, src[0]});
}

// Size and position are left at 0, as only the blend parameter matters here. The clipped version
// records the same entry, so the result does not depend on which of the two the drawing code
// picks.
void RecordRle(uint16_t*, const uint8_t*, const uint16_t*, int, int32_t param) {
  calls.push_back({"additive", 0, 0, param, 0});
}
void RecordRleClip(uint16_t*, const uint8_t*, const uint16_t*, int, int, int, int, int, int32_t param) {
  calls.push_back({"additive", 0, 0, param, 0});
}

class ScreenEffTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FillHostArgs();
    startClet(6, args);
    g = GetAppGraphics();
    ASSERT_NE(g, nullptr);
    pixels.assign(16 * 8, 0x1234);
    // Holds a raw pointer into pixels, so the vector must have its full size before this line and
    // must not reallocate while the buffer is attached.
    fb = {16, 8, 32, 16, pixels.data(), nullptr};
    g->frameBuffer = &fb;
    g->topOffset = 2;
    g->clipX = 0;
    g->clipY = 0;
    g->clipWidth = 16;
    g->clipHeight = 8;
    // Plenty of memory by default, so that a cross-fade can take its capture; one test lowers it
    // to force the fallback.
    os->availableMemory = 64u << 20;
    TxScreenDarkenFunc = RecordDarken;
    TxScreenTintFunc = RecordTint;
    TxScreenWaveFunc = RecordWave;
    TxSetEffectFunc(1, RecordBlit);
    calls.clear();
  }
  void TearDown() override {
    TxScreenDarkenFunc = nullptr;
    TxScreenTintFunc = nullptr;
    TxScreenWaveFunc = nullptr;
    TxSetEffectFunc(1, nullptr);
    TxSetEffectRleFuncs(2, nullptr, nullptr);
    // The buffer belongs to the fixture, so it is detached before the clet is destroyed. The null
    // test covers a SetUp that stopped early.
    if (g) g->frameBuffer = nullptr;
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  TcxGraphics* g = nullptr;
  std::vector<uint16_t> pixels;
  MC_GrpFrameBuffer fb{};
};

// The drawing area is the screen below its top offset: 16 x 6.
TEST_F(ScreenEffTest, NewManagerDrawsNothing) {
  CDvScreenEffMgr eff;
  EXPECT_EQ(CDvScreenEffMgr::Instance(), &eff);
  EXPECT_EQ(eff.Kind(), 0);
  EXPECT_EQ(eff.Level(), 15);
  EXPECT_EQ(eff.State(), 0);
  // Level 15 is the full picture, so the idle manager has nothing to darken.
  eff.Update();
  EXPECT_TRUE(calls.empty());
}

TEST_F(ScreenEffTest, FadeFromBlackReaches15InEightFramesThenStops) {
  CDvScreenEffMgr eff;
  eff.Start(CDvScreenEffMgr::kFadeFromBlack, 0);
  std::vector<int32_t> drawn;
  // Two frames more than the fade needs, to show that nothing is drawn after its end.
  for (int frame = 0; frame < 10; ++frame) {
    calls.clear();
    eff.Update();
    for (const Call& c : calls) {
      EXPECT_EQ(c.what, "darken");
      EXPECT_EQ(c.w, 16);
      EXPECT_EQ(c.h, 6);
      drawn.push_back(c.a);
    }
    // The eighth update draws level 14 and then steps on; 14 + 2 would be 16, so the level is held
    // at 15 and the kind is reset in the same call.
    if (frame == 7) {
      EXPECT_EQ(eff.Level(), 15);
      EXPECT_EQ(eff.State(), CDvScreenEffMgr::kFinished);
      EXPECT_EQ(eff.Kind(), CDvScreenEffMgr::kFadeNone);
    }
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{0, 2, 4, 6, 8, 10, 12, 14}));
}

TEST_F(ScreenEffTest, FadeToBlackEndsBlackAndStays) {
  CDvScreenEffMgr eff;
  eff.Start(CDvScreenEffMgr::kFadeToBlack, 0);
  std::vector<int32_t> drawn;
  for (int frame = 0; frame < 11; ++frame) {
    calls.clear();
    eff.Update();
    // One call is demanded in every frame, including those after the end: the finished fade has to
    // keep painting black or the scene would reappear.
    ASSERT_EQ(calls.size(), 1u);
    drawn.push_back(calls[0].a);
  }
  // The odd start means the last step goes from 1 to below zero, and it is cut to 0.
  EXPECT_EQ(drawn, (std::vector<int32_t>{15, 13, 11, 9, 7, 5, 3, 1, 0, 0, 0}));
  EXPECT_EQ(eff.State(), CDvScreenEffMgr::kFinished);
  EXPECT_EQ(eff.Kind(), CDvScreenEffMgr::kFadeToBlack);
}

TEST_F(ScreenEffTest, ColouredFadeTints) {
  CDvScreenEffMgr eff;
  eff.Start(CDvScreenEffMgr::kFadeFromBlack, 0xFFFF);
  eff.Update();
  // A colour other than 0 selects the tint function in place of the darkening one, with the level
  // counted the same way.
  EXPECT_EQ(calls, (std::vector<Call>{{"tint", 16, 6, 0xFFFF, 0}}));
}

TEST_F(ScreenEffTest, CrossFadeDrawsTheCaptureTranslucentlyThenFreesIt) {
  pixels[2 * 16] = 0xABCD;  // the first pixel below the top offset
  CDvScreenEffMgr eff;
  eff.Start(CDvScreenEffMgr::kCrossFade, 0);
  ASSERT_NE(eff.Capture(), nullptr);
  EXPECT_EQ(eff.Capture()->width, 16);
  EXPECT_EQ(eff.Capture()->height, 6);
  // Same element count, so the storage stays where it is and the frame buffer's pointer remains
  // valid. Clearing the screen proves that the later blit reads the copy and not the live pixels.
  pixels.assign(pixels.size(), 0);  // the world drawn anew
  eff.Update();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (Call{"capture", 16, 6, 15, 0xABCD}));
  // Together with the update above this makes fifteen. The parameter falls by one a frame from 15
  // to 1, and the capture is released when the fade ends.
  for (int frame = 1; frame < 15; ++frame) eff.Update();
  EXPECT_EQ(eff.Kind(), CDvScreenEffMgr::kFadeNone);
  EXPECT_EQ(eff.State(), CDvScreenEffMgr::kFinished);
  EXPECT_EQ(eff.Capture(), nullptr);
  EXPECT_EQ(calls.size(), 15u);
  EXPECT_EQ(calls.back().a, 1);
}

TEST_F(ScreenEffTest, CrossFadeWithTooLittleMemoryRunsAsFadeFromBlack) {
  // One below the limit, the largest amount that must still be refused.
  os->availableMemory = CDvScreenEffMgr::kCaptureMinFreeMemory - 1;
  CDvScreenEffMgr eff;
  eff.Start(CDvScreenEffMgr::kCrossFade, 0x1234);
  EXPECT_EQ(eff.Capture(), nullptr);
  EXPECT_EQ(eff.Kind(), CDvScreenEffMgr::kFadeFromBlack);
  // The colour passed to Start is dropped on the fallback, which is why the next update darkens
  // and does not tint.
  EXPECT_EQ(eff.Colour(), 0u);
  EXPECT_EQ(eff.Level(), 0);
  eff.Update();
  EXPECT_EQ(calls, (std::vector<Call>{{"darken", 16, 6, 0, 0}}));
}

TEST_F(ScreenEffTest, CrossFadeWithoutAScreenRunsAsFadeFromBlack) {
  g->frameBuffer = nullptr;
  CDvScreenEffMgr eff;
  EXPECT_FALSE(eff.CaptureScreen());
  eff.Start(CDvScreenEffMgr::kCrossFade, 0);
  EXPECT_EQ(eff.Kind(), CDvScreenEffMgr::kFadeFromBlack);
}

TEST_F(ScreenEffTest, FlashCountsDownOrStaysOn) {
  CDvScreenEffMgr eff;
  eff.SetFlash(0xF800, 40, 2);
  // The level sits in the top byte and the colour in the low 16 bits. 40 is cut to 15, or 0x0F,
  // which gives 0x0F00F800.
  EXPECT_EQ(eff.Flash(), 0x0F00F800u);
  eff.Update();
  eff.Update();
  eff.Update();
  // Three updates but two tints, as the frame count of 2 has run out by the third.
  EXPECT_EQ(calls, (std::vector<Call>{{"tint", 16, 6, 0xF800, 15}, {"tint", 16, 6, 0xF800, 15}}));
  EXPECT_EQ(eff.Flash(), 0u);

  calls.clear();
  // A negative level is raised to 1, and a frame count of 0 means the flash has no end.
  eff.SetFlash(0x001F, -3, 0);
  for (int i = 0; i < 5; ++i) eff.Update();
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4], (Call{"tint", 16, 6, 0x001F, 1}));
  // Level 0 switches the flash off, whatever the frame count says.
  eff.SetFlash(0x001F, 0, 5);
  EXPECT_EQ(eff.Flash(), 0u);
}

TEST_F(ScreenEffTest, WaveRotatesTheDefaultOffsetsLeft) {
  CDvScreenEffMgr eff;
  // Copied first because the rotation changes the shared table in place.
  const std::vector<int8_t> before(CDvScreenEffMgr::WaveOffsets(), CDvScreenEffMgr::WaveOffsets() + 12);
  // With no table given, the count of 3 is ignored and all 12 default offsets are used.
  eff.RotatePalette(nullptr, 3);
  std::vector<int8_t> want(before.begin() + 1, before.end());
  want.push_back(before[0]);
  EXPECT_EQ(std::vector<int8_t>(CDvScreenEffMgr::WaveOffsets(), CDvScreenEffMgr::WaveOffsets() + 12), want);
  EXPECT_EQ(calls, (std::vector<Call>{{"wave", 16, 6, want[0], 12}}));

  calls.clear();
  int8_t own[3] = {5, 6, 7};
  eff.RotatePalette(own, 3);
  // The caller's own array is rotated in place, 5 6 7 becoming 6 7 5, and the draw sees the
  // result, so its first offset is 6.
  EXPECT_EQ(own[0], 6);
  EXPECT_EQ(own[2], 5);
  EXPECT_EQ(calls, (std::vector<Call>{{"wave", 16, 6, 6, 3}}));
}

TEST_F(ScreenEffTest, LightningWithoutItsSetOnlyAdvancesTheCycle) {
  CDvResourceMgr resources;
  const int start = DvBgEffectFlashStep();
  // Fourteen calls are one whole cycle and lead back to the starting step, even with nothing to
  // draw.
  for (int i = 0; i < 14; ++i) DvDrawBgEffectFlash();
  EXPECT_EQ(DvBgEffectFlashStep(), start);
  DvDrawBgEffectFlash();
  EXPECT_EQ(DvBgEffectFlashStep(), (start + 1) % 14);
}

TEST_F(ScreenEffTest, LightningDrawsTheSetAdditivelyThroughTheCycle) {
  using namespace drovane::tools;
  SpriteSet set;
  // The smallest usable set: one colour, one pixel, one frame with one layer, so that each
  // lightning step leaves exactly one recorded call.
  set.images.globalPalette = {0xFFFF};
  ZeroImage image;
  image.width = 1;
  image.height = 1;
  const std::vector<int> pixel = {0};
  image.stream = EncodeZeroImage(1, 1, pixel);
  set.images.images = {image};
  Frame frame;
  frame.layers = {{0, 0, 0, {}}};
  set.frames.frames = {frame};
  const std::vector<uint8_t> bytes = MakePzx(set);
  AddResource("dynamic/BGEffect.pzx", std::string(bytes.begin(), bytes.end()));
  g->frameBuffer = nullptr;
  destroyClet();
  startClet(6, args);  // the library is read again with the new file
  // The restart replaced the application, so the graphics pointer has to be fetched again and the
  // buffer and clip size set on the new one.
  g = GetAppGraphics();
  g->frameBuffer = &fb;
  g->clipWidth = 16;
  g->clipHeight = 8;
  TxSetEffectRleFuncs(2, RecordRle, RecordRleClip);
  CDvResourceMgr resources;
  while (DvBgEffectFlashStep() != 0) DvDrawBgEffectFlash();
  // Throws away whatever was drawn while bringing the counter to step 0.
  calls.clear();
  for (int i = 0; i < 15; ++i) DvDrawBgEffectFlash();
  std::vector<int32_t> params;
  for (const Call& c : calls) params.push_back(c.a);
  // Eight steps go down by 16 from 239 to 127 and six come back up to 223, which makes 14. The
  // fifteenth value, 239, is the first step of the next cycle.
  EXPECT_EQ(params, (std::vector<int32_t>{239, 223, 207, 191, 175, 159, 143, 127, 143, 159, 175, 191, 207, 223, 239}));
}

}  // namespace
}  // namespace wipi
