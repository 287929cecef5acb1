/*
 * Hands out images by number, reading each from the section on its first request and keeping it in
 * the cache. Before a new section is used, its parser is told which version and type to expect.
 */
#include "CTxPZDMgr.h"

#include "CTxPZDParser.h"

CTxPZDMgr::~CTxPZDMgr() { CTxPZDMgr::Clear(); }

void CTxPZDMgr::ReleaseImages(bool force) { ReleaseCache(force); }

void CTxPZDMgr::FreeCache() {
  ReleaseImages(false);
  DeleteCache();
}

void CTxPZDMgr::ConfigureSection() {
  auto* parser = static_cast<CTxPZDParser*>(section->GetParser());
  if (!parser) return;
  parser->expectedVersion = version;
  parser->expectedType = type;
}

CTxPZxBitmap* CTxPZDMgr::GetImage(int i, TxPZxLayer*, int, int, int, int) {
  if (!section || !cache || i < 0 || i >= cacheCount) return nullptr;
  // A failed read leaves the slot empty, so the next request tries again.
  if (!cache[i]) cache[i] = section->GetBitmap(i, nullptr, 0);
  if (!cache[i]) return nullptr;
  cache[i]->AddRef();
  return cache[i];
}

CTxPZxBitmap** CTxPZDMgr::LoadImageAll() {
  if (!section) return nullptr;
  for (int i = 0; i < cacheCount; ++i) {
    CTxPZxBitmap* image = GetImage(i, nullptr, 0, 0, 0, 0);
    // Takes back the reference GetImage just added, leaving the image in its slot.
    if (image && image->refCount > 0) --image->refCount;
  }
  return cache;
}
