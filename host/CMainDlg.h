#pragma once
// The main window: a frameless dialog cut to the shape of its skin, holding the start page in a
// web-browser control, an exit and a back button, and (once the start page asks for the game)
// the game window. The focus stays on the dialog, which hands keys on to the game window.
#include "CAxDialogImpl.h"
#include "CBitmapButton.h"
#include "CGameWindow.h"
#include "CMessageFilter.h"
#include "CIdleHandler.h"
#include "CWebBrowserEvents.h"
#include "WebBrowserEventHandler.h"
#include "resource.h"

#include <windows.h>
#include <exdisp.h>

class CMainDlg : public ATL::CAxDialogImpl<CMainDlg, ATL::CWindow>,
                 public WTL::CMessageFilter,
                 public WTL::CIdleHandler,
                 public WebBrowserEventHandler {
 public:
  enum { IDD = IDD_MAINDLG };

  CMainDlg() = default;
  ~CMainDlg() override;

  // The loop's filter: the window size keys. It never consumes a message, and the loop runs no
  // IsDialogMessage, so Tab, Enter, Escape and the arrows reach the game.
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnIdle() override;

  // The browser's status text; "StartGame" (any case) leaves the start page for the game.
  void OnStatusTextChange(const wchar_t* text) override;
  void OnNavigateComplete() override;
  void OnNavigateError() override;

  BEGIN_MSG_MAP(CMainDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_KEYDOWN, OnForwardKey)
    MESSAGE_HANDLER(WM_KEYUP, OnForwardKey)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(kNavigationFailed, OnNavigationFailed)
    COMMAND_HANDLER(IDC_EXIT, BN_CLICKED, OnExit)
    COMMAND_HANDLER(IDC_BACK, BN_CLICKED, OnBack)
  END_MSG_MAP()

 private:
  static constexpr UINT kNavigationFailed = WM_APP + 1;
  static constexpr UINT_PTR kGameTimer = 4386;

  LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnForwardKey(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnNavigationFailed(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnExit(WORD notifyCode, WORD id, HWND control, BOOL& handled);
  LRESULT OnBack(WORD notifyCode, WORD id, HWND control, BOOL& handled);

  // The start page's failure (no browser, or its first navigation failed): once, and only while
  // no game was asked for; posted so the message box runs from the loop, not inside the browser.
  void ReportFailedNavigation();
  void StartGame();
  // Applies a skin bitmap, or with 0 none: the dialog then covers the desktop work area.
  void SetSkin(UINT skinId);
  void FreeSkin();
  // The region of the skin's pixels that are not keyColour; null when the pixels cannot be read.
  static HRGN BitmapToRegion(HBITMAP bitmap, COLORREF keyColour);
  void PlaceGameWindow(int x, int y, int width, int height);
  void CloseDialog(int code);

  CGameWindow gameWindow_;
  ATL::CWindow browserWindow_;
  IWebBrowser2* browser_ = nullptr;
  CWebBrowserEvents browserEvents_{this};
  WTL::CBitmapButton exitButton_;
  WTL::CBitmapButton backButton_;

  HBITMAP skin_ = nullptr;
  HDC skinDC_ = nullptr;
  HGDIOBJ skinDCBitmap_ = nullptr;  // what skinDC_ held before the skin
  SIZE skinSize_ = {};

  bool dragging_ = false;
  POINT dragStart_ = {};

  bool gameAsked_ = false;          // "StartGame" (or the failure standing in for it) has come
  bool startPageSettled_ = false;   // the first navigation has ended, one way or the other
};
