/*
 * Answers operating system calls from real files under a root folder and from tables in memory for
 * attributes, creation times, open handles, timers, windows and resource libraries. HostPath turns
 * a name into the place on disk and Key turns that into the table index, so a change to a file has
 * to keep both in step. An open file is only a path and a position: each read or write reopens the
 * file, and sharing is enforced by scanning the open handles. Time moves only when a test moves
 * it, and timer callbacks run on the stack of AdvanceClock or FireTimer.
 */
#include "HeadlessOs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace wipi {

namespace {

// Folds ASCII letters only, so the result does not depend on the locale and other bytes pass
// unchanged.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

WString Widen(const std::string& text) {
  WString out;
  // The unsigned loop variable stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (unsigned char c : text) out.push_back(c);
  return out;
}

// Undoes Widen for units below 0x100. Every unit gives exactly one byte, so the length is kept,
// and FindFiles relies on that when it cuts a pattern.
std::string Narrow(const WString& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

// The type is what follows the first dot, empty without one. "sound/a.wav" gives type WAVE and
// name SOUND_A_WAV: only the type is renamed.
std::pair<std::string, std::string> ResourceIdForPath(const std::string& path) {
  std::string name = Upper(path);
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '.', '_');
  std::string type;
  size_t dot = path.find('.');
  if (dot != std::string::npos) type = Upper(path.substr(dot + 1));
  if (type == "WAV") type = "WAVE";
  return {type, name};
}

// The key is what sharing checks compare; the path is what reads and writes reopen. The position
// is common to reading, writing and seeking, and may lie past the end of the file.
struct HeadlessOs::OpenFileState {
  std::string key;
  fs::path path;
  FileAccess access;
  uint64_t position = 0;
};

HeadlessOs::HeadlessOs(fs::path root) : root_(std::move(root)) { fs::create_directories(root_); }

HeadlessOs::~HeadlessOs() = default;

// Handles only count upwards, so the handle of a removed window is not given out again.
uintptr_t HeadlessOs::AddWindow() {
  uintptr_t w = nextWindow_;
  nextWindow_ += 0x10;
  windows_.insert(w);
  return w;
}

void HeadlessOs::RemoveWindow(uintptr_t window) { windows_.erase(window); }

// With the clock at 0 and one timer of period 30, advancing by 100 ticks at 30, 60 and 90, leaves
// the clock at 100 and the next tick due at 120.
void HeadlessOs::AdvanceClock(uint64_t ms) {
  const uint64_t end = clock_ + ms;
  for (;;) {
    // The earliest due timer at or before the end; ties by identifier.
    auto next = timers_.end();
    // The search starts afresh for each tick because the callback may set or kill timers, which
    // would make a kept iterator stale.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    }
    if (next == timers_.end()) break;
    uintptr_t id = next->first;
    // A timer can be overdue after SetClock jumped ahead; the maximum keeps the clock from running
    // backwards.
    clock_ = std::max(clock_, next->second.due);
    // Rearmed before the callback, so a SetTimer or KillTimer made inside it has the last word. A
    // period of 0 counts as 1, or the timer would stay due and this loop would not end.
    next->second.due = clock_ + std::max<uint32_t>(next->second.period, 1);
    WipiTimerProc(id);
  }
  clock_ = end;
}

// The clock stays put and the next regular tick moves to a full period from now. An unknown
// identifier is ignored.
void HeadlessOs::FireTimer(uintptr_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.due = clock_ + std::max<uint32_t>(it->second.period, 1);
  WipiTimerProc(id);
}

fs::path HeadlessOs::HostPath(const WString& path) const {
  std::string p = Narrow(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  fs::path rel(p);
  return rel.is_absolute() ? rel : root_ / rel;
}

// Works on the text alone, so it also serves files that do not exist yet: "a/./b.txt" and
// "A/B.txt" share one key.
std::string HeadlessOs::Key(const fs::path& p) const {
  // Windows names are case-insensitive.
  return Upper(p.lexically_normal().generic_string());
}

bool HeadlessOs::IsWindow(uintptr_t window) { return windows_.count(window) != 0; }

intptr_t HeadlessOs::SendMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsWindow(window)) return 0;
  // Recorded before the handler is asked; messages to unknown windows are not recorded.
  messages.push_back({window, message, wParam, lParam, false});
  return onSend ? onSend(messages.back()) : 1;
}

bool HeadlessOs::PostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsWindow(window)) return false;
  messages.push_back({window, message, wParam, lParam, true});
  return true;
}

void HeadlessOs::MessageBox(uintptr_t, const WString& text, const WString& caption) {
  messageBoxes.emplace_back(text, caption);
}

void HeadlessOs::ExitProcess(int code) {
  // The first code wins, and control returns to the caller, unlike the real call.
  if (!exitCode) exitCode = code;
}

