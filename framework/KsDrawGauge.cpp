#include "KsDrawGauge.h"

#include "CKsGraphics.h"

#include <algorithm>

void KsDrawGauge(int x, int y, int w, int h, int percent, uint32_t colour) {
  CKsGraphics* graphics = CKsGraphics::Instance();
  if (!graphics) return;
  const int filled = w * std::clamp(percent, 0, 100) / 100;
  if (filled < 1 || h < 1) return;
  // The platform's fill covers columns x to x + w, the bevel's lines both of their ends.
  graphics->FillRect(x, y, filled - 1, h, colour);
  graphics->DrawBevel(x, y, filled - 1, h - 1, CKsGraphics::PixelOf(colour), 0, true);
}
