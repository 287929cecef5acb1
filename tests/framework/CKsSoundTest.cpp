// The sound manager over a recording clip player and the stand-in's looped sound: queueing,
// volume, the music, clip events from another thread, vibration and the resumed track.
#include "BgmPlayer.h"
#include "CKsSound.h"
#include "MCMedia.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

using wipi::RecordingClipPlayer;

namespace {

// Puts the manager on a platform whose clip calls go to a recorder, with one silent wave stored
// under six track numbers. A number outside that set, such as 55, therefore stands for a missing
// sound. The resources end in .wav while the names the manager builds end in .mmf, so tests
// compare names with the .mmf form.
class CKsSoundTest : public wipi::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto wave = drovane::tools::MakeSilentWave(40);
    for (const char* name : {"007", "008", "019", "100", "101", "108"}) {
      AddResource(std::string("sound/") + name + ".wav", std::string(wave.begin(), wave.end()));
    }
    Start();
    player = RecordingClipPlayer::Install();
    BgmPlayer::ResetForTest();
    sound = std::make_unique<CKsSound>(2, true, "sound");
    // As the game does after construction.
    sound->SetVolume(50);
    // Construction and the volume call may have recorded calls of their own. Dropping them lets a
    // test index calls[] and compare Ops() from its own first action.
    player->calls.clear();
  }
  void TearDown() override {
    // The manager goes first because its destructor still releases an open clip through the
    // player, which needs the platform that TearDown takes away last.
    sound.reset();
    BgmPlayer::ResetForTest();
    PlatformTest::TearDown();
  }

  // The handle changes when an update opens the next sound, so a test that fires events must fetch
  // it after the Play it belongs to.
  MC_MdaClip* Clip() const { return sound->Clip().PlatformClip(); }
  // The name outlives the music: after a stop it still reads as the last track. Checking that
  // music sounds needs MusicPlays() as well.
  const char* Music() const { return BgmPlayer::Instance().GetName(); }
  bool MusicPlays() const { return BgmPlayer::Instance().IsPlaying(); }

  RecordingClipPlayer* player = nullptr;
  std::unique_ptr<CKsSound> sound;
};

TEST_F(CKsSoundTest, ConstructionTakesTheMasterVolumeAndNamesSoundsInTheFolder) {
  // The fixture's manager is destroyed first, so that bare is the only one when Instance() is
  // read. The second manager is made only after that check.
  sound.reset();
  CKsSound bare(2, false, nullptr);
  // 50 without a mixer line.
  EXPECT_EQ(bare.Volume(), std::clamp(MC_mdaGetVolume("GENERAL"), 0, 100));
  EXPECT_EQ(CKsSound::Instance(), &bare);
  char name[64];
  bare.SoundName(7, name, sizeof name);
  EXPECT_STREQ(name, "007.mmf");
  CKsSound inFolder(2, false, "sound");
  inFolder.SoundName(7, name, sizeof name);
  EXPECT_STREQ(name, "sound/007.mmf");
}

TEST_F(CKsSoundTest, EffectPlaysOnThePlatformClip) {
  EXPECT_TRUE(sound->Play(7, -1, false));
  // No volume call shows up here, yet the clip reports 50 below: the fixture's volume is carried
  // over to a clip opened later. calls[1] is the PutData, whose value is the number of bytes
  // handed over, and calls[2] is the Play.
  EXPECT_EQ(player->Ops(), "SetClip PutData Play");
  EXPECT_EQ(player->calls[1].value, sound->Clip().Size());
  EXPECT_EQ(player->calls[2].value, 0);
  EXPECT_EQ(sound->CurrentTrack(), 7);
  EXPECT_TRUE(sound->PlayedThisFrame());
  EXPECT_EQ(sound->Clip().Volume(), 50);
  EXPECT_FALSE(MusicPlays());
}

