#pragma once
// The framework's sound manager. Effects play one at a time on its one clip: a new effect stops
// the old one and starts on the next update. Music (repeating sounds) goes to the background
// player. Sound n is the resource "<folder>/%03d.mmf".
#include "CClip.h"
#include "CKsSingleton.h"

#include <cstdint>
#include <string>

class CKsSound : public CKsSingleton<CKsSound> {
 public:
  // The track whose StopBgm switches the music to kAfterSwitchMusic.
  static constexpr int kSwitchTrack = 19;
  static constexpr const char* kAfterSwitchMusic = "sound/101.mmf";
  // How long after an effect closes the remembered music comes back, in ms.
  static constexpr uint32_t kResumeDelayMs = 3000;

  // folder may be null (names "%03d.mmf").
  CKsSound(int clipTypeIndex, bool autoResume, const char* folder);
  ~CKsSound() override;

  // volume -1 takes the manager's volume. True when the sound started, already plays, or was
  // remembered (volume 0); false when the effect could not start, and it is then queued.
  bool Play(int sound, int volume, bool repeat);
  // Stops the current effect and queues the sound for the next update.
  void Request(int sound, bool repeat);
  void Stop();
  // Stops the music; while the last effect is track 19 the music switches to sound 101 instead.
  void StopBgm();
  // Plays the remembered music again.
  void ResumeBgm();
  // Cut to 0..100; 0 stops the effect.
  void SetVolume(int percent);
  void Vibrate(int32_t durationMs, int32_t strength);
  // Once per frame on the GUI thread: clip events, vibration, the queued sound, music resumption.
  void Update();
  // The pause handler's clip reset: the effect stops and the queued sound is dropped.
  void Reset();

  void SetVibrationEnabled(bool enabled) { vibrationEnabled_ = enabled; }
  // The name of sound n in a buffer of at least 64 bytes.
  void SoundName(int sound, char* buffer, int size) const;

  int Volume() const { return volume_; }
  int PendingTrack() const { return pendingTrack_; }
  bool PendingRepeat() const { return pendingRepeat_; }
  int CurrentTrack() const { return currentTrack_; }
  int RememberedTrack() const { return rememberedTrack_; }
  int32_t PendingVibration() const { return pendingVibration_; }
  uint32_t ResumeTime() const { return resumeTime_; }
  bool PlayedThisFrame() const { return playedThisFrame_; }
  const CClip& Clip() const { return clip_; }

 private:
  static constexpr int32_t kAudioSetting = 3;

  bool PlayOnClip(int sound, int volume);

  std::string folder_;
  bool hasFolder_ = false;
  int clipTypeIndex_;
  CClip clip_;
  int rememberedTrack_ = -1;
  int currentTrack_ = -1;
  int pendingTrack_ = -1;
  bool pendingRepeat_ = false;
  int32_t pendingVibration_ = 0;
  int volume_ = 0;
  int32_t savedAudioSetting_ = 0;
  bool vibrationEnabled_ = false;
  uint32_t resumeTime_ = 0;
  bool autoResume_;
  bool playedThisFrame_ = false;
};

// Sets audio setting 3 to 1 (no effect on this platform); the resume handler calls it.
void KsSetAudioMode();
// Whether the "PHONEMODEL" property names a model whose music needs care ("PT", "PH", "EV",
// "IM"); never on this platform.
bool KsIsBgmQuirkModel();
