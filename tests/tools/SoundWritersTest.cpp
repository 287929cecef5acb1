// The sound fixtures: WAVE files the WAVE player accepts and silent MPEG-1 Layer III frames
// whose headers describe their own length.
#include "Mp3Writer.h"
#include "WaveClipHeader.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

TEST(SoundWritersTest, WaveHasConsistentChunkSizesAndPassesThePlayersCheck) {
  const std::vector<uint8_t> wave = drovane::tools::MakeSilentWave(100, 8000);
  ASSERT_EQ(wave.size(), 44u + 800u);
  EXPECT_EQ(Le32(&wave[4]), wave.size() - 8);
  EXPECT_EQ(Le32(&wave[40]), 800u);
  WaveClipHeader h;
  const auto size = static_cast<int32_t>(wave.size());
  ASSERT_TRUE(WaveClipHeader::Parse(wave.data(), size, size, false, &h));
  EXPECT_EQ(h.samplesPerSecond, 8000u);
  EXPECT_EQ(h.averageBytesPerSecond, 8000u);
  EXPECT_EQ(h.blockAlign, 1);
  EXPECT_EQ(h.sampleBytes, 800u);
}

TEST(SoundWritersTest, EveryMp3FrameHeaderGivesTheFrameItsLength) {
  // MPEG-1 Layer III bit rates (kbit/s) and sample rates by index.
  const int bitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  const int rates[4] = {44100, 48000, 32000, 0};
  const std::vector<uint8_t> mp3 = drovane::tools::MakeSilentMp3(5);
  ASSERT_EQ(mp3.size(), 5u * drovane::tools::kSilentMp3FrameBytes);
  for (size_t at = 0; at < mp3.size(); at += drovane::tools::kSilentMp3FrameBytes) {
    const uint8_t* h = &mp3[at];
    EXPECT_EQ(h[0], 0xFF);
    EXPECT_EQ(h[1] & 0xFE, 0xFA);  // sync, MPEG-1, Layer III
    const int bitrate = bitrates[h[2] >> 4] * 1000;
    const int rate = rates[(h[2] >> 2) & 3];
    const int padding = (h[2] >> 1) & 1;
    ASSERT_GT(rate, 0);
    EXPECT_EQ(144 * bitrate / rate + padding, static_cast<int>(drovane::tools::kSilentMp3FrameBytes));
    EXPECT_EQ(1152 * 1000 / rate, static_cast<int>(drovane::tools::kSilentMp3FrameMs));
    // Mono: 17 bytes of side information, all zero, so no granule carries data.
    for (int i = 4; i < 21; ++i) EXPECT_EQ(h[i], 0) << "side information byte " << i;
  }
}

}  // namespace
