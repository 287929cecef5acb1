#pragma once
// The one clip player of the system, made by the first sound-clip lookup.
#include <cstdint>

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual int GetSystemVolume() = 0;
  virtual int OnGraphEvent() = 0;
};

// The MP3 player when mp3 is set, else the WAVE player; null while the build has no players.
SoundPlayer* CreateClipPlayer(bool mp3, uintptr_t hostWindow);
