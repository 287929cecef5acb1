#pragma once
// The MP3 clip player: a DirectShow filter graph whose source filter reads the clip's data copy
// from memory; the graph's events come back through WM_CLET_GRAPHNOTIFY on the host window.
#include "SoundPlayer.h"

#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <dshow.h>

#include <cstdint>

class CMemReader;
class CMemStream;

class MP3Sound : public SoundPlayer {
 public:
  // COM is initialised on the calling thread for the player's life.
  explicit MP3Sound(uintptr_t hostWindow);
  ~MP3Sound() override;
  MP3Sound(const MP3Sound&) = delete;
  MP3Sound& operator=(const MP3Sound&) = delete;

  bool HasGraph() const { return graph_ != nullptr; }
  // The graph's volume in hundredths of a decibel, as last set.
  long GraphVolume() const { return volume_; }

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

 private:
  bool BuildGraph(MC_MdaClip* clip, int32_t size);
  void ReleaseGraph();

  HWND window_;
  bool comReady_ = false;
  CMemStream* stream_ = nullptr;  // owned by the reader
  CMemReader* reader_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IMediaControl* control_ = nullptr;
  IMediaEventEx* events_ = nullptr;
  IBasicAudio* audio_ = nullptr;
  IMediaSeeking* seeking_ = nullptr;
  MC_MdaClip* clip_ = nullptr;
  // The clip whose data copy the graph reads.
  MC_MdaClip* graphClip_ = nullptr;
  bool repeat_ = false;
  bool stopped_ = false;
  long volume_ = 0;
};
