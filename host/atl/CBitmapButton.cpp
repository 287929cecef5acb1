/*
 * Draws an existing button from an image list by putting its own window procedure in front of the
 * button's. SubclassWindow ties the object to the window by a property, through which SubclassProc
 * finds it and hands messages to OnMessage. That paints, or passes the message to the old
 * procedure and repaints if the button's state changed. Paint asks the old procedure for the state
 * and ImageFor turns it into an image index. UnsubclassWindow ends this, from the destructor or at
 * WM_NCDESTROY.
 */
#include "CBitmapButton.h"

namespace WTL {

namespace {
constexpr wchar_t kObjectProperty[] = L"ValdrisBitmapButton";
}

CBitmapButton::~CBitmapButton() {
  UnsubclassWindow();
  if (images_) ImageList_Destroy(images_);
}

BOOL CBitmapButton::SubclassWindow(HWND button) {
  if (m_hWnd || !::IsWindow(button)) return FALSE;
  m_hWnd = button;
  // Must be set before the procedure is swapped: SubclassProc finds its object only through this
  // property.
  SetPropW(button, kObjectProperty, this);
  oldProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CBitmapButton::SubclassProc)));
  // Owner-drawn, the button paints nothing itself on a state change; the parent's WM_DRAWITEM
  // goes unanswered and the image is drawn here on WM_PAINT instead.
  ::SendMessageW(button, BM_SETSTYLE, BS_OWNERDRAW, FALSE);
  Invalidate(FALSE);
  return TRUE;
}

HWND CBitmapButton::UnsubclassWindow() {
  if (!m_hWnd || !oldProc_) return nullptr;
  HWND button = m_hWnd;
  // Only while this procedure is the current one: restoring under another subclasser would cut
  // it out of the chain.
  if (::IsWindow(button) &&
      GetWindowLongPtrW(button, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CBitmapButton::SubclassProc)) {
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    RemovePropW(button, kObjectProperty);
  }
  oldProc_ = nullptr;
  m_hWnd = nullptr;
  return button;
}

HIMAGELIST CBitmapButton::SetImageList(HIMAGELIST images) {
  HIMAGELIST previous = images_;
  images_ = images;
  if (m_hWnd) Invalidate(FALSE);
  return previous;
}

void CBitmapButton::SetImages(int normal, int pushed, int focusOrHover, int disabled) {
  normal_ = normal;
  pushed_ = pushed;
  focus_ = focusOrHover;
  disabled_ = disabled;
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CBitmapButton::SetToolTipText(const wchar_t* text) {
  if (!m_hWnd || !text) return FALSE;
  toolTipText_ = text;
  TOOLINFOW tool{};
  // The version-5 size: accepted by every common-controls version.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = GetParent();
  // With TTF_IDISHWND the id is the button's handle; the same hwnd and uId let a later text update
  // find the tool added first.
  tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
  tool.lpszText = toolTipText_.data();
  if (!toolTip_) {
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!toolTip_) return FALSE;
    return ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) ? TRUE : FALSE;
  }
  ::SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  return TRUE;
}

LRESULT CALLBACK CBitmapButton::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CBitmapButton*>(GetPropW(window, kObjectProperty));
  if (!self || !self->oldProc_) return DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT CBitmapButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied because UnsubclassWindow clears both fields at WM_NCDESTROY, and the old procedure must
  // still get that message.
  HWND button = m_hWnd;
  WNDPROC old = oldProc_;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Validates the update region even when there is no image list; otherwise WM_PAINT would
      // keep coming.
      HDC dc = BeginPaint(button, &paint);
      if (dc) Paint(dc);
      EndPaint(button, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the image covers the button
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // The tool is added without TTF_SUBCLASS, so the tip learns of the mouse only from what is
      // relayed here. The button still gets the message below.
      if (toolTip_) {
        MSG relayed{};
        relayed.hwnd = button;
        relayed.message = message;
        relayed.wParam = wParam;
        relayed.lParam = lParam;
        relayed.time = static_cast<DWORD>(GetMessageTime());
        ::SendMessageW(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
      }
      break;
    case WM_NCDESTROY: {
      UnsubclassWindow();
      return CallWindowProcW(old, button, message, wParam, lParam);
    }
    default:
      break;
  }
  // Presses, releases, focus and enabling change the image: repaint when the state moved.
  const LRESULT before = CallWindowProcW(old, button, BM_GETSTATE, 0, 0);
  const BOOL enabledBefore = ::IsWindowEnabled(button);
  const LRESULT result = CallWindowProcW(old, button, message, wParam, lParam);
  // The message may have destroyed the window, so this is checked before the state is read again.
  if (::IsWindow(button) && (CallWindowProcW(old, button, BM_GETSTATE, 0, 0) != before ||
                             ::IsWindowEnabled(button) != enabledBefore)) {
    InvalidateRect(button, nullptr, FALSE);
  }
  return result;
}

// The first state that applies and has an image wins. After SetImages(0, 1, -1, 3), a disabled
// button gets 3, a pushed and focused one gets 1, and one only focused falls through to 0.
int CBitmapButton::ImageFor(UINT state) const {
  if (!::IsWindowEnabled(m_hWnd) && disabled_ >= 0) return disabled_;
  if ((state & BST_PUSHED) && pushed_ >= 0) return pushed_;
  if ((state & BST_FOCUS) && focus_ >= 0) return focus_;
  return normal_;
}

void CBitmapButton::Paint(HDC dc) {
  if (!images_ || !dc) return;
  const UINT state = static_cast<UINT>(CallWindowProcW(oldProc_, m_hWnd, BM_GETSTATE, 0, 0));
  ImageList_Draw(images_, ImageFor(state), dc, 0, 0, ILD_NORMAL);
}

}  // namespace WTL
