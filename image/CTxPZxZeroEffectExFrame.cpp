/*
 * Draws an unboxed frame by passing Draw's arguments on to DrawLayers, with the last flag set.
 */
#include "CTxPZxZeroEffectExFrame.h"

CTxPZxZeroEffectExFrame::~CTxPZxZeroEffectExFrame() = default;

void CTxPZxZeroEffectExFrame::Draw(int x, int y, int effect, int32_t param, int flag) {
  DrawLayers(x, y, effect, param, flag, true);
}
