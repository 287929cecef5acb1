// The looped background player over the stand-in's looped sound, with pause and resume.
#include "BgmPlayer.h"
#include "MCKernel.h"
#include "MCMedia.h"
#include "PlatformFixture.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using wipi::Platform;

namespace {

// Notes whether the looped sound still played when a resource library was freed.
class LibraryWatchOs : public wipi::HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;
  // Stays true once set, so a later free without sound cannot hide an earlier one.
  bool loopingAtFree = false;
  void FreeResourceLibrary(uintptr_t module) override {
    // Looks at the sound before the base class frees the library, because the order of stopping
    // and freeing is what the test asks about.
    loopingAtFree = loopingAtFree || loopedSound != nullptr;
    HeadlessOs::FreeResourceLibrary(module);
  }
};

std::string Wave(uint32_t ms) {
  const auto bytes = drovane::tools::MakeSilentWave(ms);
  // Built from a range and not from a C string, so the zero bytes inside the wave survive.
  return std::string(bytes.begin(), bytes.end());
}

// Swaps in a driver that watches library frees and fills the library with two waves and one
// resource that is no wave. Each test calls Start itself, so it can still add resources or change
// the library's name first.
class BgmPlayerTest : public wipi::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto watch = std::make_unique<LibraryWatchOs>(temp_.path());
    // Kept as a plain pointer because ownership moves to os below, while loopingAtFree is read
    // through the derived type.
    watch_ = watch.get();
    // The new driver is installed and the platform state reset before os takes it over, since that
    // assignment gives up the driver os held until then.
    wipi::SetOsDriver(watch.get());
    wipi::ResetPlatformForTest();
    os = std::move(watch);
    window = os->AddWindow();
    // The player is one shared instance that outlives a test. Without a reset here and in
    // TearDown, its name and music option would leak into the next test.
    BgmPlayer::ResetForTest();
    // Stored as .wav but asked for as .mmf in the tests, so the lookup has to find a resource
    // whatever the extension.
    AddResource("sound/100.wav", Wave(50));
    AddResource("sound/101.wav", Wave(60));
    AddResource("sound/102.mp3", "\xFF\xFB\x54\xC4 not a wave");
  }
  void TearDown() override {
    BgmPlayer::ResetForTest();
    PlatformTest::TearDown();
  }

  // The resource bytes the looped sound plays, by its data path.
  const void* Data(const char* name) {
    int32_t handle = MC_knlGetResourceID(name, nullptr);
    return handle > 0 ? os->ResourceData(Platform().resourceLibrary, handle) : nullptr;
  }

  BgmPlayer& music = BgmPlayer::Instance();
  LibraryWatchOs* watch_ = nullptr;
};

TEST_F(BgmPlayerTest, PlaysTheResourceLoopedFromTheLibrarysMemory) {
  Start();
  music.Play("sound/100.mmf");
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_STREQ(music.GetName(), "sound/100.mmf");
  EXPECT_EQ(os->loopedSoundPlays, 1);
  // Comparing addresses shows that the sound plays from the library's own bytes and not from a
  // copy. The library must therefore stay loaded while the sound runs.
  EXPECT_EQ(os->loopedSound, Data("sound/100.mmf"));
}

TEST_F(BgmPlayerTest, SameNameTwiceDoesNotRestartAnotherReplaces) {
  Start();
  music.Play("sound/100.mmf");
  music.Play("sound/100.mmf");
  EXPECT_EQ(os->loopedSoundPlays, 1);
  music.Play("sound/101.mmf");
  EXPECT_EQ(os->loopedSoundPlays, 2);
  EXPECT_EQ(os->loopedSound, Data("sound/101.mmf"));
}

TEST_F(BgmPlayerTest, MissingResourceKeepsTheCurrentMusicAndItsName) {
  Start();
  music.Play("sound/100.mmf");
  // The lookup must succeed before the player gives up the current sound or name; the play count
  // of 1 also rules out a restart.
  music.Play("sound/999.mmf");
  EXPECT_STREQ(music.GetName(), "sound/100.mmf");
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(os->loopedSoundPlays, 1);
}

