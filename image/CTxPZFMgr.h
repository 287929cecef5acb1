#pragma once
// Base of the frame managers: one frame section and a cache with one slot per frame. A frame
// read into the cache has count 0; every GetFrame adds a reference for the caller.
#include "CTxPZF.h"
#include "CTxPZxFrame.h"
#include "TxSectionCache.h"

#include <cstdint>

class CTxPZDMgr;

class CTxPZFMgr : public TxSectionCache<CTxPZF, CTxPZxFrame> {
 public:
  static constexpr uint8_t kVersion = 1;

  CTxPZFMgr();
  ~CTxPZFMgr() override;

  virtual void ReleaseFrames(bool force);
  virtual void FreeCache();
  // Frame i with one reference for the caller. Read on first request; with a prepared image
  // manager each layer gets its image (with its codes) from it, and the frame its bounds.
  // None without a section or for i outside the cache.
  virtual CTxPZxFrame* GetFrame(int i, CTxPZDMgr* images, int r1, int r2, int r3);
  // The cache with every frame read and dropped back to the cache's ownership.
  CTxPZxFrame** LoadFrameAll(CTxPZDMgr* images);

  uint8_t version = kVersion;

 protected:
  void ConfigureSection() override;
};
