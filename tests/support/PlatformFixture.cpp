/*
 * Gives each test its own headless platform over a private temporary folder. SetUp installs the
 * driver, resets the layer and creates the library folder, Start then hands six words to
 * WipiStartup, and the file helpers work beneath that same folder. TearDown undoes the
 * installation in the opposite order.
 */
#include "PlatformFixture.h"

#include "PlatformHooks.h"
#include "PlatformState.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace wipi {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once and the counter separates folders
  // within one process. The removal that follows clears what an earlier process with the same id
  // left behind.
  path_ = fs::temp_directory_path() /
          ("drovane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void PlatformTest::SetUp() {
  os = std::make_unique<HeadlessOs>(temp_.path());
  SetOsDriver(os.get());
  ResetPlatformForTest();
  // Cleared after the reset, so CountMessages starts from zero for the test itself.
  os->messages.clear();
  window = os->AddWindow();
  fs::create_directories(LibraryDir());
}

void PlatformTest::TearDown() {
  // The reset runs while the driver is still installed and alive. The layer's pointer is then
  // cleared before the object goes, so it never dangles.
  ResetPlatformForTest();
  SetOsDriver(nullptr);
  os.reset();
}

void PlatformTest::FillHostArgs(uint32_t keepData) {
  args[0] = keepData;
  args[1] = window;
  // These words are raw pointers into the fixture's strings, so changing a string afterwards needs
  // another FillHostArgs.
  args[2] = reinterpret_cast<uintptr_t>(dataFolder.c_str());
  args[3] = reinterpret_cast<uintptr_t>(libraryName.c_str());
  args[4] = reinterpret_cast<uintptr_t>(libraryFile.c_str());
  args[5] = 0;
}

void PlatformTest::Start(uint32_t keepData) {
  FillHostArgs(keepData);
  WipiStartup(6, args);
}

void PlatformTest::AddResource(const std::string& path, const std::string& bytes) {
  fs::path p = LibraryDir() / path;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

void PlatformTest::WriteDataFile(const std::string& name, const std::string& bytes) {
  fs::create_directories(DataDir());
  std::ofstream(DataDir() / name, std::ios::binary) << bytes;
}

std::string PlatformTest::ReadDataFile(const std::string& name) const {
  std::ifstream in(DataDir() / name, std::ios::binary);
  // A missing file reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t PlatformTest::CountMessages(uint32_t message) const {
  size_t n = 0;
  for (auto& m : os->messages) n += m.message == message;
  return n;
}

}  // namespace wipi
