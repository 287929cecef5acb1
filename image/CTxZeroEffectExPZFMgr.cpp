/*
 * Makes frame managers whose NewSection supplies CTxZeroEffectExPZF sections; both creations give
 * null when memory runs out.
 */
#include "CTxZeroEffectExPZFMgr.h"

#include "CTxZeroEffectExPZF.h"

#include <new>

CTxZeroEffectExPZFMgr::~CTxZeroEffectExPZFMgr() = default;

CTxPZF* CTxZeroEffectExPZFMgr::NewSection() { return new (std::nothrow) CTxZeroEffectExPZF; }

CTxPZFMgr* TxCreateZeroEffectExPZFMgr() { return new (std::nothrow) CTxZeroEffectExPZFMgr; }
