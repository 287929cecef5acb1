// libFuzzer entry point for the save container: every input is a save slot file of the data
// folder beside other files, loaded with CEncryptFile. A container whose first word is not its
// size stays on disk untouched; one whose checksum fails is deleted; one that loads stays as it
// was and gives exactly its payload (no read passes it), which a new save of it gives back. No
// other file of the data folder changes.
#include "CEncryptFile.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char kSlot[] = "Save0.dat";
constexpr const char kCopy[] = "Check.dat";

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::vector<uint8_t> Payload(CEncryptFile& file, uint32_t n) {
  std::vector<uint8_t> payload(n);
  FUZZ_CHECK(file.Read(payload.data(), n));
  // Nothing is left behind the payload.
  uint8_t probe = 0xA5;
  FUZZ_CHECK(!file.Read(&probe, 1) && probe == 0xA5);
  return payload;
}

}  // namespace

// Containers of empty, short and save-sized payloads, written by the container itself.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  SpriteSetPlatform& platform = FuzzPlatform(false);
  std::vector<std::vector<uint8_t>> seeds;
  std::vector<uint8_t> record(6268);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + i / 251);
  const std::vector<std::vector<uint8_t>> payloads = {{}, {1, 2, 3, 4, 5}, record};
  for (const auto& payload : payloads) {
    CEncryptFile file;
    file.SetIdentity("DROVANE0001");
    if (!file.SaveBegin(static_cast<uint32_t>(payload.size())) ||
        !file.Write(payload.data(), static_cast<uint32_t>(payload.size())) || !file.SaveEnd(kCopy)) {
      continue;
    }
    const FolderFiles files = ReadFolder(platform.DataDir());
    const std::string& bytes = files.at(kCopy);
    seeds.emplace_back(bytes.begin(), bytes.end());
    fs::remove(platform.DataDir() / kCopy);
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(false);
  const fs::path dir = platform.DataDir();
  fs::remove_all(dir);
  const std::string bytes = wipi::Bytes(data, size);
  wipi::WriteFile(dir / kSlot, bytes);
  wipi::WriteFile(dir / "Save1.dat", "another slot");
  wipi::WriteFile(dir / "option.sav", std::string(104, '\x01'));
  wipi::FolderFiles expected = wipi::ReadFolder(dir);

  CEncryptFile file;
  const bool loaded = file.LoadBegin(kSlot);
  const bool headerAgrees = size >= CEncryptFile::kOverhead && Le32(data) == size;
  if (!headerAgrees) FUZZ_CHECK(!loaded);
  // Only a container whose size agrees and whose checksum fails goes.
  if (headerAgrees && !loaded) expected.erase(kSlot);
  FUZZ_CHECK(wipi::ReadFolder(dir) == expected);
  if (!loaded) {
    uint8_t probe = 0xA5;
    FUZZ_CHECK(!file.Read(&probe, 1) && probe == 0xA5);
    wipi::FuzzEnsureUp(platform);
    return 0;
  }

  const auto n = static_cast<uint32_t>(size - CEncryptFile::kOverhead);
  FUZZ_CHECK(file.TotalLength() == size && file.Tick() == Le32(data + 4));
  FUZZ_CHECK(strnlen(file.Identity(), CEncryptFile::kIdentitySize) < CEncryptFile::kIdentitySize);
  // Asking for more than the payload copies nothing.
  {
    CEncryptFile again;
    FUZZ_CHECK(again.LoadBegin(kSlot));
    std::vector<uint8_t> tooMuch(n + 1, 0x5A);
    FUZZ_CHECK(!again.Read(tooMuch.data(), n + 1));
    FUZZ_CHECK(std::all_of(tooMuch.begin(), tooMuch.end(), [](uint8_t b) { return b == 0x5A; }));
  }
  const std::vector<uint8_t> payload = Payload(file, n);
  const std::string identity = file.Identity();

  // A new save of the same payload loads to the same payload and identity.
  CEncryptFile copy;
  copy.SetIdentity(identity.empty() ? "FUZZ" : identity.c_str());
  FUZZ_CHECK(copy.SaveBegin(n) && copy.Write(payload.data(), n) && copy.SaveEnd(kCopy));
  CEncryptFile reread;
  FUZZ_CHECK(reread.LoadBegin(kCopy));
  FUZZ_CHECK(reread.TotalLength() == size);
  FUZZ_CHECK(Payload(reread, n) == payload);
  FUZZ_CHECK(std::string(reread.Identity()) == (identity.empty() ? "FUZZ" : identity));
  fs::remove(dir / kCopy);
  FUZZ_CHECK(wipi::ReadFolder(dir) == expected);
  wipi::FuzzEnsureUp(platform);
  return 0;
}
