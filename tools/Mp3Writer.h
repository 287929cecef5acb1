#pragma once
// Writer of silent MPEG-1 Layer III streams, for tests: no encoder needed, since a frame whose
// side information is all zero carries no spectral data and decodes to silence.
#include <cstdint>
#include <vector>

namespace drovane::tools {

// Every frame: 48,000 Hz, 64 kbit/s, mono, no CRC, 192 bytes, 1,152 samples (24 ms).
constexpr uint32_t kSilentMp3FrameBytes = 192;
constexpr uint32_t kSilentMp3FrameMs = 24;

// frames frames back to back, with no tag.
std::vector<uint8_t> MakeSilentMp3(uint32_t frames);

}  // namespace drovane::tools