bool HeadlessOs::SetTimer(uintptr_t window, uintptr_t id, uint32_t periodMs) {
  if (!IsWindow(window)) return false;
  // Timers are indexed by identifier alone, so setting one again replaces its window and period
  // and restarts the wait.
  timers_[id] = Timer{window, periodMs, clock_ + std::max<uint32_t>(periodMs, 1)};
  return true;
}

int HeadlessOs::KillTimer(uintptr_t window, uintptr_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.window != window) return 0;
  timers_.erase(it);
  return 1;
}

// Null text gives an empty result; otherwise copying stops at the terminator or at maxChars,
// whichever comes first.
WString HeadlessOs::AnsiToWide(const char* text, size_t maxChars) {
  WString out;
  for (size_t i = 0; text && text[i] && out.size() < maxChars; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  return out;
}

// An existing file is opened as it is, without truncation and at position 0, whatever create says.
// The handle is registered only after all checks have passed, so a failed open leaves none behind.
FileHandle HeadlessOs::OpenFile(const WString& path, FileAccess access, FileCreate create, uint32_t createAttributes,
                                OsError* error) {
  auto fail = [&](OsError e) {
    if (error) *error = e;
    return kNoFile;
  };
  fs::path p = HostPath(path);
  std::string key = Key(p);
  std::error_code ec;
  // Every open shares reading only: another open is allowed only when both just read.
  for (auto& [h, f] : files_) {
    if (f->key == key && (f->access != FileAccess::Read || access != FileAccess::Read))
      return fail(OsError::SharingViolation);
  }
  bool exists = fs::is_regular_file(p, ec);
  // A folder also counts as not existing above, so it has to be turned away before the branch that
  // creates files.
  if (fs::is_directory(p, ec)) return fail(OsError::Other);
  if (!exists) {
    if (create == FileCreate::OpenExisting) return fail(OsError::NotFound);
    if (!fs::is_directory(p.parent_path(), ec)) return fail(OsError::NotFound);
    // The file is made on disk at once because WriteFile reopens it in a mode that needs it to
    // exist.
    std::ofstream make(p, std::ios::binary);
    if (!make) return fail(OsError::Other);
    attributes_[key] = createAttributes ? createAttributes : kAttrNormal;
    // File times count 100 ns units, so one millisecond of the clock adds 10000.
    created_[key] = clock_ * 10000 + 0x01D0000000000000ull;
  } else {
    auto a = attributes_.find(key);
    // Tested for existing files only: a file created with the read-only attribute can still be
    // written through the handle that created it.
    if (a != attributes_.end() && (a->second & kAttrReadOnly) && access != FileAccess::Read)
      return fail(OsError::Other);
  }
  auto state = std::make_unique<OpenFileState>();
  state->key = key;
  state->path = p;
  state->access = access;
  FileHandle h = nextFile_;
  nextFile_ += 4;
  files_[h] = std::move(state);
  if (error) *error = OsError::None;
  return h;
}

bool HeadlessOs::CloseFile(FileHandle file) { return files_.erase(file) != 0; }

// Reading at or past the end succeeds with a count of 0. A handle opened only for writing is
// refused.
bool HeadlessOs::ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  auto it = files_.find(file);
  if (it == files_.end() || it->second->access == FileAccess::Write) return false;
  std::FILE* f = std::fopen(it->second->path.string().c_str(), "rb");
  if (!f) return false;
  size_t got = 0;
  if (std::fseek(f, static_cast<long>(it->second->position), SEEK_SET) == 0) got = std::fread(buffer, 1, count, f);
  std::fclose(f);
  it->second->position += got;
  *done = static_cast<uint32_t>(got);
  return true;
}

bool HeadlessOs::WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  auto it = files_.find(file);
  if (it == files_.end() || it->second->access == FileAccess::Read) return false;
  // This mode keeps the present bytes and allows overwriting in the middle; "wb" would empty the
  // file on every write.
  std::FILE* f = std::fopen(it->second->path.string().c_str(), "r+b");
  if (!f) return false;
  // Writing past the end fills the gap with zeros, as the system does.
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  // With 3 bytes stored and position 5, zeros go to offsets 3 and 4; writing 2 bytes then makes
  // the size 7.
  while (static_cast<uint64_t>(size) < it->second->position) {
    std::fputc(0, f);
    ++size;
  }
  std::fseek(f, static_cast<long>(it->second->position), SEEK_SET);
  size_t put = std::fwrite(buffer, 1, count, f);
  std::fclose(f);
  it->second->position += put;
  *done = static_cast<uint32_t>(put);
  // A partial write reports failure, yet the count and the position already include the bytes that
  // were stored.
  return put == count;
}

