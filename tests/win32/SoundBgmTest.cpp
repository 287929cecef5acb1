// The looped background music on the real system: PlaySoundW from the resource library's
// memory under wine's null ALSA device, across pause, resume and shutdown.
#include "BgmPlayer.h"
#include "MCKernel.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "Win32TestSupport.h"
#include "win32/Win32Os.h"

#include <gtest/gtest.h>

#include <vector>

using wipi::Platform;

namespace {

// The shipped driver, with what the system answered and when the library went.
class WatchedWin32Os : public wipi::Win32Os {
 public:
  std::vector<bool> plays;
  int stops = 0;
  bool looping = false;
  bool loopingAtFree = false;

  bool PlayLoopedSound(const void* wave) override {
    const bool ok = Win32Os::PlayLoopedSound(wave);
    plays.push_back(ok);
    looping = ok;
    return ok;
  }
  void StopLoopedSound() override {
    ++stops;
    looping = false;
    Win32Os::StopLoopedSound();
  }
  void FreeResourceLibrary(uintptr_t module) override {
    loopingAtFree = loopingAtFree || looping;
    Win32Os::FreeResourceLibrary(module);
  }
};

class SoundBgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wipi::SetOsDriver(&os);
    wipi::ResetPlatformForTest();
    BgmPlayer::ResetForTest();
    wipi::OsError error = wipi::OsError::None;
    Platform().resourceLibrary = os.LoadResourceLibrary(win32test::U16(win32test::ExeDir() + L"Resource.dll"), &error);
  }
  void TearDown() override {
    wipi::ResetPlatformForTest();
    BgmPlayer::ResetForTest();
    wipi::SetOsDriver(nullptr);
  }

  WatchedWin32Os os;
  BgmPlayer& music = BgmPlayer::Instance();
};

TEST_F(SoundBgmTest, LoopedMusicPlaysPausesAndResumes) {
  ASSERT_NE(Platform().resourceLibrary, 0u);
  music.Play("sound/loop.mmf");
  ASSERT_TRUE(music.IsPlaying());
  EXPECT_EQ(os.plays, std::vector<bool>{true});

  BgmPause();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(os.stops, 1);
  BgmResume();
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(os.plays, (std::vector<bool>{true, true}));
  // The same music again goes on without a restart.
  music.Play("sound/loop.mmf");
  EXPECT_EQ(os.plays.size(), 2u);
}

TEST_F(SoundBgmTest, ShutdownStopsTheMusicBeforeTheLibraryGoes) {
  music.Play("sound/loop.mmf");
  ASSERT_TRUE(os.looping);
  MC_knlExit(0);
  EXPECT_FALSE(os.loopingAtFree);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(Platform().resourceLibrary, 0u);
}

}  // namespace
