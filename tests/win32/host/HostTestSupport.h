#pragma once
// Helpers of the host's Windows tests: a watcher that answers message boxes and prompts, a child
// program, the stand-in library's call log, temporary folders and files.
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hosttest {

// The folder of the running test executable, with its trailing backslash.
std::wstring ExeDir();

// A fresh folder under the temporary folder, removed with its content at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

// The lines of a text file; none when it does not open.
std::vector<std::string> ReadLines(const std::wstring& path);

// Polls done() every 20 ms without serving any message queue; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs);

// Answers the dialogs (message boxes, prompts) of one thread or one process from a thread of its
// own: a dialog showing a text of a rule gets that rule's button. Windows are read without
// sending them messages, so the watcher never waits for the thread it watches.
class DialogAnswerer {
 public:
  struct Answered {
    std::wstring caption;
    std::wstring text;
    HWND owner;
  };

  // threadId 0: every thread of processId.
  DialogAnswerer(DWORD threadId, DWORD processId);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  void Answer(const std::wstring& text, int buttonId);
  std::vector<Answered> AnsweredDialogs() const;
  int Count(const std::wstring& text) const;

  // One top-level window of the watch (called from the watcher's thread).
  void LookAt(HWND window);

 private:
  struct Rule {
    std::wstring text;
    int buttonId;
  };
  void Watch();

  DWORD threadId_;
  DWORD processId_;
  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::vector<Answered> answered_;
  std::vector<HWND> done_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ValdrisWin32.exe (or any program) started by a test; a program still running at the end is
// terminated.
class ChildProgram {
 public:
  ChildProgram() = default;
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Start(const std::wstring& program, const std::wstring& currentFolder);
  // The exit code, or STILL_ACTIVE when the program has not ended within the time.
  DWORD Wait(DWORD timeoutMs);
  DWORD ProcessId() const { return info_.dwProcessId; }
  // The program's main dialog (its top-level window that holds control 1005); null while none.
  HWND MainDialog() const;

 private:
  PROCESS_INFORMATION info_ = {};
};

// The main dialog of a process among the top-level windows; null while none.
HWND FindMainDialog(DWORD processId);
// The child of a class under a window; null when none.
HWND FindChild(HWND parent, const wchar_t* className);

// The rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND child);

// Keyboard input through the system, as a user's key would come.
void SendKey(WORD virtualKey, bool down);

}  // namespace hosttest
