#pragma once
// The platform on a stand-in that counts resource look-ups by name, with helpers that put
// tables into the resource library and the data folder.
#include "HeadlessOs.h"
#include "KstWriter.h"
#include "KsAssert.h"
#include "KxlWriter.h"
#include "MCKernel.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wipi {

class CountingOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;

  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override {
    ++lookups[Narrow(name)];
    return HeadlessOs::FindResource(module, name, type);
  }

  std::map<std::string, int> lookups;  // by resource name, "DATA_STRPOPUP_ZT1"
};

class TableMgrTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto counting = std::make_unique<CountingOs>(temp_.path());
    counting_ = counting.get();
    SetOsDriver(counting.get());
    ResetPlatformForTest();
    os = std::move(counting);
    window = os->AddWindow();
  }

  CountingOs& counting() { return *counting_; }

  // A fresh start, so the resource library is read again with what was added.
  void Restart() {
    if (!Platform().down && Platform().resourceLibrary) MC_knlExit(0);
    Start();
    std::filesystem::create_directories(DataDir() / "data");
  }

  // A one-cell spreadsheet table (u16 column) as a ".zt1".
  static std::string Xls(uint16_t value) {
    return Bytes(drovane::tools::KxlWriter({3}).AddRow({int64_t{value}}).BuildZt1());
  }
  static std::string Str(const std::string& text) { return Bytes(drovane::tools::KstWriter({text}).BuildZt1()); }

  bool Asserted() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }

 private:
  static std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

  CountingOs* counting_ = nullptr;
};

}  // namespace wipi
