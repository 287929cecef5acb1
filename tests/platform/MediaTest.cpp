// The MC_mda clip API over the one clip player, the volume calls without a mixer, and the MP3
// graph's volume scale.
#include "MCKernel.h"
#include "MCMedia.h"
#include "MdaClip.h"
#include "MixerVolume.h"
#include "Mp3Volume.h"
#include "PlatformFixture.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using wipi::Platform;
using wipi::RecordingClipPlayer;

namespace {

// The clip callback is a plain function without a user pointer, so its events go to a global,
// which SetUp empties before each test.
std::vector<int32_t> g_events;
void RecordEvent(MC_MdaClip*, int32_t event) { g_events.push_back(event); }

class MediaTest : public wipi::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    g_events.clear();
  }
};

class MediaPlayerTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    player = RecordingClipPlayer::Install();
  }
  // Not freed here: the platform deletes the recorder at shutdown, as ShutdownDeletesThePlayer
  // checks.
  RecordingClipPlayer* player = nullptr;
};

TEST_F(MediaTest, WithoutAPlayerNoClipIsMadeAndStopIsInvalid) {
  ASSERT_EQ(Platform().clipPlayer, nullptr);
  EXPECT_EQ(MC_mdaClipCreate("audio/MP3", 10, &RecordEvent), nullptr);
  MC_MdaClip clip;
  EXPECT_EQ(MC_mdaStop(&clip), M_E_INVALID);
  EXPECT_EQ(MC_mdaPlay(&clip, 0), M_E_ERROR);
  EXPECT_FALSE(SoundPlayerExists());
  // getVolumeClet's answer without a player.
  EXPECT_EQ(SoundPlayerGetSystemVolume(), 100);
}

TEST_F(MediaTest, NullClipsAreInvalid) {
  EXPECT_EQ(MC_mdaStop(nullptr), M_E_INVALID);
  // No player is installed here either, yet the answer is M_E_INVALID and not the M_E_ERROR a real
  // clip gets: the clip is checked first.
  EXPECT_EQ(MC_mdaPlay(nullptr, 0), M_E_INVALID);
  EXPECT_EQ(MC_mdaClipPutData(nullptr, "x", 1), M_E_INVALID);
  EXPECT_EQ(MC_mdaClipFreeData(nullptr), M_E_INVALID);
  EXPECT_EQ(MC_mdaClipFree(nullptr), M_E_INVALID);
}

TEST_F(MediaTest, VolumeCallsAnswerFiftyWithoutAMixer) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build has the system's mixer (tests/win32/SoundVolumeTest)";
#endif
  EXPECT_EQ(MC_mdaClipSetVolume(nullptr, 80), 50);
  EXPECT_EQ(MC_mdaClipSetVolume(nullptr, 0), 50);
  EXPECT_EQ(MC_mdaGetVolume("GENERAL"), 50);
}

TEST_F(MediaTest, PlatformOnlyCallsDoNothing) {
  EXPECT_EQ(MC_mdaVibrator(100, 80), 0);
  EXPECT_EQ(MC_mdaSetAudioSetting(3, 1), 0);
  EXPECT_EQ(MC_mdaGetAudioSetting(3), 0);
  EXPECT_EQ(MC_mdaStub(), 0);
}

TEST_F(MediaPlayerTest, CreateHandsTheZeroedRecordToThePlayer) {
  const char* type = "Yamaha_MA3";
  MC_MdaClip* clip = MC_mdaClipCreate(type, 1234, &RecordEvent);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(player->Ops(), "SetClip");
  EXPECT_EQ(player->calls[0].clip, clip);
  EXPECT_EQ(clip->size, 1234);
  // The record keeps the low byte of the string's address and nothing of its text, so the same
  // type name at another address may give another value.
  EXPECT_EQ(clip->type, static_cast<uint8_t>(reinterpret_cast<uintptr_t>(type)));
  EXPECT_EQ(clip->data, nullptr);
  EXPECT_EQ(MC_mdaClipFree(clip), 0);
}

