/*
 * Fills each pointer record from the stored messages and the touch position.
 */
#include "OverlayPointerButton.h"

#include "OverlayEvents.h"

void OverlayPointerButton::OnPress(int x, int y) {
  SendCletPointer(kCletPointerPress, x, y, messages_.pressKey, messages_.pressArgument, 0);
}

void OverlayPointerButton::OnRelease(int x, int y) {
  // OnTouch clears pressed_ only after this call, so the flag still shows an earlier press.
  if (messages_.releaseAfterOwnPress && !pressed_) return;
  SendCletPointer(kCletPointerRelease, x, y, messages_.releaseKey, messages_.releaseArgument, 0);
}
