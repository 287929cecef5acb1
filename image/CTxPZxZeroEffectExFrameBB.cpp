#include "CTxPZxZeroEffectExFrameBB.h"

CTxPZxZeroEffectExFrameBB::~CTxPZxZeroEffectExFrameBB() = default;