// Origin 0 is the start, 1 the current position, 2 the end. A target before the start fails and
// leaves the position alone; one past the end is allowed, and the gap is filled only by a later
// write.
bool HeadlessOs::SeekFile(FileHandle file, int64_t offset, int origin, uint64_t* position) {
  auto it = files_.find(file);
  if (it == files_.end()) return false;
  std::error_code ec;
  int64_t base = 0;
  if (origin == 1) base = static_cast<int64_t>(it->second->position);
  else if (origin == 2) base = static_cast<int64_t>(fs::file_size(it->second->path, ec));
  else if (origin != 0) return false;
  int64_t target = base + offset;
  if (target < 0) return false;
  it->second->position = static_cast<uint64_t>(target);
  if (position) *position = it->second->position;
  return true;
}

bool HeadlessOs::FileSize(FileHandle file, uint64_t* size) {
  auto it = files_.find(file);
  if (it == files_.end()) return false;
  std::error_code ec;
  *size = fs::file_size(it->second->path, ec);
  return !ec;
}

bool HeadlessOs::FileCreationTime(FileHandle file, uint64_t* fileTime) {
  auto it = files_.find(file);
  if (it == files_.end()) return false;
  // Files that did not come through OpenFile have no record and report the fixed base time.
  auto c = created_.find(it->second->key);
  *fileTime = c == created_.end() ? 0x01D0000000000000ull : c->second;
  return true;
}

bool HeadlessOs::GetAttributes(const WString& path, uint32_t* attributes) {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (!fs::exists(p, ec)) return false;
  auto a = attributes_.find(Key(p));
  uint32_t value = a == attributes_.end() ? kAttrNormal : a->second;
  // The normal attribute is valid only on its own, so it is dropped when the directory bit is
  // added.
  if (fs::is_directory(p, ec)) value = (value & ~kAttrNormal) | kAttrDirectory;
  *attributes = value;
  return true;
}

bool HeadlessOs::SetAttributes(const WString& path, uint32_t attributes) {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (!fs::exists(p, ec)) return false;
  // Kept in the table only; the permissions of the host file do not change.
  attributes_[Key(p)] = attributes;
  return true;
}

OsError HeadlessOs::DeleteFile(const WString& path) {
  fs::path p = HostPath(path);
  std::string key = Key(p);
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return OsError::NotFound;
  for (auto& [h, f] : files_) {
    if (f->key == key) return OsError::SharingViolation;
  }
  auto a = attributes_.find(key);
  if (a != attributes_.end() && (a->second & kAttrReadOnly)) return OsError::Other;
  if (!fs::remove(p, ec)) return OsError::Other;
  // Forgetting the records lets a later file of the same name start with fresh attributes and
  // creation time.
  attributes_.erase(key);
  created_.erase(key);
  return OsError::None;
}

bool HeadlessOs::MoveFileReplace(const WString& from, const WString& to) {
  const fs::path source = HostPath(from);
  const fs::path target = HostPath(to);
  const std::string sourceKey = Key(source);
  const std::string targetKey = Key(target);
  std::error_code ec;
  if (!fs::is_regular_file(source, ec) || fs::is_directory(target, ec)) return false;
  if (!fs::is_directory(target.parent_path(), ec)) return false;
  // Opens share neither deleting nor renaming, so an open handle on either name blocks the move.
  for (auto& [h, f] : files_) {
    if (f->key == sourceKey || f->key == targetKey) return false;
  }
  // Must come before the table updates, which would erase the file's own records as those of the
  // target.
  if (sourceKey == targetKey) return true;
  // The system refuses to replace a read-only file.
  auto old = attributes_.find(targetKey);
  if (old != attributes_.end() && (old->second & kAttrReadOnly) && fs::exists(target, ec)) return false;
  fs::rename(source, target, ec);
  if (ec) return false;
  // The target's records go first; otherwise a source without records would take on those of the
  // file it replaced.
  attributes_.erase(targetKey);
  created_.erase(targetKey);
  if (auto a = attributes_.find(sourceKey); a != attributes_.end()) {
    attributes_[targetKey] = a->second;
    attributes_.erase(a);
  }
  if (auto c = created_.find(sourceKey); c != created_.end()) {
    created_[targetKey] = c->second;
    created_.erase(c);
  }
  return true;
}

bool HeadlessOs::CreateDirectory(const WString& path) {
  fs::path p = HostPath(path);
  std::error_code ec;
  // Makes one level only: the parent must exist and the name must be free.
  if (fs::exists(p, ec) || !fs::is_directory(p.parent_path(), ec)) return false;
  return fs::create_directory(p, ec);
}

bool HeadlessOs::RemoveDirectory(const WString& path) {
  fs::path p = HostPath(path);
  std::error_code ec;
  if (!fs::is_directory(p, ec) || !fs::is_empty(p, ec)) return false;
  return fs::remove(p, ec);
}

