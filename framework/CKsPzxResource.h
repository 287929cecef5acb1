#pragma once
// A sprite set of a resource group, with the palette swap set of its ".mpl" file when one was
// found.
#include "CKsResourceBase.h"

class CTxPaletteSet;
class CTxPZxMgr;

class CKsPzxResource : public CKsResourceBase {
 public:
  CKsPzxResource() = default;
  // Gives the images their own palette back, then the palette set and the sprite set go.
  ~CKsPzxResource() override;

  // The set from the packed resources; false when it does not load (nothing kept).
  bool Load(const char* name, bool keepAniFrameLists) override;
  // With a palette set, shows its palette p (true). Without one, palette p of paletteName is
  // copied into the images' palette and its result answered; false without a file name.
  bool SetPalette(int p, const char* paletteName);

  // Both owned; the resource takes sets made elsewhere (the palette loader) through them.
  CTxPZxMgr* set = nullptr;
  CTxPaletteSet* palettes = nullptr;
};
