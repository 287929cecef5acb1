// The title screen: the logo and the fade from white on the first start, the title with its
// music and blinking prompt, and the key that leads to the main menu.
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvLogo.h"
#include "CDvSystemMenu.h"
#include "CDvTitleState.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "GameScreenFixture.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "SpriteSetWriter.h"
#include "WaveWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace wipi {
namespace {

using namespace drovane::tools;

constexpr uint16_t kPictureColour = 0xF81F;
constexpr uint16_t kWhite = 0xFFFF;

// One frame whose one layer is a solid square of the colour around the frame's point.
std::string SquareSet(int size, uint16_t colour) {
  ZeroImage image;
  image.width = static_cast<uint16_t>(size);
  image.height = static_cast<uint16_t>(size);
  image.palette = {0, colour};
  image.stream = EncodeZeroImage(size, size, std::vector<int>(static_cast<size_t>(size) * size, 1));
  SpriteSet set;
  set.images.images = {image};
  drovane::tools::Frame frame;
  frame.layers = {{0, static_cast<int16_t>(-size / 2), static_cast<int16_t>(-size / 2), {}}};
  set.frames.frames = {frame};
  const std::vector<uint8_t> bytes = MakePzx(set);
  return std::string(bytes.begin(), bytes.end());
}

class TitleStateTest : public GameScreenTest {
 protected:
  void AddResources() override {
    AddResource("menu/TeamLogo.pzx", SquareSet(40, kPictureColour));
    AddResource("menu/logo.pzx", SquareSet(20, 0x001F));
    // The background flash of the title; drawn additively, black adds nothing.
    AddResource("dynamic/BGEffect.pzx", SquareSet(4, 0x0000));
    const std::vector<uint8_t> wave = MakeSilentWave(40);
    AddResource("sound/000.wav", std::string(wave.begin(), wave.end()));
  }

