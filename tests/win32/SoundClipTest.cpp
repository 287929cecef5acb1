// The clip players on the real system under wine with a null ALSA device: WAVE clips through
// waveOut slots, MP3 clips through a DirectShow graph fed from memory.
#include "MCMedia.h"
#include "MdaClip.h"
#include "Mp3Writer.h"
#include "PlatformState.h"
#include "SoundPlayer.h"
#include "SoundTestSupport.h"
#include "WaveWriter.h"
#include "win32/MP3Sound.h"
#include "win32/WaveSound.h"

#include <gtest/gtest.h>

#include <vector>

using soundtest::ClipEvents;
using soundtest::HostWindow;
using wipi::Platform;

namespace {

using Bytes = std::vector<uint8_t>;

// Each test installs one player, makes clips through the public media calls and reads what
// ClipEvents recorded. Events and notices arrive while the host window's messages are pumped, so a
// test has to pump before it can expect one.
class SoundClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClipEvents::Instance().Clear();
    savedWindow_ = Platform().hostWindow;
    Platform().hostWindow = window.Word();
  }
  void TearDown() override {
    // The clips go while the player is still installed, because MC_mdaStop answers -9 without one.
    // The player is deleted after them.
    for (MC_MdaClip* clip : clips_) {
      MC_mdaStop(clip);
      MC_mdaClipFreeData(clip);
      MC_mdaClipFree(clip);
    }
    delete Platform().clipPlayer;
    Platform().clipPlayer = nullptr;
    Platform().hostWindow = savedWindow_;
  }

  void Install(bool mp3) { Platform().clipPlayer = CreateClipPlayer(mp3, window.Word()); }
  // The cast is unchecked: Wave() belongs after Install(false), Mp3() after Install(true).
  WaveSound* Wave() const { return static_cast<WaveSound*>(Platform().clipPlayer); }
  MP3Sound* Mp3() const { return static_cast<MP3Sound*>(Platform().clipPlayer); }

  // A negative creationSize announces the real size; another value lets the announced size differ
  // from the bytes put. Call Install first, since creation returns null without a player.
  MC_MdaClip* Make(const Bytes& bytes, int32_t creationSize = -1) {
    MC_MdaClip* clip = MC_mdaClipCreate("audio/FILE", creationSize < 0 ? static_cast<int32_t>(bytes.size()) : creationSize,
                                        &ClipEvents::Callback);
    if (!clip) return nullptr;
    // Listed before the data goes in, so TearDown frees the clip even if the put fails.
    clips_.push_back(clip);
    EXPECT_EQ(MC_mdaClipPutData(clip, bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    return clip;
  }

  bool WaitFor(MC_MdaClip* clip, int32_t event, DWORD timeoutMs = 5000) {
    return HostWindow::PumpUntil([&] { return ClipEvents::Instance().Has(clip, event); }, timeoutMs);
  }

  HostWindow window;
  uintptr_t savedWindow_ = 0;
  std::vector<MC_MdaClip*> clips_;
};

TEST_F(SoundClipTest, WaveClipOpensEndsAndClosesWhenStopped) {
  Install(false);
  MC_MdaClip* clip = Make(drovane::tools::MakeSilentWave(200));
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(MC_mdaPlay(clip, 0), 0);
  ASSERT_TRUE(WaitFor(clip, MC_MDA_EVENT_DONE));
  // Reaching the end does not close the slot; it stays open until the stop.
  EXPECT_TRUE(Wave()->SlotOpen(0));
  EXPECT_EQ(MC_mdaStop(clip), 0);
  EXPECT_TRUE(WaitFor(clip, MC_MDA_EVENT_CLOSE));
  EXPECT_EQ(ClipEvents::Instance().Of(clip), (std::vector<int32_t>{2, 10, 3}));
  EXPECT_FALSE(Wave()->SlotOpen(0));
}

// Slot 0 holds the clip played once, slot 1 the repeating one, so both can sound together.
TEST_F(SoundClipTest, StopAffectsTheOnceSlotOnlyAndARepeatReplacesTheRepeat) {
  Install(false);
  MC_MdaClip* music = Make(drovane::tools::MakeSilentWave(300));
  MC_MdaClip* effect = Make(drovane::tools::MakeSilentWave(3000));
  ASSERT_EQ(MC_mdaPlay(music, 1), 0);
  ASSERT_EQ(MC_mdaPlay(effect, 0), 0);
  ASSERT_TRUE(Wave()->SlotOpen(0) && Wave()->SlotOpen(1));

  MC_MdaClip* other = Make(drovane::tools::MakeSilentWave(300));
  ASSERT_EQ(MC_mdaPlay(other, 1), 0);
  // Both clips repeat, so starting the second pushes the first out of slot 1 while slot 0 plays
  // on.
  EXPECT_TRUE(WaitFor(music, MC_MDA_EVENT_CLOSE));
  EXPECT_FALSE(ClipEvents::Instance().Has(effect, MC_MDA_EVENT_CLOSE));

  // The stop names the repeating clip, yet it is the effect in slot 0 that closes: the slot
  // decides, not the clip passed.
  EXPECT_EQ(MC_mdaStop(other), 0);
  EXPECT_TRUE(WaitFor(effect, MC_MDA_EVENT_CLOSE));
  EXPECT_FALSE(Wave()->SlotOpen(0));
  EXPECT_TRUE(Wave()->SlotOpen(1));
  EXPECT_FALSE(ClipEvents::Instance().Has(other, MC_MDA_EVENT_CLOSE));

  delete Platform().clipPlayer;  // stops both slots
  Platform().clipPlayer = nullptr;
  EXPECT_TRUE(WaitFor(other, MC_MDA_EVENT_CLOSE));
}

TEST_F(SoundClipTest, RepeatingWaveClipLoopsPastItsLength) {
  Install(false);
  MC_MdaClip* clip = Make(drovane::tools::MakeSilentWave(40));
  ASSERT_EQ(MC_mdaPlay(clip, 1), 0);
  // Forty milliseconds played a hundred times: not done within half a second.
  HostWindow::PumpUntil([] { return false; }, 500);
  EXPECT_FALSE(ClipEvents::Instance().Has(clip, MC_MDA_EVENT_DONE));
  EXPECT_TRUE(Wave()->SlotOpen(1));
}

TEST_F(SoundClipTest, WaveClipsThePlayerCannotTrustAreRefused) {
  Install(false);
  Bytes wide = drovane::tools::MakeSilentWave(100);
  // With the fmt chunk first in a RIFF file, byte 16 is the low byte of its size: 16 for plain
  // PCM, here 18.
  wide[16] = 18;
  MC_MdaClip* eighteen = Make(wide);
  EXPECT_EQ(MC_mdaPlay(eighteen, 0), -1);
  const Bytes wave = drovane::tools::MakeSilentWave(100);
  // Told 200 bytes more than the copy holds: the samples would run past it.
  MC_MdaClip* shortCopy = Make(wave, static_cast<int32_t>(wave.size()) + 200);
  EXPECT_EQ(MC_mdaPlay(shortCopy, 0), -1);
  EXPECT_FALSE(Wave()->SlotOpen(0));
  EXPECT_TRUE(ClipEvents::Instance().Of(eighteen).empty());
}

TEST_F(SoundClipTest, FreeingTheDataOfAPlayingClipClosesItsDeviceFirst) {
  Install(false);
  MC_MdaClip* clip = Make(drovane::tools::MakeSilentWave(3000));
  ASSERT_EQ(MC_mdaPlay(clip, 0), 0);
  EXPECT_EQ(MC_mdaClipFreeData(clip), 0);
  // Checked without pumping: the device must be closed by the time the call returns, as it reads
  // from the freed data.
  EXPECT_FALSE(Wave()->SlotOpen(0));
  EXPECT_EQ(MC_mdaClipFree(clip), 0);
  // The clip is already freed, so TearDown must not find it in the list.
  clips_.clear();
}

TEST_F(SoundClipTest, WithoutAPlayerStopIsInvalid) {
  Install(false);
  MC_MdaClip* clip = Make(drovane::tools::MakeSilentWave(100));
  SoundPlayer* player = Platform().clipPlayer;
  Platform().clipPlayer = nullptr;
  EXPECT_EQ(MC_mdaStop(clip), -9);
  EXPECT_EQ(MC_mdaClipCreate("audio/FILE", 10, &ClipEvents::Callback), nullptr);
  // Put back so that TearDown can stop the clip and delete the player.
  Platform().clipPlayer = player;
}

TEST_F(SoundClipTest, Mp3ClipFromMemoryPlaysToItsEndAndTheHostWindowHearsOfIt) {
  Install(true);
  MC_MdaClip* clip = Make(drovane::tools::MakeSilentMp3(25));
  // The graph exists as soon as the data is put, before any play.
  ASSERT_TRUE(Mp3()->HasGraph()) << "the graph did not render (GStreamer base and good plugins?)";
  Mp3()->SetVolume(50);
  EXPECT_EQ(Mp3()->GraphVolume(), -210);
  // The count is shared by all tests, so only its growth means anything.
  const int noticesBefore = HostWindow::Notices();
  ASSERT_EQ(MC_mdaPlay(clip, 0), 0);
  ASSERT_TRUE(WaitFor(clip, MC_MDA_EVENT_END, 10000));
  EXPECT_GT(HostWindow::Notices(), noticesBefore);
  EXPECT_EQ(MC_mdaStop(clip), 0);
  // No open event here, unlike a wave clip; the 3 is recorded during the stop itself, with no
  // pumping.
  EXPECT_EQ(ClipEvents::Instance().Of(clip), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(MC_mdaClipFreeData(clip), 0);
  EXPECT_FALSE(Mp3()->HasGraph());
}

TEST_F(SoundClipTest, RepeatingMp3ClipRewindsInsteadOfEnding) {
  Install(true);
  MC_MdaClip* clip = Make(drovane::tools::MakeSilentMp3(10));
  ASSERT_TRUE(Mp3()->HasGraph());
  const int noticesBefore = HostWindow::Notices();
  ASSERT_EQ(MC_mdaPlay(clip, 1), 0);
  // 240 ms of sound: its completion comes and is answered with a rewind, not with event 1.
  HostWindow::PumpUntil([&] { return HostWindow::Notices() > noticesBefore; }, 5000);
  // Another 600 ms, two and a half lengths of the clip, gives a wrongly sent end event time to
  // arrive.
  HostWindow::PumpUntil([] { return false; }, 600);
  // Without a completion notice, the missing end event would prove nothing.
  EXPECT_GT(HostWindow::Notices(), noticesBefore);
  EXPECT_FALSE(ClipEvents::Instance().Has(clip, MC_MDA_EVENT_END));
}

TEST_F(SoundClipTest, Mp3ClipWithoutADecodableStreamDoesNotPlay) {
  Install(true);
  // An MP3 frame starts with eleven set bits, which repeated 0x5A never contains. The put still
  // succeeds; the failure shows in the absent graph and the refused play.
  MC_MdaClip* clip = Make(Bytes(4000, 0x5A));
  EXPECT_FALSE(Mp3()->HasGraph());
  EXPECT_EQ(MC_mdaPlay(clip, 0), -1);
}

}  // namespace
