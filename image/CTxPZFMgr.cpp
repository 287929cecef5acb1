/*
 * Builds frames on demand: a frame is read, its layers get their images, its bounds are worked
 * out, and only then does it enter the cache. Later requests return the cached frame as it is, so
 * the image manager passed in matters on the first read only.
 */
#include "CTxPZFMgr.h"

#include "CTxPZDMgr.h"
#include "CTxPZxParserBase.h"

CTxPZFMgr::CTxPZFMgr() = default;

CTxPZFMgr::~CTxPZFMgr() { CTxPZFMgr::Clear(); }

void CTxPZFMgr::ReleaseFrames(bool force) { ReleaseCache(force); }

void CTxPZFMgr::FreeCache() {
  ReleaseFrames(false);
  DeleteCache();
}

void CTxPZFMgr::ConfigureSection() { section->GetParser()->expectedVersion = version; }

CTxPZxFrame* CTxPZFMgr::GetFrame(int i, CTxPZDMgr* images, int, int, int) {
  if (!section || !cache || i < 0 || i >= cacheCount) return nullptr;
  if (!cache[i]) {
    CTxPZxFrame* frame = section->ReadFrame(i);
    if (!frame) return nullptr;
    if (images && images->IsPrepared()) {
      // The index list describes the frame just read, one entry per layer.
      for (int k = 0; k < frame->layerCount; ++k) {
        frame->layers[k].bitmap = images->GetImage(section->GetImageIndex(k), frame->layers, k, 0, 0, 0);
      }
    }
    // Bounds come from the bitmap sizes, so this has to follow the binding loop.
    frame->CalcBounds();
    cache[i] = frame;
  }
  cache[i]->AddRef();
  return cache[i];
}

CTxPZxFrame** CTxPZFMgr::LoadFrameAll(CTxPZDMgr* images) {
  if (!section) return nullptr;
  for (int i = 0; i < cacheCount; ++i) {
    CTxPZxFrame* frame = GetFrame(i, images, 0, 0, 0);
    // Undoes the reference GetFrame added for a caller.
    if (frame && frame->refCount > 0) --frame->refCount;
  }
  return cache;
}
