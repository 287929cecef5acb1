/*
 * Plays a clip by letting DirectShow build a filter graph around a reader over the clip's data
 * copy. PutData builds the graph, Play runs it, and OnGraphEvent drains its events, either
 * restarting a repeating clip or telling the current clip that it ended. Two clip pointers are
 * kept apart: clip_ receives the end notice, while graphClip_ marks whose data the graph reads, so
 * that ReleaseData tears down the right one. Data must be put before Play, which returns -1
 * without a graph.
 */
#include "MP3Sound.h"

#include "CMemReader.h"
#include "CMemStream.h"
#include "HostMessages.h"
#include "MCMedia.h"
#include "MdaClip.h"
#include "Mp3Volume.h"
#include "PlatformHooks.h"
#include "WaveSound.h"

#include <mmsystem.h>

#include <new>

namespace {

uint32_t SystemClock() { return timeGetTime(); }

template <typename T>
void ReleaseInterface(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

MP3Sound::MP3Sound(uintptr_t hostWindow) : window_(reinterpret_cast<HWND>(hostWindow)) {
  // S_FALSE (already initialised here) also needs its CoUninitialize; another apartment model does not.
  comReady_ = SUCCEEDED(CoInitialize(nullptr));
}

MP3Sound::~MP3Sound() {
  // The interfaces have to go while COM is still initialised on this thread, so the graph is
  // released before CoUninitialize.
  ReleaseGraph();
  if (comReady_) CoUninitialize();
}

MC_MdaClip* MP3Sound::SetClip(MC_MdaClip* clip) {
  if (clip) clip_ = clip;
  return clip;
}

int MP3Sound::ClearClip(MC_MdaClip* clip) {
  // A clip that is no longer the current one must not clear its successor.
  if (clip && clip == clip_) clip_ = nullptr;
  return 0;
}

int MP3Sound::PutData(MC_MdaClip* clip, const void*, int32_t size) {
  // One graph at a time: the last one would otherwise stay and go on reading its copy.
  ReleaseGraph();
  // The size may not run past the clip's copy. A failed build can leave some interfaces set, so
  // ReleaseGraph runs again; the caller gets size back either way.
  if (clip && clip->data && size > 0 && size <= clip->copySize && !BuildGraph(clip, size)) {
    WipiTrace("MP3Sound: the graph cannot be built");
    ReleaseGraph();
  }
  return size;
}

bool MP3Sound::BuildGraph(MC_MdaClip* clip, int32_t size) {
  stream_ = new (std::nothrow) CMemStream(clip->data, static_cast<uint64_t>(size), CMemStream::kNoWait, &SystemClock);
  if (!stream_) return false;
  reader_ = new (std::nothrow) CMemReader(stream_);
  if (!reader_) {
    delete stream_;
    stream_ = nullptr;
    return false;
  }
  // This is the player's own reference, given back in ReleaseGraph; it keeps the reader usable for
  // RemoveFilter there.
  reader_->AddRef();
  graphClip_ = clip;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph_)))) {
    return false;
  }
  if (FAILED(graph_->AddFilter(reader_, L"Clip Reader"))) return false;
  if (FAILED(graph_->Render(reader_->OutputPin()))) return false;
  return SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_))) &&
         SUCCEEDED(graph_->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events_))) &&
         SUCCEEDED(graph_->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio_))) &&
         SUCCEEDED(graph_->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking_)));
}

void MP3Sound::ReleaseGraph() {
  // Streaming stops and the notify window is detached before anything is released, so the graph no
  // longer reads the clip's copy or posts to the window.
  if (control_) control_->Stop();
  if (events_) events_->SetNotifyWindow(0, 0, 0);
  ReleaseInterface(audio_);
  ReleaseInterface(control_);
  ReleaseInterface(events_);
  ReleaseInterface(seeking_);
  if (graph_ && reader_) graph_->RemoveFilter(reader_);
  ReleaseInterface(graph_);
  // The stream goes with the reader's last reference, after the graph let go of it.
  ReleaseInterface(reader_);
  stream_ = nullptr;
  graphClip_ = nullptr;
}

int MP3Sound::ReleaseData(MC_MdaClip* clip) {
  if (graph_ && clip == graphClip_) ReleaseGraph();
  return 0;
}

int MP3Sound::SetClipVolume(MC_MdaClip*, int percent) { return SetVolume(percent); }

int MP3Sound::SetVolume(int percent) {
  const long volume = Mp3GraphVolume(percent);
  if (audio_ && SUCCEEDED(audio_->put_Volume(volume))) volume_ = volume;
  return percent;
}

int MP3Sound::GetSystemVolume() { return WaveSound::MapperVolume(); }

int MP3Sound::Play(MC_MdaClip*, bool repeat) {
  repeat_ = repeat;
  if (!graph_ || !control_ || !events_) return -1;
  OAEVENT event = 0;
  events_->GetEventHandle(&event);
  const HRESULT hr = control_->Run();
  stopped_ = false;
  if (FAILED(hr)) return -1;
  events_->SetNotifyWindow(reinterpret_cast<OAHWND>(window_), WM_CLET_GRAPHNOTIFY, 0);
  return 0;
}

int MP3Sound::Stop(MC_MdaClip* clip) {
  // Play clears stopped_, so a second Stop in a row sends no second close notice.
  if (stopped_ || !clip_) return 0;
  if (control_) control_->Stop();
  stopped_ = true;
  if (clip) clip->Notify(MC_MDA_EVENT_CLOSE);
  return 0;
}

int MP3Sound::StopAll(MC_MdaClip*) { return 0; }

int MP3Sound::OnGraphEvent() {
  long code = 0;
  LONG_PTR first = 0;
  LONG_PTR second = 0;
  // A clip callback may release the graph: events_ is looked at again every time.
  while (events_ && events_->GetEvent(&code, &first, &second, 0) == S_OK) {
    // Each event taken from the queue owns its parameters, which are freed before the event is
    // judged or skipped.
    events_->FreeEventParams(code, first, second);
    if (code != EC_COMPLETE) continue;
    // Seeking back to 0 restarts the sound; stop and run serve when seeking is missing or refused.
    if (repeat_) {
      LONGLONG start = 0;
      if (!seeking_ ||
          FAILED(seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning))) {
        control_->Stop();
        control_->Run();
      }
    } else if (clip_) {
      clip_->Notify(MC_MDA_EVENT_END);
    }
  }
  return 0;
}
