#pragma once
// A dialog that hosts ActiveX controls: its template names the control container's window class
// ("AtlAxWin") with the control's CLSID as the window text, so the container is readied first.
#include "AxHost.h"
#include "CDialogImpl.h"

namespace ATL {

template <class T, class TBase = CWindow>
class CAxDialogImpl : public CDialogImpl<T, TBase> {
 public:
  HWND Create(HWND parent, LPARAM initParam = 0) {
    AtlAxWinInit();
    return CDialogImpl<T, TBase>::Create(parent, initParam);
  }
  INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0) {
    AtlAxWinInit();
    return CDialogImpl<T, TBase>::DoModal(parent, initParam);
  }
};

}  // namespace ATL
