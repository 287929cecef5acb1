/*
 * Carries out the operating system interface with direct Win32 calls. Windows, modules and files
 * cross it as plain integers, which the helpers at the top turn back into system handles, and
 * failures come back as false, 0, null or an OsError. File handles must fit a non-negative
 * FileHandle, and resources travel as offsets into their module, so a resource number means
 * something only together with the module it was found in. DefaultOsDriver hands out the one
 * shared object.
 */
#include "Win32Os.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <limits>
#include <vector>

// The interface names its operations like the system's A/W macros; from here on the names are
// the interface's and every system call says its W function.
#undef SendMessage
#undef PostMessage
#undef MessageBox
#undef DeleteFile
#undef CreateDirectory
#undef RemoveDirectory
#undef FindResource

namespace wipi {

namespace {

// Both character types are 16 bits wide on Windows, so the text is passed without a copy. The
// pointer is good only while the string lives unchanged.
const wchar_t* W(const WString& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

HWND Hwnd(uintptr_t window) { return reinterpret_cast<HWND>(window); }

HMODULE Module(uintptr_t module) { return reinterpret_cast<HMODULE>(module); }

// File handles travel as non-negative 32-bit words; the system's handles are small multiples of 4.
HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

// A module loaded as a data file carries flag bits in the low bits of its handle.
uintptr_t ModuleBase(uintptr_t module) { return module & ~uintptr_t{3}; }

// Only a missing file or path and a sharing conflict are told apart; access denied, for example,
// becomes Other. The code must be fetched right after the failed call, before another call
// replaces it.
OsError FileError(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OsError::NotFound;
    case ERROR_SHARING_VIOLATION:
      return OsError::SharingViolation;
    default:
      return OsError::Other;
  }
}

// The system calls this while the window's thread dispatches messages, so a thread that does not
// pump messages gets no ticks.
VOID CALLBACK TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) { WipiTimerProc(idEvent); }

// The two halves form one count of 100-nanosecond units: a high part of 1 and a low part of 0 give
// 4294967296.
uint64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

bool Win32Os::IsWindow(uintptr_t window) { return window != 0 && ::IsWindow(Hwnd(window)); }

intptr_t Win32Os::SendMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Unlike PostMessage below, this waits until the window procedure has handled the message and
  // returns its result.
  return ::SendMessageW(Hwnd(window), message, wParam, lParam);
}

bool Win32Os::PostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return ::PostMessageW(Hwnd(window), message, wParam, lParam) != FALSE;
}

void Win32Os::MessageBox(uintptr_t owner, const WString& text, const WString& caption) {
  ::MessageBoxW(Hwnd(owner), W(text), W(caption), MB_OK);
}

void Win32Os::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

void Win32Os::MoveConsoleToCorner() {
  HWND console = ::GetConsoleWindow();
  if (!console) return;
  RECT work;
  RECT frame;
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || !::GetWindowRect(console, &frame)) return;
  // The corner is the work area's size less the window's: 1920 by 1040 with a console of 800 by
  // 600 gives 1120, 440.
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  ::MoveWindow(console, (work.right - work.left) - width, (work.bottom - work.top) - height, width, height, TRUE);
  ::ShowWindow(console, SW_SHOW);
}

bool Win32Os::SetTimer(uintptr_t window, uintptr_t id, uint32_t periodMs) {
  // For a null window the system would ignore the id and choose its own, and KillTimer could not
  // find the timer by the caller's id.
  if (!IsWindow(window)) return false;
  return ::SetTimer(Hwnd(window), id, periodMs, TimerProc) != 0;
}

int Win32Os::KillTimer(uintptr_t window, uintptr_t id) { return ::KillTimer(Hwnd(window), id); }

// The count is 32 bits of milliseconds and wraps to 0 after about 49.7 days; differences should be
// taken in unsigned arithmetic.
uint32_t Win32Os::TickCount() { return ::GetTickCount(); }

uint64_t Win32Os::TotalPhysicalMemory() {
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's length is set first; a failure is answered with 0.
  status.dwLength = sizeof status;
  return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

uint64_t Win32Os::AvailablePhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return ::GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

WString Win32Os::AnsiToWide(const char* text, size_t maxChars) {
  if (!text || !*text || maxChars == 0) return {};
  // The whole text is converted first: a short buffer would fail the call rather than cut it.
  int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // The length counts the terminator, so 1 means no text and 0 a failed conversion.
  if (length <= 1) return {};
  std::vector<wchar_t> wide(static_cast<size_t>(length));
  if (::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) != length) return {};
  // "abc" converts to length 4, leaving 3 characters; with maxChars 2 the result is "ab".
  size_t count = static_cast<size_t>(length) - 1;
  if (count > maxChars) count = maxChars;
  return WString(reinterpret_cast<const char16_t*>(wide.data()), count);
}

