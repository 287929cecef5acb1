#pragma once
// A fault layer over the headless stand-in (or any driver) for the files the game writes. It
// counts the operations that change files, makes the k-th of them fail (alone, or with every
// later one), and can keep a copy of a folder after each of them: the folder as a machine that
// stopped right there would leave it.
//
// ExpectEveryFaultKeepsOldOrNew below runs a save under all of them and checks what is left.
// By hand, for every case c of EveryFault(operations of one run, Count()):
//   FileFaultOs faults(DataDir());         // the platform's driver while it lives
//   faults.FailAt(c.k, c.fault, c.andLater);
//   faults.SnapshotEachStep();
//   bool saved = Save();                   // faults.Fired(): the fault was met
//   for (auto& s : faults.Snapshots())     // the folder after operations 1, 2, ... in order
//     FileFaultOs::Restore(DataDir(), s);  // a stopped machine's folder, to load from
// With a short write at k, snapshot k is a machine stopped halfway through that write.
#include "OsDriver.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {

class FileFaultOs : public OsDriver {
 public:
  // The operations that change files: an open for writing (which may create the file), a
  // write, a move over another file, a delete.
  enum class Op { OpenForWriting, Write, Rename, Delete };
  enum class Fault {
    // The operation changes nothing and fails as a file held by another program does.
    Refuse,
    // A write stores the first half of its bytes and reports that count; any other operation
    // is refused.
    ShortWrite,
  };
  struct Step {
    Op op;
    std::string name;  // file name (of the open file for a write); for a rename the source
    std::string to;    // a rename's target
    bool faulted;
  };
  // Plain files of a folder by name.
  using Snapshot = std::map<std::string, std::string>;
  struct FaultCase {
    int k;
    Fault fault;
    bool andLater;
  };
  // Every fault a run of n operations can meet: each k from 1 to n with each kind, alone and with
  // every later operation, then k = n + 1 (no fault is met).
  static std::vector<FaultCase> EveryFault(int n);

  // Layered over the driver in use; snapshots, once switched on, are taken of folder.
  explicit FileFaultOs(std::filesystem::path folder);
  ~FileFaultOs() override;
  FileFaultOs(const FileFaultOs&) = delete;
  FileFaultOs& operator=(const FileFaultOs&) = delete;

  // Operation k (counted from 1 from now on, among those of kind only when it is given) fails;
  // with andLater every one after it too.
  void FailAt(int k, Fault fault = Fault::Refuse, bool andLater = false, std::optional<Op> only = std::nullopt);
  // No more faults; the count and the steps go on.
  void ClearFaults() { failAt_ = 0; }
  // Copies the folder after every operation from now on.
  void SnapshotEachStep(bool on = true) { snapshotting_ = on; }

  // Operations counted so far and what each was.
  int Count() const { return static_cast<int>(steps_.size()); }
  const std::vector<Step>& Steps() const { return steps_; }
  // Whether any operation was made to fail.
  bool Fired() const;
  const std::vector<Snapshot>& Snapshots() const { return snapshots_; }

  static Snapshot Take(const std::filesystem::path& folder);
  // The folder's plain files replaced by the snapshot's.
  static void Restore(const std::filesystem::path& folder, const Snapshot& snapshot);

