// libFuzzer entry point for "option.sav": every input is the options file of the data folder,
// loaded by the running game's application. A file shorter than the record is refused and
// leaves the options as they were; a longer one gives the record of its first 104 bytes, every
// byte kept but the options and the last slot, which are clamped into their ranges and applied
// (the frame period follows the speed); loading changes no file, and a save writes the same
// record back, creation time included, and touches no other file.
#include "CKsApp.h"
#include "COptionSaveData.h"
#include "CletEntry.h"
#include "DvSlotSummary.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kBytes = COptionSaveData::kBytes;

std::vector<uint8_t> Encoded(const COptionSaveData& o) {
  std::vector<uint8_t> b(kBytes);
  o.Encode(b.data());
  return b;
}

// The record a file's first bytes give: the bytes as they are with the options clamped.
std::vector<uint8_t> Clamped(const uint8_t* d) {
  std::vector<uint8_t> b(d, d + kBytes);
  b[0] = std::min<uint8_t>(b[0], 4);
  b[1] = std::min<uint8_t>(b[1], 3);
  b[2] = std::min<uint8_t>(b[2], 1);
  b[3] = std::min<uint8_t>(b[3], 2);
  const bool music = b[4] | b[5] | b[6] | b[7];
  b[4] = music;
  b[5] = b[6] = b[7] = 0;
  if ((b[42] | b[43] << 8) > 2) {
    b[42] = 2;
    b[43] = 0;
  }
  return b;
}

void CheckRanges(const COptionSaveData& o) {
  FUZZ_CHECK(o.volume <= 4 && o.speed <= 3 && o.vibration <= 1 && o.quality <= 2 && o.music <= 1 && o.lastSlot <= 2);
  FUZZ_CHECK(o.CreationTime().size() <= COptionSaveData::kCreatedBytes);
  const int used = o.CountUsedSlots();
  int counted = 0;
  for (int s = 0; s < COptionSaveData::kSlots; ++s) counted += o.Slot(s).IsUsed();
  FUZZ_CHECK(used == counted);
  FUZZ_CHECK((o.FirstUsedSlot() == -1) == (used == 0) && (o.LastUsedSlot() == -1) == (used == 0));
  FUZZ_CHECK(o.FirstUsedSlot() <= o.LastUsedSlot());
  if (used) FUZZ_CHECK(o.Slot(o.FirstUsedSlot()).IsUsed() && o.Slot(o.LastUsedSlot()).IsUsed());
}

}  // namespace

// The defaults, a file with used slots and every option at its top, one of out-of-range values
// and one with bytes behind the record.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  COptionSaveData o;
  std::vector<uint8_t> defaults = Encoded(o);
  o.volume = 0;
  o.speed = 0;
  o.vibration = 0;
  o.quality = 0;
  o.music = 0;
  o.serverLetter = 0x41424344;
  o.serverValues[1] = 7;
  std::memcpy(o.created, "20240102030405", 15);
  o.lastSlot = 2;
  o.Slot(0).level = 12;
  o.Slot(0).classBits = 2;
  o.Slot(2).classBits = 0x84;
  o.Slot(2).gold = 123456;
  const std::vector<uint8_t> used = Encoded(o);
  std::vector<uint8_t> wild(kBytes, 0xFF);
  std::vector<uint8_t> longer = used;
  longer.insert(longer.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  return {defaults, used, wild, longer};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  namespace fs = std::filesystem;
  const fs::path dir = platform.DataDir();
  fs::remove_all(dir);
  const std::string bytes = wipi::Bytes(data, size);
  wipi::WriteFile(dir / COptionSaveData::kFileName, bytes);
  wipi::WriteFile(dir / "Save0.dat", "a slot");
  const wipi::FolderFiles before = wipi::ReadFolder(dir);

  COptionSaveData o;
  o.SetVolume(1);
  o.SetSpeed(2);
  const std::vector<uint8_t> initial = Encoded(o);
  const bool loaded = o.Load();
  FUZZ_CHECK(loaded == (size >= kBytes));
  FUZZ_CHECK(wipi::ReadFolder(dir) == before);
  if (!loaded) {
    FUZZ_CHECK(Encoded(o) == initial);
    wipi::FuzzEnsureUp(platform);
    return 0;
  }
  FUZZ_CHECK(Encoded(o) == Clamped(data));
  CheckRanges(o);
  COptionSaveData decoded;
  decoded.Decode(data);
  FUZZ_CHECK(Encoded(decoded) == Encoded(o));
  if (CKsApp* app = GetApp()) {
    FUZZ_CHECK(app->framePeriod == 1000 / (o.speed * 3 + 20));
    FUZZ_CHECK(o.FramePeriod() >= 34 && o.FramePeriod() <= 50);
  }

  // The setters clamp whatever the input asks for.
  COptionSaveData set;
  set.SetVolume(static_cast<int8_t>(data[0]) * 3);
  set.SetSpeed(static_cast<int8_t>(data[1]) * 5);
  set.SetSoundOn(static_cast<int8_t>(data[2]));
  set.SetOption3(static_cast<int8_t>(data[3]) * 7);
  CheckRanges(set);

  // A save over the existing file keeps its creation time.
  const int slot = static_cast<int8_t>(data[42]);
  FUZZ_CHECK(o.Save(slot));
  std::vector<uint8_t> want = Clamped(data);
  if (slot != -1) {
    want[42] = static_cast<uint8_t>(std::clamp(slot, 0, 2));
    want[43] = 0;
  }
  wipi::FolderFiles saved = wipi::ReadFolder(dir);
  const std::string after = saved[COptionSaveData::kFileName];
  FUZZ_CHECK(after.size() >= kBytes && std::memcmp(after.data(), want.data(), kBytes) == 0);
  // Nothing else was written or left behind.
  saved[COptionSaveData::kFileName] = bytes;
  FUZZ_CHECK(saved == before);
  COptionSaveData again;
  FUZZ_CHECK(again.Load() && Encoded(again) == want);
  wipi::FuzzEnsureUp(platform);
  return 0;
}
