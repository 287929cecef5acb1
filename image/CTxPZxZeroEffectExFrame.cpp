#include "CTxPZxZeroEffectExFrame.h"

CTxPZxZeroEffectExFrame::~CTxPZxZeroEffectExFrame() = default;
