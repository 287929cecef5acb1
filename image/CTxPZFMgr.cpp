#include "CTxPZFMgr.h"

#include "CTxPZDMgr.h"
#include "CTxPZF.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxParserBase.h"

#include <new>

CTxPZFMgr::CTxPZFMgr() = default;

CTxPZFMgr::~CTxPZFMgr() { CTxPZFMgr::Clear(); }

void CTxPZFMgr::Clear() {
  ReleaseFrames(false);
  delete[] cache;
  cache = nullptr;
  cacheCount = 0;
  DeleteSection();
}

void CTxPZFMgr::DeleteSection() {
  if (!section) return;
  section->Close();
  delete section;
  section = nullptr;
}

void CTxPZFMgr::ReleaseFrames(bool force) {
  if (!cache) return;
  for (int i = 0; i < cacheCount; ++i) {
    if (!cache[i]) continue;
    if (force) cache[i]->refCount = 0;
    cache[i]->Release();
    cache[i] = nullptr;
  }
}

void CTxPZFMgr::FreeCache() {
  ReleaseFrames(false);
  delete[] cache;
  cache = nullptr;
  cacheCount = 0;
}

bool CTxPZFMgr::Open(const char* name, uint32_t mode, uint32_t reserved) {
  Clear();
  section = NewSection();
  if (!section) return false;
  if (!section->OpenFile(name, mode, reserved)) {
    DeleteSection();
    return false;
  }
  section->GetParser()->expectedVersion = version;
  return true;
}

bool CTxPZFMgr::OpenResource(CTxPZxResource* source) {
  if (!source) return false;
  Clear();
  section = NewSection();
  if (!section) return false;
  if (!section->AttachResource(source, true)) {
    DeleteSection();
    return false;
  }
  section->GetParser()->expectedVersion = version;
  return true;
}

bool CTxPZFMgr::Prepare() {
  if (!section || !section->Prepare()) return false;
  if (cache) return true;
  const int n = section->GetCount();
  cache = new (std::nothrow) CTxPZxFrame*[n ? n : 1]();
  if (!cache) {
    section->Close();
    return false;
  }
  cacheCount = n;
  return true;
}

void CTxPZFMgr::Close() {
  if (section) section->Close();
}

bool CTxPZFMgr::IsPrepared() const { return section && section->IsPrepared(); }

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
    if (frame && frame->refCount > 0) --frame->refCount;
  }
  return cache;
}
