#pragma once
// A minimal stand-in for the game window of the host program: a top-level window that loads a
// Clet library at run time, binds its 11 entry points by name, starts it and pumps messages,
// recording every message its window procedure receives.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CletHost {
 public:
  // The entry points as the library exports them (cdecl).
  using StartFn = int (*)(int, uintptr_t*);
  using VoidFn = void (*)();
  using EventFn = void (*)(int, intptr_t, intptr_t);
  using WindowFn = void (*)(uintptr_t);
  using ScaleFn = void (*)(double);
  using SetVolumeFn = int (*)(int);
  using GetVolumeFn = int (*)();

  struct EntryPoints {
    StartFn startClet = nullptr;
    VoidFn pauseClet = nullptr;
    VoidFn resumeClet = nullptr;
    VoidFn destroyClet = nullptr;
    VoidFn paintClet = nullptr;
    EventFn handleCletEvent = nullptr;
    WindowFn changeWndClet = nullptr;
    VoidFn graphNotifyClet = nullptr;
    ScaleFn magnifyNotifyClet = nullptr;
    SetVolumeFn setVolumeClet = nullptr;
    GetVolumeFn getVolumeClet = nullptr;
  };

  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  CletHost();
  // Destroys the window (its timers go with it), then frees the library; destroyClet is the
  // caller's to call first.
  ~CletHost();
  CletHost(const CletHost&) = delete;
  CletHost& operator=(const CletHost&) = delete;

  // The window; false when it cannot be made.
  bool CreateHostWindow();
  // LoadLibraryW and GetProcAddress for all 11 names; false when the library does not load.
  // An entry point the library lacks stays null.
  bool Load(const std::wstring& dllPath);
  // The number of entry points bound.
  int BoundCount() const;

  // startClet(6, {keep-data flag, window, data folder, resource library, library file, 0}).
  int Start(uintptr_t keepData, const std::wstring& dataFolder = L".\\_drovane",
            const std::wstring& resourceLibrary = L"Resource.dll", const std::wstring& libraryFile = L"drovane.dll");

  // Serves the message queue for the given time.
  void Pump(DWORD ms);
  // Serves the queue until done() holds or the time is up; done()'s last answer.
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

  const EntryPoints& Clet() const { return clet_; }
  HWND Window() const { return window_; }
  const std::vector<Message>& Messages() const { return messages_; }
  int Count(UINT message) const;
  // The command texts of every WM_CLET_CONTROL (0x1112); "(null)" for a null text.
  const std::vector<std::string>& Commands() const { return commands_; }
  // Called with each frame's device context (WM_CLET_OVERLAYDC), while it holds the frame.
  std::function<void(HDC)> onFrame;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HMODULE library_ = nullptr;
  EntryPoints clet_;
  std::vector<Message> messages_;
  std::vector<std::string> commands_;
  // The start arguments must outlive startClet: the library reads the texts during the call only,
  // but keeping them costs nothing.
  std::wstring dataFolder_;
  std::wstring resourceLibrary_;
  std::wstring libraryFile_;
};
