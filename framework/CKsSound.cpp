/*
 * Routes repeating sounds to the background player and single effects to one clip, with Update as
 * the per-frame step that finishes what the other calls leave behind. An effect that cannot start
 * goes through Request into pendingTrack_, and Update tries it again once the clip is no longer
 * open. A repeating sound asked for at volume 0 is only noted in rememberedTrack_, for ResumeBgm
 * or the timed resumption in Update. Without regular calls to Update, queued effects, vibration
 * and that resumption do not happen.
 */
#include "CKsSound.h"

#include "BgmPlayer.h"
#include "MCKernel.h"
#include "MCMedia.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kNameBytes = 64;

bool SameName(const char* a, const char* b) { return std::strncmp(a, b, kNameBytes - 1) == 0; }

}  // namespace

CKsSound::CKsSound(int clipTypeIndex, bool autoResume, const char* folder)
    : clipTypeIndex_(clipTypeIndex), autoResume_(autoResume) {
  CClip::SetCallbackTarget(&clip_);
  if (folder) {
    folder_ = folder;
    hasFolder_ = true;
  }
  MC_mdaStub();
  SetVolume(MC_mdaGetVolume("GENERAL"));
  // Read before it is overwritten, so the destructor can put the old setting back.
  savedAudioSetting_ = MC_mdaGetAudioSetting(kAudioSetting);
  MC_mdaSetAudioSetting(kAudioSetting, 1);
}

CKsSound::~CKsSound() {
  pendingTrack_ = -1;
  if (clip_.Repeats()) rememberedTrack_ = -1;
  clip_.Reset();
  // The clip record and the platform's data copy go too, whether or not a close came.
  clip_.ReleasePlatformClip();
  clip_.FreeData();
  CClip::SetCallbackTarget(nullptr);
  MC_mdaStub();
  MC_mdaSetAudioSetting(kAudioSetting, savedAudioSetting_);
}

void CKsSound::SoundName(int sound, char* buffer, int size) const {
  if (hasFolder_) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s/%03d.mmf", folder_.c_str(), sound);
  } else {
    std::snprintf(buffer, static_cast<size_t>(size), "%03d.mmf", sound);
  }
}

bool CKsSound::PlayOnClip(int sound, int volume) {
  char name[kNameBytes];
  SoundName(sound, name, sizeof name);
  return clip_.Load(name, clipTypeIndex_) && clip_.Play(volume, false);
}

bool CKsSound::Play(int sound, int volume, bool repeat) {
  // A direct call supersedes the queued sound; the failure path below queues its own sound again
  // through Request.
  pendingTrack_ = -1;
  if (volume == -1) volume = volume_;
  // Silence counts as success, so a muted effect is not queued and retried on later updates.
  if (volume <= 0) {
    if (repeat) rememberedTrack_ = sound;
    resumeTime_ = 0;
    currentTrack_ = -1;
    return true;
  }
  if (!repeat) {
    if (!PlayOnClip(sound, volume)) {
      Request(sound, false);
      return false;
    }
    currentTrack_ = sound;
    playedThisFrame_ = true;
    // Cancels a scheduled return of the music; the close of this effect can schedule it anew.
    resumeTime_ = 0;
    return true;
  }
  char name[kNameBytes];
  SoundName(sound, name, sizeof name);
  BgmPlayer& music = BgmPlayer::Instance();
  // A stopped or never-found track must be able to start again under the same name.
  if (music.IsPlaying() && SameName(music.GetName(), name)) return true;
  music.Stop(nullptr);
  music.Play(name);
  return true;
}

void CKsSound::Request(int sound, bool repeat) {
  if (clip_.HasData()) clip_.Reset();
  clip_.Forget();
  pendingTrack_ = sound;
  pendingRepeat_ = repeat;
}

void CKsSound::Stop() {
  pendingTrack_ = -1;
  if (clip_.Repeats()) rememberedTrack_ = -1;
  clip_.Reset();
}

void CKsSound::StopBgm() {
  BgmPlayer& music = BgmPlayer::Instance();
  if (rememberedTrack_ == currentTrack_) {
    Stop();
    music.Stop(nullptr);
  } else if (currentTrack_ == kSwitchTrack) {
    // Stop and Reset leave currentTrack_ alone, so this branch is taken even after track 19 has
    // finished.
    music.Stop(nullptr);
    music.Play(kAfterSwitchMusic);
  } else {
    music.Stop(nullptr);
  }
  rememberedTrack_ = -1;
  resumeTime_ = 0;
}

void CKsSound::ResumeBgm() {
  if (rememberedTrack_ != -1) Play(rememberedTrack_, -1, true);
}

void CKsSound::SetVolume(int percent) {
  if (percent == volume_) return;
  volume_ = std::clamp(percent, 0, 100);
  if (volume_ == 0) {
    clip_.Reset();
  } else {
    clip_.SetVolume(volume_);
  }
}

void CKsSound::Vibrate(int32_t durationMs, int32_t strength) {
  // Strength only decides whether the request counts; the duration is kept, and a later request
  // before it is used replaces it.
  if (vibrationEnabled_ && durationMs >= 1 && strength >= 1) pendingVibration_ = durationMs;
}

void CKsSound::Reset() {
  clip_.Reset();
  pendingTrack_ = -1;
}

void CKsSound::Update() {
  clip_.TakeEvents();
  const auto now = static_cast<uint32_t>(MC_knlCurrentTime());
  if (clip_.LastEvent() == MC_MDA_EVENT_CLOSE) {
    clip_.ClearEvent();
    if (autoResume_ && rememberedTrack_ != -1 && !clip_.Repeats()) {
      // 0 means "no resume time".
      resumeTime_ = std::max<uint32_t>(now + kResumeDelayMs, 1);
    }
  }
  // An effect started since the last update holds vibration back; the flag is cleared at the end
  // of this function.
  if (!playedThisFrame_ && pendingVibration_) {
    MC_mdaVibrator(100, pendingVibration_);
    pendingVibration_ = 0;
    return;
  }
  if (pendingTrack_ != -1 && !clip_.IsOpen()) {
    if (Play(pendingTrack_, -1, pendingRepeat_)) return;
  }
  // The clock wraps after 49 days; the signed difference stays right across the wrap.
  if (autoResume_ && rememberedTrack_ != -1 && resumeTime_ && static_cast<int32_t>(now - resumeTime_) >= 0) {
    Play(rememberedTrack_, -1, true);
    resumeTime_ = 0;
    return;
  }
  playedThisFrame_ = false;
}

void KsSetAudioMode() { MC_mdaSetAudioSetting(3, 1); }

bool KsIsBgmQuirkModel() {
  // Zero-filled, so a property that is not written reads as an empty name and matches no prefix.
  char model[32] = {};
  MC_knlGetSystemProperty("PHONEMODEL", model, sizeof model);
  for (const char* prefix : {"PT", "PH", "EV", "IM"}) {
    if (std::strncmp(model, prefix, 2) == 0) return true;
  }
  return false;
}
