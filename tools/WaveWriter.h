#pragma once
// Writer of PCM WAVE files (the 44-byte canonical header), for tests and the sample data pack.
#include <cstdint>
#include <span>
#include <vector>

namespace drovane::tools {

// RIFF/WAVE with a 16-byte PCM format chunk and one data chunk holding the samples as given.
std::vector<uint8_t> MakeWave(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                              std::span<const uint8_t> samples);
// durationMs of 8-bit mono silence (0x80) at the rate.
std::vector<uint8_t> MakeSilentWave(uint32_t durationMs, uint32_t samplesPerSecond = 8000);

}  // namespace drovane::tools
