#pragma once
// The sound manager's one effect clip: a whole sound file and the platform clip made from it.
// The platform reports clip events on its own threads; they are only recorded here, and the GUI
// thread acts on them in TakeEvents, so nothing but the GUI thread touches the platform clip.
#include <atomic>
#include <cstdint>

struct MC_MdaClip;

class CClip {
 public:
  // Entries of the clip-type table.
  static constexpr int kTypeCount = 12;

  CClip() = default;
  CClip(const CClip&) = delete;
  CClip& operator=(const CClip&) = delete;

  // The type text of an index; null outside the table.
  static const char* TypeText(int typeIndex);

  // Reads the sound file (data folder first, then the resource library); false while a platform
  // clip exists, for a type outside the table, or when nothing was read.
  bool Load(const char* name, int typeIndex);
  // Makes and starts the platform clip; false without data, while a platform clip exists, or when
  // it cannot be made or played (a clip made so far is released again).
  bool Play(int volume, bool repeat);
  // Sets the whole wave output to the percent cut to 0..100; only with a platform clip.
  void SetVolume(int percent);
  // Stops the platform clip, or frees the data when there is none. The platform clip stays
  // until its close event has been taken over.
  void Reset();
  // Frees the data and clears the sound's fields; the platform clip and its last event stay.
  void Forget();
  // GUI thread: an end event stops a clip that does not repeat; a close event releases it.
  void TakeEvents();

  bool HasData() const { return data_ != nullptr; }
  bool IsOpen() const { return platformClip_ != nullptr; }
  MC_MdaClip* PlatformClip() const { return platformClip_; }
  bool Repeats() const { return (flags_.load() & kRepeatBit) != 0; }
  // The last clip event, 0 when cleared.
  int LastEvent() const { return flags_.load() >> 4; }
  void ClearEvent() { flags_.fetch_and(kRepeatBit); }
  int Volume() const { return volume_; }
  int32_t Size() const { return size_; }

  // Stops, frees the data of and frees the platform clip at once.
  void ReleasePlatformClip();
  void FreeData();

  // The clip the platform's callback reports to (the sound manager's); null for none.
  static void SetCallbackTarget(CClip* clip);
  // The callback given to the platform; safe on any thread.
  static void Callback(MC_MdaClip* clip, int32_t event);

 private:
  static constexpr uint8_t kRepeatBit = 0x01;

  void RecordEvent(int event);

  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  int typeIndex_ = 0;
  MC_MdaClip* platformClip_ = nullptr;
  uint8_t volume_ = 100;
  // Bit 0 repeat (GUI thread); bits 4 to 7 the last event (any thread).
  std::atomic<uint8_t> flags_{0};
};
