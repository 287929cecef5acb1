#include "CTxPZAMgr.h"

#include "CTxPZA.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxParserBase.h"

#include <new>

CTxPZAMgr::~CTxPZAMgr() { CTxPZAMgr::Clear(); }

void CTxPZAMgr::Clear() {
  ReleaseAnis(false);
  delete[] cache;
  cache = nullptr;
  cacheCount = 0;
  DeleteSection();
}

void CTxPZAMgr::DeleteSection() {
  if (!section) return;
  section->Close();
  delete section;
  section = nullptr;
}

void CTxPZAMgr::ReleaseAnis(bool force) {
  if (!cache) return;
  for (int i = 0; i < cacheCount; ++i) {
    if (!cache[i]) continue;
    if (force) cache[i]->refCount = 0;
    cache[i]->Release();
    cache[i] = nullptr;
  }
}

void CTxPZAMgr::FreeCache() {
  ReleaseAnis(false);
  delete[] cache;
  cache = nullptr;
  cacheCount = 0;
}

bool CTxPZAMgr::Open(const char* name, uint32_t mode, uint32_t reserved) {
  Clear();
  section = new (std::nothrow) CTxPZA;
  if (!section) return false;
  if (!section->OpenFile(name, mode, reserved)) {
    DeleteSection();
    return false;
  }
  section->GetParser()->expectedVersion = version;
  return true;
}

bool CTxPZAMgr::OpenResource(CTxPZxResource* source) {
  if (!source) return false;
  Clear();
  section = new (std::nothrow) CTxPZA;
  if (!section) return false;
  if (!section->AttachResource(source, true)) {
    DeleteSection();
    return false;
  }
  section->GetParser()->expectedVersion = version;
  return true;
}

bool CTxPZAMgr::Prepare() {
  if (!section || !section->Prepare()) return false;
  if (cache) return true;
  const int n = section->GetCount();
  cache = new (std::nothrow) CTxPZxAni*[n ? n : 1]();
  if (!cache) {
    section->Close();
    return false;
  }
  cacheCount = n;
  return true;
}

void CTxPZAMgr::Close() {
  if (section) section->Close();
}

bool CTxPZAMgr::IsPrepared() const { return section && section->IsPrepared(); }

CTxPZxAni* CTxPZAMgr::GetAni(int i, CTxPZFMgr* frames, CTxPZDMgr* images) {
  if (!section || !cache || i < 0 || i >= cacheCount) return nullptr;
  if (!cache[i]) {
    CTxPZxAni* ani = section->ReadAni(i);
    if (!ani) return nullptr;
    if (frames && frames->IsPrepared()) {
      for (int j = 0; j < ani->entryCount; ++j) {
        ani->entries[j].frame = frames->GetFrame(section->GetFrameIndex(j), images, 0, 0, 0);
      }
    }
    cache[i] = ani;
  }
  cache[i]->AddRef();
  return cache[i];
}

CTxPZxAni** CTxPZAMgr::LoadAniAll(CTxPZFMgr* frames, CTxPZDMgr* images) {
  if (!section) return nullptr;
  for (int i = 0; i < cacheCount; ++i) {
    CTxPZxAni* ani = GetAni(i, frames, images);
    if (ani && ani->refCount > 0) --ani->refCount;
  }
  return cache;
}

void CTxPZAMgr::BindFrames(CTxPZFMgr* frames) {
  if (!section || !section->keepLists || !cache || !frames) return;
  for (int i = 0; i < cacheCount; ++i) {
    CTxPZxAni* ani = cache[i];
    if (!ani || !ani->entries) continue;
    for (int j = 0; j < ani->entryCount; ++j) {
      const int index = section->GetAniFrameIndex(i, j);
      CTxPZxFrame* frame = nullptr;
      if (index >= 0 && frames->cache && index < frames->cacheCount) frame = frames->cache[index];
      // The new frame is held before the old one goes, in case they are the same.
      if (frame) frame->AddRef();
      TxRelease(ani->entries[j].frame);
      ani->entries[j].frame = frame;
    }
  }
}
