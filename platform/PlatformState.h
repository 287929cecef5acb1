#pragma once
// Process-wide state of the platform layer (one instance of the layer per process).
#include "OsDriver.h"

#include <cstdint>

class CWIPI2WIN32MainFrm;
class SoundPlayer;

namespace wipi {

// Wide paths of the layer live in buffers of 130 characters with the terminator.
constexpr size_t kPathChars = 130;

struct PlatformState {
  uintptr_t hostWindow = 0;          // never cleared once set
  uint32_t keepData = 0;
  WString dataFolder;                // at most kPathChars - 1 characters
  WString resourceLibraryName;
  uintptr_t resourceLibrary = 0;     // 0: loose-file mode
  bool down = false;                 // between MC_knlExit and the next start-up
  CWIPI2WIN32MainFrm* mainFrame = nullptr;
  SoundPlayer* clipPlayer = nullptr;  // made by the first sound-clip lookup
  WString clipType;                  // "MP3" or "WAVE" once a clip lookup found one
  WString clipSuffix;                // "MP3" or "WAV"
};

PlatformState& Platform();

// Cuts a wide text to fit a kPathChars buffer.
inline WString FitPath(WString text) {
  if (text.size() > kPathChars - 1) text.resize(kPathChars - 1);
  return text;
}

// Test support: forgets everything the layer holds, as a fresh process would have it.
void ResetPlatformForTest();

}  // namespace wipi
