/*
 * Puts a window in front of a library loaded at run time and logs what that window receives. The
 * object's address travels through window creation into the window's user data, where the window
 * procedure finds it again and adds to the log. Messages come in while the queue is pumped, but
 * also inside calls that send directly. The window and the library come before Start, which needs
 * a handle to pass on and a function to call.
 */
#include "CletHost.h"

#include "HostMessages.h"

namespace {

constexpr wchar_t kClassName[] = L"DrovaneCletTestHost";

template <typename Fn>
void Bind(HMODULE library, const char* name, Fn* slot) {
  // Through void(*)(): the one function-pointer cast GCC accepts without a warning.
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

CletHost::CletHost() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &CletHost::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour stands for a brush as its index plus one, so that index 0 is not taken for no
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // fails harmlessly when a previous host registered it
}

CletHost::~CletHost() {
  // DestroyWindow runs WindowProc before it returns, so messages_ still grows here; the members
  // outlive this body.
  if (window_) DestroyWindow(window_);
  if (library_) FreeLibrary(library_);
}

bool CletHost::CreateHostWindow() {
  // The first messages arrive inside this call, while window_ is still null; WindowProc finds the
  // host through the last argument.
  window_ = CreateWindowExW(0, kClassName, L"Clet test host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            336, 279, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) return false;
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  return true;
}

bool CletHost::Load(const std::wstring& dllPath) {
  library_ = LoadLibraryW(dllPath.c_str());
  if (!library_) return false;
  Bind(library_, "startClet", &clet_.startClet);
  Bind(library_, "pauseClet", &clet_.pauseClet);
  Bind(library_, "resumeClet", &clet_.resumeClet);
  Bind(library_, "destroyClet", &clet_.destroyClet);
  Bind(library_, "paintClet", &clet_.paintClet);
  Bind(library_, "handleCletEvent", &clet_.handleCletEvent);
  Bind(library_, "changeWndClet", &clet_.changeWndClet);
  Bind(library_, "graphNotifyClet", &clet_.graphNotifyClet);
  Bind(library_, "magnifyNotifyClet", &clet_.magnifyNotifyClet);
  Bind(library_, "setVolumeClet", &clet_.setVolumeClet);
  Bind(library_, "getVolumeClet", &clet_.getVolumeClet);
  return true;
}

int CletHost::BoundCount() const {
  const void* slots[] = {
      reinterpret_cast<const void*>(clet_.startClet),       reinterpret_cast<const void*>(clet_.pauseClet),
      reinterpret_cast<const void*>(clet_.resumeClet),      reinterpret_cast<const void*>(clet_.destroyClet),
      reinterpret_cast<const void*>(clet_.paintClet),       reinterpret_cast<const void*>(clet_.handleCletEvent),
      reinterpret_cast<const void*>(clet_.changeWndClet),   reinterpret_cast<const void*>(clet_.graphNotifyClet),
      reinterpret_cast<const void*>(clet_.magnifyNotifyClet), reinterpret_cast<const void*>(clet_.setVolumeClet),
      reinterpret_cast<const void*>(clet_.getVolumeClet)};
  int bound = 0;
  for (const void* slot : slots) bound += slot != nullptr;
  return bound;
}

int CletHost::Start(uintptr_t keepData, const std::wstring& dataFolder, const std::wstring& resourceLibrary,
                    const std::wstring& libraryFile) {
  if (!clet_.startClet) return -1;
  dataFolder_ = dataFolder;
  resourceLibrary_ = resourceLibrary;
  libraryFile_ = libraryFile;
  uintptr_t words[6] = {keepData,
                        reinterpret_cast<uintptr_t>(window_),
                        reinterpret_cast<uintptr_t>(dataFolder_.c_str()),
                        reinterpret_cast<uintptr_t>(resourceLibrary_.c_str()),
                        reinterpret_cast<uintptr_t>(libraryFile_.c_str()),
                        0};
  return clet_.startClet(6, words);
}

void CletHost::Pump(DWORD ms) {
  // The condition never holds, so only the time ends this; 0 ms still empties the queue once.
  PumpUntil([] { return false; }, ms);
}

bool CletHost::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Asked after the queue is empty and before the clock is read, so a condition met by the last
    // message wins even when the time is up.
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 0x20,
    // or 32 ms.
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    // With no handles given, this sleeps until a message or timer is due or the remaining time has
    // passed, instead of spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_ALLINPUT);
  }
}

int CletHost::Count(UINT message) const {
  int count = 0;
  for (const Message& m : messages_) count += m.message == message;
  return count;
}

LRESULT CALLBACK CletHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<CletHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Windows sends WM_GETMINMAXINFO before WM_NCCREATE, so a message can come with no host yet; it
  // gets default handling and is not recorded.
  if (!host) return DefWindowProcW(window, message, wParam, lParam);
  // The window's last message. Clearing window_ keeps the destructor from destroying a window that
  // is already gone; the local pointer still lets this message be recorded.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    host->window_ = nullptr;
  }
  return host->OnMessage(message, wParam, lParam) ? 0 : DefWindowProcW(window, message, wParam, lParam);
}

// True for the library's messages, which the host answers itself with 0.
bool CletHost::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the switch, so messages left to default handling count too. The parameters are
  // kept as raw values: a pointer among them may be dead by the time the log is read.
  messages_.push_back({message, wParam, lParam});
  switch (message) {
    case WM_CLET_CONTROL: {
      // The text lives for the send only: copy it now.
      const char* text = reinterpret_cast<const char*>(wParam);
      commands_.emplace_back(text ? text : "(null)");
      return true;
    }
    case WM_CLET_OVERLAYDC:
      if (onFrame) onFrame(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_CLET_DESTROYED:
      return true;
    default:
      return false;
  }
}
