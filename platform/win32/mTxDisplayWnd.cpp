/*
 * Shows frames through three device contexts: the window's own, a memory context holding the front
 * bitmap and one for the back bitmap. Attach and Reattach build them, Present moves each frame
 * from back to front to window, and Detach or the destructor gives them back. The bitmaps belong
 * to the surfaces; the contexts only borrow them.
 */
#include "mTxDisplayWnd.h"

#include "HostMessages.h"
#include "mTxImgSurface.h"

#include <windows.h>

#include <new>

namespace {

HWND Hwnd(uintptr_t window) { return reinterpret_cast<HWND>(window); }
HDC Hdc(uintptr_t dc) { return reinterpret_cast<HDC>(dc); }
HGDIOBJ Bitmap(const mTxImgSurface* surface) { return reinterpret_cast<HGDIOBJ>(surface->Bitmap()); }
template <class T>
uintptr_t Word(T handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace

mTxDisplayWnd* mTxDisplayWnd::Make() { return new (std::nothrow) mTxDisplayWnd(); }

mTxDisplayWnd::~mTxDisplayWnd() { mTxDisplayWnd::Detach(); }

bool mTxDisplayWnd::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxDisplayWnd") || mTxDisplay::IsKindOf(name);
}

// Expects the old contexts to be released already. Without a window context frontDC_ stays 0,
// which makes Present refuse. Skipping selectBack costs nothing, as Present selects the back
// bitmap itself.
void mTxDisplayWnd::MakeContexts(bool selectBack) {
  windowDC_ = Word(GetDC(Hwnd(Window())));
  if (!windowDC_) return;
  frontDC_ = Word(CreateCompatibleDC(Hdc(windowDC_)));
  if (frontDC_) frontPrevious_ = Word(SelectObject(Hdc(frontDC_), Bitmap(GetFrontSurface())));
  backDC_ = Word(CreateCompatibleDC(nullptr));
  if (backDC_ && selectBack && GetBackSurface()) {
    backPrevious_ = Word(SelectObject(Hdc(backDC_), Bitmap(GetBackSurface())));
  }
}

// The window's context goes back to the window it was taken from.
void mTxDisplayWnd::ReleaseContexts(uintptr_t window) {
  // GDI will not delete a bitmap that a context still holds, so the context's first bitmap goes
  // back in before DeleteDC.
  if (frontDC_) {
    if (frontPrevious_) SelectObject(Hdc(frontDC_), reinterpret_cast<HGDIOBJ>(frontPrevious_));
    DeleteDC(Hdc(frontDC_));
  }
  if (windowDC_) ReleaseDC(Hwnd(window), Hdc(windowDC_));
  if (backDC_) {
    if (backPrevious_) SelectObject(Hdc(backDC_), reinterpret_cast<HGDIOBJ>(backPrevious_));
    DeleteDC(Hdc(backDC_));
  }
  // Zeroed handles make a second release harmless, as when the destructor follows a Detach.
  windowDC_ = frontDC_ = frontPrevious_ = backDC_ = backPrevious_ = 0;
}

bool mTxDisplayWnd::Attach(uintptr_t window, mTxImgSurface* front, mTxImgSurface* back) {
  Detach();
  if (!mTxDisplay::Attach(window, front, back)) return false;
  MakeContexts(true);
  return true;
}

bool mTxDisplayWnd::Detach() {
  // Goes before the base call, while Window() still names the window the context came from.
  ReleaseContexts(Window());
  return mTxDisplay::Detach();
}

bool mTxDisplayWnd::Reattach(uintptr_t window) {
  // Kept because the base call changes the window, and ReleaseDC needs the old one.
  const uintptr_t old = Window();
  if (!mTxDisplay::Reattach(window) || !GetFrontSurface()) return false;
  ReleaseContexts(old);
  MakeContexts(false);
  return true;
}

bool mTxDisplayWnd::Present() {
  mTxImgSurface* back = GetBackSurface();
  if (!Window() || !frontDC_ || !windowDC_ || !back) return false;
  const int w = back->Width();
  const int h = back->Height();
  RECT client{};
  GetClientRect(Hwnd(Window()), &client);
  // A 240 by 320 surface in a 240 by 320 client area gives mode 0 whatever presentMode_ holds.
  // Other sizes follow presentMode_, and a value besides 0 and 1 copies nothing to the window.
  const int mode = client.right == w && client.bottom == h ? 0 : presentMode_;

  // Without a back context the front keeps its last frame and the host gets no message.
  if (backDC_) {
    HGDIOBJ held = SelectObject(Hdc(backDC_), Bitmap(back));
    BitBlt(Hdc(frontDC_), 0, 0, w, h, Hdc(backDC_), 0, 0, SRCCOPY);
    SelectObject(Hdc(backDC_), held);
    // Sent, not posted: the host has drawn its overlay into the frame when this returns.
    SendMessageW(Hwnd(Window()), WM_CLET_OVERLAYDC, static_cast<WPARAM>(frontDC_), 0);
  }
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  if (mode == 0) {
    BitBlt(Hdc(windowDC_), client.left, client.top, cw, ch, Hdc(frontDC_), 0, 0, SRCCOPY);
  } else if (mode == 1) {
    SetStretchBltMode(Hdc(windowDC_), HALFTONE);
    SetBrushOrgEx(Hdc(windowDC_), 0, 0, nullptr);  // as HALFTONE asks
    StretchBlt(Hdc(windowDC_), client.left, client.top, cw, ch, Hdc(frontDC_), 0, 0, w, h, SRCCOPY);
  }
  // The image library writes the back bits directly next frame: no GDI work may be pending.
  GdiFlush();
  return true;
}
