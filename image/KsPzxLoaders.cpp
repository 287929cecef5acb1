#include "KsPzxLoaders.h"

#include "CTxPZA.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "CTxZeroEffectPZD.h"
#include "KsAssert.h"
#include "MCKernel.h"

#include <new>

namespace {

// The loaders report as the framework's utility unit.
constexpr const char kSource[] = "KsUtility";

// What every loader does first: a set with the system's factories, opened, its animation lists
// kept when asked and its flip buffer sized. Null only when the set cannot be made.
CTxPZxMgr* OpenSet(const char* name, bool fromPacked, bool keepAniFrameLists, const char* paletteName) {
  auto* set = new (std::nothrow) CTxPZxMgr;
  KS_ASSERT_IN(kSource, set, kKsCreateObjectFailed);
  if (!set) return nullptr;
  set->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  // Open's answer is not needed: a set it could not set up has no managers and loads as empty.
  set->Open(name, fromPacked ? CTxPZxMgr::kModePackedPzx : CTxPZxMgr::kModeFilePzx, 0);
  if (paletteName) set->OpenPalette(paletteName, CTxPZxMgr::kModePackedPzx, 0);
  if (keepAniFrameLists && set->anis && set->anis->section) set->anis->section->keepLists = 1;
  if (set->images) {
    if (auto* section = dynamic_cast<CTxZeroEffectPZD*>(set->images->section)) {
      section->SetWorkBufferSize(kKsPzxFlipBufferSize);
    }
  }
  return set;
}

bool PrepareSet(CTxPZxMgr* set, bool print) {
  if (set->Prepare()) return true;
  if (print) MC_knlPrintk("bool LoadTbxPzx() - pMgr->Open() 실패\r\n");
  KS_ASSERT_IN(kSource, false, kKsNotEnoughMemory);
  return false;
}

// Every item of each section, then Close; false after the printed line of the part that failed.
bool LoadItems(CTxPZxMgr* set, bool print) {
  if (set->images && set->images->cacheCount > 0 && !set->images->LoadImageAll()) {
    if (print) MC_knlPrintk("bool LoadTbxPzx() - pMgr->LoadImageAll() 실패\r\n");
    return false;
  }
  if (set->frames && set->frames->cacheCount > 0 && !set->frames->LoadFrameAll(set->images)) {
    if (print) MC_knlPrintk("bool LoadTbxPzx() - pMgr->LoadFrameAll() 실패\r\n");
    return false;
  }
  if (set->anis && set->anis->cacheCount > 0 && !set->anis->LoadAniAll(set->frames, set->images)) {
    if (print) MC_knlPrintk("bool LoadTbxPzx() - pMgr->LoadAniAll() 실패\r\n");
    return false;
  }
  set->Close();
  return true;
}

CTxPZxMgr* Load(const char* name, const char* paletteName, int paletteIndex, bool fromPacked, bool keepLists) {
  CTxPZxMgr* set = OpenSet(name, fromPacked, keepLists, paletteName);
  if (!set) return nullptr;
  const bool print = paletteName == nullptr;
  // A loader that fails keeps nothing: the set it made goes with its items.
  if (!PrepareSet(set, print)) {
    set->Release();
    return nullptr;
  }
  if (paletteName) set->SelectPalette(paletteIndex);
  if (!LoadItems(set, print)) {
    set->Release();
    return nullptr;
  }
  return set;
}

}  // namespace

CTxPZxMgr* LoadTbxPzx(const char* name, bool fromPacked, bool keepAniFrameLists) {
  return Load(name, nullptr, 0, fromPacked, keepAniFrameLists);
}

CTxPZxMgr* KsLoadPzxWithPalette(const char* name, const char* paletteName, int paletteIndex, bool fromPacked,
                                bool keepAniFrameLists) {
  return Load(name, paletteName ? paletteName : "", paletteIndex, fromPacked, keepAniFrameLists);
}

CTxReference* KsLoadPzxPart(const char* name, int kind, int index, bool fromPacked) {
  CTxPZxMgr* set = OpenSet(name, fromPacked, false, nullptr);
  if (!set) return nullptr;
  if (!PrepareSet(set, false)) {
    set->Release();
    return nullptr;
  }
  CTxReference* item = nullptr;
  if (kind == 0 && set->images) {
    item = set->images->GetImage(index, nullptr, 0, 0, 0, 0);
  } else if (kind == 1 && set->frames) {
    item = set->frames->GetFrame(index, set->images, 0, 0, 0);
  } else if (kind == 2 && set->anis) {
    item = set->anis->GetAni(index, set->frames, set->images);
  }
  set->Close();
  set->Release();
  return item;
}

TxPZxLayer* KsRecordAt(CTxPZxFrame* frame, int i) {
  const bool present = frame && frame->layers;
  KS_ASSERT_IN(kSource, present, kKsNullPointer);
  if (!present) return nullptr;
  const bool inside = i >= 0 && i < frame->layerCount;
  KS_ASSERT_IN(kSource, inside, kKsOutOfArrayIndex);
  return inside ? &frame->layers[i] : nullptr;
}
