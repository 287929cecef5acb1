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

namespace wipi {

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
