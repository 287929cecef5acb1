/*
 * Reads frames through the parser and keeps the image numbers of the last one in a list that the
 * next read reuses. Prepare must succeed before ReadFrame, since it makes that list.
 */
#include "CTxPZF.h"

#include "CTxPZFParser.h"
#include "MCKernel.h"

#include <new>

CTxPZF::~CTxPZF() { CTxPZF::Close(); }

CTxPZFParser* CTxPZF::Parser() const { return static_cast<CTxPZFParser*>(parser); }

bool CTxPZF::Prepare() {
  if (!CTxPZxBase::Prepare()) return false;
  // A second Prepare keeps the existing list.
  if (!indexList) indexList = new (std::nothrow) uint16_t[kIndexCapacity]();
  return indexList != nullptr;
}

void CTxPZF::Close() {
  if (parser) parser->Reset();
  delete[] indexList;
  indexList = nullptr;
  CTxPZxBase::Close();
}

bool CTxPZF::IsPrepared() const {
  const CTxPZFParser* p = Parser();
  return p && p->headerRead;
}

int CTxPZF::GetCount() {
  const CTxPZFParser* p = Parser();
  return p && p->headerRead ? p->count : 0;
}

CTxPZxFrame* CTxPZF::ReadFrame(int i) {
  if (!parser || !indexList) return nullptr;
  return Parser()->ReadFrame(i, indexList);
}

// Call it before another frame is read. The 0 returned for a bad k is also a valid image number,
// so only the debug line tells them apart.
int CTxPZF::GetImageIndex(int k) {
  if (!indexList || k < 0 || k >= indexCapacity) {
    MC_knlPrintk("::: CTxPZF::GetImageIndex( %d(%d) ) - Buffer index number overflow! :::\r\n", k, indexCapacity);
    return 0;
  }
  return indexList[k];
}
