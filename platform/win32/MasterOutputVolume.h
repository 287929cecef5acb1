#pragma once
// The speakers line of the mixer and its volume control, with WaveOutputVolume's operations.
#include "WaveOutputVolume.h"

class MasterOutputVolume : public WaveOutputVolume {
 public:
  MasterOutputVolume();
};
