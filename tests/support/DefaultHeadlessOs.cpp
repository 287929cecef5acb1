// The native build has no operating-system driver of its own: tests run on the headless one.
#ifndef _WIN32
#include "HeadlessOs.h"

#include <filesystem>

wipi::OsDriver* wipi::DefaultOsDriver() {
  static HeadlessOs os(std::filesystem::temp_directory_path() / "drovane-default-os");
  return &os;
}
#endif
