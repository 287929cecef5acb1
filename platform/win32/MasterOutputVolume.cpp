/*
 * Selects the speakers destination line, giving it a window class and registration flag of its
 * own.
 */
#include "MasterOutputVolume.h"

namespace {

bool g_classRegistered = false;

}  // namespace

MasterOutputVolume::MasterOutputVolume()
    : WaveOutputVolume(LineKind{MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, L"Master Output Volume Msg Wnd Class",
                                L"Master Output Volume Msg Wnd", &g_classRegistered}) {}
