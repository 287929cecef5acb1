/*
 * Hands the table manager base the ten table names, in the order the DvXlsTable values count them.
 */
#include "CDvXlsMgr.h"

namespace {

constexpr const char* kNames[kDvXlsTableCount] = {
    "XlsChar", "XlsPCAction", "XlsSkill",   "XlsItem",    "XlsMap",
    "XlsNPC",  "XlsQUEST",    "XlsSetItem", "XlsBalance", "XlsChargeItem",
};

}  // namespace

CDvXlsMgr::CDvXlsMgr(int32_t count) : CDvTableMgr(count, kNames, kDvXlsTableCount, "DvXlsMgr") {}
