// The sample's start chime as a real MP3 (encoded by lame at build time), played the way the game
// plays an effect: the sound manager loads "sound/000.mmf", the first clip lookup finds it under
// the MP3 kind and makes the MP3 clip player, the DirectShow graph renders the stream from memory
// (GStreamer under wine) and the clip plays to its end, which the host window hears of.
#include "BgmPlayer.h"
#include "CKsSound.h"
#include "MCMedia.h"
#include "OsDriver.h"
#include "PlatformState.h"
#include "SoundTestSupport.h"
#include "Win32TestSupport.h"
#include "win32/MP3Sound.h"
#include "win32/Win32Os.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using soundtest::HostWindow;
using wipi::Platform;

namespace {

constexpr int kStartChime = 0;
constexpr int kClipType = 2;
constexpr DWORD kChimeMs = 4 * 90;

class SampleMp3ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wipi::SetOsDriver(&os);
    wipi::ResetPlatformForTest();
    BgmPlayer::ResetForTest();
    wipi::OsError error = wipi::OsError::None;
    Platform().resourceLibrary = os.LoadResourceLibrary(win32test::U16(win32test::ExeDir() + L"Resource.dll"), &error);
    Platform().hostWindow = window.Word();
    sound = std::make_unique<CKsSound>(kClipType, true, "sound");
    sound->SetVolume(50);
  }
  void TearDown() override {
    sound.reset();
    wipi::ResetPlatformForTest();
    BgmPlayer::ResetForTest();
    wipi::SetOsDriver(nullptr);
  }

  MP3Sound* Mp3() const { return static_cast<MP3Sound*>(Platform().clipPlayer); }

  // Frames of the game until the effect's clip is released; whether its end was reported on the way.
  bool PlayToTheEnd(DWORD timeoutMs) {
    bool ended = false;
    const bool released = HostWindow::PumpUntil(
        [&] {
          ended = ended || sound->Clip().LastEvent() == MC_MDA_EVENT_END;
          sound->Update();
          return !sound->Clip().IsOpen();
        },
        timeoutMs);
    return released && ended;
  }

  wipi::Win32Os os;
  HostWindow window;
  std::unique_ptr<CKsSound> sound;
};

TEST_F(SampleMp3ClipTest, TheFirstLookupChoosesMp3AndTheChimePlaysToItsEnd) {
  ASSERT_NE(Platform().resourceLibrary, 0u);
  ASSERT_TRUE(sound->Play(kStartChime, -1, false));
  EXPECT_EQ(Platform().clipType, u"MP3");
  EXPECT_EQ(Platform().clipSuffix, u"MP3");
  ASSERT_NE(Platform().clipPlayer, nullptr);
  ASSERT_TRUE(Mp3()->HasGraph()) << "the graph did not render (GStreamer base and good plugins?)";
  EXPECT_TRUE(sound->Clip().IsOpen());
  EXPECT_EQ(sound->CurrentTrack(), kStartChime);

  const int noticesBefore = HostWindow::Notices();
  const DWORD start = GetTickCount();
  ASSERT_TRUE(PlayToTheEnd(10000)) << "the chime did not play to its end";
  const DWORD playedMs = GetTickCount() - start;
  std::printf("the chime played in %lu ms\n", playedMs);
  // 360 ms of sound: a stream that decoded to nothing would end at once. The null device may
  // run ahead of real time, so only a quarter is asked for.
  EXPECT_GE(playedMs, kChimeMs / 4);
  EXPECT_GT(HostWindow::Notices(), noticesBefore);
  EXPECT_FALSE(Mp3()->HasGraph());
  EXPECT_FALSE(sound->Clip().HasData());

  // The same player serves the next effect: a fresh graph from the same resource.
  SoundPlayer* player = Platform().clipPlayer;
  ASSERT_TRUE(sound->Play(kStartChime, -1, false));
  EXPECT_EQ(Platform().clipPlayer, player);
  EXPECT_TRUE(Mp3()->HasGraph());
  EXPECT_TRUE(PlayToTheEnd(10000));
}

}  // namespace