FileHandle Win32Os::OpenFile(const WString& path, FileAccess access, FileCreate create, uint32_t createAttributes,
                             OsError* error) {
  DWORD desired = 0;
  // Each test excludes the opposite access only, so an access that is neither Read nor Write gets
  // both rights.
  if (access != FileAccess::Write) desired |= GENERIC_READ;
  if (access != FileAccess::Read) desired |= GENERIC_WRITE;
  const DWORD disposition = create == FileCreate::OpenAlways ? OPEN_ALWAYS : OPEN_EXISTING;
  const DWORD attributes = createAttributes ? createAttributes : FILE_ATTRIBUTE_NORMAL;
  // Others may open the file for reading meanwhile, but not for writing or deleting; if someone
  // already has it open for writing, this open fails with a sharing violation.
  HANDLE file = ::CreateFileW(W(path), desired, FILE_SHARE_READ, nullptr, disposition, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (error) *error = FileError(::GetLastError());
    return kNoFile;
  }
  const intptr_t value = reinterpret_cast<intptr_t>(file);
  // A handle that does not fit FileHandle could not be turned back by Handle, so it is closed here
  // and the open reported as failed.
  if (value < 0 || value > std::numeric_limits<FileHandle>::max()) {
    ::CloseHandle(file);
    if (error) *error = OsError::Other;
    return kNoFile;
  }
  if (error) *error = OsError::None;
  return static_cast<FileHandle>(value);
}

// Negative handles are refused: -1 would name the current process to the system.
bool Win32Os::CloseFile(FileHandle file) { return file >= 0 && ::CloseHandle(Handle(file)); }

// At the end of the file the call succeeds with a count of 0, so callers tell the end by done and
// not by the result. A refused handle also sets done to 0.
bool Win32Os::ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) {
  DWORD got = 0;
  const bool ok = file >= 0 && ::ReadFile(Handle(file), buffer, count, &got, nullptr);
  if (done) *done = got;
  return ok;
}

bool Win32Os::WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) {
  DWORD put = 0;
  const bool ok = file >= 0 && ::WriteFile(Handle(file), buffer, count, &put, nullptr);
  if (done) *done = put;
  return ok;
}

bool Win32Os::SeekFile(FileHandle file, int64_t offset, int origin, uint64_t* position) {
  // The origin is the index: 0 counts from the start, 1 from the current position and 2 from the
  // end, where a negative offset moves back into the file.
  static constexpr DWORD kMethods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  if (file < 0 || origin < 0 || origin > 2) return false;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER now;
  if (!::SetFilePointerEx(Handle(file), distance, &now, kMethods[origin])) return false;
  if (position) *position = static_cast<uint64_t>(now.QuadPart);
  return true;
}

bool Win32Os::FileSize(FileHandle file, uint64_t* size) {
  LARGE_INTEGER value;
  if (file < 0 || !::GetFileSizeEx(Handle(file), &value)) return false;
  *size = static_cast<uint64_t>(value.QuadPart);
  return true;
}

bool Win32Os::FileCreationTime(FileHandle file, uint64_t* fileTime) {
  FILETIME created;
  FILETIME accessed;
  FILETIME written;
  if (file < 0 || !::GetFileTime(Handle(file), &created, &accessed, &written)) return false;
  *fileTime = FileTimeValue(created);
  return true;
}

bool Win32Os::GetAttributes(const WString& path, uint32_t* attributes) {
  const DWORD value = ::GetFileAttributesW(W(path));
  // This value marks a failure, such as a missing path, and must not be passed on as a set of
  // attribute bits.
  if (value == INVALID_FILE_ATTRIBUTES) return false;
  *attributes = value;
  return true;
}

bool Win32Os::SetAttributes(const WString& path, uint32_t attributes) {
  return ::SetFileAttributesW(W(path), attributes) != FALSE;
}

OsError Win32Os::DeleteFile(const WString& path) {
  if (::DeleteFileW(W(path))) return OsError::None;
  return FileError(::GetLastError());
}

bool Win32Os::CreateDirectory(const WString& path) { return ::CreateDirectoryW(W(path), nullptr) != FALSE; }

bool Win32Os::RemoveDirectory(const WString& path) { return ::RemoveDirectoryW(W(path)) != FALSE; }