// One clip is open at a time. A second Play returns false, which here means queued rather than
// lost: track 8 waits in the pending slot until Update has closed the old clip and opens the new
// one in the same call.
TEST_F(CKsSoundTest, EffectWhileAnotherIsOpenSoundsOnTheNextUpdate) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  MC_MdaClip* first = Clip();
  EXPECT_FALSE(sound->Play(8, -1, false));
  EXPECT_EQ(sound->PendingTrack(), 8);
  // The old clip was stopped; it stays until the update takes over its close.
  EXPECT_EQ(player->calls.back().op, "Stop");
  EXPECT_EQ(Clip(), first);
  EXPECT_EQ(player->Count("ClearClip"), 0u);

  sound->Update();
  EXPECT_EQ(player->Count("ClearClip"), 1u);
  EXPECT_NE(Clip(), nullptr);
  EXPECT_EQ(sound->CurrentTrack(), 8);
  EXPECT_EQ(sound->PendingTrack(), -1);
  EXPECT_EQ(player->live.size(), 1u);
}

// Unlike Play, Request leaves the start to Update even though it stops the effect itself. In
// between, the clip is open but already without data, so IsOpen() alone does not mean that
// something can sound.
TEST_F(CKsSoundTest, RequestStopsTheEffectAndQueuesTheSound) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  sound->Request(8, false);
  EXPECT_TRUE(sound->Clip().IsOpen());
  EXPECT_FALSE(sound->Clip().HasData());
  EXPECT_EQ(sound->PendingTrack(), 8);
  sound->Update();
  EXPECT_EQ(sound->CurrentTrack(), 8);
  EXPECT_EQ(player->Count("Play"), 2u);
}

TEST_F(CKsSoundTest, ClipEventsFromTheDeviceThreadAreOnlyRecorded) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  MC_MdaClip* clip = Clip();
  // The call count is taken before the thread starts and compared after the join. An event handler
  // that called back into the player would raise it; handling belongs to Update on the game's own
  // thread.
  const size_t before = player->calls.size();
  std::thread device([clip] {
    RecordingClipPlayer::Fire(clip, MC_MDA_EVENT_OPEN);
    RecordingClipPlayer::Fire(clip, MC_MDA_EVENT_CLOSE);
    // A late buffer notice must not hide the close.
    RecordingClipPlayer::Fire(clip, MC_MDA_EVENT_DONE);
  });
  device.join();
  EXPECT_EQ(player->calls.size(), before);
  EXPECT_EQ(Clip(), clip);
  EXPECT_EQ(sound->Clip().LastEvent(), MC_MDA_EVENT_CLOSE);

  // Update acts on the recorded close, then sets the event back to 0 so that the next update does
  // not handle it a second time.
  sound->Update();
  EXPECT_FALSE(sound->Clip().IsOpen());
  EXPECT_FALSE(sound->Clip().HasData());
  EXPECT_EQ(sound->Clip().LastEvent(), 0);
  EXPECT_TRUE(player->live.empty());
}

TEST_F(CKsSoundTest, EndOfAnEffectStopsAndReleasesItInTheUpdate) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  RecordingClipPlayer::Fire(Clip(), MC_MDA_EVENT_END);
  sound->Update();
  EXPECT_FALSE(sound->Clip().IsOpen());
  // The order matters more than the doubled Stop: playback is stopped before the data is released,
  // and the clip itself is cleared last.
  EXPECT_EQ(player->Ops(), "SetClip PutData Play Stop Stop ReleaseData ClearClip");
}

// The lookup fails before any platform clip is made, so SetClip is never called, and the number
// stays pending across updates. There is one pending slot, so Request(7) replaces 55 and ends the
// retries.
TEST_F(CKsSoundTest, MissingSoundIsTriedAgainOnEveryUpdate) {
  EXPECT_FALSE(sound->Play(55, -1, false));
  EXPECT_EQ(sound->PendingTrack(), 55);
  sound->Update();
  sound->Update();
  EXPECT_EQ(sound->PendingTrack(), 55);
  EXPECT_EQ(player->Count("SetClip"), 0u);
  sound->Request(7, false);
  sound->Update();
  EXPECT_EQ(sound->CurrentTrack(), 7);
}

// A refused start has no later event to wait for, so the clip is released inside Play instead of
// in Update. The track stays pending, and the next update succeeds once the player accepts it.
TEST_F(CKsSoundTest, ClipThePlayerRefusesIsReleasedAtOnceAndTriedAgain) {
  player->playResult = -1;
  EXPECT_FALSE(sound->Play(7, -1, false));
  EXPECT_FALSE(sound->Clip().IsOpen());
  EXPECT_TRUE(player->live.empty());
  EXPECT_EQ(sound->PendingTrack(), 7);
  player->playResult = 0;
  sound->Update();
  EXPECT_EQ(sound->CurrentTrack(), 7);
  EXPECT_TRUE(sound->Clip().IsOpen());
}

