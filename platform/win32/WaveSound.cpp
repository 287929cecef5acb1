/*
 * Plays PCM clips by handing their samples straight to waveOut devices. Play parses the clip's
 * header, stops whatever holds the chosen slot, opens a device and queues one buffer, so a
 * one-time clip and a repeating one can sound together. A playing slot holds a reference on its
 * clip, given back by the close notice when a callback was opened and by StopSlot otherwise.
 * SetClip, ClearClip and PutData keep nothing, because Play reads the clip itself.
 */
#include "WaveSound.h"

#include "MCMedia.h"
#include "MdaClip.h"
#include "WaveClipHeader.h"

#include <algorithm>

namespace {

constexpr int kOnceSlot = 0;
constexpr int kRepeatSlot = 1;

}  // namespace

WaveSound::WaveSound(uintptr_t hostWindow) : hostWindow_(hostWindow) {}

WaveSound::~WaveSound() { StopAll(nullptr); }

int WaveSound::MapperVolume() {
  DWORD volume = 0;
  if (waveOutGetVolume(reinterpret_cast<HWAVEOUT>(static_cast<UINT_PTR>(WAVE_MAPPER)), &volume) != MMSYSERR_NOERROR) {
    return 50;
  }
  // A high word of 32768 gives 3276800 / 65535, which is 50; 65535 gives 100.
  return static_cast<int>(HIWORD(volume) * 100u / 65535u);
}

MC_MdaClip* WaveSound::SetClip(MC_MdaClip* clip) { return clip; }

int WaveSound::ClearClip(MC_MdaClip*) { return 0; }

int WaveSound::PutData(MC_MdaClip*, const void*, int32_t size) { return size; }

int WaveSound::ReleaseData(MC_MdaClip* clip) {
  // The device reads the data copy, which goes right after this call.
  for (int i = 0; i < 2; ++i) {
    if (clip && slots_[i].clip == clip) StopSlot(i);
  }
  return 0;
}

int WaveSound::SetClipVolume(MC_MdaClip*, int percent) { return SetVolume(percent); }

int WaveSound::SetVolume(int percent) {
  // Cut first: past 100 the left channel's value would spill into the right one's word.
  const DWORD value = static_cast<DWORD>(std::clamp(percent, 0, 100)) * 65535u / 100u;
  for (const Slot& slot : slots_) {
    // Both words get the same level: 50 percent is 32767, or 0x7FFF, and is written as 0x7FFF7FFF.
    // Only devices open now are changed.
    if (slot.device) waveOutSetVolume(slot.device, value | value << 16);
  }
  return percent;
}

int WaveSound::GetSystemVolume() { return MapperVolume(); }

int WaveSound::Play(MC_MdaClip* clip, bool repeat) {
  if (!clip) return -1;
  WaveClipHeader h;
  if (!WaveClipHeader::Parse(clip->data, clip->copySize, clip->size, repeat, &h)) return -1;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = h.channels;
  format.nSamplesPerSec = h.samplesPerSecond;
  format.nAvgBytesPerSec = h.averageBytesPerSecond;
  format.nBlockAlign = h.blockAlign;
  format.wBitsPerSample = h.bitsPerSample;

  const int index = repeat ? kRepeatSlot : kOnceSlot;
  StopSlot(index);
  currentSlot_ = index;
  Slot& slot = slots_[index];
  // Read once, because the same answer must decide both how the device is opened and who releases
  // the clip later.
  const bool notifies = clip->callback.load() != nullptr;
  // The slot's hold on the record; the close notice (or StopSlot) gives it back.
  clip->Retain();
  HWAVEOUT device = nullptr;
  const MMRESULT opened =
      waveOutOpen(&device, WAVE_MAPPER, &format, notifies ? reinterpret_cast<DWORD_PTR>(&WaveSound::WaveOutProc) : 0,
                  reinterpret_cast<DWORD_PTR>(clip), notifies ? CALLBACK_FUNCTION : CALLBACK_NULL);
  if (opened != MMSYSERR_NOERROR) {
    // A device that did not open sends no close notice, so the hold is given back here.
    clip->Release();
    return -1;
  }
  // The slot is filled before the buffer is prepared, so that StopSlot can find and close the
  // device even when a later step fails.
  slot.device = device;
  slot.clip = clip;
  slot.notifies = notifies;
  slot.header = WAVEHDR{};
  slot.header.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(h.samples));
  slot.header.dwBufferLength = h.sampleBytes;
  slot.header.dwFlags = h.flags;
  slot.header.dwLoops = h.loops;
  if (waveOutPrepareHeader(device, &slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return -1;
  if (waveOutWrite(device, &slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(device, &slot.header, sizeof(WAVEHDR));
    return -1;
  }
  return 0;
}

int WaveSound::Stop(MC_MdaClip*) {
  StopSlot(kOnceSlot);
  return 0;
}

int WaveSound::StopAll(MC_MdaClip*) {
  StopSlot(kOnceSlot);
  StopSlot(kRepeatSlot);
  return 0;
}

int WaveSound::OnGraphEvent() { return 0; }

void WaveSound::StopSlot(int index) {
  Slot& slot = slots_[index];
  HWAVEOUT device = slot.device;
  if (!device) return;
  MC_MdaClip* clip = slot.clip;
  const bool notifies = slot.notifies;
  // Cleared before the close, whose notice may arrive before waveOutClose returns.
  slot.device = nullptr;
  slot.clip = nullptr;
  // The order matters: the reset makes the device give the buffer back, and only then can the
  // header be unprepared and the device closed.
  waveOutReset(device);
  waveOutUnprepareHeader(device, &slot.header, sizeof(WAVEHDR));
  waveOutClose(device);
  // A device opened without WaveOutProc sends no close notice to release the clip.
  if (!notifies) clip->Release();
}

void CALLBACK WaveSound::WaveOutProc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  auto* clip = reinterpret_cast<MC_MdaClip*>(instance);
  switch (message) {
    case WOM_OPEN:
      clip->Notify(MC_MDA_EVENT_OPEN);
      break;
    case WOM_DONE:
      clip->Notify(MC_MDA_EVENT_DONE);
      break;
    case WOM_CLOSE:
      clip->Notify(MC_MDA_EVENT_CLOSE);
      // The release comes last, since it may be the final hold on the record that Notify has just
      // used.
      clip->Release();
      break;
    default:
      break;
  }
}
