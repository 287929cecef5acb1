#pragma once
// Message maps: a class routes the messages it handles to member functions.
//   LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
//   LRESULT OnCommand(WORD notifyCode, WORD id, HWND control, BOOL& handled);
// A handler that clears handled lets the message go on to the default processing.
#include <windows.h>

#define BEGIN_MSG_MAP(theClass)                                                                   \
 public:                                                                                         \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) { \
    BOOL bHandled = TRUE;                                                                        \
    (void)hWnd;

#define MESSAGE_HANDLER(msg, func)                      \
  if (uMsg == (msg)) {                                  \
    bHandled = TRUE;                                    \
    lResult = func(uMsg, wParam, lParam, bHandled);     \
    if (bHandled) return TRUE;                          \
  }

#define COMMAND_HANDLER(id, code, func)                                                        \
  if (uMsg == WM_COMMAND && (wParam & 0xFFFF) == (id) && ((wParam >> 16) & 0xFFFF) == (code)) { \
    bHandled = TRUE;                                                                           \
    lResult = func(static_cast<WORD>(wParam >> 16), static_cast<WORD>(wParam & 0xFFFF),        \
                   reinterpret_cast<HWND>(lParam), bHandled);                                  \
    if (bHandled) return TRUE;                                                                 \
  }

#define END_MSG_MAP() \
  return FALSE;       \
  }

namespace ATL {

// A window class as DECLARE_WND_CLASS_EX gives it: the background is a system colour index.
struct CWndClassInfo {
  const wchar_t* name;
  UINT style;
  int backgroundColour;
};

}  // namespace ATL

#define DECLARE_WND_CLASS_EX(name, style, background)             \
  static ATL::CWndClassInfo& GetWndClassInfo() {                  \
    static ATL::CWndClassInfo info{name, style, background};      \
    return info;                                                  \
  }
