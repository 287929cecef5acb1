// The volume calls over wine's mixer lines (the null ALSA device gives a mixer).
#include "MCMedia.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "SoundPlayer.h"
#include "win32/MasterOutputVolume.h"
#include "win32/WaveOutputVolume.h"

#include <gtest/gtest.h>

namespace {

class SoundVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (mixerGetNumDevs() == 0) GTEST_SKIP() << "no mixer device";
    saved_ = MasterOutputVolume().GetCurrentVolume();
  }
  // The prefix keeps its master volume for the tests that follow.
  void TearDown() override {
    if (saved_ >= 0) MasterOutputVolume().SetCurrentVolume(static_cast<DWORD>(saved_));
  }
  long saved_ = -1;
};

// Wine's wave-output source line takes values but reads none back: what it was set to is
// checked natively (WaveOutputLineValue); here, that a line with a control makes the answer.
TEST_F(SoundVolumeTest, ClipVolumeAnswersThePercentWhenTheLineHasAControl) {
  ASSERT_TRUE(WaveOutputVolume().HasVolumeControl());
  EXPECT_EQ(MC_mdaClipSetVolume(nullptr, 100), 100);
  EXPECT_EQ(MC_mdaClipSetVolume(nullptr, 0), 0);
  EXPECT_EQ(MC_mdaClipSetVolume(nullptr, -20), -20);
}

// The speakers line does read back (through a float scale, so a value may come back one off).
TEST_F(SoundVolumeTest, LineValuesInsideTheBoundsAreSetAndOthersIgnored) {
  MasterOutputVolume line;
  ASSERT_TRUE(line.HasVolumeControl());
  const long max = line.GetMaxVolume();
  ASSERT_GT(max, 0);
  EXPECT_EQ(line.GetMinVolume(), 0);
  line.SetCurrentVolume(static_cast<DWORD>(max / 4));
  const long set = line.GetCurrentVolume();
  EXPECT_NEAR(set, max / 4, 1);
  if (max < 0x7FFFFFFF) line.SetCurrentVolume(static_cast<DWORD>(max) + 1);
  EXPECT_EQ(line.GetCurrentVolume(), set);
  line.SetCurrentVolume(static_cast<DWORD>(max));
  EXPECT_NEAR(line.GetCurrentVolume(), max, 1);
}

TEST_F(SoundVolumeTest, MasterVolumeIsReadAsAPercent) {
  MasterOutputVolume line;
  ASSERT_TRUE(line.HasVolumeControl());
  line.SetCurrentVolume(static_cast<DWORD>(line.GetMaxVolume() / 4));
  const long value = line.GetCurrentVolume();
  ASSERT_GE(value, 0);
  EXPECT_EQ(MC_mdaGetVolume("GENERAL"), static_cast<int32_t>(static_cast<unsigned long>(value) * 100 / 65535));
}

TEST_F(SoundVolumeTest, SystemVolumeOfAPlayerIsTheWaveMappersInPercentOr50) {
  SoundPlayer* player = CreateClipPlayer(false, 0);
  ASSERT_NE(player, nullptr);
  DWORD raw = 0;
  // Wine refuses a device id here (invalid handle): the player then answers 50.
  const bool known = waveOutGetVolume(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(WAVE_MAPPER)), &raw) == MMSYSERR_NOERROR;
  EXPECT_EQ(player->GetSystemVolume(), known ? static_cast<int>(HIWORD(raw) * 100u / 65535u) : 50);
  delete player;
}

}  // namespace
