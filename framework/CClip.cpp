/*
 * Holds one sound's file bytes and plays them through a platform clip. Load fills the buffer and
 * Play builds the clip from it; both refuse while a platform clip exists. Callback passes events
 * to the registered target, which packs them into the atomic flags_. TakeEvents later stops a
 * finished clip, and on a close releases clip and buffer, so that Load can work again.
 */
#include "CClip.h"

#include "KsFile.h"
#include "MCMedia.h"

#include <algorithm>

namespace {

constexpr const char* kClipTypes[CClip::kTypeCount] = {
    "Yamaha_MA1",        "Yamaha_MA2",         "Yamaha_MA3",  "Yamaha_MA5", "Yamaha_MA7", "Yamaha_SMAF",
    "Yamaha_SMAF-Audio", "Yamaha_SMAF-Phrase", "audio/MIDI",  "audio/MP3",  "audio/FILE", "audio/TERMRES"};

std::atomic<CClip*> g_target{nullptr};

}  // namespace

const char* CClip::TypeText(int typeIndex) {
  return typeIndex >= 0 && typeIndex < kTypeCount ? kClipTypes[typeIndex] : nullptr;
}

bool CClip::Load(const char* name, int typeIndex) {
  if (platformClip_ || !TypeText(typeIndex)) return false;
  // Freed before reading, so a failed read leaves the clip empty instead of holding the previous
  // sound.
  FreeData();
  typeIndex_ = typeIndex;
  int32_t size = 0;
  uint8_t* data = KsReadFile(name, false, &size);
  if (!data) data = KsReadResource(name, false, &size);
  if (!data) return false;
  data_ = data;
  size_ = size;
  return true;
}

bool CClip::Play(int volume, bool repeat) {
  if (!data_ || platformClip_) return false;
  platformClip_ = MC_mdaClipCreate(TypeText(typeIndex_), size_, &CClip::Callback);
  if (!platformClip_) return false;
  bool ok = MC_mdaClipPutData(platformClip_, data_, size_) >= 1;
  if (ok) {
    SetVolume(volume);
    // Both atomic updates change bit 0 alone, so an event recorded meanwhile on another thread
    // survives.
    if (repeat) {
      flags_.fetch_or(kRepeatBit);
    } else {
      flags_.fetch_and(static_cast<uint8_t>(~kRepeatBit));
    }
    ok = MC_mdaPlay(platformClip_, repeat ? 1 : 0) == 0;
  }
  if (!ok) {
    // A clip that never played may never report a close, and would block every later sound.
    ReleasePlatformClip();
    // A close left in flags_ would make TakeEvents release the next clip; data_ stays, so Play can
    // be tried again.
    ClearEvent();
    return false;
  }
  SetVolume(volume);
  return true;
}

void CClip::SetVolume(int percent) {
  if (!platformClip_) return;
  volume_ = static_cast<uint8_t>(std::clamp(percent, 0, 100));
  MC_mdaClipSetVolume(platformClip_, volume_);
}

void CClip::Reset() {
  if (platformClip_) {
    MC_mdaStop(platformClip_);
  } else {
    FreeData();
  }
}

void CClip::Forget() {
  FreeData();
  typeIndex_ = 0;
  volume_ = 100;
  flags_.fetch_and(static_cast<uint8_t>(~kRepeatBit));
}

void CClip::TakeEvents() {
  if (!platformClip_) return;
  if (LastEvent() == MC_MDA_EVENT_END && !Repeats()) MC_mdaStop(platformClip_);
  // The event is read afresh, so a close recorded during the stop above is handled in this same
  // call.
  if (LastEvent() == MC_MDA_EVENT_CLOSE) {
    ReleasePlatformClip();
    FreeData();
  }
}

void CClip::ReleasePlatformClip() {
  if (!platformClip_) return;
  MC_MdaClip* clip = platformClip_;
  MC_mdaStop(clip);
  MC_mdaClipFreeData(clip);
  MC_mdaClipFree(clip);
  platformClip_ = nullptr;
}

void CClip::FreeData() {
  if (data_) FreeFileBuffer(data_);
  data_ = nullptr;
  size_ = 0;
}

void CClip::SetCallbackTarget(CClip* clip) { g_target.store(clip); }

void CClip::Callback(MC_MdaClip*, int32_t event) {
  if (CClip* target = g_target.load()) target->RecordEvent(event);
}

void CClip::RecordEvent(int event) {
  // -1 is a close as well.
  if (event == -1) event = MC_MDA_EVENT_CLOSE;
  uint8_t old = flags_.load();
  uint8_t next;
  // A failed exchange reloads old, so the close check runs again on what another thread just
  // stored.
  do {
    // A close waits for the GUI thread: a late buffer notice must not hide it.
    if ((old >> 4) == MC_MDA_EVENT_CLOSE && event != MC_MDA_EVENT_CLOSE) return;
    // Event 2 over flags 0x01 gives 0x21: the repeat bit stays in the low half.
    next = static_cast<uint8_t>((old & 0x0F) | (event & 0x0F) << 4);
  } while (!flags_.compare_exchange_weak(old, next));
}
