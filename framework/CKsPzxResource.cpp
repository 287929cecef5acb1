/*
 * Owns a sprite set and an optional palette set that works on its images, which ties the order of
 * teardown.
 */
#include "CKsPzxResource.h"

#include "CTxPZxMgr.h"
#include "CTxPaletteSet.h"
#include "CTxReference.h"
#include "KsPzxLoaders.h"
#include "TxApplyMplPalette.h"

CKsPzxResource::~CKsPzxResource() {
  // The palette set holds the images' palette until Restore, so it goes first.
  if (palettes) palettes->Restore();
  delete palettes;
  TxRelease(set);
}

bool CKsPzxResource::Load(const char* name, bool keepAniFrameLists) {
  CTxPZxMgr* loaded = LoadTbxPzx(name, true, keepAniFrameLists);
  // A failed load returns before the member is touched, so an earlier set stays in place.
  if (!loaded) return false;
  TxRelease(set);
  set = loaded;
  return true;
}

bool CKsPzxResource::SetPalette(int p, const char* paletteName) {
  // An existing palette set decides alone; paletteName is then ignored.
  if (palettes) return palettes->Select(p);
  if (!paletteName || !set) return false;
  return TxApplyMplPalette(paletteName, CTxPZxMgr::kModePackedPzx, set->images, p);
}