struct VolumeCase {
  const char* name;
  int set;
  int stored;
};

class CKsSoundVolumeTest : public CKsSoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(CKsSoundVolumeTest, VolumeIsCutToZeroToHundred) {
  sound->SetVolume(GetParam().set);
  EXPECT_EQ(sound->Volume(), GetParam().stored);
}

// Full sits exactly on the upper limit and must pass through unchanged, while 150 and -5 fall on
// either side of the range. The case names become part of the test names, where gtest allows only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Clamps, CKsSoundVolumeTest,
                         ::testing::Values(VolumeCase{"Above", 150, 100}, VolumeCase{"Below", -5, 0},
                                           VolumeCase{"Inside", 75, 75}, VolumeCase{"Full", 100, 100}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CKsSoundTest, VolumeZeroStopsTheEffectAndAboveZeroReachesTheClip) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  sound->SetVolume(80);
  EXPECT_EQ(sound->Clip().Volume(), 80);
  sound->SetVolume(-5);
  EXPECT_EQ(sound->Volume(), 0);
  EXPECT_EQ(player->calls.back().op, "Stop");
  // The clip is released by the update, not by the volume call.
  EXPECT_TRUE(sound->Clip().IsOpen());
  sound->Update();
  EXPECT_FALSE(sound->Clip().IsOpen());
}

// Play returns true for music at volume 0 although nothing sounds: the request counts as accepted
// because the track is remembered. ResumeBgm later starts it from that memory.
TEST_F(CKsSoundTest, SilentMusicIsRememberedAndResumedOnceTheVolumeRises) {
  sound->SetVolume(0);
  EXPECT_TRUE(sound->Play(100, -1, true));
  EXPECT_EQ(sound->RememberedTrack(), 100);
  EXPECT_EQ(os->loopedSoundPlays, 0);
  sound->SetVolume(50);
  sound->ResumeBgm();
  EXPECT_STREQ(Music(), "sound/100.mmf");
  EXPECT_TRUE(MusicPlays());
}

// The counter follows real starts: 1 after two requests for 100, 2 once 100 is asked for again
// after a stop, and 3 for the change to 101. A request is skipped only if the same track is also
// still playing.
TEST_F(CKsSoundTest, MusicThatAlreadyPlaysIsNotRestartedButStoppedMusicIs) {
  EXPECT_TRUE(sound->Play(100, -1, true));
  EXPECT_TRUE(sound->Play(100, -1, true));
  EXPECT_EQ(os->loopedSoundPlays, 1);
  sound->StopBgm();
  EXPECT_FALSE(MusicPlays());
  EXPECT_TRUE(sound->Play(100, -1, true));
  EXPECT_EQ(os->loopedSoundPlays, 2);
  EXPECT_TRUE(sound->Play(101, -1, true));
  EXPECT_STREQ(Music(), "sound/101.mmf");
  EXPECT_EQ(os->loopedSoundPlays, 3);
}

struct StopBgmCase {
  const char* name;
  int lastEffect;  // -1: none
  bool musicAfter;
  const char* musicName;
};

class CKsSoundStopBgmTest : public CKsSoundTest, public ::testing::WithParamInterface<StopBgmCase> {};

