#pragma once
// The WAVE clip player: a clip's PCM samples written to a waveOut device, slot 0 for clips played
// once and slot 1 for repeating ones, each slot with its own wave header.
#include "SoundPlayer.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

class WaveSound : public SoundPlayer {
 public:
  explicit WaveSound(uintptr_t hostWindow);
  ~WaveSound() override;

  // The wave mapper's volume (high word) in percent; 50 when the system cannot tell.
  static int MapperVolume();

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

  // Whether a device is open in slot 0 or 1.
  bool SlotOpen(int slot) const { return slots_[slot].device != nullptr; }

 private:
  struct Slot {
    HWAVEOUT device = nullptr;
    WAVEHDR header{};
    MC_MdaClip* clip = nullptr;
    // Opened with WaveOutProc: its close notice lets go of the clip record.
    bool notifies = false;
  };

  // Runs on waveOut's thread for open and done, inside waveOutClose for close: it reaches only
  // the clip record, which the slot keeps alive until the close.
  static void CALLBACK WaveOutProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR);
  void StopSlot(int index);

  uintptr_t hostWindow_;
  int currentSlot_ = 0;
  Slot slots_[2];
};
