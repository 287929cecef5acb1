#pragma once
// A dialog from the resource T::IDD whose messages go to T's message map; unhandled ones get the
// dialog manager's default processing.
#include "CComModule.h"
#include "CWindow.h"
#include "MessageMap.h"

#include <windows.h>

namespace ATL {

template <class T, class TBase = CWindow>
class CDialogImpl : public TBase {
 public:
  CDialogImpl() = default;
  CDialogImpl(const CDialogImpl&) = delete;
  CDialogImpl& operator=(const CDialogImpl&) = delete;
  // A modeless dialog still alive here gets no more calls into the (half-destroyed) object.
  virtual ~CDialogImpl() {
    if (this->m_hWnd && !modal_ && ::IsWindow(this->m_hWnd)) {
      ::SetWindowLongPtrW(this->m_hWnd, DWLP_USER, 0);
      ::DestroyWindow(this->m_hWnd);
    }
  }

  // Modeless; null when the dialog cannot be made.
  HWND Create(HWND parent, LPARAM initParam = 0) {
    modal_ = false;
    detail::creatingObject = this;
    HWND window = ::CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(T::IDD), parent, &DialogProc, initParam);
    detail::creatingObject = nullptr;
    return window;
  }

  // Runs the dialog modally over parent and returns the code given to EndDialog (-1 on failure).
  INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0) {
    modal_ = true;
    detail::creatingObject = this;
    const INT_PTR result =
        ::DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(T::IDD), parent, &DialogProc, initParam);
    detail::creatingObject = nullptr;
    return result;
  }

  BOOL EndDialog(int result) { return ::EndDialog(this->m_hWnd, result); }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CDialogImpl*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (!self) {
      // The first message (WM_SETFONT or WM_INITDIALOG) binds the dialog to its object.
      self = static_cast<CDialogImpl*>(detail::creatingObject);
      if (!self) return FALSE;
      detail::creatingObject = nullptr;
      self->m_hWnd = window;
      ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    }
    LRESULT result = 0;
    const BOOL handled = static_cast<T*>(self)->ProcessWindowMessage(window, message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(window, DWLP_USER, 0);
      self->m_hWnd = nullptr;
    }
    if (!handled) return FALSE;
    switch (message) {
      // These answer through the procedure's result, everything else through DWLP_MSGRESULT.
      case WM_COMPAREITEM:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_INITDIALOG:
      case WM_QUERYDRAGICON:
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
        return static_cast<INT_PTR>(result);
      default:
        ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
  }

  bool modal_ = false;
};

}  // namespace ATL
