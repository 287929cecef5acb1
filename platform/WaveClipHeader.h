#pragma once
// The part of a WAVE clip the WAVE player trusts: a 44-byte canonical header, 16-byte PCM
// format, and the samples from byte 44 to the size given at the clip's creation. Chunk sizes are
// not read: the samples always start at 44.
#include <cstdint>

// waveOut header flags and the loop count of a repeating clip.
constexpr uint32_t kWaveBeginLoop = 0x04;
constexpr uint32_t kWaveEndLoop = 0x08;
constexpr uint32_t kWaveRepeatLoops = 100;
constexpr uint32_t kWaveHeaderBytes = 44;

struct WaveClipHeader {
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  const uint8_t* samples = nullptr;
  uint32_t sampleBytes = 0;
  uint32_t flags = 0;  // begin and end loop when repeating
  uint32_t loops = 0;

  // Reads the header of a clip's data copy; false for anything but 16-byte-format PCM, and when
  // the creation size or the copy is under 44 bytes or the copy is shorter than the creation
  // size (the samples would run past it).
  static bool Parse(const uint8_t* copy, int32_t copySize, int32_t creationSize, bool repeat, WaveClipHeader* out);
};
