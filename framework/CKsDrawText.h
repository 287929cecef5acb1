#pragma once
// ".gui" item 9, a text at a point, drawn with the text renderer (inline codes apply).
#include "CKsDrawDataBase.h"

#include <cstdint>

class CKsDrawText : public CKsDrawDataBase {
 public:
  CKsDrawText() : CKsDrawDataBase(kText) {}
  ~CKsDrawText() override;

  // With an override the text gets a one-pixel outline in that colour first.
  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, u8 length L, L bytes; the copy ends at L whether or not a zero comes first.
  bool Load(KsGuiReader& reader) override;
  void Move(int dy) override { y = static_cast<int16_t>(y - dy); }

  int16_t x = 0;
  int16_t y = 0;
  char* text = nullptr;  // owned, zero-terminated
};
