#pragma once
// The frames every sprite set of the system holds: layers that carry a special code (101 to
// 116) and its value, which pick the layer's drawing effect.
#include "CTxPZxFrame.h"

class CTxPZxZeroEffectExFrame : public CTxPZxFrame {
 public:
  CTxPZxZeroEffectExFrame() = default;
  ~CTxPZxZeroEffectExFrame() override;
  // As the plain frame; drawn with effect 0, a layer takes its special code's effect.
  void Draw(int x, int y, int effect, int32_t param, int flag) override;
};
