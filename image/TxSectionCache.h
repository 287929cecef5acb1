#pragma once
// What the image, frame and animation managers share: one section and a cache with one slot per
// item of it. A cached item has count 0 (the cache owns it); each get adds a reference for the
// caller.
#include "CTxReference.h"

#include <cstdint>
#include <new>

class CTxPZxResource;

template <typename Section, typename Item>
class TxSectionCache : public CTxReference {
 public:
  // Lets every cached item go (without force), frees the cache, deletes the section.
  void Clear() override {
    // Images share the section's palette by reference, so they may go before the section.
    ReleaseCache(false);
    DeleteCache();
    DeleteSection();
  }
  // A new section on a file of its own; false when it cannot be set up.
  virtual bool Open(const char* name, uint32_t mode, uint32_t reserved) {
    Clear();
    section = NewSection();
    if (!section) return false;
    if (!section->OpenFile(name, mode, reserved)) {
      DeleteSection();
      return false;
    }
    ConfigureSection();
    return true;
  }
  // A new section on a shared source; false without one.
  virtual bool OpenResource(CTxPZxResource* source) {
    if (!source) return false;
    Clear();
    section = NewSection();
    if (!section) return false;
    if (!section->AttachResource(source, true)) {
      DeleteSection();
      return false;
    }
    ConfigureSection();
    return true;
  }
  // Prepares the section and makes the cache (once); false when either fails.
  virtual bool Prepare() {
    if (!section || !section->Prepare()) return false;
    if (cache) return true;
    const int n = section->GetCount();
    // At least one slot: a cache that is there marks it made.
    cache = new (std::nothrow) Item*[n ? n : 1]();
    if (!cache) {
      section->Close();
      return false;
    }
    cacheCount = n;
    return true;
  }
  // Closes the section; the cache stays.
  virtual void Close() {
    if (section) section->Close();
  }
  // Whether the section's header has been read.
  bool IsPrepared() const { return section && section->IsPrepared(); }

  Item** cache = nullptr;
  Section* section = nullptr;
  int32_t cacheCount = 0;

 protected:
  // The section class of the manager; none by default.
  virtual Section* NewSection() { return nullptr; }
  // Hands what the manager expects (version, type) to a new section's parser.
  virtual void ConfigureSection() = 0;
  // Lets each cached item go and empties its slot; with force an item is deleted even while
  // others hold it.
  void ReleaseCache(bool force) {
    if (!cache) return;
    for (int i = 0; i < cacheCount; ++i) {
      if (!cache[i]) continue;
      if (force) cache[i]->refCount = 0;
      cache[i]->Release();
      cache[i] = nullptr;
    }
  }
  void DeleteCache() {
    delete[] cache;
    cache = nullptr;
    cacheCount = 0;
  }
  void DeleteSection() {
    if (!section) return;
    section->Close();
    delete section;
    section = nullptr;
  }
};
