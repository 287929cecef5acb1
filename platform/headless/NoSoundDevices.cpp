// The native build has no sound devices: no clip player and no mixer line, so clips cannot be
// made and every volume call answers 50.
#include "MixerVolume.h"
#include "SoundPlayer.h"

SoundPlayer* CreateClipPlayer(bool, uintptr_t) { return nullptr; }

bool SetWaveOutputPercent(int32_t) { return false; }

int32_t ReadMasterPercent() { return -1; }
