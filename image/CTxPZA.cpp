/*
 * Reads animations one at a time together with their frame indices. ReadAni has the parser fill
 * indexList, which the next ReadAni overwrites, so GetFrameIndex belongs between the two. With
 * keepLists set before Prepare, each list is also copied to a slot of its own, which outlives
 * Close and serves GetAniFrameIndex.
 */
#include "CTxPZA.h"

#include "CTxPZAParser.h"
#include "CTxPZxAni.h"
#include "MCKernel.h"

#include <cstring>
#include <new>

CTxPZA::~CTxPZA() {
  CTxPZA::Close();
  FreeKeptLists();
}

CTxPZxParserBase* CTxPZA::GetParser() {
  if (!parser) parser = new (std::nothrow) CTxPZAParser;
  return parser;
}

CTxPZAParser* CTxPZA::Parser() const { return static_cast<CTxPZAParser*>(parser); }

void CTxPZA::FreeKeptLists() {
  for (int i = 0; i < keptCount && keptLists; ++i) delete[] keptLists[i];
  delete[] keptLists;
  delete[] keptLengths;
  keptLists = nullptr;
  keptLengths = nullptr;
  keptCount = 0;
}

bool CTxPZA::Prepare() {
  if (!CTxPZxBase::Prepare()) return false;
  if (!indexList) indexList = new (std::nothrow) uint16_t[kIndexCapacity]();
  if (!indexList) return false;
  if (keepLists && !keptLists) {
    const int n = GetCount();
    keptLists = new (std::nothrow) uint16_t*[n ? n : 1]();
    keptLengths = new (std::nothrow) uint8_t[n ? n : 1]();
    if (!keptLists || !keptLengths) {
      FreeKeptLists();
      return false;
    }
    // Set last: until here the count is 0, so FreeKeptLists on the failure path frees just the two
    // arrays.
    keptCount = n;
  }
  return true;
}

void CTxPZA::Close() {
  if (parser) parser->Reset();
  delete[] indexList;
  indexList = nullptr;
  CTxPZxBase::Close();
}

bool CTxPZA::IsPrepared() const {
  const CTxPZAParser* p = Parser();
  return p && p->headerRead;
}

int CTxPZA::GetCount() {
  const CTxPZAParser* p = Parser();
  return p && p->headerRead ? p->count : 0;
}

CTxPZxAni* CTxPZA::ReadAni(int i) {
  if (!parser || !indexList) return nullptr;
  CTxPZxAni* ani = Parser()->ReadAni(i, indexList);
  if (ani && keepLists && keptLists && i < keptCount) {
    auto* copy = new (std::nothrow) uint16_t[ani->entryCount ? ani->entryCount : 1];
    // Without memory for the copy the animation is still returned and an earlier copy stays in
    // place.
    if (copy) {
      std::memcpy(copy, indexList, sizeof(uint16_t) * ani->entryCount);
      delete[] keptLists[i];
      keptLists[i] = copy;
      keptLengths[i] = ani->entryCount;
    }
  }
  return ani;
}

int CTxPZA::GetFrameIndex(int k) {
  // The bound is the capacity, not the length of the animation read last, so callers keep k below
  // its entryCount.
  if (!indexList || k < 0 || k >= indexCapacity) {
    MC_knlPrintk("::: CTxPZA::GetFrameIndex( %d(%d) ) - Buffer index number overflow! :::\r\n", k, indexCapacity);
    return 0;
  }
  return indexList[k];
}

int CTxPZA::GetAniFrameIndex(int i, int j) {
  if (!keptLists || i < 0 || i >= keptCount || !keptLists[i] || j < 0 || j >= keptLengths[i]) return -1;
  return keptLists[i][j];
}
