/*
 * Stands in for a sound device by logging calls and returning preset results. Install puts a
 * player into the shared platform state, and the layer's calls then append to calls, while live
 * follows SetClip and ClearClip. Play remembers the current clip only when it succeeds, and Stop
 * uses that memory to decide whether a close event is due.
 */
#include "RecordingClipPlayer.h"

#include "MdaClip.h"
#include "PlatformState.h"

#include <algorithm>

namespace wipi {

RecordingClipPlayer* RecordingClipPlayer::Install(bool mp3) {
  auto& st = Platform();
  // The player being replaced is destroyed here, which raises its deleted flag if a test set one.
  delete st.clipPlayer;
  auto* player = new RecordingClipPlayer();
  st.clipPlayer = player;
  st.clipType = mp3 ? u"MP3" : u"WAVE";
  st.clipSuffix = mp3 ? u"MP3" : u"WAV";
  return player;
}

void RecordingClipPlayer::Fire(MC_MdaClip* clip, int32_t event) { clip->Notify(event); }

std::string RecordingClipPlayer::Ops() const {
  std::string text;
  // The separator goes before every operation but the first, so two calls give "SetClip Play" with
  // no trailing space.
  for (const Call& c : calls) text += (text.empty() ? "" : " ") + c.op;
  return text;
}

size_t RecordingClipPlayer::Count(const std::string& op) const {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }));
}

RecordingClipPlayer::~RecordingClipPlayer() {
  // The flag lives outside the player, so a test can read it after the object is gone.
  if (deleted) *deleted = true;
}

MC_MdaClip* RecordingClipPlayer::SetClip(MC_MdaClip* clip) {
  // The clip's size is read here, so clip must not be null.
  calls.push_back({"SetClip", clip, clip->size});
  live.push_back(clip);
  return clip;
}

int RecordingClipPlayer::ClearClip(MC_MdaClip* clip) {
  calls.push_back({"ClearClip", clip, 0});
  // Removes every entry for this clip; a clip that is not in the list changes nothing.
  live.erase(std::remove(live.begin(), live.end(), clip), live.end());
  if (playing_ == clip) playing_ = nullptr;
  return 0;
}

int RecordingClipPlayer::PutData(MC_MdaClip* clip, const void*, int32_t size) {
  calls.push_back({"PutData", clip, size});
  return size;
}

int RecordingClipPlayer::ReleaseData(MC_MdaClip* clip) {
  calls.push_back({"ReleaseData", clip, 0});
  return 0;
}

int RecordingClipPlayer::SetClipVolume(MC_MdaClip* clip, int percent) {
  calls.push_back({"SetClipVolume", clip, percent});
  return percent;
}

int RecordingClipPlayer::SetVolume(int percent) {
  calls.push_back({"SetVolume", nullptr, percent});
  return percent;
}

// Adds no entry to calls, so Ops and Count do not show it.
int RecordingClipPlayer::GetSystemVolume() { return systemVolume; }

int RecordingClipPlayer::Play(MC_MdaClip* clip, bool repeat) {
  calls.push_back({"Play", clip, repeat ? 1 : 0});
  // A refused Play leaves the earlier clip current, and Stop on the refused clip then sends no
  // close.
  if (playResult == 0) playing_ = clip;
  return playResult;
}

int RecordingClipPlayer::Stop(MC_MdaClip* clip) {
  calls.push_back({"Stop", clip, 0});
  if (stopSendsClose && playing_ == clip && clip) {
    // Forgotten before the event is fired, so a callback that calls Stop again on this clip does
    // not get a second close.
    playing_ = nullptr;
    Fire(clip, 3);
  }
  return 0;
}

int RecordingClipPlayer::StopAll(MC_MdaClip* clip) {
  calls.push_back({"StopAll", clip, 0});
  return 0;
}

int RecordingClipPlayer::OnGraphEvent() {
  calls.push_back({"OnGraphEvent", nullptr, 0});
  return 0;
}

}  // namespace wipi
