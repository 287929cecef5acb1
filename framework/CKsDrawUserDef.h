#pragma once
// ".gui" item 10, a slot the game draws itself through the user callback of its index.
#include "CKsDrawRect.h"

#include <cstdint>

// (x, y, w, h, colour, colour override, argument).
using KsUserDrawProc = void (*)(int x, int y, int w, int h, uint32_t colour, uint32_t colourOverride, int argument);

class CKsDrawUserDef : public CKsDrawRect {
 public:
  static constexpr int kCallbackCount = 256;
  // Indexed by the item's callback index; an empty entry draws nothing. Nothing in the
  // framework fills it.
  static inline KsUserDrawProc callbacks[kCallbackCount] = {};

  CKsDrawUserDef() : CKsDrawRect(kUserDef) {}

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, x, y, w, h, u8 callback index, u8 argument.
  bool Load(KsGuiReader& reader) override;

  uint8_t callback = 0;
  uint8_t argument = 0;
};
