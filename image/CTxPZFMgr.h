#pragma once
// Base of the frame managers: one frame section and a cache with one slot per frame. A frame
// read into the cache has count 0; every GetFrame adds a reference for the caller.
#include "CTxReference.h"

#include <cstdint>

class CTxPZDMgr;
class CTxPZF;
class CTxPZxFrame;
class CTxPZxResource;

class CTxPZFMgr : public CTxReference {
 public:
  static constexpr uint8_t kVersion = 1;

  CTxPZFMgr();
  ~CTxPZFMgr() override;

  // Lets every cached frame go (without force), frees the cache, deletes the section.
  void Clear() override;
  virtual void ReleaseFrames(bool force);
  virtual void FreeCache();
  virtual bool Open(const char* name, uint32_t mode, uint32_t reserved);
  virtual bool OpenResource(CTxPZxResource* source);
  virtual bool Prepare();
  virtual void Close();
  // Frame i with one reference for the caller. Read on first request; with a prepared image
  // manager each layer gets its image (with its codes) from it, and the frame its bounds.
  // None without a section or for i outside the cache.
  virtual CTxPZxFrame* GetFrame(int i, CTxPZDMgr* images, int r1, int r2, int r3);
  // The cache with every frame read and dropped back to the cache's ownership.
  CTxPZxFrame** LoadFrameAll(CTxPZDMgr* images);

  bool IsPrepared() const;

  CTxPZxFrame** cache = nullptr;
  CTxPZF* section = nullptr;
  int32_t cacheCount = 0;
  uint8_t version = kVersion;

 protected:
  virtual CTxPZF* NewSection() { return nullptr; }
  void DeleteSection();
};
