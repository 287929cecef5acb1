// The logo splash: 50 frames, the hook in the drawing of frame 19, the white screen and the
// logo faded in at the screen's centre.
#include "CKsLogo.h"
#include "CTcxFrame.h"
#include "SpriteSetWriter.h"
#include "UiFixture.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlue = 0x001F;

class CountingLogo : public CKsLogo {
 public:
  void OnUpdate() override { ++updates; }
  void OnLogoShown() override { shownAt.push_back(counter); }

  int updates = 0;
  std::vector<int> shownAt;
};

// Frame 0: a blue 6 x 4 block whose layer starts at (-3, -2), so it is centred on the point.
std::vector<uint8_t> LogoSet() {
  using namespace drovane::tools;
  SpriteSet set;
  ZeroImage image;
  image.width = 6;
  image.height = 4;
  image.stream = EncodeZeroImage(6, 4, std::vector<int>(24, 1));
  image.palette = {0, kBlue};
  set.images.images = {image};
  Frame frame;
  frame.layers = {{0, -3, -2, {}}};
  set.frames.frames = {frame};
  return MakePzx(set);
}

class LogoTest : public wipi::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (IsSkipped()) return;
    RegisterEffects();
    live().Put("logo/Logo.pzx", LogoSet());
  }
};

TEST_F(LogoTest, RunsFiftyFramesAndCallsTheHookOnceAtFrame19) {
  CountingLogo logo;
  logo.Init("logo/Logo.pzx", 7);
  ASSERT_NE(logo.spriteSet, nullptr);
  EXPECT_EQ(logo.nextState, 7);
  for (int frame = 1; frame <= 50; ++frame) {
    ASSERT_TRUE(logo.Update()) << frame;
    logo.Draw();
  }
  EXPECT_FALSE(logo.Update());
  EXPECT_EQ(logo.updates, 50);
  EXPECT_EQ(logo.shownAt, std::vector<int>{19});
}

TEST_F(LogoTest, LogoFadesInAtTheCentreOfTheScreenBelowTheTopOffset) {
  Block().topOffset = 20;
  CountingLogo logo;
  logo.Init("logo/Logo.pzx", 0);
  logo.counter = 5;
  logo.Draw();
  // The centre of the 320 x 220 screen below the offset is (160, 110), row 130 of the buffer.
  EXPECT_EQ(Pixel(157, 128), kBlue);
  EXPECT_EQ(Pixel(162, 131), kBlue);
  EXPECT_EQ(Pixel(156, 128), kWhite);
  EXPECT_EQ(Pixel(157, 132), kWhite);
  EXPECT_EQ(Pixel(0, 20), kWhite);
  EXPECT_EQ(Pixel(319, 239), kWhite);
  EXPECT_EQ(Pixel(5, 5), 0);  // the reserved rows stay

  logo.counter = 3;
  logo.Draw();
  const uint16_t faded = Pixel(160, 130);
  EXPECT_NE(faded, kBlue);
  EXPECT_NE(faded, kWhite);
}

TEST_F(LogoTest, WithoutASpriteSetTheScreenIsStillWhite) {
  CountingLogo logo;
  logo.counter = 19;
  logo.Draw();
  EXPECT_EQ(Pixel(0, 0), kWhite);
  EXPECT_EQ(Pixel(160, 120), kWhite);
  EXPECT_EQ(Pixel(319, 239), kWhite);
  EXPECT_EQ(logo.shownAt, std::vector<int>{19});
}

}  // namespace
