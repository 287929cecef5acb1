/*
 * Keeps a resource library in memory and runs the platform on top of it. Put stores bytes under a
 * type and name pair, FindResource turns such a pair into a number, and the size and data calls
 * turn that number back into the stored bytes. The platform half installs this driver before it
 * starts anything and removes it only after the platform state has been reset.
 */
#include "SpriteSetOs.h"

#include "CletEntry.h"
#include "PlatformHooks.h"
#include "PlatformState.h"

#include <atomic>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace wipi {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

}  // namespace

void SpriteSetOs::Put(const std::string& path, std::string bytes) {
  const auto id = ResourceIdForPath(path);
  auto it = index_.find(id);
  // Replacing in place keeps the slot, so a number already handed out by FindResource stays valid
  // and now yields the new bytes. A pointer taken earlier from ResourceData must not be used after
  // this.
  if (it != index_.end()) {
    files_[it->second] = std::move(bytes);
    return;
  }
  index_[id] = files_.size();
  files_.push_back(std::move(bytes));
}

void SpriteSetOs::Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  Put(path, std::string(bytes.begin(), bytes.end()));
}

uintptr_t SpriteSetOs::LoadResourceLibrary(const WString&, OsError* error) {
  if (error) *error = OsError::None;
  return kModule;
}

void SpriteSetOs::FreeResourceLibrary(uintptr_t) {}

int32_t SpriteSetOs::FindResource(uintptr_t module, const WString& name, const WString& type) {
  if (module != kModule) return 0;
  auto it = index_.find({Upper(Narrow(type)), Upper(Narrow(name))});
  // Slot 0 is handed out as 1, because 0 is the answer for a resource that is not there.
  return it == index_.end() ? 0 : static_cast<int32_t>(it->second) + 1;
}

uint32_t SpriteSetOs::ResourceSize(uintptr_t module, int32_t resource) {
  if (module != kModule || resource < 1 || static_cast<size_t>(resource) > files_.size()) return 0;
  return static_cast<uint32_t>(files_[static_cast<size_t>(resource) - 1].size());
}

const void* SpriteSetOs::ResourceData(uintptr_t module, int32_t resource) {
  if (module != kModule || resource < 1 || static_cast<size_t>(resource) > files_.size()) return nullptr;
  return files_[static_cast<size_t>(resource) - 1].data();
}

SpriteSetPlatform::SpriteSetPlatform() {
  static std::atomic<int> counter{0};
  root_ = fs::temp_directory_path() / ("drovane-img-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(root_);
  fs::create_directories(root_);
  os_ = std::make_unique<SpriteSetOs>(root_);
  SetOsDriver(os_.get());
  ResetPlatformForTest();
  window_ = os_->AddWindow();
}

SpriteSetPlatform::~SpriteSetPlatform() {
  // The application and the platform state go while the driver is still installed, and the driver
  // is unset before os_ is freed, so the platform is not left with a dangling pointer.
  if (GetApp()) destroyClet();
  ResetPlatformForTest();
  SetOsDriver(nullptr);
  os_.reset();
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root_, ec);
}

// The slots hold raw pointers into the member strings, so they are good only while this object
// lives.
void SpriteSetPlatform::FillArgs() {
  args_[0] = 1;
  args_[1] = window_;
  args_[2] = reinterpret_cast<uintptr_t>(dataFolder_.c_str());
  args_[3] = reinterpret_cast<uintptr_t>(libraryName_.c_str());
  args_[4] = reinterpret_cast<uintptr_t>(libraryFile_.c_str());
  args_[5] = 0;
}

void SpriteSetPlatform::Start() {
  FillArgs();
  WipiStartup(6, args_);
}

void SpriteSetPlatform::StartClet() {
  FillArgs();
  startClet(6, args_);
}

bool SpriteSetPlatform::EnsureUp() {
  if (!Platform().down) return false;
  ResetPlatformForTest();
  Start();
  return true;
}

}  // namespace wipi
