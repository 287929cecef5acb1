// The clip players of the shipped library.
#include "MP3Sound.h"
#include "WaveSound.h"

#include <new>

SoundPlayer* CreateClipPlayer(bool mp3, uintptr_t hostWindow) {
  if (mp3) return new (std::nothrow) MP3Sound(hostWindow);
  return new (std::nothrow) WaveSound(hostWindow);
}
