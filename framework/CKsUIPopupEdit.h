#pragma once
// Popup object of kind 5: a format text with one "%d", shown filled with the value, in white.
#include "CKsUIPopupObj.h"

#include <cstdint>

class CKsUIPopupEdit : public CKsUIPopupObj {
 public:
  // The part with a copy of format (the caller's own text); null without memory.
  static CKsUIPopupEdit* Make(int px, int py, int pw, int ph, const char* format, uint32_t borderColour,
                              uint32_t fillColour);
  ~CKsUIPopupEdit() override;

  void Draw(int dx, int dy, int radius) override;

  char* format = nullptr;  // owned
  int value = 0;

 private:
  CKsUIPopupEdit(int px, int py, int pw, int ph, uint32_t borderColour, uint32_t fillColour)
      : CKsUIPopupObj(kEdit, px, py, pw, ph, borderColour, fillColour) {}
};
