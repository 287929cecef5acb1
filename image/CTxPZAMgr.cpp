/*
 * Caches animations by index: GetAni reads one on first request, binds a frame to each entry if it
 * can, and later returns the same object with another reference. LoadAniAll fills the cache this
 * way, and BindFrames swaps the entries' frames using the index lists the section kept.
 */
#include "CTxPZAMgr.h"

#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxParserBase.h"

#include <new>

CTxPZAMgr::~CTxPZAMgr() { CTxPZAMgr::Clear(); }

void CTxPZAMgr::ReleaseAnis(bool force) { ReleaseCache(force); }

void CTxPZAMgr::FreeCache() {
  ReleaseAnis(false);
  DeleteCache();
}

CTxPZA* CTxPZAMgr::NewSection() { return new (std::nothrow) CTxPZA; }

void CTxPZAMgr::ConfigureSection() { section->GetParser()->expectedVersion = version; }

CTxPZxAni* CTxPZAMgr::GetAni(int i, CTxPZFMgr* frames, CTxPZDMgr* images) {
  if (!section || !cache || i < 0 || i >= cacheCount) return nullptr;
  if (!cache[i]) {
    CTxPZxAni* ani = section->ReadAni(i);
    if (!ani) return nullptr;
    // Without prepared frames the animation is cached unbound, and later GetAni calls do not bind
    // it; BindFrames can.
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
    // Takes back the reference GetAni added, lowering the count directly so that the cached
    // animation is not freed even at 0.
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
      // Uses just what the frame cache already holds; an index not loaded there leaves the entry
      // with a null frame.
      if (index >= 0 && frames->cache && index < frames->cacheCount) frame = frames->cache[index];
      // The new frame is held before the old one goes, in case they are the same.
      if (frame) frame->AddRef();
      TxRelease(ani->entries[j].frame);
      ani->entries[j].frame = frame;
    }
  }
}
