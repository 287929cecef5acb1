#pragma once
// The animation manager: one animation section and a cache with one slot per animation; each
// entry of a cached animation holds one reference on its frame.
#include "CTxPZA.h"
#include "CTxPZxAni.h"
#include "TxSectionCache.h"

#include <cstdint>

class CTxPZDMgr;
class CTxPZFMgr;

class CTxPZAMgr : public TxSectionCache<CTxPZA, CTxPZxAni> {
 public:
  static constexpr uint8_t kVersion = 1;

  CTxPZAMgr() = default;
  ~CTxPZAMgr() override;

  void ReleaseAnis(bool force);
  void FreeCache();
  // Animation i with one reference for the caller. Read on first request; with a prepared
  // frame manager each entry gets its frame from it. None without a section or for i outside
  // the cache.
  CTxPZxAni* GetAni(int i, CTxPZFMgr* frames, CTxPZDMgr* images);
  CTxPZxAni** LoadAniAll(CTxPZFMgr* frames, CTxPZDMgr* images);
  // With kept frame-index lists: every cached entry's frame becomes the frame of the given
  // manager's cache at the kept index, or none when that index lies outside the cache.
  void BindFrames(CTxPZFMgr* frames);

  uint8_t version = kVersion;

 protected:
  CTxPZA* NewSection() override;
  void ConfigureSection() override;
};
