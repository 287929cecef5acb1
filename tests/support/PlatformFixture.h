#pragma once
// A test fixture that runs the platform layer on the headless stand-in, started as the host
// starts it: data folder ".\_drovane" and a resource library "Resource.dll" beside it (a folder
// of data files here, named by their data paths).
#include "HeadlessOs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace wipi {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // WipiStartup with the host's six words.
  void Start(uint32_t keepData = 1);
  // The host's six words in args, for startClet(6, args).
  void FillHostArgs(uint32_t keepData = 1);
  // A data file of the resource library folder, by its data path ("map/001.map").
  void AddResource(const std::string& path, const std::string& bytes);
  // A file of the data folder.
  void WriteDataFile(const std::string& name, const std::string& bytes);
  std::string ReadDataFile(const std::string& name) const;

  std::filesystem::path DataDir() const { return temp_.path() / "_drovane"; }
  std::filesystem::path LibraryDir() const { return temp_.path() / "Resource.dll"; }
  // Messages of one number the host window received.
  size_t CountMessages(uint32_t message) const;

  TempFolder temp_;
  std::unique_ptr<HeadlessOs> os;
  uintptr_t window = 0;
  std::u16string dataFolder = u".\\_drovane";
  std::u16string libraryName = u"Resource.dll";
  std::u16string libraryFile = u"drovane.dll";
  uintptr_t args[6] = {};
};

}  // namespace wipi
