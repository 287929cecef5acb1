#pragma once
// The one clip player of the system, made by the first sound-clip lookup and owned by the layer.
#include <cstdint>

struct MC_MdaClip;

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // The clip, once the player knows it.
  virtual MC_MdaClip* SetClip(MC_MdaClip* clip) = 0;
  // Forgets the clip if it is the current one; 0.
  virtual int ClearClip(MC_MdaClip* clip) = 0;
  // Takes the clip's data copy (size bytes of it); the size.
  virtual int PutData(MC_MdaClip* clip, const void* data, int32_t size) = 0;
  // Lets go of the clip's data copy, which is freed right after; 0.
  virtual int ReleaseData(MC_MdaClip* clip) = 0;
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }
  virtual int Reserved3() { return 0; }
  virtual int Reserved4() { return 0; }
  // The percent.
  virtual int SetClipVolume(MC_MdaClip* clip, int percent) = 0;
  virtual int SetVolume(int percent) = 0;
  // The wave mapper's volume in percent.
  virtual int GetSystemVolume() = 0;
  // 0 when the clip plays, -1 when it cannot.
  virtual int Play(MC_MdaClip* clip, bool repeat) = 0;
  virtual int Stop(MC_MdaClip* clip) = 0;
  virtual int StopAll(MC_MdaClip* clip) = 0;
  virtual int Reserved5() { return 0; }
  // Serves the events the sound graph has queued (WM_CLET_GRAPHNOTIFY); 0.
  virtual int OnGraphEvent() = 0;
};

// The MP3 player when mp3 is set, else the WAVE player; null where the build has no players.
SoundPlayer* CreateClipPlayer(bool mp3, uintptr_t hostWindow);
