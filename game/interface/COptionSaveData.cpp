/*
 * Holds the options and slot summaries in memory, turns them into a fixed 104-byte record and
 * back, and passes the options on to the sound, timer, graphics and music objects. Load decodes
 * the file and applies it at once, while the setters change just the fields: a new value takes
 * effect with Apply and is kept with Save. Encode and Decode share one layout and have to be
 * changed together.
 */
#include "COptionSaveData.h"

#include "BgmPlayer.h"
#include "CDvGraphics.h"
#include "CKsApp.h"
#include "CKsSound.h"
#include "CletEntry.h"
#include "KsFile.h"
#include "KsFileReplace.h"
#include "KsUtility.h"
#include "MCFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Field offsets of "option.sav".
constexpr int kServerLetterAt = 8;
// Each field starts where the one before ends: 12 + 3 * 4 = 24, 24 + 16 = 40, then two 2-byte
// values lead to 44. Three summaries of 20 bytes fill the rest up to 104.
constexpr int kServerValuesAt = 12;
constexpr int kCreatedAt = 24;
constexpr int kBalanceVersionAt = 40;
constexpr int kLastSlotAt = 42;
constexpr int kSlotsAt = 44;
static_assert(kSlotsAt + COptionSaveData::kSlots * DvSlotSummary::kBytes == COptionSaveData::kBytes);

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift: as a plain int, a top byte of 128 or more would run into
// the sign bit.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
// Low byte first whatever the machine's own order: 300 is stored as 44, 1.
void Write16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Takes an int so that out-of-range input is limited before it is narrowed: -1 gives 0, where a
// byte would have wrapped to 255.
uint8_t Clamp(int value, int high) { return static_cast<uint8_t>(std::clamp(value, 0, high)); }

}  // namespace

COptionSaveData::COptionSaveData() = default;

void COptionSaveData::SetDefaults() {
  // The assignment below resets every member, the callback too, so the callback is carried across
  // it.
  auto hook = notEnoughMemory;
  *this = COptionSaveData();
  notEnoughMemory = hook;
  Apply();
}

bool COptionSaveData::Load() {
  uint8_t bytes[kBytes];
  if (!KsFileRead(nullptr, bytes, kFileName, kBytes)) return false;
  Decode(bytes);
  Apply();
  return true;
}

