/*
 * Puts itself in front of the current OS driver, passes file calls on to it, and makes chosen ones
 * fail. Opening for writing, writing, renaming and deleting each go through Begin, which records
 * the step and decides on a fault, and End, which can store a copy of the folder. The check at the
 * bottom first counts the steps of a clean save, then repeats the save with a fault at each
 * position and tests what can be loaded afterwards. An instance is the active driver for as long
 * as it lives.
 */
#include "FileFaultOs.h"

#include "HeadlessOs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace wipi {

namespace {

// The last part of a platform path (".\_drovane\Save1.dat" -> "Save1.dat").
std::string FileName(const WString& path) {
  const std::string text = Narrow(path);
  const size_t cut = text.find_last_of("\\/");
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace

// The current driver is fetched in the initializer list, before the body installs this one; the
// other way round the object would forward calls to itself.
FileFaultOs::FileFaultOs(fs::path folder) : inner_(Os()), folder_(std::move(folder)) { SetOsDriver(this); }

FileFaultOs::~FileFaultOs() { SetOsDriver(&inner_); }

// Counting starts afresh at 1 with this call, but steps already recorded stay. A k of 0 or less
// switches faults off.
void FileFaultOs::FailAt(int k, Fault fault, bool andLater, std::optional<Op> only) {
  failAt_ = k;
  fault_ = fault;
  andLater_ = andLater;
  only_ = only;
  seen_ = 0;
}

bool FileFaultOs::Fired() const {
  return std::any_of(steps_.begin(), steps_.end(), [](const Step& s) { return s.faulted; });
}

// Records every step, but counts only those that match the filter. A null result means that the
// caller goes on to the real driver.
const FileFaultOs::Fault* FileFaultOs::Begin(Op op, std::string name, const WString& to) {
  bool faulted = false;
  if (failAt_ > 0 && (!only_ || *only_ == op)) {
    const int n = ++seen_;
    // With k = 2 the second matching step fails; with andLater the third and later ones do too.
    faulted = n == failAt_ || (andLater_ && n > failAt_);
  }
  steps_.push_back({op, std::move(name), to.empty() ? std::string() : FileName(to), faulted});
  return faulted ? &fault_ : nullptr;
}

// Also called after a faulted step, so snapshot i always shows the folder after step i + 1.
void FileFaultOs::End() {
  if (snapshotting_) snapshots_.push_back(Take(folder_));
}

FileHandle FileFaultOs::OpenFile(const WString& path, FileAccess access, FileCreate create,
                                 uint32_t createAttributes, OsError* error) {
  // Reads change nothing on disk, so they are neither counted nor faulted.
  if (access == FileAccess::Read) return inner_.OpenFile(path, access, create, createAttributes, error);
  FileHandle file = kNoFile;
  // Either kind of fault refuses the open; a short write has a meaning only in WriteFile.
  if (Begin(Op::OpenForWriting, FileName(path))) {
    if (error) *error = OsError::SharingViolation;
  } else {
    file = inner_.OpenFile(path, access, create, createAttributes, error);
    if (file >= 0) writers_[file] = FileName(path);
  }
  End();
  return file;
}

bool FileFaultOs::CloseFile(FileHandle file) {
  // A handle number can be used again, so its name must not outlive the file.
  writers_.erase(file);
  return inner_.CloseFile(file);
}

bool FileFaultOs::WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  const auto writer = writers_.find(file);
  const Fault* fault = Begin(Op::Write, writer == writers_.end() ? std::string() : writer->second);
  bool ok = false;
  if (!fault) {
    ok = inner_.WriteFile(file, buffer, count, done);
  } else if (*fault == Fault::ShortWrite) {
    // Reported as done: only the caller's count check notices.
    ok = inner_.WriteFile(file, buffer, count / 2, done);
  } else {
    *done = 0;
  }
  End();
  return ok;
}

OsError FileFaultOs::DeleteFile(const WString& path) {
  const OsError result = Begin(Op::Delete, FileName(path)) ? OsError::SharingViolation : inner_.DeleteFile(path);
  End();
  return result;
}

bool FileFaultOs::MoveFileReplace(const WString& from, const WString& to) {
  // The short circuit keeps a faulted rename away from the real driver, so both files stay as they
  // were.
  const bool moved = !Begin(Op::Rename, FileName(from), to) && inner_.MoveFileReplace(from, to);
  End();
  return moved;
}

// Four cases for each position plus one: n = 3 gives 13.
std::vector<FileFaultOs::FaultCase> FileFaultOs::EveryFault(int n) {
  std::vector<FaultCase> cases;
  for (int k = 1; k <= n; ++k) {
    for (const Fault fault : {Fault::Refuse, Fault::ShortWrite}) {
      for (const bool andLater : {false, true}) cases.push_back({k, fault, andLater});
    }
  }
  // Lies past the last step and never fires, so it checks that the wrapper alone does not disturb
  // a save.
  cases.push_back({n + 1, Fault::Refuse, false});
  return cases;
}

FileFaultOs::Snapshot FileFaultOs::Take(const fs::path& folder) {
  Snapshot files;
  // With an error code a folder that does not exist gives an empty snapshot instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void FileFaultOs::Restore(const fs::path& folder, const Snapshot& snapshot) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Paths are collected first, because removing entries during the iteration may affect what it
  // returns.
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) old.push_back(entry.path());
  }
  for (const auto& p : old) fs::remove(p, ec);
  for (const auto& [name, bytes] : snapshot) std::ofstream(folder / name, std::ios::binary) << bytes;
}

