#pragma once
// The owner of the game's eighteen text tables, read from the resources on first use.
#include "CDvTableMgr.h"
#include "CKsStringTable.h"

#include <cstdint>

enum DvStrTable : int32_t {
  StrQuestSum = 0,
  StrQuestDetail,
  StrQuestComplete,
  StrPopup,          // popup and system texts
  StrHelp,
  StrTip,            // loading tips
  StrSkill,
  StrAllFinishText,  // NPC lines by NPC id
  // NPC talk by personality; _G for a player alignment of 50 or more, _E below.
  StrNomal_G,
  StrNomal_E,
  StrGuard_G,
  StrGuard_E,
  StrChild_G,
  StrChild_E,
  StrPoet_G,
  StrPoet_E,
  StrAnimal_G,
  StrAnimal_E,
};
inline constexpr int32_t kDvStrTableCount = 18;

class CDvStrMgr : public CDvTableMgr<CDvStrMgr, CKsStringTable> {
 public:
  // The game makes it with kDvStrTableCount; UnloadAll frees the texts before big loads and
  // they come back on their next use.
  explicit CDvStrMgr(int32_t count);
};
