/*
 * Loads the game library, binds its functions by name and passes start, pause, resume, destroy and
 * key calls to it. Init must come first, since Load builds its paths from the stored texts and
 * Start hands over the window; Load must precede the calls into the library. A function that is
 * not bound is null, and its call is skipped.
 */
#include "CletWin32.h"

#include "CletKeyTable.h"

#include <imm.h>

#include <string>
#include <vector>

namespace {

// GetProcAddress gives null for a name the library lacks, which leaves the slot unbound.
template <typename Fn>
void Bind(HMODULE library, const char* name, Fn* slot) {
  // Through void(*)(): the one function-pointer cast GCC takes without a warning.
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The folder of the running program with its trailing backslash; empty when it cannot be had.
std::wstring ProgramFolder() {
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A result equal to the buffer size means the path was cut off, so it is refused like a failure.
  if (length == 0 || length >= path.size()) return {};
  const std::wstring full(path.data(), length);
  const size_t slash = full.find_last_of(L"\\/");
  // Keeps the slash: "C:\Games\a.exe" gives "C:\Games\".
  return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
}

// The high bit says the key is down now.
bool IsHeld(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

CletWin32::~CletWin32() {
  if (library_) FreeLibrary(library_);
}

bool CletWin32::Init(HWND window, const wchar_t* directory, const wchar_t* dataFolderName,
                     const wchar_t* resourceLibrary, const wchar_t* libraryFile) {
  wchar_t texts[4][kHostTextChars];
  const wchar_t* given[4] = {directory, dataFolderName, resourceLibrary, libraryFile};
  for (int i = 0; i < 4; ++i) {
    // Everything is copied to local buffers first, so a text that is too long leaves the members
    // untouched. A null text counts as empty.
    if (!CopyHostText(texts[i], kHostTextChars, given[i] ? given[i] : L"")) return false;
  }
  window_ = window;
  CopyHostText(directory_, kHostTextChars, texts[0]);
  CopyHostText(dataFolderName_, kHostTextChars, texts[1]);
  CopyHostText(resourceLibrary_, kHostTextChars, texts[2]);
  CopyHostText(libraryFile_, kHostTextChars, texts[3]);
  return true;
}

bool CletWin32::Load() {
  // The code that runs comes from the program's folder only: ".\" would be the current folder,
  // where anyone may have put a drovane.dll.
  const std::wstring folder = ProgramFolder();
  wchar_t path[kHostTextChars];
  // Joined without a separator, so the directory must bring its own trailing backslash.
  const std::wstring dataFolder = std::wstring(directory_) + dataFolderName_;
  // The data folder path must fit too, or the library is not loaded at all.
  if (!folder.empty() && CopyHostText(path, kHostTextChars, folder + libraryFile_) &&
      CopyHostText(dataFolderPath_, kHostTextChars, dataFolder)) {
    library_ = LoadLibraryW(path);
  }
  if (!library_) {
    MessageBoxW(window_, L"Check window mobile version!", L"", MB_OK);
    return false;
  }
  // A missing name does not make Load fail; only the calls to that function are skipped.
  Bind(library_, "startClet", &startClet);
  Bind(library_, "pauseClet", &pauseClet);
  Bind(library_, "resumeClet", &resumeClet);
  Bind(library_, "destroyClet", &destroyClet);
  Bind(library_, "paintClet", &paintClet);
  Bind(library_, "handleCletEvent", &handleCletEvent);
  Bind(library_, "changeWndClet", &changeWndClet);
  Bind(library_, "graphNotifyClet", &graphNotifyClet);
  Bind(library_, "setVolumeClet", &setVolumeClet);
  Bind(library_, "getVolumeClet", &getVolumeClet);
  Bind(library_, "magnifyNotifyClet", &magnifyNotifyClet);
  return true;
}

void CletWin32::Start() {
  // A window without an input context skips this; one that was obtained must be released.
  if (HIMC context = ImmGetContext(window_)) {
    // Alphanumeric conversion: keys must arrive as keys, not as composition.
    ImmSetConversionStatus(context, IME_CMODE_ALPHANUMERIC, 8);
    ImmReleaseContext(window_, context);
  }
  if (!startClet) return;
  // This array lasts only for the call, while the texts it points to live in this object.
  uintptr_t words[6] = {1,
                        reinterpret_cast<uintptr_t>(window_),
                        reinterpret_cast<uintptr_t>(dataFolderPath_),
                        reinterpret_cast<uintptr_t>(resourceLibrary_),
                        reinterpret_cast<uintptr_t>(libraryFile_),
                        0};
  startClet(6, words);
}

void CletWin32::Pause() {
  if (pauseClet) pauseClet();
}

void CletWin32::Resume() {
  if (resumeClet) resumeClet();
}

void CletWin32::Destroy() {
  if (destroyClet) destroyClet();
}

void CletWin32::Unload() {
  // Cleared before the library goes, so that no pointer into unloaded code remains.
  ClearEntryPoints();
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
}

void CletWin32::OnKey(UINT message, WPARAM virtualKey) {
  if (!handleCletEvent || virtualKey > 0xFF) return;
  const int key = static_cast<int>(virtualKey);
  // The held keys decide diagonals: Left gives -3 alone, but 49 while Up is held.
  const std::optional<CletKeyEvent> event = CletKeyEventFor(message, key, &IsHeld);
  // Keys without a code are dropped; M sends code 42 with its virtual key 77.
  if (event) handleCletEvent(event->type, event->code, key);
}
