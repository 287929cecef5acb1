// libFuzzer entry point for the resource and file readers: every input is read as a plain
// resource, as a ".zt1" resource and as a ".zt1" file of the data folder, and each answer is
// held against an inflation of its own: an inflated buffer holds exactly the unpacked-size
// word's bytes, the stored form is taken only from a resource whose word is its length less 19,
// a file never falls back to it, and no read changes the data folder.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KsFile.h"
#include "PlatformHooks.h"
#include "Zt1Writer.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using wipi::FuzzPlatform;

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// What inflating the container gives: the unpacked-size word's bytes (the stream's output, then
// zeros), or nothing.
std::optional<std::string> Inflated(const uint8_t* data, size_t size) {
  if (size < 8) return std::nullopt;
  const uint32_t packed = Le32(data);
  const uint32_t unpacked = Le32(data + 4);
  if (packed > size - 8 || unpacked == 0 || unpacked > kMaxUnpackedSize) return std::nullopt;
  std::string out(unpacked, '\0');
  z_stream z{};
  z.next_in = const_cast<Bytef*>(data + 8);
  z.avail_in = packed;
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = unpacked;
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

// The stored form: the data at offset 15 when the word accounts for every other byte.
std::optional<std::string> Stored(const uint8_t* data, size_t size) {
  if (size < 19 || Le32(data + 4) != size - 19) return std::nullopt;
  return wipi::Bytes(data + 15, size - 19);
}

// The reader's buffer and size against what it should give.
template <typename Read>
void Expect(Read read, const std::optional<std::string>& want) {
  int32_t size = -1;
  uint8_t* got = read(&size);
  if (!want) {
    FUZZ_CHECK(got == nullptr);
    FUZZ_CHECK(size == 0);
    return;
  }
  FUZZ_CHECK(got != nullptr);
  FUZZ_CHECK(size == static_cast<int32_t>(want->size()));
  FUZZ_CHECK(std::memcmp(got, want->data(), want->size()) == 0);
  FreeFileBuffer(got);
}

}  // namespace

// Deflated and stored containers of empty, short and long data.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  using namespace drovane::tools;
  std::vector<uint8_t> text;
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<uint8_t>("KXL table rows "[i % 15]));
  const std::vector<uint8_t> one = {0x42};
  std::vector<std::vector<uint8_t>> seeds;
  for (const auto& raw : {text, one}) {
    seeds.push_back(MakeZt1(raw));
    seeds.push_back(MakeZt1Stored(raw));
  }
  seeds.push_back(MakeZt1Stored(std::vector<uint8_t>{}));
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = FuzzPlatform(false);
  const std::string bytes = wipi::Bytes(data, size);
  platform.os().Put("data/fuzz.zt1", bytes);
  platform.os().Put("data/fuzz.bin", bytes);
  const std::filesystem::path dataDir = platform.DataDir();
  wipi::WriteFile(dataDir / "fuzz.zt1", bytes);
  wipi::WriteFile(dataDir / "Save0.dat", "kept");
  const wipi::FolderFiles before = wipi::ReadFolder(dataDir);

  int32_t n = -1;
  FUZZ_CHECK(KsResourceExists("data/fuzz.bin", &n));
  FUZZ_CHECK(n == static_cast<int32_t>(size));
  Expect([](int32_t* out) { return LoadWholeResource("data/fuzz.bin", out); }, bytes);
  Expect([](int32_t* out) { return KsReadResource("data/fuzz.bin", false, out); }, bytes);
  Expect([](int32_t* out) { return KsReadFile("fuzz.zt1", false, out); }, bytes);

  const std::optional<std::string> inflated = Inflated(data, size);
  Expect([](int32_t* out) { return KsReadResource("data/fuzz.zt1", true, out); }, inflated ? inflated : Stored(data, size));
  Expect([](int32_t* out) { return KsLoadResourceAuto("data/fuzz.zt1", out); }, inflated ? inflated : Stored(data, size));
  // A file has no stored form.
  Expect([](int32_t* out) { return KsReadFile("fuzz.zt1", true, out); }, inflated);
  Expect([](int32_t* out) { return KsLoadFileAuto("fuzz.zt1", out); }, inflated);

  // A missing file leaves the size alone.
  n = 12345;
  FUZZ_CHECK(KsReadFile("missing.zt1", true, &n) == nullptr);
  FUZZ_CHECK(n == 12345);
  FUZZ_CHECK(wipi::ReadFolder(dataDir) == before);
  wipi::FuzzEnsureUp(platform);
  return 0;
}
