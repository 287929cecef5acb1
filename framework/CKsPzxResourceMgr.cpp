/*
 * Keeps a table of sprite resources that are loaded on first request and then shared. Both request
 * methods check the index, return the entry's resource if it has one, and otherwise build the file
 * names, load, and store the result with its keep flag. The table owns the resources, so callers
 * must not delete them.
 */
#include "CKsPzxResourceMgr.h"

#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CTxPZxMgr.h"
#include "CTxPaletteSet.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsPzxLoaders.h"
#include "PlatformHooks.h"

#include <new>

namespace {

constexpr const char kSource[] = "KsResourceMgr";
constexpr size_t kNameSize = 128;
// The palette loader's mode: a packed resource, content left to the file.
constexpr uint32_t kPaletteMode = 0x20000000u;

// Two buffers, because GetResourceWithPalette needs both names at once. A further call for the
// same kind of name overwrites the earlier text.
char spriteSetName[kNameSize];
char paletteName[kNameSize];

}  // namespace

CKsPzxResourceMgr::CKsPzxResourceMgr(int32_t count, const char* basePath, const char* const* names)
    : basePath_(basePath ? basePath : ""), names_(names) {
  if (count > 0) entries_ = new (std::nothrow) CKsPzxResourceInfo[static_cast<size_t>(count)];
  KS_ASSERT_IN(kSource, count <= 0 || entries_, kKsNullPointer);
  // If the table cannot be made, count_ is not set to count, so InRange refuses the requests.
  if (entries_) count_ = count;
}

CKsPzxResourceMgr::~CKsPzxResourceMgr() { delete[] entries_; }

bool CKsPzxResourceMgr::InRange(int i) const { return i >= 0 && i < count_; }

CKsPzxResourceInfo* CKsPzxResourceMgr::Entry(int i) { return InRange(i) ? &entries_[i] : nullptr; }

// Does not check the index itself; the request methods do so before calling. Without a name table,
// index 7 gives the base path followed by "007.pzx".
const char* CKsPzxResourceMgr::SpriteSetName(int i) const {
  if (names_) WipiFormat(spriteSetName, sizeof spriteSetName, "%s%s.pzx", basePath_, names_[i]);
  else WipiFormat(spriteSetName, sizeof spriteSetName, "%s%03d.pzx", basePath_, i);
  return spriteSetName;
}

const char* CKsPzxResourceMgr::PaletteName(int i) const {
  if (names_) WipiFormat(paletteName, sizeof paletteName, "%s%s.mpl", basePath_, names_[i]);
  else WipiFormat(paletteName, sizeof paletteName, "%s%03d.mpl", basePath_, i);
  return paletteName;
}

CKsPzxResource* CKsPzxResourceMgr::GetResource(int i, const char* fileName, bool keep) {
  KS_ASSERT_IN(kSource, InRange(i), kKsOutOfArrayIndex);
  if (!InRange(i)) return nullptr;
  CKsPzxResourceInfo& entry = entries_[i];
  // Once loaded, the entry answers as it is: another fileName or keep value has no effect on it.
  if (entry.resource) return entry.resource;
  auto* resource = new (std::nothrow) CKsPzxResource;
  if (!resource) return nullptr;
  if (!resource->Load(fileName ? fileName : SpriteSetName(i), false)) {
    delete resource;
    return nullptr;
  }
  entry.resource = resource;
  if (keep) entry.flags |= CKsPzxResourceInfo::kKeep;
  return resource;
}

CKsPzxResource* CKsPzxResourceMgr::GetResourceWithPalette(int i, int p, bool keep) {
  KS_ASSERT_IN(kSource, InRange(i), kKsOutOfArrayIndex);
  if (!InRange(i)) return nullptr;
  CKsPzxResourceInfo& entry = entries_[i];
  if (entry.resource) return entry.resource;
  const char* palette = PaletteName(i);
  // Without a palette file the plain load takes over and p is not used.
  if (!KsResourceExists(palette, nullptr)) return GetResource(i, nullptr, keep);

  CTxPZxMgr* set = KsLoadPzxWithPalette(SpriteSetName(i), palette, -1, true, false);
  if (!set) return nullptr;
  auto* resource = new (std::nothrow) CKsPzxResource;
  if (!resource) {
    // No resource owns the set yet, so it must be released by hand on this path.
    set->Release();
    return nullptr;
  }
  resource->set = set;
  resource->palettes = new (std::nothrow) CTxPaletteSet;
  // A palette file that does not read as a swap set leaves the set with its own colours.
  if (resource->palettes && !resource->palettes->Load(palette, kPaletteMode, set->images)) {
    delete resource->palettes;
    resource->palettes = nullptr;
  }
  // Selection applies only on this first load; a later request with another p returns the resource
  // above without selecting again.
  if (resource->palettes) resource->palettes->Select(p);
  entry.resource = resource;
  if (keep) entry.flags |= CKsPzxResourceInfo::kKeep;
  return resource;
}

// Drops the holding flags but deletes nothing: the resources stay loaded, and an entry's Free can
// then succeed. The map mark survives, so flags 0x06 become 0x04. With clear false the call does
// nothing.
void CKsPzxResourceMgr::ReleaseAll(bool clear) {
  if (!clear) return;
  for (int32_t i = 0; i < count_; ++i) {
    entries_[i].flags &= static_cast<uint8_t>(~(CKsPzxResourceInfo::kHoldMark | CKsPzxResourceInfo::kKeep));
  }
}
