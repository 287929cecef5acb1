#pragma once
// Media family of the WIPI C API: the volume calls the entry points use.
#include <cstdint>

extern "C" {

struct MC_MdaClip;

// Sets the wave output's volume; the percent, or 50 when no mixer line is available.
int32_t MC_mdaClipSetVolume(MC_MdaClip* clip, int32_t percent);

}  // extern "C"