TEST_F(MediaPlayerTest, FirstPutDataMakesTheCopyThatLaterCallsKeep) {
  MC_MdaClip* clip = MC_mdaClipCreate("t", 8, &RecordEvent);
  char bytes[8] = "ABCDEFG";
  EXPECT_EQ(MC_mdaClipPutData(clip, bytes, 8), 8);
  ASSERT_NE(clip->data, nullptr);
  EXPECT_NE(static_cast<void*>(clip->data), static_cast<void*>(bytes));
  // Changing the caller's buffer shows that the clip has its own copy. The second call reaches the
  // player and answers 4, but it doesn't replace the copy, so 'A' is still there.
  bytes[0] = 'Z';
  EXPECT_EQ(MC_mdaClipPutData(clip, bytes, 4), 4);
  EXPECT_EQ(clip->data[0], 'A');
  EXPECT_EQ(player->Ops(), "SetClip PutData PutData");
  MC_mdaClipFree(clip);
}

TEST_F(MediaPlayerTest, PutDataRefusesWhatTheCopyCannotHold) {
  MC_MdaClip* clip = MC_mdaClipCreate("t", 8, &RecordEvent);
  EXPECT_EQ(MC_mdaClipPutData(clip, nullptr, 8), M_E_INVALID);
  EXPECT_EQ(MC_mdaClipPutData(clip, "abcd", 0), M_E_INVALID);
  // The first accepted call sets the size of the copy to 4, though the clip was created for 8.
  EXPECT_EQ(MC_mdaClipPutData(clip, "abcd", 4), 4);
  // The copy holds 4 bytes; a player told 8 would read past it.
  EXPECT_EQ(MC_mdaClipPutData(clip, "abcdefgh", 8), M_E_ERROR);
  EXPECT_EQ(player->Count("PutData"), 1u);
  MC_mdaClipFree(clip);
}

TEST_F(MediaPlayerTest, PlayAndStopGoToThePlayer) {
  MC_MdaClip* clip = MC_mdaClipCreate("t", 4, &RecordEvent);
  MC_mdaClipPutData(clip, "abcd", 4);
  EXPECT_EQ(MC_mdaPlay(clip, 1), 0);
  EXPECT_EQ(player->calls.back().value, 1);
  EXPECT_EQ(MC_mdaStop(clip), 0);
  EXPECT_EQ(g_events, std::vector<int32_t>{3});
  // The player's own code doesn't get through; its failure comes back as M_E_ERROR.
  player->playResult = -7;
  EXPECT_EQ(MC_mdaPlay(clip, 0), M_E_ERROR);
  MC_mdaClipFreeData(clip);
  MC_mdaClipFree(clip);
}

TEST_F(MediaPlayerTest, FreeDataReleasesThePlayerFirstAndForgetsTheCallback) {
  MC_MdaClip* clip = MC_mdaClipCreate("t", 4, &RecordEvent);
  MC_mdaClipPutData(clip, "abcd", 4);
  EXPECT_EQ(MC_mdaClipFreeData(clip), 0);
  EXPECT_EQ(clip->data, nullptr);
  // A late event from the player finds no callback any more, although the record itself stays
  // until MC_mdaClipFree.
  RecordingClipPlayer::Fire(clip, 10);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(MC_mdaClipFree(clip), 0);
  // ReleaseData appears once: after MC_mdaClipFreeData the free call doesn't release the data
  // again.
  EXPECT_EQ(player->Ops(), "SetClip PutData ReleaseData ClearClip");
}

TEST_F(MediaPlayerTest, FreeWithTheDataStillHeldReleasesItBeforeTheCopyGoes) {
  MC_MdaClip* clip = MC_mdaClipCreate("t", 4, &RecordEvent);
  MC_mdaClipPutData(clip, "abcd", 4);
  EXPECT_EQ(MC_mdaClipFree(clip), 0);
  // The same sequence as with a separate MC_mdaClipFreeData, so leaving that call out changes
  // nothing for the player.
  EXPECT_EQ(player->Ops(), "SetClip PutData ReleaseData ClearClip");
}