void ExpectEveryFaultKeepsOldOrNew(const fs::path& folder, const std::function<bool()>& save,
                                   const std::function<LoadedContents()>& load) {
  const FileFaultOs::Snapshot start = FileFaultOs::Take(folder);
  const LoadedContents previous = load();
  // Puts the folder back whatever load did to it, so that the counted save starts from the same
  // state as the later ones.
  FileFaultOs::Restore(folder, start);
  int operations = 0;
  {
    FileFaultOs count(folder);
    ASSERT_TRUE(save());
    operations = count.Count();
  }
  const LoadedContents saved = load();
  ASSERT_TRUE(saved.has_value());
  // If old and new were equal, the checks below would pass without proving anything.
  ASSERT_NE(saved, previous);

  for (const FileFaultOs::FaultCase& c : FileFaultOs::EveryFault(operations)) {
    SCOPED_TRACE(testing::Message() << c);
    FileFaultOs::Restore(folder, start);
    bool ok = false;
    std::vector<FileFaultOs::Snapshot> stops;
    {
      FileFaultOs faults(folder);
      faults.FailAt(c.k, c.fault, c.andLater);
      faults.SnapshotEachStep();
      ok = save();
      EXPECT_EQ(faults.Fired(), c.k <= operations);
      if (!faults.Fired()) {
        EXPECT_TRUE(ok);
      }
      stops = faults.Snapshots();
    }
    // The result of save has to be true to the disk: success means the new contents, failure the
    // old ones.
    EXPECT_EQ(load(), ok ? saved : previous);

    for (size_t i = 0; i < stops.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "stopped after operation " << i + 1);
      FileFaultOs::Restore(folder, stops[i]);
      const LoadedContents loaded = load();
      // A program stopped here never got to report a result, so either contents will do, but
      // nothing in between.
      EXPECT_TRUE(loaded == previous || loaded == saved);
    }

    // Goes back to what the faulted save left behind, leftovers included; the next save without
    // faults must cope with that.
    if (!stops.empty()) FileFaultOs::Restore(folder, stops.back());
    EXPECT_TRUE(save());
    EXPECT_EQ(load(), saved);
  }
}

const char* ToString(FileFaultOs::Op op) {
  switch (op) {
    case FileFaultOs::Op::OpenForWriting:
      return "open for writing";
    case FileFaultOs::Op::Write:
      return "write";
    case FileFaultOs::Op::Rename:
      return "rename";
    case FileFaultOs::Op::Delete:
      return "delete";
  }
  return "?";
}

const char* ToString(FileFaultOs::Fault fault) {
  return fault == FileFaultOs::Fault::Refuse ? "refuse" : "short write";
}

std::ostream& operator<<(std::ostream& out, const FileFaultOs::FaultCase& c) {
  return out << "fault " << c.k << " (" << ToString(c.fault) << (c.andLater ? " and later)" : ")");
}

}  // namespace wipi
