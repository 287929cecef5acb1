/*
 * Supplies the Windows plumbing the host's tests lean on: scratch folders, log reading, polling, a
 * watcher thread that presses dialog buttons, a child process and synthetic keys. A test adds
 * rules through Answer; the watcher enumerates top-level windows about every 20 ms, matches their
 * child texts against those rules and posts the button's command. Rules, handled windows and the
 * record of answers are shared between the two threads under one mutex. ChildProgram keeps the
 * process handles from Start until its destructor, and finds its dialog by process id.
 */
#include "HostTestSupport.h"

namespace hosttest {

std::wstring ExeDir() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring dir(path, length);
  // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return dir.substr(0, dir.rfind(L'\\') + 1);
}

namespace {

// Works depth first, because RemoveDirectoryW only removes an empty folder. Attributes are reset
// on the way since DeleteFileW refuses read-only files.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  InternalGetWindowText(window, text, 256);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

}  // namespace

TempFolder::TempFolder() {
  static unsigned counter = 0;
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  for (;;) {
    // The process id keeps test programs running side by side apart; a name already taken makes
    // the loop try the next number.
    path_ = std::wstring(base) + L"valdris-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
  }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find('\n', at);
    // "a\n\nb" gives "a", "" and "b"; a final newline adds no empty line, and a carriage return
    // would stay in the text.
    lines.push_back(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // done() is asked once more so that a late success still counts.
    if (GetTickCount() - start >= timeoutMs) return done();
    Sleep(20);
  }
}

// The thread starts inside the initialiser list, so thread_ must stay the last member declared:
// Watch uses the mutex, the lists and stop_ at once.
DialogAnswerer::DialogAnswerer(DWORD threadId, DWORD processId)
    : threadId_(threadId), processId_(processId), thread_([this] { Watch(); }) {}

DialogAnswerer::~DialogAnswerer() {
  stop_ = true;
  thread_.join();
}

void DialogAnswerer::Answer(const std::wstring& text, int buttonId) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back({text, buttonId});
}

std::vector<DialogAnswerer::Answered> DialogAnswerer::AnsweredDialogs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return answered_;
}

int DialogAnswerer::Count(const std::wstring& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int count = 0;
  for (const Answered& a : answered_) count += a.text == text;
  return count;
}

namespace {

BOOL CALLBACK LookAt(HWND window, LPARAM answerer) {
  reinterpret_cast<DialogAnswerer*>(answerer)->LookAt(window);
  return TRUE;
}

struct DialogSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->processId && GetDlgItem(window, 1005)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void DialogAnswerer::Watch() {
  while (!stop_) {
    // The qualified name picks the callback; plain LookAt would find the member function here.
    EnumWindows(&hosttest::LookAt, reinterpret_cast<LPARAM>(this));
    Sleep(20);
  }
}

void DialogAnswerer::LookAt(HWND window) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  if (process != processId_ || (threadId_ && thread != threadId_)) return;
  if (!IsWindowVisible(window) || ClassOf(window) != L"#32770") return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A dialog may still be closing on the next pass, so a handled window is not answered twice.
  for (HWND done : done_) {
    if (done == window) return;
  }
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring text = TextOf(child);
    for (const Rule& rule : rules_) {
      if (rule.text != text) continue;
      done_.push_back(window);
      answered_.push_back({TextOf(window), text, GetWindow(window, GW_OWNER)});
      // Posted rather than sent: the mutex is held here, and sending would wait for the dialog's
      // thread.
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(rule.buttonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(window, rule.buttonId)));
      return;
    }
  }
}

ChildProgram::~ChildProgram() {
  if (!info_.hProcess) return;
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 99);
    // TerminateProcess returns before the process is gone, hence the second wait.
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool ChildProgram::Start(const std::wstring& program, const std::wstring& currentFolder) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // CreateProcessW may write to its command line, so it gets a mutable string; the quotes keep a
  // path with spaces one argument.
  std::wstring commandLine = L"\"" + program + L"\"";
  return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.c_str(), &startup, &info_) != 0;
}

DWORD ChildProgram::Wait(DWORD timeoutMs) {
  if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

HWND ChildProgram::MainDialog() const { return FindMainDialog(info_.dwProcessId); }

HWND FindMainDialog(DWORD processId) {
  DialogSearch search{processId, nullptr};
  EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindChild(HWND parent, const wchar_t* className) {
  return parent ? FindWindowExW(parent, nullptr, className, nullptr) : nullptr;
}

RECT ChildRect(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // The RECT is converted as two points: with the parent's client origin at (100, 50), a corner at
  // (110, 70) becomes (10, 20).
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void SendKey(WORD virtualKey, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  // This range holds Page Up, Page Down, End, Home and the arrows; without the flag they would
  // pass for numeric keypad keys.
  if (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  SendInput(1, &input, sizeof input);
}

}  // namespace hosttest
