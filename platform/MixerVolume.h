#pragma once
// The system mixer as the volume calls use it (winmm mixer lines on Windows, none elsewhere).
#include <cstdint>

// Unmutes the wave-output line and sets it to WaveOutputLineValue(percent); false when the line
// has no volume control, and then nothing changes.
bool SetWaveOutputPercent(int32_t percent);
// The speakers line's volume in percent (MasterPercent of its value); -1 when it cannot be read.
int32_t ReadMasterPercent();

// trunc(percent x 65535 / 100) / 2: 100 percent is 32767. Negative for a negative percent,
// which fits no control.
int64_t WaveOutputLineValue(int32_t percent);
// value x 100 / 65535, unsigned.
int32_t MasterPercent(uint32_t value);
