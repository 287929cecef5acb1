#pragma once
// The animation manager: one animation section and a cache with one slot per animation; each
// entry of a cached animation holds one reference on its frame.
#include "CTxReference.h"

#include <cstdint>

class CTxPZA;
class CTxPZDMgr;
class CTxPZFMgr;
class CTxPZxAni;
class CTxPZxResource;

class CTxPZAMgr : public CTxReference {
 public:
  static constexpr uint8_t kVersion = 1;

  CTxPZAMgr() = default;
  ~CTxPZAMgr() override;

  void Clear() override;
  void ReleaseAnis(bool force);
  void FreeCache();
  bool Open(const char* name, uint32_t mode, uint32_t reserved);
  bool OpenResource(CTxPZxResource* source);
  bool Prepare();
  void Close();
  // Animation i with one reference for the caller. Read on first request; with a prepared
  // frame manager each entry gets its frame from it. None without a section or for i outside
  // the cache.
  CTxPZxAni* GetAni(int i, CTxPZFMgr* frames, CTxPZDMgr* images);
  CTxPZxAni** LoadAniAll(CTxPZFMgr* frames, CTxPZDMgr* images);
  // With kept frame-index lists: every cached entry's frame becomes the frame of the given
  // manager's cache at the kept index, or none when that index lies outside the cache.
  void BindFrames(CTxPZFMgr* frames);

  bool IsPrepared() const;

  CTxPZxAni** cache = nullptr;
  CTxPZA* section = nullptr;
  int32_t cacheCount = 0;
  uint8_t version = kVersion;

 private:
  void DeleteSection();
};
