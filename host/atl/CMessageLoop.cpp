/*
 * Pumps the thread's messages until WM_QUIT. Run idles while the queue is empty, then blocks for a
 * message, shows it to the filters and dispatches it unless one consumed it. The lists hold bare
 * pointers that the loop does not own, so a filter or handler must be removed before it is
 * destroyed.
 */
#include "CMessageLoop.h"

#include <algorithm>

namespace WTL {

namespace {

template <typename T>
BOOL RemoveFrom(std::vector<T*>& list, T* item) {
  // Erases the first match only: an item added twice needs two removals.
  auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return FALSE;
  list.erase(found);
  return TRUE;
}

}  // namespace

BOOL CMessageLoop::AddMessageFilter(CMessageFilter* filter) {
  if (!filter) return FALSE;
  filters_.push_back(filter);
  return TRUE;
}

BOOL CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) { return RemoveFrom(filters_, filter); }

BOOL CMessageLoop::AddIdleHandler(CIdleHandler* handler) {
  if (!handler) return FALSE;
  idleHandlers_.push_back(handler);
  return TRUE;
}

BOOL CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) { return RemoveFrom(idleHandlers_, handler); }

int CMessageLoop::Run() {
  bool doIdle = true;
  int idleCount = 0;
  for (;;) {
    // PM_NOREMOVE leaves the message queued for GetMessageW below.
    while (doIdle && !PeekMessageW(&m_msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) doIdle = false;
    }
    const BOOL got = GetMessageW(&m_msg, nullptr, 0, 0);
    // -1 is an error, not WM_QUIT; being nonzero, it would pass the next test.
    if (got == -1) continue;
    if (!got) break;
    if (!PreTranslateMessage(&m_msg)) {
      TranslateMessage(&m_msg);
      DispatchMessageW(&m_msg);
    }
    if (IsIdleMessage(&m_msg)) {
      doIdle = true;
      idleCount = 0;
    }
  }
  return static_cast<int>(m_msg.wParam);
}

BOOL CMessageLoop::PreTranslateMessage(MSG* msg) {
  // By index from the end: a filter may remove itself (or others) while it runs.
  for (size_t i = filters_.size(); i-- > 0;) {
    if (i < filters_.size() && filters_[i]->PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;
}

BOOL CMessageLoop::OnIdle(int) {
  BOOL more = FALSE;
  // The |= does not short-circuit: later handlers still run after one has returned TRUE.
  for (size_t i = 0; i < idleHandlers_.size(); ++i) more |= idleHandlers_[i]->OnIdle();
  return more;
}

BOOL CMessageLoop::IsIdleMessage(const MSG* msg) {
  switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case 0x0118:  // WM_SYSTIMER, the caret's blink
      return FALSE;
    default:
      return TRUE;
  }
}

}  // namespace WTL
