// The scales between percents and mixer values, shared by every mixer driver.
#include "MixerVolume.h"

int64_t WaveOutputLineValue(int32_t percent) { return int64_t{percent} * 65535 / 100 / 2; }

int32_t MasterPercent(uint32_t value) { return static_cast<int32_t>(uint64_t{value} * 100 / 65535); }
