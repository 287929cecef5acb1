#pragma once
// Base of the image managers: one image section and a cache with one slot per image. A cached
// image has count 0 (the cache owns it); every GetImage adds a reference for the caller.
#include "CTxPZD.h"
#include "CTxPZxBitmap.h"
#include "TxSectionCache.h"

#include <cstdint>

class CTxPZxResource;
struct TxPZxLayer;

class CTxPZDMgr : public TxSectionCache<CTxPZD, CTxPZxBitmap> {
 public:
  CTxPZDMgr() = default;
  ~CTxPZDMgr() override;

  // Lets each cached image go and empties its slot; with force an image is deleted even while
  // others hold it.
  virtual void ReleaseImages(bool force);
  virtual void FreeCache();
  // Image i with one reference for the caller, read on first request; none without a section
  // or for i outside the cache.
  virtual CTxPZxBitmap* GetImage(int i, TxPZxLayer* layers, int k, int r1, int r2, int r3);
  // The cache with every image read (each dropped back to the cache's ownership); none
  // without a section.
  CTxPZxBitmap** LoadImageAll();
  // No palettes in the base.
  virtual bool OpenPalette(const char*, uint32_t, uint32_t) { return false; }
  virtual bool AttachPalette(CTxPZxResource*) { return false; }

  uint8_t type = 0;
  uint8_t version = 0;

 protected:
  // The expected version and type handed to a new section's parser.
  void ConfigureSection() override;
};
