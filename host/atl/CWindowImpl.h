#pragma once
// A window of a class of its own whose messages go to T's message map (T::ProcessWindowMessage)
// and then, unhandled, to DefWindowProcW. T declares its class with DECLARE_WND_CLASS_EX.
#include "CComModule.h"
#include "CWindow.h"
#include "MessageMap.h"

#include <windows.h>

namespace ATL {

template <class T, class TBase = CWindow>
class CWindowImpl : public TBase {
 public:
  CWindowImpl() = default;
  CWindowImpl(const CWindowImpl&) = delete;
  CWindowImpl& operator=(const CWindowImpl&) = delete;
  // A window still alive here gets no more calls into the (half-destroyed) object.
  virtual ~CWindowImpl() {
    if (this->m_hWnd && ::IsWindow(this->m_hWnd)) {
      ::SetWindowLongPtrW(this->m_hWnd, GWLP_USERDATA, 0);
      ::DestroyWindow(this->m_hWnd);
    }
  }

  // The window, or null when the class or the window cannot be made.
  HWND Create(HWND parent, const RECT& rect, const wchar_t* name, DWORD style, DWORD exStyle = 0) {
    if (!RegisterClassOnce()) return nullptr;
    detail::creatingObject = this;
    HWND window = ::CreateWindowExW(exStyle, T::GetWndClassInfo().name, name, style, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                    ModuleInstance(), nullptr);
    detail::creatingObject = nullptr;
    return window;
  }

 private:
  static bool RegisterClassOnce() {
    const CWndClassInfo& info = T::GetWndClassInfo();
    WNDCLASSEXW wc{};
    if (::GetClassInfoExW(ModuleInstance(), info.name, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.style = info.style;
    wc.lpfnWndProc = &StartWindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(info.backgroundColour + 1));
    wc.lpszClassName = info.name;
    return ::RegisterClassExW(&wc) != 0;
  }

  // Every window of the class starts here; its first message binds it to the object being made.
  static LRESULT CALLBACK StartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CWindowImpl*>(detail::creatingObject);
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    detail::creatingObject = nullptr;
    self->m_hWnd = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    return WindowProc(window, message, wParam, lParam);
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CWindowImpl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (!static_cast<T*>(self)->ProcessWindowMessage(window, message, wParam, lParam, result)) {
      result = ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->m_hWnd = nullptr;
    }
    return result;
  }
};

}  // namespace ATL
