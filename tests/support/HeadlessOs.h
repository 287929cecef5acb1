#pragma once
// Headless stand-in for the operating system: files in a temporary folder, resource libraries
// read from folders, a manual clock, timers fired by the test and recorded window messages.
#include <OsDriver.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wipi {

class HeadlessOs : public OsDriver {
 public:
  // root is the process's "current folder"; relative paths resolve against it.
  explicit HeadlessOs(std::filesystem::path root);
  ~HeadlessOs() override;

  struct Message {
    uintptr_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool posted;
  };
  struct Timer {
    uintptr_t window;
    uint32_t period;
    uint64_t due;  // clock value of the next tick
  };

  // A fake window handle that IsWindow accepts.
  uintptr_t AddWindow();
  void RemoveWindow(uintptr_t window);

  // The clock; AdvanceClock fires every due timer in time order, each at its period.
  void SetClock(uint64_t ms) { clock_ = ms; }
  uint64_t Clock() const { return clock_; }
  void AdvanceClock(uint64_t ms);
  // Ticks one timer now, as its window's message loop would.
  void FireTimer(uintptr_t id);
  bool IsTimerArmed(uintptr_t id) const { return timers_.count(id) != 0; }
  const std::map<uintptr_t, Timer>& Timers() const { return timers_; }

  // Path of a name as the platform builds it ("\" separators, relative to the root).
  std::filesystem::path HostPath(const WString& path) const;
  std::filesystem::path Root() const { return root_; }

  // Free space of the first fixed drive; nullopt for a machine without one.
  std::optional<uint64_t> fixedDriveFree = uint64_t{1} << 32;
  uint64_t totalMemory = 512u << 20;
  uint64_t availableMemory = 256u << 20;

  // What the driver saw.
  std::vector<Message> messages;
  std::vector<std::pair<WString, WString>> messageBoxes;  // text, caption
  std::optional<int> exitCode;
  std::function<intptr_t(const Message&)> onSend;  // answers SendMessage; 1 when unset
  int loopedSoundPlays = 0;
  int loopedSoundStops = 0;
  const void* loopedSound = nullptr;

  // Resource libraries: a folder of data files whose resource types and names follow the
  // packer's rule, or an in-memory library. A plain file of that name fails to load (not a
  // module); a missing path fails with "module not found".
  void AddMemoryLibrary(const WString& path, std::map<std::pair<std::string, std::string>, std::string> resources);
  int librariesLoaded = 0;
  int librariesFreed = 0;

  // OsDriver
  bool IsWindow(uintptr_t window) override;
  intptr_t SendMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  bool PostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  void MessageBox(uintptr_t owner, const WString& text, const WString& caption) override;
  void ExitProcess(int code) override;
  void MoveConsoleToCorner() override {}
  bool SetTimer(uintptr_t window, uintptr_t id, uint32_t periodMs) override;
  int KillTimer(uintptr_t window, uintptr_t id) override;
  uint32_t TickCount() override { return static_cast<uint32_t>(clock_); }
  uint64_t TotalPhysicalMemory() override { return totalMemory; }
  uint64_t AvailablePhysicalMemory() override { return availableMemory; }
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
  uintptr_t LoadResourceLibrary(const WString& path, OsError* error) override;
  void FreeResourceLibrary(uintptr_t module) override;
  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override;
  uint32_t ResourceSize(uintptr_t module, int32_t resource) override;
  const void* ResourceData(uintptr_t module, int32_t resource) override;
  bool PlayLoopedSound(const void* wave) override;
  void StopLoopedSound() override;

  size_t OpenFileCount() const { return files_.size(); }

 private:
  struct OpenFileState;
  struct Library {
    std::map<std::pair<std::string, std::string>, std::string> resources;  // (type, name) -> bytes
    std::vector<const std::string*> byHandle;
  };

  std::string Key(const std::filesystem::path& p) const;

  std::filesystem::path root_;
  uint64_t clock_ = 0;
  uintptr_t nextWindow_ = 0x10000;
  std::set<uintptr_t> windows_;
  std::map<uintptr_t, Timer> timers_;
  std::map<FileHandle, std::unique_ptr<OpenFileState>> files_;
  FileHandle nextFile_ = 0x100;
  std::map<std::string, uint32_t> attributes_;  // by path key; absent = normal
  std::map<std::string, uint64_t> created_;
  std::map<std::string, std::map<std::pair<std::string, std::string>, std::string>> memoryLibraries_;
  std::map<uintptr_t, std::unique_ptr<Library>> libraries_;
  uintptr_t nextLibrary_ = 0x400000;
};

// The resource type and name the packer gives a data file's path ("map/001.map" -> MAP,
// MAP_001_MAP; ".wav" files go under WAVE).
std::pair<std::string, std::string> ResourceIdForPath(const std::string& path);

// Wide text helpers for tests.
WString Widen(const std::string& text);
std::string Narrow(const WString& text);

}  // namespace wipi
