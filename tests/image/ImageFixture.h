#pragma once
// The platform started on a library whose sprite-set files each test writes.
#include "SampleSet.h"
#include "SpriteSetOs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace wipi {

// Whether a block has been freed; known only under AddressSanitizer, which quarantines it.
inline bool Freed(const void* block) {
#if defined(__SANITIZE_ADDRESS__)
  return __asan_address_is_poisoned(block) != 0;
#else
  (void)block;
  return true;
#endif
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Start(); }

  void Put(const std::string& path, const std::vector<uint8_t>& bytes) { platform.os().Put(path, bytes); }
  void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(platform.DataDir());
    std::ofstream(platform.DataDir() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  bool HasAssertLog() const { return std::filesystem::exists(platform.DataDir() / "ks_assert.log"); }

  SpriteSetPlatform platform;
};

}  // namespace wipi
