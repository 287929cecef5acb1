/*
 * Dispatches events to virtual handlers, first in the frame and then in its child. PreHandleEvent
 * can keep an event from the target's own handlers, and OnUnhandledEvent gets the types that the
 * switch does not know.
 */
#include "CTxEventTargetT1.h"

#include "KsEventType.h"

// A known type counts as handled even when its handler is the empty default.
bool CTxEventTargetT1::HandleEvent(int32_t type, intptr_t p1, intptr_t p2) {
  if (PreHandleEvent(type, p1, p2)) return true;
  switch (type) {
    case KS_EVT_APP_START: EvAppStart(); return true;
    case KS_EVT_APP_DESTROY: EvAppDestroy(); return true;
    case KS_EVT_APP_PAUSE: EvAppPause(); return true;
    case KS_EVT_APP_RESUME: EvAppResume(); return true;
    case KS_EVT_KEY_PRESS_AFTER: EvKeyPressAfter(p1); return true;
    case KS_EVT_KEY_PRESS: EvKeyPress(p1); return true;
    case KS_EVT_KEY_RELEASE: EvKeyRelease(p1); return true;
    case KS_EVT_PAINT: EvPaint(); return true;
    case KS_EVT_POINTER_PRESS: EvPointerPress(p1); return true;
    case KS_EVT_POINTER_RELEASE: EvPointerRelease(p1); return true;
    case KS_EVT_POINTER_3: EvPointer3(p1); return true;
    default: return OnUnhandledEvent(type, p1, p2);
  }
}

bool CTxFrameT1::HandleEvent(int32_t type, intptr_t p1, intptr_t p2) {
  // Remembered because a handler may replace the child, and the new one must not receive the event
  // that brought it in.
  CTxEventTargetT1* before = child;
  bool handled = CTxEventTargetT1::HandleEvent(type, p1, p2);
  // The child only sees the event when the dispatch did not replace it.
  if (child && child == before) return child->HandleEvent(type, p1, p2);
  // Reached without a child or after a replacement; otherwise the child's answer is returned and
  // the frame's own is dropped.
  return handled;
}
