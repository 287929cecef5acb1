/*
 * Hands the names of the text tables to the shared table manager, which loads them on demand.
 */
#include "CDvStrMgr.h"

namespace {

// The position is the DvStrTable number, so both lists must change together.
constexpr const char* kNames[kDvStrTableCount] = {
    "StrQuestSum", "StrQuestDetail", "StrQuestComplete", "StrPopup",    "StrHelp",     "StrTip",
    "StrSkill",    "StrAllFinishText", "StrNomal_G",     "StrNomal_E",  "StrGuard_G",  "StrGuard_E",
    "StrChild_G",  "StrChild_E",     "StrPoet_G",        "StrPoet_E",   "StrAnimal_G", "StrAnimal_E",
};

}  // namespace

CDvStrMgr::CDvStrMgr(int32_t count) : CDvTableMgr(count, kNames, kDvStrTableCount, "DvStrMgr") {}
