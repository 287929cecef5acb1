#pragma once
// The path rule of the MC_fs calls: data folder, "\", the name from the ANSI code page (at most
// 260 characters), the whole cut to the layer's 130-character path buffers.
#include "OsDriver.h"
#include "PlatformState.h"

#include <cstddef>

namespace wipi {

// The longest name the system's ANSI conversion is asked for.
constexpr size_t kMaxNameChars = 260;

inline WString DataFolderPath(const char* name) {
  return FitPath(Platform().dataFolder + u"\\" + Os().AnsiToWide(name, kMaxNameChars));
}

}  // namespace wipi
