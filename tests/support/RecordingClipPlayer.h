#pragma once
// A clip player for native tests: records every call, answers as told, and sends the events a
// real player would (a close from Stop, as the MP3 player does) or that a test fires.
#include "SoundPlayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wipi {

class RecordingClipPlayer : public SoundPlayer {
 public:
  struct Call {
    std::string op;
    MC_MdaClip* clip;
    int32_t value;  // size, percent or repeat flag
  };

  // Makes a player and installs it as the layer's clip player (the layer owns and deletes it),
  // with the clip kind the first lookup would have found; returns it.
  static RecordingClipPlayer* Install(bool mp3 = false);

  std::vector<Call> calls;
  int playResult = 0;
  // Stop sends event 3 to the current clip, once per play.
  bool stopSendsClose = true;
  bool* deleted = nullptr;

  // The clips that still exist in the layer (made, not yet freed).
  std::vector<MC_MdaClip*> live;

  // Calls the clip's callback as the device would.
  static void Fire(MC_MdaClip* clip, int32_t event);
  // The operations recorded, "Op" per call, space-separated.
  std::string Ops() const;
  size_t Count(const std::string& op) const;

  ~RecordingClipPlayer() override;
  MC_MdaClip* SetClip(MC_MdaClip* clip) override;
  int ClearClip(MC_MdaClip* clip) override;
  int PutData(MC_MdaClip* clip, const void* data, int32_t size) override;
  int ReleaseData(MC_MdaClip* clip) override;
  int SetClipVolume(MC_MdaClip* clip, int percent) override;
  int SetVolume(int percent) override;
  int GetSystemVolume() override;
  int Play(MC_MdaClip* clip, bool repeat) override;
  int Stop(MC_MdaClip* clip) override;
  int StopAll(MC_MdaClip* clip) override;
  int OnGraphEvent() override;

  int systemVolume = 40;

 private:
  MC_MdaClip* playing_ = nullptr;
};

}  // namespace wipi