bool COptionSaveData::Save(int slot) {
  if (!KsFileExists(kFileName)) {
    const int32_t free = MC_fsAvailable();
    // With 40 bytes free the callback is told 64, the shortfall and not the full size.
    if (free < kBytes) {
      if (notEnoughMemory) notEnoughMemory(kBytes - free);
      // Nothing was written: reported as a failure, not as the success the message box hides.
      return false;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    KsGetDate(&year, &month, &day);
    KsGetTime(&hour, &minute, &second);
    char text[kCreatedBytes + 8];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
    // The text is 4 + 5 * 2 = 14 characters. Clearing first and copying at most 15 leaves a
    // terminator in the 16-byte field.
    std::memset(created, 0, sizeof created);
    std::memcpy(created, text, std::min(std::strlen(text), sizeof created - 1));
  }
  // Other values are limited to 0-2, so 7 becomes 2. The new last slot stays in memory even when
  // the write below fails.
  if (slot != -1) lastSlot = Clamp(slot, kSlots - 1);
  uint8_t bytes[kBytes];
  Encode(bytes);
  // Never in place: a write cut short would leave a record of old and new bytes that loads.
  return KsFileReplace(nullptr, bytes, kFileName, kBytes);
}

// Rounded down to whole milliseconds: speed 0 is 20 frames a second and 50 ms, speed 3 is 29 and
// 34 ms.
int32_t COptionSaveData::FramePeriod() const { return 1000 / std::max(1, GetFrameRate()); }

void COptionSaveData::Apply() {
  CKsSound* sound = CKsSound::Instance();
  // Steps 0-4 become 0-100.
  if (sound) sound->SetVolume(volume * 25);
  if (CKsApp* app = GetApp()) {
    app->framePeriod = FramePeriod();
    app->StartFrameTimer(0);
  }
  if (sound) sound->SetVibrationEnabled(vibration != 0);
  if (CDvGraphics* graphics = CDvGraphics::Instance()) graphics->SetQuality(quality);

  BgmPlayer& bgm = BgmPlayer::Instance();
  const int32_t option = static_cast<int32_t>(music);
  if (bgm.GetName()[0]) {
    if (music) {
      // A track already playing is left alone, so applying some other option does not start it
      // again.
      if (!bgm.IsPlaying()) {
        bgm.SetMusicOption(option);
        bgm.Play(bgm.GetName());
      }
    } else if (bgm.IsPlaying()) {
      bgm.Stop(nullptr);
    }
  }
  bgm.SetMusicOption(option);
}

void COptionSaveData::SetSlotInfo(int slot, int level, uint32_t gold, int playerClass, uint32_t seconds) {
  if (slot < 0 || slot >= kSlots) return;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  KsGetDate(&year, &month, &day);
  KsGetTime(&hour, &minute, &second);
  DvSlotSummary& s = slots[slot];
  s.year = static_cast<uint8_t>(year % 100);
  s.month = static_cast<uint8_t>(month);
  s.day = static_cast<uint8_t>(day);
  s.hour = static_cast<uint8_t>(hour);
  s.minute = static_cast<uint8_t>(minute);
  s.level = static_cast<uint8_t>(level);
  // Replaces the class bits and keeps the other bits of the byte.
  s.classBits = static_cast<uint8_t>((s.classBits & ~DvSlotSummary::kClassMask) |
                                     (playerClass & DvSlotSummary::kClassMask));
  s.gold = gold;
  // Gold is overwritten but time is added up, so callers pass the seconds since their last call; a
  // running total would be counted twice.
  s.playSeconds += seconds;
}

int COptionSaveData::CountUsedSlots() const {
  return static_cast<int>(std::count_if(slots, slots + kSlots, [](const DvSlotSummary& s) { return s.IsUsed(); }));
}

int COptionSaveData::FirstUsedSlot() const {
  for (int i = 0; i < kSlots; ++i)
    if (slots[i].IsUsed()) return i;
  return -1;
}

int COptionSaveData::LastUsedSlot() const {
  for (int i = kSlots - 1; i >= 0; --i)
    if (slots[i].IsUsed()) return i;
  return -1;
}

void COptionSaveData::SetVolume(int v) { volume = Clamp(v, kMaxVolume); }
void COptionSaveData::SetSpeed(int s) { speed = Clamp(s, kMaxSpeed); }
// Despite the name this sets the vibration option: any value above 0 becomes 1, and the volume is
// not touched.
void COptionSaveData::SetSoundOn(int v) { vibration = Clamp(v, 1); }
void COptionSaveData::SetOption3(int q) { quality = Clamp(q, kMaxQuality); }

// The view points into the record itself, so it is good only while this object lives and created
// is unchanged.
std::string_view COptionSaveData::CreationTime() const {
  return std::string_view(created, static_cast<size_t>(std::find(created, created + kCreatedBytes, '\0') - created));
}

void COptionSaveData::Encode(uint8_t* b) const {
  b[0] = volume;
  b[1] = speed;
  b[2] = vibration;
  b[3] = quality;
  Write32(b + 4, music);
  Write32(b + kServerLetterAt, serverLetter);
  for (int i = 0; i < 3; ++i) Write32(b + kServerValuesAt + 4 * i, serverValues[i]);
  std::memcpy(b + kCreatedAt, created, sizeof created);
  Write16(b + kBalanceVersionAt, balanceVersion);
  Write16(b + kLastSlotAt, lastSlot);
  for (int i = 0; i < kSlots; ++i) slots[i].Write(b + kSlotsAt + DvSlotSummary::kBytes * i);
}

void COptionSaveData::Decode(const uint8_t* b) {
  volume = Clamp(b[0], kMaxVolume);
  speed = Clamp(b[1], kMaxSpeed);
  vibration = Clamp(b[2], 1);
  quality = Clamp(b[3], kMaxQuality);
  // Any non-zero value counts as on, so Apply passes on just 0 or 1.
  music = Read32(b + 4) != 0 ? 1 : 0;
  serverLetter = Read32(b + kServerLetterAt);
  for (int i = 0; i < 3; ++i) serverValues[i] = Read32(b + kServerValuesAt + 4 * i);
  // Kept byte for byte; readers stop at the 16th byte when there is no terminator.
  std::memcpy(created, b + kCreatedAt, sizeof created);
  balanceVersion = Read16(b + kBalanceVersionAt);
  lastSlot = Clamp(Read16(b + kLastSlotAt), kSlots - 1);
  for (int i = 0; i < kSlots; ++i) slots[i].Read(b + kSlotsAt + DvSlotSummary::kBytes * i);
}
