#pragma once
// What the platform layer needs of the operating system. Every MC_ function is written once over
// this interface; platform/win32 implements it over Win32 for the shipped library, and the tests
// install a headless stand-in (tests/support/HeadlessOs).
#include <cstdint>
#include <string>
#include <vector>

namespace wipi {

// Wide texts are UTF-16 like the system's WCHAR.
using WString = std::u16string;

enum class OsError { None, NotFound, SharingViolation, ModuleNotFound, Other };

enum class FileAccess { Read, Write, ReadWrite };
enum class FileCreate { OpenExisting, OpenAlways };

// File attribute bits as the system reports them.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrNormal = 0x80;

struct DirEntry {
  WString name;
  uint32_t attributes;
};

// An open file: a non-negative value that fits the API's 32-bit handle words.
using FileHandle = int32_t;
constexpr FileHandle kNoFile = -1;

class OsDriver {
 public:
  virtual ~OsDriver() = default;

  // Windows and messages. Window handles are pointer-sized words.
  virtual bool IsWindow(uintptr_t window) = 0;
  virtual intptr_t SendMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  virtual bool PostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // A modal message box with an OK button, owned by the window.
  virtual void MessageBox(uintptr_t owner, const WString& text, const WString& caption) = 0;
  // Ends the process; the headless stand-in records the code and returns.
  virtual void ExitProcess(int code) = 0;
  // Moves the process's console window, if it has one, to the lower right of the work area.
  virtual void MoveConsoleToCorner() = 0;

  // Repeating timers on a window; a tick calls WipiTimerProc(id) on the GUI thread.
  virtual bool SetTimer(uintptr_t window, uintptr_t id, uint32_t periodMs) = 0;
  virtual int KillTimer(uintptr_t window, uintptr_t id) = 0;

  // Clock and memory.
  virtual uint32_t TickCount() = 0;
  virtual uint64_t TotalPhysicalMemory() = 0;
  virtual uint64_t AvailablePhysicalMemory() = 0;

  // Text in the system's ANSI code page to a wide text of at most maxChars characters.
  virtual WString AnsiToWide(const char* text, size_t maxChars) = 0;

  // Files. Opens share reading, not writing; created files get the attributes given.
  virtual FileHandle OpenFile(const WString& path, FileAccess access, FileCreate create,
                              uint32_t createAttributes, OsError* error) = 0;
  virtual bool CloseFile(FileHandle file) = 0;
  virtual bool ReadFile(FileHandle file, void* buffer, uint32_t count, uint32_t* done) = 0;
  virtual bool WriteFile(FileHandle file, const void* buffer, uint32_t count, uint32_t* done) = 0;
  // origin 0 start, 1 current, 2 end; the new position from the start.
  virtual bool SeekFile(FileHandle file, int64_t offset, int origin, uint64_t* position) = 0;
  virtual bool FileSize(FileHandle file, uint64_t* size) = 0;
  // The creation time in 100-nanosecond units; false when the times cannot be read.
  virtual bool FileCreationTime(FileHandle file, uint64_t* fileTime) = 0;
  virtual bool GetAttributes(const WString& path, uint32_t* attributes) = 0;
  virtual bool SetAttributes(const WString& path, uint32_t attributes) = 0;
  virtual OsError DeleteFile(const WString& path) = 0;
  // Moves a file over another in one step (the target is replaced when it exists) and the moved
  // file keeps its attributes; false, with neither file touched, when either is open or the move
  // is refused.
  virtual bool MoveFileReplace(const WString& from, const WString& to) = 0;
  virtual bool CreateDirectory(const WString& path) = 0;
  virtual bool RemoveDirectory(const WString& path) = 0;
  // The entries matching a pattern "<folder>\*.*", "." and ".." included as the system lists
  // them; false when the first search fails.
  virtual bool FindFiles(const WString& pattern, std::vector<DirEntry>* entries) = 0;
  // Free bytes for the caller on the first fixed drive C: to Z:; false when there is none.
  virtual bool FirstFixedDriveFreeBytes(uint64_t* bytes) = 0;

  // The resource library: loaded as a data file, so none of its code runs.
  virtual uintptr_t LoadResourceLibrary(const WString& path, OsError* error) = 0;
  virtual void FreeResourceLibrary(uintptr_t module) = 0;
  // A positive handle of the resource, 0 when there is none.
  virtual int32_t FindResource(uintptr_t module, const WString& name, const WString& type) = 0;
  virtual uint32_t ResourceSize(uintptr_t module, int32_t resource) = 0;
  virtual const void* ResourceData(uintptr_t module, int32_t resource) = 0;

  // Looped background sound from memory (stopped with a null sound).
  virtual bool PlayLoopedSound(const void* wave) = 0;
  virtual void StopLoopedSound() = 0;
};

// The driver in use: the one set last, else DefaultOsDriver().
OsDriver& Os();
void SetOsDriver(OsDriver* driver);
// The build's own driver: Win32 in the shipped library; the native test support provides one.
OsDriver* DefaultOsDriver();

}  // namespace wipi

// The timer procedure: one tick of the timer whose identifier is id.
void WipiTimerProc(uintptr_t id);
