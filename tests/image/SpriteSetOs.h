#pragma once
// The headless stand-in with a resource library whose data files can be replaced at any time,
// and the platform started on it; shared by the image tests and the sprite-set fuzz target.
#include "HeadlessOs.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

class SpriteSetOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;

  // The library's data file at a data path ("char/hero.pzx"), replacing any earlier bytes.
  void Put(const std::string& path, std::string bytes);
  void Put(const std::string& path, const std::vector<uint8_t>& bytes);

  uintptr_t LoadResourceLibrary(const WString& path, OsError* error) override;
  void FreeResourceLibrary(uintptr_t module) override;
  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override;
  uint32_t ResourceSize(uintptr_t module, int32_t resource) override;
  const void* ResourceData(uintptr_t module, int32_t resource) override;

 private:
  static constexpr uintptr_t kModule = 0x7A0000;
  std::map<std::pair<std::string, std::string>, size_t> index_;
  std::vector<std::string> files_;
};

// The platform running on a SpriteSetOs in a temporary folder of its own, as the host starts
// it (data folder ".\_drovane"). An assertion shuts the platform down; EnsureUp starts it again.
class SpriteSetPlatform {
 public:
  SpriteSetPlatform();
  ~SpriteSetPlatform();
  SpriteSetPlatform(const SpriteSetPlatform&) = delete;
  SpriteSetPlatform& operator=(const SpriteSetPlatform&) = delete;

  void Start();
  // startClet on the same arguments: the platform and the test application (ImageTestApp),
  // destroyed again with this object.
  void StartClet();
  // Starts the platform again when an assertion shut it down; whether it had to.
  bool EnsureUp();
  SpriteSetOs& os() { return *os_; }
  std::filesystem::path DataDir() const { return root_ / "_drovane"; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<SpriteSetOs> os_;
  uintptr_t window_ = 0;
  void FillArgs();

  uintptr_t args_[6] = {};
  std::u16string dataFolder_ = u".\\_drovane";
  std::u16string libraryName_ = u"Resource.dll";
  std::u16string libraryFile_ = u"drovane.dll";
};

}  // namespace wipi
