#pragma once
// A resource group: a fixed number of sprite sets named by a folder and the entry's number
// ("%03d") or a name table, each loaded on first request and kept until freed.
#include <cstdint>

class CKsPzxResource;
class CKsPzxResourceInfo;

class CKsPzxResourceMgr {
 public:
  // basePath (with its trailing slash) and names are not copied; names may be null.
  CKsPzxResourceMgr(int32_t count, const char* basePath, const char* const* names);
  virtual ~CKsPzxResourceMgr();
  CKsPzxResourceMgr(const CKsPzxResourceMgr&) = delete;
  CKsPzxResourceMgr& operator=(const CKsPzxResourceMgr&) = delete;

  // Entry i, loaded from fileName (the entry's own sprite-set name when null) unless it is
  // loaded already; none, the entry left empty, when it does not load. An index outside the
  // group is asserted and answers none.
  CKsPzxResource* GetResource(int i, const char* fileName, bool keep);
  // Entry i; a first load takes the entry's ".mpl" when that resource exists, shows its palette
  // p (-1: the set's own colours), and otherwise loads as GetResource.
  CKsPzxResource* GetResourceWithPalette(int i, int p, bool keep);
  // With clear, no entry is held any more; entries stay loaded. Without, nothing happens.
  void ReleaseAll(bool clear);

  // The entry, or none outside the group (no assertion).
  CKsPzxResourceInfo* Entry(int i);
  int32_t Count() const { return count_; }

  // Entry i's file names, in one buffer per kind that the next call overwrites.
  const char* SpriteSetName(int i) const;
  const char* PaletteName(int i) const;

 private:
  bool InRange(int i) const;

  const char* basePath_;
  const char* const* names_;
  int32_t count_ = 0;
  CKsPzxResourceInfo* entries_ = nullptr;
};
