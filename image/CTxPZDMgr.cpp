#include "CTxPZDMgr.h"

#include "CTxPZD.h"
#include "CTxPZDParser.h"
#include "CTxPZxBitmap.h"

#include <new>

CTxPZDMgr::~CTxPZDMgr() { CTxPZDMgr::Clear(); }

void CTxPZDMgr::Clear() {
  // Images first: they share the section's palette by reference, so the order is free.
  CTxPZDMgr::ReleaseImages(false);
  delete[] cache;
  cache = nullptr;
  cacheCount = 0;
  DeleteSection();
}

void CTxPZDMgr::DeleteSection() {
  if (!section) return;
  section->Close();
  delete section;
  section = nullptr;
}

void CTxPZDMgr::ReleaseImages(bool force) {
  if (!cache) return;
  for (int i = 0; i < cacheCount; ++i) {
    if (!cache[i]) continue;
    if (force) cache[i]->refCount = 0;
    cache[i]->Release();
    cache[i] = nullptr;
  }
}

void CTxPZDMgr::FreeCache() {
  ReleaseImages(false);
  delete[] cache;
  cache = nullptr;
  cacheCount = 0;
}

void CTxPZDMgr::ConfigureSection() {
  auto* parser = static_cast<CTxPZDParser*>(section->GetParser());
  if (!parser) return;
  parser->expectedVersion = version;
  parser->expectedType = type;
}

bool CTxPZDMgr::Open(const char* name, uint32_t mode, uint32_t reserved) {
  Clear();
  section = NewSection();
  if (!section) return false;
  if (!section->OpenFile(name, mode, reserved)) {
    DeleteSection();
    return false;
  }
  ConfigureSection();
  return true;
}

bool CTxPZDMgr::OpenResource(CTxPZxResource* source) {
  if (!source) return false;
  Clear();
  section = NewSection();
  if (!section) return false;
  if (!section->AttachResource(source, true)) {
    DeleteSection();
    return false;
  }
  ConfigureSection();
  return true;
}

bool CTxPZDMgr::Prepare() {
  if (!section || !section->Prepare()) return false;
  if (cache) return true;
  const int n = section->GetCount();
  cache = new (std::nothrow) CTxPZxBitmap*[n ? n : 1]();
  if (!cache) {
    section->Close();
    return false;
  }
  cacheCount = n;
  return true;
}

void CTxPZDMgr::Close() {
  if (section) section->Close();
}

bool CTxPZDMgr::IsPrepared() const { return section && section->IsPrepared(); }

CTxPZxBitmap* CTxPZDMgr::GetImage(int i, TxPZxLayer*, int, int, int, int) {
  if (!section || !cache || i < 0 || i >= cacheCount) return nullptr;
  if (!cache[i]) cache[i] = section->GetBitmap(i, nullptr, 0);
  if (!cache[i]) return nullptr;
  cache[i]->AddRef();
  return cache[i];
}

CTxPZxBitmap** CTxPZDMgr::LoadImageAll() {
  if (!section) return nullptr;
  for (int i = 0; i < cacheCount; ++i) {
    CTxPZxBitmap* image = GetImage(i, nullptr, 0, 0, 0, 0);
    if (image && image->refCount > 0) --image->refCount;
  }
  return cache;
}
