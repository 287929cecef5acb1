#pragma once
// A push button drawn from an image list (normal, pressed, focused, disabled images) with a tool
// tip. It subclasses an existing button and can give it its old window procedure back.
#include "CWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace WTL {

class CBitmapButton : public ATL::CWindow {
 public:
  CBitmapButton() = default;
  CBitmapButton(const CBitmapButton&) = delete;
  CBitmapButton& operator=(const CBitmapButton&) = delete;
  // Gives the button its procedure back and destroys the image list.
  virtual ~CBitmapButton();

  // Takes over the button's drawing; FALSE when the window is no window or already taken.
  BOOL SubclassWindow(HWND button);
  // The button with its procedure of before SubclassWindow; null when it was not subclassed.
  HWND UnsubclassWindow();

  // Takes ownership of the list and returns the previous one (the caller's to destroy).
  HIMAGELIST SetImageList(HIMAGELIST images);
  // Image indices; -1 falls back on the normal image.
  void SetImages(int normal, int pushed = -1, int focusOrHover = -1, int disabled = -1);
  BOOL SetToolTipText(const wchar_t* text);

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  int ImageFor(UINT state) const;

  WNDPROC oldProc_ = nullptr;
  HIMAGELIST images_ = nullptr;
  int normal_ = 0;
  int pushed_ = -1;
  int focus_ = -1;
  int disabled_ = -1;
  HWND toolTip_ = nullptr;
  std::wstring toolTipText_;
};

}  // namespace WTL
