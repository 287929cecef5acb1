/*
 * Gives frame layers shared images: a layer whose codes call for it gets one the section makes
 * from the image index and those codes, any other goes to the base class. Effect images sit in a
 * growing list that GetImage searches first, adding a reference for the caller each time. The
 * palette file is owned here while the section holds a pointer to it, so OpenPalette or
 * AttachPalette comes before Prepare, which hands it over, and DeletePaletteFile takes it back
 * before freeing it.
 */
#include "CTxEffectPZDMgr.h"

#include "CTxMPL.h"
#include "CTxPZD.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"

#include <cstring>
#include <new>

namespace {

constexpr uint8_t kFirstSpecialCode = 101;
constexpr uint8_t kLastSpecialCode = 116;

// A layer with no codes, or whose only code is a drawing effect, shows the plain image.
bool WantsEffectImage(const TxPZxLayer& layer) {
  if (layer.codeCount == 0 || !layer.codes) return false;
  // A lone 101 gives the plain image; a lone 100, or 101 with a second code, asks for an effect
  // image.
  return !(layer.codeCount == 1 && layer.codes[0] >= kFirstSpecialCode && layer.codes[0] <= kLastSpecialCode);
}

}  // namespace

CTxEffectPZDMgr::~CTxEffectPZDMgr() { CTxEffectPZDMgr::Clear(); }

void CTxEffectPZDMgr::Clear() {
  ReleaseEffects(false);
  delete[] effects;
  effects = nullptr;
  effectCapacity = 0;
  // The section points at the palette file, so it goes first.
  CTxPZDMgr::Clear();
  DeletePaletteFile();
}

void CTxEffectPZDMgr::DeletePaletteFile() {
  if (section) section->SetPaletteFile(nullptr);
  delete paletteFile;
  paletteFile = nullptr;
}

void CTxEffectPZDMgr::ReleaseEffects(bool force) {
  for (int e = 0; e < effectCount; ++e) {
    if (effects[e].image) {
      // Layers that still point at the image lose their claim here, so they must not use it after
      // a forced release.
      if (force) effects[e].image->refCount = 0;
      effects[e].image->Release();
    }
    delete[] effects[e].codes;
    effects[e] = EffectRecord{};
  }
  effectCount = 0;
}

void CTxEffectPZDMgr::ReleaseImages(bool force) {
  CTxPZDMgr::ReleaseImages(force);
  ReleaseEffects(force);
}

void CTxEffectPZDMgr::FreeCache() {
  CTxPZDMgr::FreeCache();
  ReleaseEffects(false);
  delete[] effects;
  effects = nullptr;
  effectCapacity = 0;
}

bool CTxEffectPZDMgr::Prepare() {
  if (!effects) {
    effects = new (std::nothrow) EffectRecord[2]();
    if (!effects) return false;
    effectCapacity = 2;
  }
  // Has to succeed before the palette step, which uses the section without a null test.
  if (!CTxPZDMgr::Prepare()) return false;
  if (paletteFile) {
    if (!paletteFile->Prepare()) return false;
    section->SetPaletteFile(paletteFile);
  }
  return true;
}

void CTxEffectPZDMgr::Close() {
  if (paletteFile) paletteFile->Close();
  CTxPZDMgr::Close();
}

// On false nothing was added and the image is still the caller's to release.
bool CTxEffectPZDMgr::AddEffect(CTxPZxBitmap* image, const TxPZxLayer& layer, int i) {
  if (effectCount == effectCapacity) {
    // Capacities run 0, 2, 6, 14, so growth also works from an empty list.
    const int grown = 2 * effectCapacity + 2;
    auto* larger = new (std::nothrow) EffectRecord[grown]();
    if (!larger) return false;
    // The code pointers move with the records, so the old array goes without freeing them.
    for (int e = 0; e < effectCount; ++e) larger[e] = effects[e];
    delete[] effects;
    effects = larger;
    effectCapacity = grown;
  }
  auto* codes = new (std::nothrow) uint8_t[layer.codeCount];
  if (!codes) return false;
  std::memcpy(codes, layer.codes, layer.codeCount);
  effects[effectCount++] = EffectRecord{image, codes, layer.codeCount, static_cast<uint16_t>(i)};
  return true;
}

CTxPZxBitmap* CTxEffectPZDMgr::FindEffectImage(int i, TxPZxLayer* layers, int k) {
  if (!layers || k < 0) return nullptr;
  const TxPZxLayer& layer = layers[k];
  for (int e = 0; e < effectCount; ++e) {
    const EffectRecord& record = effects[e];
    // Equal counts come first so that memcmp stays inside both arrays. Codes must match in order:
    // 5, 6 and 6, 5 are separate images.
    if (record.imageIndex != i || record.codeCount != layer.codeCount) continue;
    if (std::memcmp(record.codes, layer.codes, layer.codeCount) == 0) return record.image;
  }
  return nullptr;
}

CTxPZxBitmap* CTxEffectPZDMgr::GetImage(int i, TxPZxLayer* layers, int k, int r1, int r2, int r3) {
  if (!layers || k < 0 || !WantsEffectImage(layers[k])) return CTxPZDMgr::GetImage(i, layers, k, r1, r2, r3);
  if (!section || !cache || i < 0 || i >= cacheCount) return nullptr;
  CTxPZxBitmap* image = FindEffectImage(i, layers, k);
  if (!image) {
    image = section->GetBitmap(i, layers[k].codes, layers[k].codeCount);
    if (!image) return nullptr;
    if (!AddEffect(image, layers[k], i)) {
      image->Release();
      return nullptr;
    }
  }
  image->AddRef();
  return image;
}

bool CTxEffectPZDMgr::OpenPalette(const char* name, uint32_t mode, uint32_t reserved) {
  // The old palette goes first, so a failed open leaves none.
  DeletePaletteFile();
  paletteFile = new (std::nothrow) CTxMPL;
  if (!paletteFile) return false;
  if (!paletteFile->OpenFile(name, mode, reserved)) {
    DeletePaletteFile();
    return false;
  }
  return true;
}

bool CTxEffectPZDMgr::AttachPalette(CTxPZxResource* source) {
  if (!source) return false;
  DeletePaletteFile();
  paletteFile = new (std::nothrow) CTxMPL;
  if (!paletteFile) return false;
  if (!paletteFile->AttachResource(source, true)) {
    DeletePaletteFile();
    return false;
  }
  return true;
}
