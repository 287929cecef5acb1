#pragma once
// Popup object of kind 3: a word-wrapped text. A text taller than its box scrolls with the up
// and down keys and shows a scroll bar at the box's right edge.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CKsKeymap;

class CKsUIPopupText : public CKsUIPopupObj {
 public:
  static constexpr int kBarWidth = 5;
  static constexpr uint32_t kThumbColour = 0xFFFF7F00;

  // The part with a copy of text, laid out in the box; null without memory.
  static CKsUIPopupText* Make(int px, int py, int pw, int ph, const char* text, uint32_t borderColour,
                              uint32_t fillColour);
  ~CKsUIPopupText() override;

  void Draw(int dx, int dy, int radius) override;
  int Key(int key) override;

  // The first line shown.
  int FirstLine() const;
  bool Scrolls() const { return scroll != nullptr; }

  char* text = nullptr;         // owned
  CKsKeymap* scroll = nullptr;  // owned; null when the text fits
  int lineCount = 0;
  int visibleLines = 1;

 private:
  CKsUIPopupText(int px, int py, int pw, int ph, uint32_t borderColour, uint32_t fillColour)
      : CKsUIPopupObj(kText, px, py, pw, ph, borderColour, fillColour) {}
  bool Layout(const char* source);
};
