/*
 * Writes a 44-byte WAVE header followed by the samples as given; MakeSilentWave feeds it a
 * generated buffer.
 */
#include "WaveWriter.h"

#include <cstring>
#include <stdexcept>

namespace drovane::tools {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> MakeWave(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                              std::span<const uint8_t> samples) {
  // The RIFF size must fit 32 bits. It counts what follows it: 4 for the WAVE tag, 24 for the
  // format chunk, 8 for the data chunk's head, and the samples.
  if (samples.size() > 0xFFFFFFFFu - 36) throw std::length_error("WAVE data past 4 GiB");
  // Bits are rounded up to whole bytes: 12-bit stereo gives 2 * 2 = 4.
  const uint16_t blockAlign = static_cast<uint16_t>(channels * ((bitsPerSample + 7) / 8));
  std::vector<uint8_t> out;
  out.reserve(44 + samples.size());
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(36 + samples.size()));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  // Format 1 is plain PCM.
  Put16(out, 1);
  Put16(out, channels);
  Put32(out, samplesPerSecond);
  Put32(out, samplesPerSecond * blockAlign);
  Put16(out, blockAlign);
  Put16(out, bitsPerSample);
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

std::vector<uint8_t> MakeSilentWave(uint32_t durationMs, uint32_t samplesPerSecond) {
  // Multiplied in 64 bits so that long durations do not wrap, then rounded down: 250 ms at 22050
  // gives 5512 samples. Eight-bit PCM is unsigned, so silence is the midpoint 0x80, not 0.
  const std::vector<uint8_t> silence(static_cast<size_t>(uint64_t{samplesPerSecond} * durationMs / 1000), 0x80);
  return MakeWave(1, samplesPerSecond, 8, silence);
}

}  // namespace drovane::tools