// The title, the scripts, the HUD and the map all call StopBgm to stop the music.
TEST_P(CKsSoundStopBgmTest, StopsTheMusicUnlessTrack19CameLast) {
  const StopBgmCase& c = GetParam();
  // Music has to be running first, or the cases could not tell a stop from music that never began.
  sound->Play(108, -1, true);
  if (c.lastEffect >= 0) {
    ASSERT_TRUE(sound->Play(c.lastEffect, -1, false));
  }
  sound->StopBgm();
  // After track 19, StopBgm swaps the music instead of ending it: 108 was playing, and 101 plays
  // afterwards. In the other cases the name stays 108 while the playing flag drops.
  EXPECT_EQ(MusicPlays(), c.musicAfter);
  EXPECT_STREQ(Music(), c.musicName);
  EXPECT_EQ(sound->RememberedTrack(), -1);
  EXPECT_EQ(sound->ResumeTime(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CKsSoundStopBgmTest,
                         ::testing::Values(StopBgmCase{"NoEffect", -1, false, "sound/108.mmf"},
                                           StopBgmCase{"AnEffect", 7, false, "sound/108.mmf"},
                                           StopBgmCase{"Track19", 19, true, "sound/101.mmf"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CKsSoundTest, StopBgmWithNoCurrentEffectAlsoDropsTheQueuedSound) {
  sound->Request(8, false);
  sound->StopBgm();
  EXPECT_EQ(sound->PendingTrack(), -1);
}

// Covers a direct Play, track 19 with the StopBgm after it, which would otherwise start 101, and a
// pause followed by a resume. The effect itself must still play, hence the ASSERT.
TEST_F(CKsSoundTest, MusicOffHoldsForEveryWayMusicStarts) {
  BgmPlayer::Instance().SetMusicOption(0);
  sound->Play(100, -1, true);
  ASSERT_TRUE(sound->Play(19, -1, false));
  sound->StopBgm();
  BgmPause();
  BgmResume();
  EXPECT_EQ(os->loopedSoundPlays, 0);
  EXPECT_FALSE(MusicPlays());
}

// The first update finds the effect's played flag set, clears it and leaves the 80 waiting; the
// second finds it clear and uses the vibration up.
TEST_F(CKsSoundTest, VibrationWaitsForAnUpdateWithNoNewEffect) {
  sound->SetVibrationEnabled(true);
  ASSERT_TRUE(sound->Play(7, -1, false));
  sound->Vibrate(80, 100);
  EXPECT_EQ(sound->PendingVibration(), 80);
  sound->Update();
  EXPECT_EQ(sound->PendingVibration(), 80);
  EXPECT_FALSE(sound->PlayedThisFrame());
  sound->Update();
  EXPECT_EQ(sound->PendingVibration(), 0);
}

// Each call lacks exactly one condition: first the option, then a first argument above 0, then a
// second one above 0.
TEST_F(CKsSoundTest, VibrationNeedsTheOptionADurationAndAStrength) {
  sound->Vibrate(80, 100);
  EXPECT_EQ(sound->PendingVibration(), 0);
  sound->SetVibrationEnabled(true);
  sound->Vibrate(0, 100);
  sound->Vibrate(80, 0);
  EXPECT_EQ(sound->PendingVibration(), 0);
}

TEST_F(CKsSoundTest, RememberedMusicComesBackThreeSecondsAfterAnEffectCloses) {
  sound->SetVolume(0);
  sound->Play(100, -1, true);
  sound->SetVolume(50);
  ASSERT_TRUE(sound->Play(7, -1, false));
  os->SetClock(10'000);
  RecordingClipPlayer::Fire(Clip(), MC_MDA_EVENT_CLOSE);
  sound->Update();
  // The close is handled at clock 10000, so the music is due at 10000 + 3000 = 13000. The limit is
  // inclusive: 12999 is still silent and 13000 starts it. Afterwards 0 again means that no resume
  // is planned.
  EXPECT_EQ(sound->ResumeTime(), 13'000u);
  os->SetClock(12'999);
  sound->Update();
  EXPECT_FALSE(MusicPlays());
  os->SetClock(13'000);
  sound->Update();
  EXPECT_TRUE(MusicPlays());
  EXPECT_STREQ(Music(), "sound/100.mmf");
  EXPECT_EQ(sound->ResumeTime(), 0u);
}

TEST_F(CKsSoundTest, PauseResetStopsTheEffectAndDropsTheQueuedSound) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  sound->Request(8, false);
  sound->Reset();
  EXPECT_EQ(sound->PendingTrack(), -1);
  sound->Update();
  EXPECT_FALSE(sound->Clip().IsOpen());
  // The count stays at the one Play from the start of the test, which shows that the update had no
  // queued track 8 left to open.
  EXPECT_EQ(player->Count("Play"), 1u);
}

TEST_F(CKsSoundTest, DestructionReleasesAnOpenClip) {
  ASSERT_TRUE(sound->Play(7, -1, false));
  // With no close event following the stop, the destructor cannot wait for one and must release
  // the clip by itself.
  player->stopSendsClose = false;
  sound.reset();
  EXPECT_TRUE(player->live.empty());
  EXPECT_EQ(CKsSound::Instance(), nullptr);
}

TEST(KsSoundModelTest, ThisPlatformIsNoQuirkModel) { EXPECT_FALSE(KsIsBgmQuirkModel()); }

}  // namespace
