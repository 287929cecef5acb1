#pragma once
// The operating-system driver of the shipped library: every operation over the Win32 wide API.
// No Windows header here, so the interface's names (SendMessage, DeleteFile ...) are not bent by
// the system's A/W macros in the files that include this one.
#include "OsDriver.h"

#include <cstdint>
#include <vector>

namespace wipi {

class Win32Os : public OsDriver {
 public:
  bool IsWindow(uintptr_t window) override;
  intptr_t SendMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  bool PostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void MessageBox(uintptr_t owner, const WString& text, const WString& caption) override;
  void ExitProcess(int code) override;
  void MoveConsoleToCorner() override;

  // Refused (false) without a window: the system would then pick an identifier of its own, and
  // WipiTimerProc could not tell which timer ticked.
  bool SetTimer(uintptr_t window, uintptr_t id, uint32_t periodMs) override;
  int KillTimer(uintptr_t window, uintptr_t id) override;

  uint32_t TickCount() override;
  uint64_t TotalPhysicalMemory() override;
  uint64_t AvailablePhysicalMemory() override;

  WString AnsiToWide(const char* text, size_t maxChars) override;

  FileHandle OpenFile(const WString& path, FileAccess access, FileCreate create, uint32_t createAttributes,
                      OsError* error) override;
  bool CloseFile(FileHandle file) override;
  bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) override;
  bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) override;
  bool SeekFile(FileHandle file, int64_t offset, int origin, uint64_t* position) override;
  bool FileSize(FileHandle file, uint64_t* size) override;
  bool FileCreationTime(FileHandle file, uint64_t* fileTime) override;
  bool GetAttributes(const WString& path, uint32_t* attributes) override;
  bool SetAttributes(const WString& path, uint32_t attributes) override;
  OsError DeleteFile(const WString& path) override;
  bool MoveFileReplace(const WString& from, const WString& to) override;
  bool CreateDirectory(const WString& path) override;
  bool RemoveDirectory(const WString& path) override;
  bool FindFiles(const WString& pattern, std::vector<DirEntry>* entries) override;
  bool FirstFixedDriveFreeBytes(uint64_t* bytes) override;

  // Mapped as a data file and image resource: the module's entry point never runs.
  uintptr_t LoadResourceLibrary(const WString& path, OsError* error) override;
  void FreeResourceLibrary(uintptr_t module) override;
  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override;
  uint32_t ResourceSize(uintptr_t module, int32_t resource) override;
  const void* ResourceData(uintptr_t module, int32_t resource) override;

  bool PlayLoopedSound(const void* wave) override;
  void StopLoopedSound() override;
};

}  // namespace wipi
