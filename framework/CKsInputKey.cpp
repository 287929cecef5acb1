#include "CKsInputKey.h"

#include "KsKeyCode.h"
#include "MCKernel.h"

CKsInputKey::CKsInputKey() = default;

void CKsInputKey::OnKeyCode(int32_t code) {
  const auto now = static_cast<uint32_t>(MC_knlCurrentTime());
  eventArrived_ = true;
  code_ = code;
  index_ = KsKeyCodeToIndex(code);
  // The previous index is the key released last: a quick second press of it is a double press.
  if (previousIndex_ == index_ && now - lastTick_ < kDoublePressMs) doublePress_ = true;
  lastTick_ = now;
  pressTick_ = now;
  state_ = state_ == kNone ? kPressed : kHeld;
}

void CKsInputKey::OnKeyEvent(const CletPointerEvent* record) {
  if (!record) return;
  record_ = *record;
  OnKeyCode(record_.key);
}

void CKsInputKey::Update() {
  if (state_ == kPressed) state_ = kHeld;
  if (doublePress_) {
    // A third quick press must not count as another double press.
    lastTick_ = 0;
    doublePress_ = false;
  }
  eventArrived_ = false;
  if (pendingClear_) {
    pendingClear_ = false;
    previousIndex_ = index_;
    index_ = -1;
    code_ = 0;
    state_ = kNone;
  }
}

int CKsInputKey::ClearKey(bool keep) {
  if (!keep && eventArrived_) {
    pendingClear_ = true;
    record_ = CletPointerEvent{-1, -1, -1, -1, -1, -1};
    return -1;
  }
  previousIndex_ = index_;
  index_ = -1;
  code_ = 0;
  state_ = kNone;
  pressTick_ = 0;
  return 0;
}