// Directories are listed too, including the "." and ".." entries when the pattern matches them.
// Old entries are dropped even when the search fails.
bool Win32Os::FindFiles(const WString& pattern, std::vector<DirEntry>* entries) {
  entries->clear();
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(W(pattern), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // FindFirstFileW has already filled in the first match, so it is stored before the next one is
  // asked for.
  do {
    entries->push_back({WString(reinterpret_cast<const char16_t*>(found.cFileName)), found.dwFileAttributes});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return true;
}

bool Win32Os::FirstFixedDriveFreeBytes(uint64_t* bytes) {
  for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
    const wchar_t root[] = {letter, L':', L'\\', 0};
    if (::GetDriveTypeW(root) != DRIVE_FIXED) continue;
    ULARGE_INTEGER available;
    // The first fixed drive decides: if it cannot be queried, no later letter is tried. The number
    // is what the calling user may use, which a quota can make smaller than the drive's free
    // space.
    if (!::GetDiskFreeSpaceExW(root, &available, nullptr, nullptr)) return false;
    *bytes = available.QuadPart;
    return true;
  }
  return false;
}

uintptr_t Win32Os::LoadResourceLibrary(const WString& path, OsError* error) {
  // Loaded as data, the library runs none of its code and serves only for its resources.
  HMODULE module = ::LoadLibraryExW(W(path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  DWORD code = module ? 0 : ::GetLastError();
  // Systems before Vista refuse the image-resource flag as an invalid parameter.
  if (!module && code == ERROR_INVALID_PARAMETER) {
    module = ::LoadLibraryExW(W(path), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    code = module ? 0 : ::GetLastError();
  }
  if (!module) {
    // A data-file load of a missing file reports the file or path error, not 126 as a full
    // load would; all three mean the library is not there.
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_MOD_NOT_FOUND;
    if (error) *error = missing ? OsError::ModuleNotFound : OsError::Other;
    return 0;
  }
  if (error) *error = OsError::None;
  return reinterpret_cast<uintptr_t>(module);
}

void Win32Os::FreeResourceLibrary(uintptr_t module) {
  if (module) ::FreeLibrary(Module(module));
}

// The handle is the resource entry's offset in the mapped library, not its address: an offset is
// small and positive wherever the library is mapped, an address above 2 GiB would turn negative.
int32_t Win32Os::FindResource(uintptr_t module, const WString& name, const WString& type) {
  if (!module) return 0;
  HRSRC found = ::FindResourceW(Module(module), W(name), W(type));
  if (!found) return 0;
  // With a handle of 0x10000002 the base is 0x10000000, so an entry at 0x10001230 gives 0x1230.
  // Without the masking the offset would be 2 short.
  const uintptr_t offset = reinterpret_cast<uintptr_t>(found) - ModuleBase(module);
  // Zero is kept for "not found", and ResourceSize and ResourceData refuse anything not positive.
  if (offset == 0 || offset > static_cast<uintptr_t>(std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(offset);
}

namespace {
// Reverses the subtraction in FindResource, so the module must be the same one and still loaded.
HRSRC ResourceEntry(uintptr_t module, int32_t resource) {
  return reinterpret_cast<HRSRC>(ModuleBase(module) + static_cast<uintptr_t>(resource));
}
}  // namespace

uint32_t Win32Os::ResourceSize(uintptr_t module, int32_t resource) {
  if (!module || resource <= 0) return 0;
  return ::SizeofResource(Module(module), ResourceEntry(module, resource));
}

const void* Win32Os::ResourceData(uintptr_t module, int32_t resource) {
  if (!module || resource <= 0) return nullptr;
  HGLOBAL loaded = ::LoadResource(Module(module), ResourceEntry(module, resource));
  // The pointer leads into the mapped library: the caller frees nothing and must not use it after
  // FreeResourceLibrary.
  return loaded ? ::LockResource(loaded) : nullptr;
}

bool Win32Os::PlayLoopedSound(const void* wave) {
  // The sound plays from the caller's memory after this returns, so the wave data must stay in
  // place until StopLoopedSound. A failure plays no default system sound.
  return ::PlaySoundW(static_cast<LPCWSTR>(wave), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP | SND_NODEFAULT) != FALSE;
}

// A null sound name stops the one that is playing.
void Win32Os::StopLoopedSound() { ::PlaySoundW(nullptr, nullptr, 0); }

// Write-through: the call returns only once the move is on disk, so a save that reported
// success survives a power cut.
bool Win32Os::MoveFileReplace(const WString& from, const WString& to) {
  // An existing target is replaced. Copying is not allowed as a fallback, so a move to another
  // volume fails.
  return ::MoveFileExW(W(from), W(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

OsDriver* DefaultOsDriver() {
  // Built on the first call and shared by later ones; callers must not delete it.
  static Win32Os os;
  return &os;
}

}  // namespace wipi