  // OsDriver: the file-changing operations go through the faults; everything else is passed on.
  bool IsWindow(uintptr_t window) override { return inner_.IsWindow(window); }
  intptr_t SendMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    return inner_.SendMessage(window, message, wParam, lParam);
  }
  bool PostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    return inner_.PostMessage(window, message, wParam, lParam);
  }
  void MessageBox(uintptr_t owner, const WString& text, const WString& caption) override {
    inner_.MessageBox(owner, text, caption);
  }
  void ExitProcess(int code) override { inner_.ExitProcess(code); }
  void MoveConsoleToCorner() override { inner_.MoveConsoleToCorner(); }
  bool SetTimer(uintptr_t window, uintptr_t id, uint32_t periodMs) override {
    return inner_.SetTimer(window, id, periodMs);
  }
  int KillTimer(uintptr_t window, uintptr_t id) override { return inner_.KillTimer(window, id); }
  uint32_t TickCount() override { return inner_.TickCount(); }
  uint64_t TotalPhysicalMemory() override { return inner_.TotalPhysicalMemory(); }
  uint64_t AvailablePhysicalMemory() override { return inner_.AvailablePhysicalMemory(); }
  WString AnsiToWide(const char* text, size_t maxChars) override { return inner_.AnsiToWide(text, maxChars); }
  FileHandle OpenFile(const WString& path, FileAccess access, FileCreate create, uint32_t createAttributes,
                      OsError* error) override;
  bool CloseFile(FileHandle file) override;
  bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) override {
    return inner_.ReadFile(file, buffer, count, done);
  }
  bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) override;
  bool SeekFile(FileHandle file, int64_t offset, int origin, uint64_t* position) override {
    return inner_.SeekFile(file, offset, origin, position);
  }
  bool FileSize(FileHandle file, uint64_t* size) override { return inner_.FileSize(file, size); }
  bool FileCreationTime(FileHandle file, uint64_t* fileTime) override {
    return inner_.FileCreationTime(file, fileTime);
  }
  bool GetAttributes(const WString& path, uint32_t* attributes) override {
    return inner_.GetAttributes(path, attributes);
  }
  bool SetAttributes(const WString& path, uint32_t attributes) override {
    return inner_.SetAttributes(path, attributes);
  }
  OsError DeleteFile(const WString& path) override;
  bool MoveFileReplace(const WString& from, const WString& to) override;
  bool CreateDirectory(const WString& path) override { return inner_.CreateDirectory(path); }
  bool RemoveDirectory(const WString& path) override { return inner_.RemoveDirectory(path); }
  bool FindFiles(const WString& pattern, std::vector<DirEntry>* entries) override {
    return inner_.FindFiles(pattern, entries);
  }
  bool FirstFixedDriveFreeBytes(uint64_t* bytes) override { return inner_.FirstFixedDriveFreeBytes(bytes); }
  uintptr_t LoadResourceLibrary(const WString& path, OsError* error) override {
    return inner_.LoadResourceLibrary(path, error);
  }
  void FreeResourceLibrary(uintptr_t module) override { inner_.FreeResourceLibrary(module); }
  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override {
    return inner_.FindResource(module, name, type);
  }
  uint32_t ResourceSize(uintptr_t module, int32_t resource) override { return inner_.ResourceSize(module, resource); }
  const void* ResourceData(uintptr_t module, int32_t resource) override {
    return inner_.ResourceData(module, resource);
  }
  bool PlayLoopedSound(const void* wave) override { return inner_.PlayLoopedSound(wave); }
  void StopLoopedSound() override { inner_.StopLoopedSound(); }

 private:
  // Counts the operation; the fault it meets, if any.
  const Fault* Begin(Op op, std::string name, const WString& to = {});
  // After the operation: the snapshot.
  void End();

  OsDriver& inner_;
  std::filesystem::path folder_;
  int failAt_ = 0;  // 0: none
  Fault fault_ = Fault::Refuse;
  bool andLater_ = false;
  std::optional<Op> only_;
  int seen_ = 0;  // operations counted towards k
  bool snapshotting_ = false;
  std::vector<Step> steps_;
  std::map<FileHandle, std::string> writers_;  // names of the files open for writing
  std::vector<Snapshot> snapshots_;
};

// What a file holds as its loader reads it; nothing when it does not load.
using LoadedContents = std::optional<std::vector<uint8_t>>;

// The rule for every file the game writes, checked with the test's expectations. From the
// folder as it is now, save runs once to count its operations and give the new contents, then
// again from that same folder under every fault of EveryFault: a reported success loads the new
// contents, a failure the previous ones (what load gave at the start); a machine stopped after
// any operation loads one of the two; and a save after the fault, with none, goes through.
void ExpectEveryFaultKeepsOldOrNew(const std::filesystem::path& folder, const std::function<bool()>& save,
                                   const std::function<LoadedContents()>& load);

const char* ToString(FileFaultOs::Op op);
const char* ToString(FileFaultOs::Fault fault);
// "fault 2 (short write and later)", for traces.
std::ostream& operator<<(std::ostream& out, const FileFaultOs::FaultCase& c);

}  // namespace wipi
