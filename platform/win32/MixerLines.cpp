// The volume calls over the winmm mixer lines.
#include "MasterOutputVolume.h"
#include "MixerVolume.h"
#include "WaveOutputVolume.h"

bool SetWaveOutputPercent(int32_t percent) {
  WaveOutputVolume line;
  if (!line.HasVolumeControl()) return false;
  line.EnableLine();
  // A value that fits no DWORD fits no control either; one that fits the word but not the
  // control's bounds is ignored by SetCurrentVolume.
  const int64_t value = WaveOutputLineValue(percent);
  if (value >= 0 && value <= 0xFFFFFFFF) line.SetCurrentVolume(static_cast<DWORD>(value));
  return true;
}

int32_t ReadMasterPercent() {
  MasterOutputVolume line;
  if (!line.HasVolumeControl()) return -1;
  line.EnableLine();
  const long value = line.GetCurrentVolume();
  return value < 0 ? -1 : MasterPercent(static_cast<uint32_t>(value));
}
