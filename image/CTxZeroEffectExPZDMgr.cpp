/*
 * Makes image managers marked with their type and version, whose NewSection supplies
 * CTxZeroEffectPZD sections; both creations give null when memory runs out.
 */
#include "CTxZeroEffectExPZDMgr.h"

#include "CTxZeroEffectPZD.h"

#include <new>

CTxZeroEffectExPZDMgr::CTxZeroEffectExPZDMgr() {
  type = kType;
  version = kVersion;
}

CTxZeroEffectExPZDMgr::~CTxZeroEffectExPZDMgr() = default;

CTxPZD* CTxZeroEffectExPZDMgr::NewSection() { return new (std::nothrow) CTxZeroEffectPZD; }

CTxPZDMgr* TxCreateZeroEffectExPZDMgr() { return new (std::nothrow) CTxZeroEffectExPZDMgr; }