// Accepts only patterns ending in "\*.*" and lists everything in the folder, names without a dot
// included. On failure entries is left untouched.
bool HeadlessOs::FindFiles(const WString& pattern, std::vector<DirEntry>* entries) {
  std::string p = Narrow(pattern);
  std::replace(p.begin(), p.end(), '\\', '/');
  const std::string suffix = "/*.*";
  if (p.size() < suffix.size() || p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  fs::path folder = HostPath(Widen(p.substr(0, p.size() - suffix.size())));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  entries->clear();
  entries->push_back({u".", kAttrDirectory});
  entries->push_back({u"..", kAttrDirectory});
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order; sorting makes the listing repeatable.
  std::sort(names.begin(), names.end());
  for (auto& n : names) {
    uint32_t a = 0;
    // Cutting 3 characters removes "*.*" but keeps the separator: "data\*.*" and "a.map" give
    // "data\a.map".
    GetAttributes(Widen(Narrow(pattern).substr(0, pattern.size() - 3) + n), &a);
    entries->push_back({Widen(n), a});
  }
  return true;
}

bool HeadlessOs::FirstFixedDriveFreeBytes(uint64_t* bytes) {
  if (!fixedDriveFree) return false;
  *bytes = *fixedDriveFree;
  return true;
}

void HeadlessOs::AddMemoryLibrary(const WString& path,
                                  std::map<std::pair<std::string, std::string>, std::string> resources) {
  memoryLibraries_[Key(HostPath(path))] = std::move(resources);
}

// An in-memory library takes precedence over a folder of the same path. Each load gets its own
// copy of the bytes and a new handle, so loads are freed independently.
uintptr_t HeadlessOs::LoadResourceLibrary(const WString& path, OsError* error) {
  fs::path p = HostPath(path);
  std::string key = Key(p);
  auto lib = std::make_unique<Library>();
  std::error_code ec;
  auto mem = memoryLibraries_.find(key);
  if (mem != memoryLibraries_.end()) {
    lib->resources = mem->second;
  } else if (fs::is_directory(p, ec)) {
    for (auto& e : fs::recursive_directory_iterator(p, ec)) {
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), p).generic_string();
      lib->resources[ResourceIdForPath(rel)] = ReadAll(e.path());
    }
  } else {
    // 126: no such module; 193: a file that is not a module.
    if (error) *error = fs::exists(p, ec) ? OsError::Other : OsError::ModuleNotFound;
    return 0;
  }
  // Map elements do not move, so these pointers hold as long as the resources are not changed
  // after this.
  for (auto& [id, bytes] : lib->resources) lib->byHandle.push_back(&bytes);
  uintptr_t module = nextLibrary_;
  nextLibrary_ += 0x10000;
  libraries_[module] = std::move(lib);
  ++librariesLoaded;
  if (error) *error = OsError::None;
  return module;
}

void HeadlessOs::FreeResourceLibrary(uintptr_t module) {
  if (libraries_.erase(module)) ++librariesFreed;
}

// Returns the position in byHandle plus one, which leaves 0 to mean not found. Type and name match
// in any letter case.
int32_t HeadlessOs::FindResource(uintptr_t module, const WString& name, const WString& type) {
  auto lib = libraries_.find(module);
  if (lib == libraries_.end()) return 0;
  auto it = lib->second->resources.find({Upper(Narrow(type)), Upper(Narrow(name))});
  if (it == lib->second->resources.end()) return 0;
  auto pos = std::find(lib->second->byHandle.begin(), lib->second->byHandle.end(), &it->second);
  return static_cast<int32_t>(pos - lib->second->byHandle.begin()) + 1;
}

uint32_t HeadlessOs::ResourceSize(uintptr_t module, int32_t resource) {
  auto lib = libraries_.find(module);
  if (lib == libraries_.end() || resource < 1 || static_cast<size_t>(resource) > lib->second->byHandle.size()) return 0;
  return static_cast<uint32_t>(lib->second->byHandle[resource - 1]->size());
}

const void* HeadlessOs::ResourceData(uintptr_t module, int32_t resource) {
  auto lib = libraries_.find(module);
  if (lib == libraries_.end() || resource < 1 || static_cast<size_t>(resource) > lib->second->byHandle.size())
    return nullptr;
  // Points into the library's own bytes, so it is valid only until FreeResourceLibrary.
  return lib->second->byHandle[resource - 1]->data();
}

bool HeadlessOs::PlayLoopedSound(const void* wave) {
  ++loopedSoundPlays;
  // Only the pointer is noted; the wave data is neither read nor copied.
  loopedSound = wave;
  return true;
}

void HeadlessOs::StopLoopedSound() {
  ++loopedSoundStops;
  loopedSound = nullptr;
}

}  // namespace wipi