TEST_F(MediaPlayerTest, ARecordADeviceStillHoldsOutlivesFree) {
  MC_MdaClip* clip = MC_mdaClipCreate("t", 4, &RecordEvent);
  MC_mdaClipPutData(clip, "abcd", 4);
  clip->Retain();  // as a device slot does until its close notice
  MC_mdaClipFree(clip);
  // The close notice of the slot still finds the record, and no callback runs.
  clip->Notify(3);
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(clip->data, nullptr);
  // This gives back the last reference, so clip must not be used after it.
  clip->Release();
}

TEST_F(MediaPlayerTest, HooksReachThePlayer) {
  EXPECT_TRUE(SoundPlayerExists());
  player->systemVolume = 37;
  EXPECT_EQ(SoundPlayerGetSystemVolume(), 37);
  SoundPlayerOnGraphEvent();
  EXPECT_EQ(player->Ops(), "OnGraphEvent");
}

TEST_F(MediaPlayerTest, ShutdownDeletesThePlayer) {
  bool deleted = false;
  // The recorder reports through this address, so the variable has to outlive it; MC_knlExit
  // deletes the player while the test is still running.
  player->deleted = &deleted;
  MC_knlExit(0);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(Platform().clipPlayer, nullptr);
}

struct VolumeCase {
  int32_t percent;
  int32_t hundredthsDb;
};

class Mp3VolumeTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(Mp3VolumeTest, PercentMapsToHundredthsOfADecibel) {
  EXPECT_EQ(Mp3GraphVolume(GetParam().percent), GetParam().hundredthsDb);
}

// The values follow 700 * log10(percent / 100 + 1e-10), cut toward zero. For 50 that is 700 *
// -0.30103 = -210.7, so -210; for 0 only the floor is left, and 700 * -10 is -7000.
INSTANTIATE_TEST_SUITE_P(Scale, Mp3VolumeTest,
                         ::testing::Values(VolumeCase{100, 0}, VolumeCase{50, -210}, VolumeCase{0, -7000},
                                           // The 1e-10 floor lifts every value a little, so exact decades truncate one step up.
                                           VolumeCase{10, -699}, VolumeCase{1, -1399},
                                           // Cut to 0..100 first: no logarithm of a negative number.
                                           VolumeCase{150, 0}, VolumeCase{-5, -7000}));

struct LineValueCase {
  int32_t percent;
  int64_t value;
};

class WaveOutputLineValueTest : public ::testing::TestWithParam<LineValueCase> {};

TEST_P(WaveOutputLineValueTest, PercentIsHalfTheLinesRange) {
  EXPECT_EQ(WaveOutputLineValue(GetParam().percent), GetParam().value);
}

// The values follow percent * 65535 / 200, cut toward zero: 1 gives 327.675 and so 327, -20 gives
// -6553.5 and so -6553. Unlike on the MP3 scale, a negative percent isn't raised to 0.
INSTANTIATE_TEST_SUITE_P(Scale, WaveOutputLineValueTest,
                         ::testing::Values(LineValueCase{100, 32767}, LineValueCase{40, 13107}, LineValueCase{1, 327},
                                           LineValueCase{0, 0}, LineValueCase{-20, -6553}));

TEST(MasterPercentTest, ValueIsReadAgainstTheFullWord) {
  EXPECT_EQ(MasterPercent(65535), 100);
  // 32768 * 100 / 65535 is just over 50 and is cut to 50.
  EXPECT_EQ(MasterPercent(32768), 50);
  EXPECT_EQ(MasterPercent(0), 0);
  // No 32-bit overflow for a control whose range passes 16 bits.
  EXPECT_EQ(MasterPercent(0xFFFFFFFFu), 6553700);
}

}  // namespace
