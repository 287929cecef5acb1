/*
 * Keeps one platform alive across a target's inputs and holds the file and memory helpers. A
 * target fetches the platform, runs its input, then calls FuzzEnsureUp, whose true result means a
 * restart took place. A failed check prints its condition and place, then traps.
 */
#include "FuzzSupport.h"

#include "CletEntry.h"
#include "KsAssert.h"
#include "PlatformState.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace wipi {

namespace fs = std::filesystem;

void FuzzFail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz: broken promise at %s:%d: %s\n", file, line, what);
  std::fflush(stderr);
  __builtin_trap();
}

SpriteSetPlatform& FuzzPlatform(bool app) {
  // Built on the first call only; later calls get the same platform, whatever their app says.
  static std::unique_ptr<SpriteSetPlatform> platform = [app] {
    auto p = std::make_unique<SpriteSetPlatform>();
    if (app) p->StartClet();
    else p->Start();
    return p;
  }();
  return *platform;
}

bool FuzzEnsureUp(SpriteSetPlatform& platform) {
  if (!Platform().down) return false;
  if (GetApp()) {
    destroyClet();
    ResetPlatformForTest();
    platform.StartClet();
  } else {
    platform.EnsureUp();
  }
  return true;
}

std::string Bytes(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

FolderFiles ReadFolder(const fs::path& dir) {
  FolderFiles files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), dir).generic_string();
    // Names are relative to dir, so a log in a subfolder is still read.
    if (name == kKsAssertLogName) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t TouchAll(const void* data, size_t size) {
  const auto* p = static_cast<const volatile uint8_t*>(data);
  uint32_t sum = 0;
  // The volatile reads stay even when the caller drops the sum; bytes 1, 2 give 1 * 31 + 2 = 33.
  for (size_t i = 0; i < size; ++i) sum = sum * 31 + p[i];
  return sum;
}

}  // namespace wipi
