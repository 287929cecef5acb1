#pragma once
// A zero-effect-ex frame with collision boxes. Its Clear lets the layers go and leaves the boxes
// to the destructor.
#include "CTxPZxFrameBB.h"

class CTxPZxZeroEffectExFrameBB : public CTxPZxFrameBB {
 public:
  CTxPZxZeroEffectExFrameBB() = default;
  ~CTxPZxZeroEffectExFrameBB() override;
  void Clear() override { CTxPZxFrame::Clear(); }
  // As the plain frame; drawn with effect 0, a layer takes its special code's effect.
  void Draw(int x, int y, int effect, int32_t param, int flag) override;
};
