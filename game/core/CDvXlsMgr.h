#pragma once
// The owner of the game's ten spreadsheet tables: balance data read by (column, row = id).
#include "CDvTableMgr.h"
#include "CKsDataTable.h"

#include <cstdint>

enum DvXlsTable : int32_t {
  XlsChar = 0,     // player classes, monsters, bosses
  XlsPCAction,     // player actions by class
  XlsSkill,
  XlsItem,
  XlsMap,          // column 1: map kind
  XlsNPC,
  XlsQUEST,
  XlsSetItem,      // sets and affixes
  XlsBalance,      // balance constants, column 0 by row number
  XlsChargeItem,   // paid items
};
inline constexpr int32_t kDvXlsTableCount = 10;

class CDvXlsMgr : public CDvTableMgr<CDvXlsMgr, CKsDataTable> {
 public:
  // The game makes it with kDvXlsTableCount and loads every table at start with the data folder
  // first, so a table written there replaces the packed one.
  explicit CDvXlsMgr(int32_t count);
};
