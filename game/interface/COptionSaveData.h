#pragma once
// The player's options and the three save-slot summaries, stored whole as "option.sav" in the
// data folder, and their effect on the sound, the frame timer, the picture and the music.
#include "DvSlotSummary.h"

#include <cstdint>
#include <string_view>

class COptionSaveData {
 public:
  static constexpr const char* kFileName = "option.sav";
  static constexpr int kBytes = 104;
  static constexpr int kSlots = 3;
  static constexpr int kMaxVolume = 4;
  static constexpr int kMaxSpeed = 3;
  static constexpr int kMaxQuality = 2;
  static constexpr int kCreatedBytes = 16;

  // The record holds the defaults; nothing is applied.
  COptionSaveData();

  // The defaults (summaries and server values zero), then Apply.
  void SetDefaults();
  // Reads the whole file; false (the record unchanged) when it is missing or short. Options and
  // the last slot out of range are clamped. Applies the options when read.
  bool Load();
  // Writes the whole record, stamping its creation time when the file does not exist yet; a slot
  // other than -1 becomes the last used slot. False when nothing or not all was written; the old
  // file is then as it was.
  bool Save(int slot);
  // Volume, frame period and timer, vibration, picture quality and music from the options; any
  // of the managers that does not exist is skipped.
  void Apply();

  // The slot's date, level, class and gold of now; seconds are added to its play time. Slots
  // outside 0-2 are ignored.
  void SetSlotInfo(int slot, int level, uint32_t gold, int playerClass, uint32_t seconds);
  int CountUsedSlots() const;
  // The lowest and highest used slot, -1 when none is used.
  int FirstUsedSlot() const;
  int LastUsedSlot() const;

  void SetVolume(int volume);
  void SetSpeed(int speed);
  void SetSoundOn(int vibration);
  void SetOption3(int quality);
  void SetMusic(uint32_t on) { music = on != 0 ? 1 : 0; }
  int GetFrameRate() const { return speed * 3 + 20; }
  // Milliseconds per frame at the current speed.
  int32_t FramePeriod() const;

  // The creation time text, up to its terminator; empty before the first write.
  std::string_view CreationTime() const;
  DvSlotSummary& Slot(int slot) { return slots[slot]; }
  const DvSlotSummary& Slot(int slot) const { return slots[slot]; }

  // The record as it is stored, and back; Decode clamps as Load does.
  void Encode(uint8_t* bytes) const;
  void Decode(const uint8_t* bytes);

  // Shown when the data folder has no room for the first file, with the bytes missing; the
  // system menu sets it. Null: nothing is shown.
  void (*notEnoughMemory)(int32_t bytes) = nullptr;

  uint8_t volume = kMaxVolume;
  uint8_t speed = kMaxSpeed;
  uint8_t vibration = 1;
  uint8_t quality = kMaxQuality;
  uint32_t music = 1;
  // Kept for the game server; nothing here changes them.
  uint32_t serverLetter = 0;
  uint32_t serverValues[3] = {};
  char created[kCreatedBytes] = {};
  uint16_t balanceVersion = 0;
  uint16_t lastSlot = 0;
  DvSlotSummary slots[kSlots];
};
