#pragma once
// The platform started on the headless stand-in, for framework tests that touch files,
// resources or the assertion (whose log goes to the data folder).
#include "HeadlessOs.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace wipi {

// The stand-in with two faults a test can switch on: writes that stop after a number of bytes
// and report success, and a clock that moves one millisecond at every read.
class FaultyOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;

  uint32_t writeLimit = UINT32_MAX;
  bool tickingClock = false;
  uint64_t clockReads = 0;

  bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) override {
    return HeadlessOs::WriteFile(file, buffer, count < writeLimit ? count : writeLimit, done);
  }
  uint32_t TickCount() override {
    if (tickingClock) {
      // A wait that never ends would hang the suite; fail it instead.
      if (++clockReads > 10'000'000) throw std::runtime_error("the clock was read without end");
      SetClock(Clock() + 1);
    }
    return HeadlessOs::TickCount();
  }
};

class FrameworkTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The same platform over the faulty stand-in.
    auto faulty = std::make_unique<FaultyOs>(temp_.path());
    faulty_ = faulty.get();
    SetOsDriver(faulty.get());
    ResetPlatformForTest();
    os = std::move(faulty);
    os->messages.clear();
    window = os->AddWindow();
    Start();
  }

  FaultyOs& faulty() { return *faulty_; }
  bool HasAssertLog() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  std::string AssertLog() const { return ReadDataFile(kKsAssertLogName); }
  size_t Shutdowns() const { return CountMessages(WM_CLET_DESTROYED); }

 private:
  FaultyOs* faulty_ = nullptr;
};

}  // namespace wipi
