/*
 * Draws a boxed frame through the same DrawLayers call as its unboxed counterpart, last flag set.
 */
#include "CTxPZxZeroEffectExFrameBB.h"

CTxPZxZeroEffectExFrameBB::~CTxPZxZeroEffectExFrameBB() = default;

void CTxPZxZeroEffectExFrameBB::Draw(int x, int y, int effect, int32_t param, int flag) {
  DrawLayers(x, y, effect, param, flag, true);
}