TEST_F(BgmPlayerTest, TrackThatWasNotFoundCanStartLater) {
  Start();
  music.Play("sound/999.mmf");
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_STREQ(music.GetName(), "");
  music.Play("sound/100.mmf");
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(BgmPlayerTest, StopActsOnlyOnNullOrTheCurrentNameAndKeepsTheName) {
  Start();
  music.Play("sound/100.mmf");
  // A name that is not the current one is ignored, so a late stop for an old track cannot silence
  // its successor.
  music.Stop("sound/101.mmf");
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(os->loopedSoundStops, 0);
  music.Stop("sound/100.mmf");
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(os->loopedSoundStops, 1);
  EXPECT_STREQ(music.GetName(), "sound/100.mmf");
  // The name is still the current one, yet this starts the sound again: the check for a repeated
  // name applies just while the music is playing.
  music.Play("sound/100.mmf");
  music.Stop(nullptr);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(os->loopedSoundPlays, 2);
}

TEST_F(BgmPlayerTest, PauseThenResumeRestartsTheMusicFromItsBeginning) {
  Start();
  music.Play("sound/100.mmf");
  BgmPause();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(os->loopedSound, nullptr);
  BgmResume();
  EXPECT_TRUE(music.IsPlaying());
  // A second play call, not a continued sound, which is why the music begins anew.
  EXPECT_EQ(os->loopedSoundPlays, 2);
  EXPECT_EQ(os->loopedSound, Data("sound/100.mmf"));
}

TEST_F(BgmPlayerTest, ResumePlaysTheLastNameEvenWhenItHadBeenStopped) {
  Start();
  music.Play("sound/101.mmf");
  music.Stop(nullptr);
  BgmPause();
  // Resume goes by the stored name and not by whether music was playing at the pause.
  BgmResume();
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(os->loopedSound, Data("sound/101.mmf"));
}

TEST_F(BgmPlayerTest, MusicOffKeepsEveryPlaySilentButFollowsTheName) {
  Start();
  music.SetMusicOption(0);
  music.Play("sound/100.mmf");
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_STREQ(music.GetName(), "sound/100.mmf");
  BgmPause();
  BgmResume();
  EXPECT_EQ(os->loopedSoundPlays, 0);
  music.SetMusicOption(1);
  // GetName's result goes straight back into Play, so Play must cope with a name that may lie in
  // its own storage. Turning the option on does not start the music by itself; this call does.
  music.Play(music.GetName());
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(BgmPlayerTest, ResourceThatIsNoWholeWaveIsNotHandedToTheSystem) {
  AddResource("sound/103.wav", Wave(50).substr(0, 60));  // RIFF size passes the resource
  Start();
  music.Play("sound/102.mp3");
  EXPECT_TRUE(music.IsPlaying());  // as with an MP3 resource: the flag says it plays
  music.Play("sound/103.mmf");
  // The count covers both resources: 102 has no wave header, and 103 is a wave cut to 60 bytes.
  EXPECT_EQ(os->loopedSoundPlays, 0);
}

TEST_F(BgmPlayerTest, LooseFileModeLooksNothingUp) {
  libraryName = u"NoSuchFolder";
  Start();
  // A missing library ends the process on the real system; the stand-in goes on in loose mode.
  ASSERT_EQ(Platform().resourceLibrary, 0u);
  // A loose lookup of this name would open the file and hand back its handle.
  std::ofstream(temp_.path() / "music.mmf", std::ios::binary) << Wave(50);
  // The file exists on disk, so a loose lookup would succeed. Zero open files afterwards shows
  // that none was opened and left behind.
  music.Play("music.mmf");
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(os->OpenFileCount(), 0u);
  EXPECT_EQ(os->loopedSoundPlays, 0);
}

TEST_F(BgmPlayerTest, ShutdownStopsTheMusicBeforeFreeingItsLibrary) {
  Start();
  music.Play("sound/100.mmf");
  MC_knlExit(0);
  EXPECT_FALSE(watch_->loopingAtFree);
  // Proves that a library was freed at all; without it the flag above could be false merely
  // because nothing happened.
  EXPECT_EQ(os->librariesFreed, 1);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_STREQ(music.GetName(), "sound/100.mmf");
}

TEST_F(BgmPlayerTest, SetVolumeStoresItAndAnswersTheVolumeCall) {
  EXPECT_EQ(music.Volume(), 100);
  // The return value is the volume call's result, not the volume; the stored value is read through
  // Volume.
  EXPECT_EQ(music.SetVolume(75), MC_mdaClipSetVolume(nullptr, 75));
  EXPECT_EQ(music.Volume(), 75);
}

}  // namespace
