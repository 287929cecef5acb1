/*
 * Turns the item block into bytes and back, and repairs what it reads. Read takes the gold, then
 * fills each slot and repairs it at once against the item table. It sums the weight last, so
 * emptied or clamped slots count with their final values. Write stores the fields as they stand,
 * without checks.
 */
#include "CItemSaveData.h"

#include "CDvXlsMgr.h"
#include "KsAssert.h"

#include <algorithm>

namespace {

constexpr const char kUnit[] = "ItemSaveData";
constexpr int kLastAbility = 33;
constexpr int kLastForm = 3;

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t Le32(const uint8_t* p) {
  // The top byte becomes unsigned before its shift: as an int, 0x80 or more would reach the sign
  // bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int32_t ItemRowCount() {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsItem) : nullptr;
  // With no item table the count is 0, so Repair then empties every slot that holds an item.
  return table ? table->GetRowCount() : 0;
}

// Logs a repair of the block and answers whether the value was already sound.
bool Sound(int line, bool condition) { return KsAssertData(kUnit, line, condition, kKsWrongParameter); }

// One slot's record as a save may leave it: an item that cannot be there is emptied, values out
// of range are brought into it.
void Repair(CDvItem& item, int32_t slot, int32_t rows) {
  if (item.id == CDvItem::kNoId) {
    item.Clear();
    return;
  }
  // Quantity 0 empties the slot without a log entry, since it passes through neither logging
  // check. The id range comes first, so Fits is asked only about ids the table has.
  if (!KsAssertData(kUnit, __LINE__, item.id >= 0 && item.id < rows, kKsOutOfArrayIndex) || item.quantity == 0 ||
      !Sound(__LINE__, CItemSaveData::Fits(item, slot))) {
    item.Clear();
    return;
  }
  if (!Sound(__LINE__, item.quantity <= CDvItem::kMaxQuantity)) item.quantity = CDvItem::kMaxQuantity;
  if (!Sound(__LINE__, item.durability <= item.maxDurability)) item.durability = item.maxDurability;
  if (!Sound(__LINE__, item.grade <= CDvItem::kGradeUnique)) item.grade = CDvItem::kGradeUnique;
  for (CDvItem::Option& o : item.options) {
    // An unused option is reset silently, which drops any value left beside it.
    if (o.type == CDvItem::kNoOption) {
      o = CDvItem::Option();
    } else if (!Sound(__LINE__, o.type <= kLastAbility && o.form <= kLastForm)) {
      o = CDvItem::Option();
    }
  }
}

}  // namespace

void CItemSaveData::ClearSaveData() {
  gold = 0;
  weight = 0;
  for (CDvItem& item : items) item.Clear();
}

bool CItemSaveData::Fits(const CDvItem& item, int32_t slot) {
  if (IsEquipSlot(slot)) return item.IsEquipment() && item.GetEquipType() == slot;
  const int32_t kind = item.GetKind();
  // Slot 106 gives (106 - 10) / 48 = 2, so it takes kind 2. The test for 0 and up keeps a slot
  // outside the bag from matching a kind of -1.
  return TabOfSlot(slot) >= 0 && kind == TabOfSlot(slot);
}

void CItemSaveData::Write(uint8_t* b) const {
  PutLe32(b, gold);
  PutLe32(b + 4, weight);
  for (int32_t n = 0; n < kSlotCount; ++n) items[n].Write(b + kSlotsAt + n * CDvItem::kRecordSize);
}

bool CItemSaveData::Read(const uint8_t* b, int32_t length) {
  if (!KsAssertData(kUnit, __LINE__, b != nullptr && length == kBytes, kKsWrongParameter)) return false;
  gold = Le32(b);
  if (!Sound(__LINE__, gold <= kMaxGold)) gold = kMaxGold;
  // The stored weight is not trusted: it is recomputed below.
  const int32_t rows = ItemRowCount();
  for (int32_t n = 0; n < kSlotCount; ++n) {
    items[n].Read(b + kSlotsAt + n * CDvItem::kRecordSize);
    Repair(items[n], n, rows);
  }
  RecalcWeight();
  return true;
}

void CItemSaveData::RecalcWeight() {
  int64_t total = 0;
  for (const CDvItem& item : items) {
    if (item.IsEmpty()) continue;
    total += int64_t{item.quantity} * std::max(item.Column(CDvItem::kColumnWeight), 0);
  }
  // The sum runs in 64 bits and is capped here, so large stacks cannot wrap to a small weight.
  weight = static_cast<uint32_t>(std::min<int64_t>(total, INT32_MAX));
}
