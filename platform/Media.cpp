// The media family of the WIPI C API over the one clip player, and the player hooks of the
// entry points.
#include "MCKernel.h"
#include "MCMedia.h"
#include "MdaClip.h"
#include "MixerVolume.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "SoundPlayer.h"

#include <cstring>
#include <new>

using wipi::Platform;

namespace {

// The answer of every volume call without a mixer line.
constexpr int32_t kNoMixerVolume = 50;

// Null until a sound-clip lookup has made the player, so each caller tests the result.
SoundPlayer* Player() { return Platform().clipPlayer; }

// The player must have let go of the copy before this runs. Resetting the pointer lets a later
// MC_mdaClipPutData make a new copy.
void FreeCopy(MC_MdaClip* clip) {
  MC_knlFree(clip->data);
  clip->data = nullptr;
  clip->copySize = 0;
}

}  // namespace

extern "C" {

MC_MdaClip* MC_mdaClipCreate(const char* type, int32_t bufferSize, MC_MdaClipCallback callback) {
  SoundPlayer* player = Player();
  if (!player) return nullptr;
  auto* clip = new (std::nothrow) MC_MdaClip();
  if (!clip) return nullptr;
  clip->callback.store(callback);
  // The pointer is never followed; only the low byte of its numeric value is kept.
  clip->type = static_cast<uint8_t>(reinterpret_cast<uintptr_t>(type));
  clip->size = bufferSize;
  player->SetClip(clip);
  return clip;
}

int32_t MC_mdaClipPutData(MC_MdaClip* clip, const void* data, int32_t size) {
  if (!clip || !data || size <= 0) return M_E_INVALID;
  if (!clip->data) {
    auto* copy = static_cast<uint8_t*>(MC_knlCalloc(static_cast<uint32_t>(size)));
    if (!copy) return M_E_ERROR;
    std::memcpy(copy, data, static_cast<size_t>(size));
    clip->data = copy;
    // This size limits later calls: after a first call with 1000 bytes, 800 still reaches the
    // player and 1200 is refused.
    clip->copySize = size;
  } else if (size > clip->copySize) {
    // Later calls keep the first copy; the player would read past it.
    return M_E_ERROR;
  }
  SoundPlayer* player = Player();
  // Without a player the call fails, but the copy made above stays with the clip until it is
  // freed.
  return player ? player->PutData(clip, data, size) : M_E_ERROR;
}

int32_t MC_mdaPlay(MC_MdaClip* clip, int32_t repeat) {
  if (!clip) return M_E_INVALID;
  SoundPlayer* player = Player();
  if (!player) return M_E_ERROR;
  return player->Play(clip, repeat != 0) == 0 ? M_E_SUCCESS : M_E_ERROR;
}

int32_t MC_mdaStop(MC_MdaClip* clip) {
  SoundPlayer* player = Player();
  if (!clip || !player) return M_E_INVALID;
  player->Stop(clip);
  return M_E_SUCCESS;
}

int32_t MC_mdaClipFreeData(MC_MdaClip* clip) {
  if (!clip) return M_E_INVALID;
  // The player lets go first because it may still be reading the copy that FreeCopy releases.
  if (SoundPlayer* player = Player()) player->ReleaseData(clip);
  FreeCopy(clip);
  // The record itself survives and can take new data, but it no longer notifies its creator.
  clip->callback.store(nullptr);
  return M_E_SUCCESS;
}

int32_t MC_mdaClipFree(MC_MdaClip* clip) {
  if (!clip) return M_E_INVALID;
  SoundPlayer* player = Player();
  if (clip->data) {
    // A copy still held would be read by the player after it is gone.
    if (player) player->ReleaseData(clip);
    FreeCopy(clip);
  }
  // The order matters: the player forgets the clip, then the callback is cleared so late notices
  // stay silent, and the caller's hold goes last. Release may delete the record, so nothing may
  // touch it afterwards.
  if (player) player->ClearClip(clip);
  clip->callback.store(nullptr);
  clip->Release();
  return M_E_SUCCESS;
}

int32_t MC_mdaClipSetVolume(MC_MdaClip*, int32_t percent) {
  // Success returns the requested percent without reading the mixer back.
  return SetWaveOutputPercent(percent) ? percent : kNoMixerVolume;
}

int32_t MC_mdaGetVolume(const char*) {
  // A negative reading means the line could not be read, which gives the fixed answer of 50.
  const int32_t percent = ReadMasterPercent();
  return percent < 0 ? kNoMixerVolume : percent;
}

int32_t MC_mdaVibrator(int32_t, int32_t) { return 0; }
int32_t MC_mdaSetAudioSetting(int32_t, int32_t) { return 0; }
int32_t MC_mdaGetAudioSetting(int32_t) { return 0; }
int32_t MC_mdaStub() { return 0; }

}  // extern "C"

bool SoundPlayerExists() { return Player() != nullptr; }

void SoundPlayerOnGraphEvent() {
  if (SoundPlayer* player = Player()) player->OnGraphEvent();
}

int SoundPlayerGetSystemVolume() {
  SoundPlayer* player = Player();
  return player ? player->GetSystemVolume() : 100;
}
