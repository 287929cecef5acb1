#pragma once
// A popup window: a list of parts (panels, buttons, texts, a number chooser, pictures) and the
// callback through which it reports the answer. It opens over three frames, during which it
// takes no keys; then the focused button is chosen with select and moved with the direction
// keys.
#include "CKsArray.h"

#include <cstdint>

class CKsUIPopupObj;

class CKsUIPopupUI {
 public:
  // The popup's answer to a result; the answer becomes the key handler's result.
  using Callback = int (*)(uintptr_t context, int result);

  static constexpr int kNothing = -1;
  static constexpr int kCancel = -16;
  static constexpr int kButtonChosen = 0x20000;
  static constexpr int kCountChanged = 0x40000;
  // The opening counter grows by 2 a frame; the popup is open at this value.
  static constexpr int16_t kOpenAt = 6;
  static constexpr int kPanelRadius = 3;
  static constexpr uint32_t kFocusColour = 0xFFF2B000;
  static constexpr int kDimLevel = 6;

  CKsUIPopupUI() = default;
  virtual ~CKsUIPopupUI();
  CKsUIPopupUI(const CKsUIPopupUI&) = delete;
  CKsUIPopupUI& operator=(const CKsUIPopupUI&) = delete;

  // -1 nothing decided, -16 cancelled, 0x20000 | button when one was chosen (or, without a
  // callback, the button's index). Parts that use a key answer -1; the number chooser tells
  // the callback 0x40000 | value first.
  virtual int KeyHandler(int key);
  // The dimmed screen, then the opening figure while opening, else every part.
  virtual void Draw(int dx, int dy);

  // A new part appended to the popup (see CKsUIPopupObj::Create); null when it cannot be made
  // or kept. Buttons raise the button count.
  CKsUIPopupObj* AddObj(int kind, int x, int y, int w, int h, uintptr_t data, uint32_t border, uint32_t fill);
  CKsUIPopupObj* FindObjByType(int kind);

  bool IsOpen() const { return opening >= kOpenAt; }
  // The answer of a self-closing message whose time is up: as if its one implied button, 0,
  // had been chosen. -1 from the callback keeps it open.
  int TimeOut();

  Callback callback = nullptr;
  uintptr_t context = 0;
  CKsArray<CKsUIPopupObj*> objects;
  int16_t opening = 0;
  int16_t buttonCount = 0;
  int16_t focus = -1;
  uint8_t dim = 0;
  // A message that the UI timer closes (kind 3 of the message box).
  bool selfClosing = false;

 private:
  int Answer(int result) const { return callback ? callback(context, result) : result; }
  void DrawOpening(int dx, int dy) const;
};
