#pragma once
// Background music: one WAVE resource looped by the system's sound player straight from the
// resource library's memory, beside the clip player.
#include <cstdint>

struct MC_MdaClip;

class BgmPlayer {
 public:
  // Names hold at most this many bytes with the terminator.
  static constexpr int kNameBytes = 64;

  // The process's one player, made on first use and never deleted.
  static BgmPlayer& Instance();

  // The name of the current music; it stays through a stop.
  const char* GetName() const { return name_; }
  bool IsPlaying() const { return playing_ != 0; }
  int32_t Volume() const { return volume_; }
  // The music option of the options page: 0 keeps every play silent.
  int32_t MusicOption() const { return musicOption_; }
  void SetMusicOption(int32_t enabled) { musicOption_ = enabled; }

  // Stores the volume and sets the whole wave output; the volume call's answer.
  int32_t SetVolume(int32_t percent);
  // Loops the named resource; the same name while playing goes on without a restart. A name that
  // is not found (or any name without a resource library) changes nothing.
  void Play(const char* name);
  // Stops with null or the current name; any other name does nothing.
  void Stop(const char* name);

  // Test support: the state of a fresh process.
  static void ResetForTest();

 private:
  BgmPlayer() = default;

  MC_MdaClip* clip_ = nullptr;  // passed to the volume call; never set
  int32_t stopWord_ = 0;
  char name_[kNameBytes] = {};
  int32_t volume_ = 100;
  // On at creation: without it nothing would sound until the options are first applied.
  int32_t musicOption_ = 1;
  uint8_t playing_ = 0;
};

// The entry points' pause and resume: the current name is kept aside and stopped, then played again.
void BgmPause();
void BgmResume();
