#pragma once
// The key-state tracker: the application object feeds it every key press and pointer key, and
// each state's key task reads from it which key came in this frame, whether it is still held and
// whether it was pressed twice quickly.
#include "CKsSingleton.h"
#include "CletPointerEvent.h"

#include <cstdint>

class CKsInputKey : public CKsSingleton<CKsInputKey> {
 public:
  // Two presses of one key closer than this count as a double press.
  static constexpr uint32_t kDoublePressMs = 300;

  enum PressState : int32_t { kNone = 0, kPressed = 1, kHeld = 2 };

  CKsInputKey();

  void OnKeyCode(int32_t code);
  // A pointer record: kept as a whole, its key word counts as the press.
  void OnKeyEvent(const CletPointerEvent* record);
  // Once a frame after the state ran: a fresh press becomes held and a release marked during the
  // frame is carried out now.
  void Update();
  // A release. Without keep, a release in the frame of its own press is only marked (the frame's
  // key task must still see the press) and the result is -1; otherwise the key is cleared and
  // the result is 0.
  int ClearKey(bool keep);
  // The kept pointer record's five words from x on become -1 (its value word stays): a page
  // that acted on the record marks it used.
  void UseUpRecord() { record_.x = record_.y = record_.type = record_.key = record_.argument = -1; }

  int32_t Code() const { return code_; }
  int32_t Index() const { return index_; }
  int32_t PreviousIndex() const { return previousIndex_; }
  int32_t State() const { return state_; }
  bool IsPressed() const { return state_ == kPressed; }
  bool IsDoublePress() const { return doublePress_; }
  uint32_t PressTick() const { return pressTick_; }
  const CletPointerEvent& Record() const { return record_; }

 private:
  int32_t code_ = 0;
  int32_t index_ = -1;
  int32_t previousIndex_ = -1;
  int32_t state_ = kNone;
  uint32_t pressTick_ = 0;
  uint32_t lastTick_ = 0;
  bool doublePress_ = false;
  bool eventArrived_ = false;
  bool pendingClear_ = false;
  CletPointerEvent record_ = {};
};