  void ShowTitle(bool firstStart) {
    app->SetFirstStart(firstStart);
    commands.clear();
    app->SetState(DV_STATE_TITLE, true);
    ASSERT_NE(Title(), nullptr);
  }
  CDvTitleState* Title() const { return app->StateId() == DV_STATE_TITLE ? static_cast<CDvTitleState*>(app->State()) : nullptr; }
  std::string AssertLog() const { return Asserted() ? ReadDataFile(kKsAssertLogName).c_str() : ""; }
  int SubState() const { return Title() ? Title()->subState : -100; }
  int Count(const std::string& command) const { return static_cast<int>(std::count(commands.begin(), commands.end(), command)); }
  int AskedSound() const { return sound->PendingTrack() != -1 ? sound->PendingTrack() : sound->CurrentTrack(); }
  bool TitleMusicPlays() const {
    const BgmPlayer& music = BgmPlayer::Instance();
    return music.IsPlaying() && music.GetName() && std::strstr(music.GetName(), "108") != nullptr;
  }
};

TEST_F(TitleStateTest, TheFirstStartShowsTheLogoThenFadesFromWhiteToTheTitle) {
  ShowTitle(true);
  EXPECT_EQ(SubState(), CDvTitleState::kLogo);
  EXPECT_NE(Title()->logo, nullptr);

  // The logo counts 50 frames; the 51st ends it.
  Frames(50);
  EXPECT_EQ(SubState(), CDvTitleState::kLogo);
  Frame();
  EXPECT_EQ(SubState(), CDvTitleState::kWhiteFade);
  EXPECT_EQ(Title()->logo, nullptr);
  EXPECT_FALSE(TitleMusicPlays());

  // The fade from white lasts 21 frames; then the title with its music.
  Frames(20);
  EXPECT_EQ(SubState(), CDvTitleState::kWhiteFade);
  EXPECT_EQ(Count("AnyTouch"), 0);
  Frame();
  EXPECT_EQ(SubState(), CDvTitleState::kTitle);
  EXPECT_TRUE(TitleMusicPlays());
  Frames(10);
  EXPECT_EQ(Count("AnyTouch"), 1) << "sent once, on entering the title";
  EXPECT_FALSE(Asserted()) << AssertLog();
}

TEST_F(TitleStateTest, KeysDoNothingBeforeTheTitle) {
  ShowTitle(true);
  for (int frame = 0; frame < 71; ++frame) {
    if (frame % 10 == 3) TapKey(KS_KEY_SELECT);
    else Frame();
    ASSERT_EQ(app->StateId(), DV_STATE_TITLE) << "frame " << frame;
    ASSERT_EQ(app->RequestedStateId(), DV_STATE_NONE) << "frame " << frame;
  }
  ASSERT_EQ(SubState(), CDvTitleState::kWhiteFade);
  Frame();
  ASSERT_EQ(SubState(), CDvTitleState::kTitle);
  TapKey(KS_KEY_5);
  EXPECT_EQ(app->StateId(), DV_STATE_MENU);
}

TEST_F(TitleStateTest, ALaterShowingGoesStraightToTheTitleAndAKeyLeadsToTheMainMenu) {
  ShowTitle(false);
  EXPECT_EQ(Title()->logo, nullptr);
  EXPECT_TRUE(TitleMusicPlays());
  Frame();
  EXPECT_EQ(SubState(), CDvTitleState::kTitle);

  PressKey(KS_KEY_SELECT);
  Frame();
  EXPECT_EQ(app->StateId(), DV_STATE_MENU) << "the switch happens at the end of the key's frame";
  EXPECT_FALSE(TitleMusicPlays()) << "leaving the title stops its music";
  Frames(3);
  EXPECT_FALSE(TitleMusicPlays()) << "and the main menu does not start it again";
  EXPECT_FALSE(Asserted()) << AssertLog();
}

TEST_F(TitleStateTest, ThePromptBlinksFourFramesOnAndFourOff) {
  ShowTitle(false);
  Frames(10);  // past the title's own fade from white
  // The fixture's prompt is a text in solid white glyphs at (120, 200) of the title layout.
  auto promptShown = [&](int32_t frameCounter) {
    app->frameCounter = frameCounter;
    app->Draw();
    return Pixel(121, 201) == kWhite;
  };
  for (int32_t n : {4, 5, 6, 7, 12, 15, 20}) EXPECT_TRUE(promptShown(n)) << n;
  for (int32_t n : {0, 1, 2, 3, 8, 11, 16}) EXPECT_FALSE(promptShown(n)) << n;
}

TEST_F(TitleStateTest, TheTitleFadesInFromWhiteOverEightFrames) {
  ShowTitle(false);
  Frame();
  // Group 0 of the fixture's layout fills the screen with its background colour.
  std::vector<uint16_t> corner;
  for (int i = 0; i < 9; ++i) {
    app->Draw();
    corner.push_back(Pixel(2, 2));
  }
  EXPECT_EQ(corner.front(), kWhite);
  EXPECT_NE(corner[4], kWhite);
  EXPECT_NE(corner[4], kBackground);
  EXPECT_EQ(corner[8], kBackground);
}

TEST_F(TitleStateTest, TheLogoSoundStartsOnceTheLogoIsFullyShownUnlessTheSoundIsOff) {
  for (int volume : {4, 0}) {
    SCOPED_TRACE(volume);
    systemMenu->options.volume = static_cast<uint8_t>(volume);
    CDvLogo logo;
    logo.Init("menu/logo.pzx", 9);
    std::vector<int> asked;
    for (int frame = 0; frame < 25; ++frame) {
      // Another sound waits, so a play of sound 0 shows whether or not the clip takes it.
      sound->Request(5, false);
      logo.Update();
      logo.Draw();
      if (AskedSound() == 0) asked.push_back(logo.counter);
    }
    EXPECT_EQ(asked, volume ? std::vector<int>{CKsLogo::kShownFrame} : std::vector<int>{});
  }
}

TEST_F(TitleStateTest, TheWhiteFadeBringsInTheTitlePicture) {
  ShowTitle(true);
  Frames(51);
  ASSERT_EQ(SubState(), CDvTitleState::kWhiteFade);
  // The picture is a square of one colour at the centre: blended in, then solid from 16 on.
  std::vector<uint16_t> centre;
  for (int i = 0; i < 18; ++i) {
    app->Draw();
    centre.push_back(Pixel(160, 120));
    Frame();
  }
  EXPECT_EQ(Pixel(2, 2), kWhite) << "around the picture the screen stays white";
  EXPECT_NE(centre[2], kPictureColour);
  EXPECT_EQ(centre[17], kPictureColour);
}

// The layout's sprite set is the one thing the title cannot do without.
class TitleWithoutLayoutSetTest : public TitleStateTest {
 protected:
  TitleWithoutLayoutSetTest() { leaveOut = {"menu/Title.pzx"}; }
};

TEST_F(TitleWithoutLayoutSetTest, IsReportedAndTheTitleStillRuns) {
  app->SetFirstStart(false);
  app->SetState(DV_STATE_TITLE, true);
  Frames(3);
  EXPECT_TRUE(Asserted());
}

}  // namespace
}  // namespace wipi
