#pragma once
// Shared by the sound tests under wine: a host window that serves WM_CLET_GRAPHNOTIFY as the
// host program does (graphNotifyClet), a message pump, and clip events recorded per clip from
// any thread.
#include "HostMessages.h"
#include "MCMedia.h"
#include "PlatformHooks.h"

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace soundtest {

class ClipEvents {
 public:
  static ClipEvents& Instance() {
    static ClipEvents events;
    return events;
  }
  // The callback given to the clips.
  static void Callback(MC_MdaClip* clip, int32_t event) { Instance().Add(clip, event); }

  void Add(MC_MdaClip* clip, int32_t event) {
    std::lock_guard<std::mutex> hold(lock_);
    events_[clip].push_back(event);
  }
  std::vector<int32_t> Of(MC_MdaClip* clip) {
    std::lock_guard<std::mutex> hold(lock_);
    return events_[clip];
  }
  bool Has(MC_MdaClip* clip, int32_t event) {
    std::lock_guard<std::mutex> hold(lock_);
    for (int32_t e : events_[clip]) {
      if (e == event) return true;
    }
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    events_.clear();
  }

 private:
  std::mutex lock_;
  std::map<MC_MdaClip*, std::vector<int32_t>> events_;
};

class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &HostWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DrovaneSoundTestHost";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"sound test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
    notices_ = 0;
  }
  ~HostWindow() {
    if (window_) DestroyWindow(window_);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return window_; }
  uintptr_t Word() const { return reinterpret_cast<uintptr_t>(window_); }
  // WM_CLET_GRAPHNOTIFY messages the window received.
  static int Notices() { return notices_; }

  // Serves the thread's messages until done() holds or the time is up; done()'s last answer.
  static bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done()) return true;
      if (GetTickCount() - start >= timeoutMs) return done();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLET_GRAPHNOTIFY) {
      ++notices_;
      SoundPlayerOnGraphEvent();  // the body of graphNotifyClet
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  static inline int notices_ = 0;
};

}  // namespace soundtest
