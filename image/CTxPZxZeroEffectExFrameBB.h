#pragma once
// A zero-effect-ex frame with collision boxes. Its Clear lets the layers go and leaves the boxes
// to the destructor.
#include "CTxPZxFrameBB.h"

class CTxPZxZeroEffectExFrameBB : public CTxPZxFrameBB {
 public:
  CTxPZxZeroEffectExFrameBB() = default;
  ~CTxPZxZeroEffectExFrameBB() override;
  void Clear() override { CTxPZxFrame::Clear(); }
};
