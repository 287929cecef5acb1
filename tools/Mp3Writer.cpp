#include "Mp3Writer.h"

#include <cstddef>

namespace drovane::tools {

namespace {

// Sync, MPEG-1, Layer III, no CRC | bitrate index 5 (64k), rate index 1 (48 kHz), no padding |
// mono, no copyright, original, no emphasis.
constexpr uint8_t kHeader[4] = {0xFF, 0xFB, 0x54, 0xC4};

}  // namespace

std::vector<uint8_t> MakeSilentMp3(uint32_t frames) {
  // 144 x 64000 / 48000 = 192 bytes: the header, 17 bytes of side information for mono, and
  // main data that nothing refers to.
  std::vector<uint8_t> out(static_cast<size_t>(frames) * kSilentMp3FrameBytes, 0);
  for (uint32_t i = 0; i < frames; ++i) {
    for (int b = 0; b < 4; ++b) out[i * kSilentMp3FrameBytes + b] = kHeader[b];
  }
  return out;
}

}  // namespace drovane::tools
