// Sound calls of the start-up and entry points, for a system without clip players yet.
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "SoundPlayer.h"

#include "MCMedia.h"

SoundPlayer* CreateClipPlayer(bool, uintptr_t) { return nullptr; }

bool SoundPlayerExists() { return wipi::Platform().clipPlayer != nullptr; }

void SoundPlayerOnGraphEvent() {
  if (auto* player = wipi::Platform().clipPlayer) player->OnGraphEvent();
}

int SoundPlayerGetSystemVolume() {
  auto* player = wipi::Platform().clipPlayer;
  return player ? player->GetSystemVolume() : 100;
}

void BgmPause() {}
void BgmResume() {}

// No mixer line is reachable yet: the answer for a system without one.
extern "C" int32_t MC_mdaClipSetVolume(MC_MdaClip*, int32_t) { return 50; }
