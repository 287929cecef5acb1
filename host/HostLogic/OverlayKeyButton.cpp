/*
 * Sends its stored key events in order; a cancel while pressed goes through OnRelease and so sends
 * the release events, unless quietCancel is set.
 */
#include "OverlayKeyButton.h"

#include "OverlayEvents.h"

void OverlayKeyButton::OnPress(int, int) {
  for (const CletKeyEvent& event : messages_.press) SendCletKey(event.type, event.code);
}

void OverlayKeyButton::OnRelease(int, int) {
  if (messages_.releaseAfterOwnPress && !pressed_) return;
  for (const CletKeyEvent& event : messages_.release) SendCletKey(event.type, event.code);
}

void OverlayKeyButton::Cancel() {
  if (messages_.quietCancel) {
    Unpress();
  } else {
    FlowButton::Cancel();
  }
}
