#pragma once
// A button of the overlay: up to three pictures (normal, disabled, pressed), the key code or
// index it sends, and a pressed flag. Clicks arrive as OnPress and OnRelease while it is enabled.
#include "FlowBitmap.h"
#include "FlowObject.h"

#include <cstdint>

class FlowButton : public FlowObject {
 public:
  FlowButton() = default;

  FlowBitmap& NormalImage() { return normal_; }
  FlowBitmap& DisabledImage() { return disabled_; }
  FlowBitmap& PressedImage() { return pressedImage_; }
  // The picture drawn now; null when the button draws nothing.
  const FlowBitmap* CurrentImage() const { return current_; }
  // Shows image when it has a size, else the normal picture, else nothing.
  void SetImage(FlowBitmap* image);
  // Enabling re-checks the current picture; disabling shows the disabled picture when there is one.
  void SetEnabled(bool enabled);

  bool Pressed() const { return pressed_; }
  int32_t Code() const { return code_; }
  void SetCode(int32_t code) { code_ = code; }

  void OnShow() override { SetImage(current_); }
  void OnHide() override { SetImage(current_); }
  // Draws the current picture at (x, y) into the overlay's device context.
  void DrawSelf() override;
  // While enabled: state 1 presses, state 2 releases; other states do nothing.
  void OnTouch(int x, int y, int state) override;
  void Reset() override;
  void ResetEx() override;
  // A pressed button is released at (0, 0) first.
  void Cancel() override;

  virtual void OnPress(int /*x*/, int /*y*/) {}
  virtual void OnRelease(int /*x*/, int /*y*/) {}
  virtual void OnMove(int /*x*/, int /*y*/) {}

 protected:
  void Unpress();

  bool pressed_ = false;
  int32_t code_ = 0;
  FlowBitmap* current_ = nullptr;
  FlowBitmap normal_;
  FlowBitmap disabled_;
  FlowBitmap pressedImage_;
};
