#pragma once
// Media family of the WIPI C API: sound clips played by the one clip player, and volume.
#include <cstdint>

extern "C" {

// Owned by the platform layer; callers hold it only as a handle.
struct MC_MdaClip;

// Clip events passed to a clip's callback.
enum : int32_t {
  MC_MDA_EVENT_END = 1,     // played to its end (MP3 player)
  MC_MDA_EVENT_OPEN = 2,    // device opened (WAVE player)
  MC_MDA_EVENT_CLOSE = 3,   // stopped, or device closed
  MC_MDA_EVENT_DONE = 10,   // buffer done (WAVE player)
};

// May run on the sound device's own thread (WAVE player).
typedef void (*MC_MdaClipCallback)(MC_MdaClip* clip, int32_t event);

// A new clip handed to the clip player; null when there is no player or no memory.
MC_MdaClip* MC_mdaClipCreate(const char* type, int32_t bufferSize, MC_MdaClipCallback callback);
// The first call copies the data; the player's answer (the size), or -9 for a bad argument and
// -1 when the size passes the first copy or there is no player.
int32_t MC_mdaClipPutData(MC_MdaClip* clip, const void* data, int32_t size);
// 0 when the clip plays, -1 when it cannot, -9 for a null clip.
int32_t MC_mdaPlay(MC_MdaClip* clip, int32_t repeat);
// 0, or -9 for a null clip or without a player.
int32_t MC_mdaStop(MC_MdaClip* clip);
// Releases the player's hold on the data, frees the copy and forgets the callback; 0 (-9 for null).
int32_t MC_mdaClipFreeData(MC_MdaClip* clip);
// The player forgets the clip and the record goes once no device holds it any more; 0 (-9 for null).
int32_t MC_mdaClipFree(MC_MdaClip* clip);

// Sets the whole wave output, not the clip; the percent, or 50 when no mixer line is available.
int32_t MC_mdaClipSetVolume(MC_MdaClip* clip, int32_t percent);
// The master line's volume in percent, 50 when it is not available; the category is not read.
int32_t MC_mdaGetVolume(const char* category);

// No effect on this platform; 0.
int32_t MC_mdaVibrator(int32_t strength, int32_t durationMs);
int32_t MC_mdaSetAudioSetting(int32_t setting, int32_t value);
int32_t MC_mdaGetAudioSetting(int32_t setting);
int32_t MC_mdaStub();

}  // extern "C"
