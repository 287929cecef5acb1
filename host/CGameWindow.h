#pragma once
// The child window the game runs in: it loads and starts the game library, turns keys into key
// events and clicks into touches on the overlay, and answers the library's window messages. The
// library paints it and drives it with its own timers.
#include "CWindowImpl.h"
#include "CletWin32.h"
#include "HostMessages.h"
#include "HostText.h"
#include "TouchOverlay.h"

#include <windows.h>

#include <memory>

class CGameWindow : public ATL::CWindowImpl<CGameWindow> {
 public:
  DECLARE_WND_CLASS_EX(L"Valdris", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

  CGameWindow() = default;
  ~CGameWindow() override;

  // Once, after Create: loads the library, makes the overlay, starts the game, readies the
  // overlay for the 320 x 240 frame.
  void StartClet();
  void PauseClet() { clet_.Pause(); }
  void ResumeClet() { clet_.Resume(); }

  BEGIN_MSG_MAP(CGameWindow)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKey)
    MESSAGE_HANDLER(WM_KEYUP, OnKey)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnIgnore)
    MESSAGE_HANDLER(WM_CLET_CONTROL, OnControl)
    MESSAGE_HANDLER(WM_CLET_OVERLAYDC, OnOverlayDC)
    MESSAGE_HANDLER(WM_CLET_DESTROYED, OnIgnore)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
  END_MSG_MAP()

 private:
  LRESULT OnKey(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnIgnore(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnControl(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnOverlayDC(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

  void Touch(LPARAM position, int state);

  CletWin32 clet_;
  wchar_t argumentText_[kHostTextChars] = {};
  std::unique_ptr<TouchOverlay> overlay_;
  RECT client_ = {};
};
