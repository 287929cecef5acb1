#pragma once
// Base of the image managers: one image section and a cache with one slot per image. A cached
// image has count 0 (the cache owns it); every GetImage adds a reference for the caller.
#include "CTxReference.h"

#include <cstdint>

class CTxPZD;
class CTxPZxBitmap;
class CTxPZxResource;
struct TxPZxLayer;

class CTxPZDMgr : public CTxReference {
 public:
  CTxPZDMgr() = default;
  ~CTxPZDMgr() override;

  // Lets every cached image go (without force), frees the cache, deletes the section.
  void Clear() override;
  // Lets each cached image go and empties its slot; with force an image is deleted even while
  // others hold it.
  virtual void ReleaseImages(bool force);
  virtual void FreeCache();
  // A new section on a file of its own; false when it cannot be set up.
  virtual bool Open(const char* name, uint32_t mode, uint32_t reserved);
  // A new section on a shared source; false without one.
  virtual bool OpenResource(CTxPZxResource* source);
  // Prepares the section and makes the cache (once); false when either fails.
  virtual bool Prepare();
  // Closes the section; the cache stays.
  virtual void Close();
  // Image i with one reference for the caller, read on first request; none without a section
  // or for i outside the cache.
  virtual CTxPZxBitmap* GetImage(int i, TxPZxLayer* layers, int k, int r1, int r2, int r3);
  // The cache with every image read (each dropped back to the cache's ownership); none
  // without a section.
  CTxPZxBitmap** LoadImageAll();
  // No palettes in the base.
  virtual bool OpenPalette(const char*, uint32_t, uint32_t) { return false; }
  virtual bool AttachPalette(CTxPZxResource*) { return false; }

  // Whether the section's header has been read.
  bool IsPrepared() const;

  CTxPZxBitmap** cache = nullptr;
  int32_t cacheCount = 0;
  CTxPZD* section = nullptr;
  uint8_t type = 0;
  uint8_t version = 0;

 protected:
  // The section class of the manager; none in the base.
  virtual CTxPZD* NewSection() { return nullptr; }
  // The expected version and type handed to a new section's parser.
  void ConfigureSection();
  void DeleteSection();
};
