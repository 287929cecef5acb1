/*
 * Checks the fixed header of a clip's data copy and fills in playback fields that point into that
 * copy; on failure the output is left untouched.
 */
#include "WaveClipHeader.h"

#include <cstring>

namespace {

// Assembled bytewise, so alignment and host byte order do not matter: bytes 44 AC give 0xAC44, or
// 44100.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr uint32_t kPcmFormatBytes = 16;
constexpr uint16_t kPcmTag = 1;

}  // namespace

bool WaveClipHeader::Parse(const uint8_t* copy, int32_t copySize, int32_t creationSize, bool repeat,
                           WaveClipHeader* out) {
  if (!copy || !out) return false;
  // This must precede the comparisons below, which read header bytes without further length
  // checks.
  if (creationSize < static_cast<int32_t>(kWaveHeaderBytes) || copySize < creationSize) return false;
  if (std::memcmp(copy, "RIFF", 4) != 0 || std::memcmp(copy + 8, "WAVEfmt ", 8) != 0) return false;
  if (Le32(copy + 16) != kPcmFormatBytes || Le16(copy + 20) != kPcmTag) return false;

  WaveClipHeader h;
  h.channels = Le16(copy + 22);
  h.samplesPerSecond = Le32(copy + 24);
  h.averageBytesPerSecond = Le32(copy + 28);
  h.blockAlign = Le16(copy + 32);
  h.bitsPerSample = Le16(copy + 34);
  h.samples = copy + kWaveHeaderBytes;
  // A creation size of 1044 gives 1000 sample bytes, even when the copy is longer.
  h.sampleBytes = static_cast<uint32_t>(creationSize) - kWaveHeaderBytes;
  if (repeat) {
    h.flags = kWaveBeginLoop | kWaveEndLoop;
    h.loops = kWaveRepeatLoops;
  }
  *out = h;
  return true;
}
