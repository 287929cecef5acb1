#pragma once
// The item block of a save slot (5,664 bytes, little-endian): gold, the total weight and the 202
// item slots, slot n at byte 8 + 28n. Slots 0-9 are the equipment slots (slot n takes the
// equipment of type n); 10-201 the bag, tab t (the item kind) covering 10 + 48t to 57 + 48t.
#include "CDvItem.h"

#include <cstdint>

class CItemSaveData {
 public:
  static constexpr int32_t kSlotCount = 202;
  static constexpr int32_t kEquipSlotCount = 10;
  static constexpr int32_t kBagFirst = 10;
  static constexpr int32_t kTabCount = 4;
  static constexpr int32_t kTabSlotCount = 48;
  static constexpr int32_t kSlotsAt = 8;
  static constexpr int32_t kBytes = kSlotsAt + kSlotCount * static_cast<int32_t>(CDvItem::kRecordSize);
  static constexpr uint32_t kMaxGold = 999999999;

  CItemSaveData() = default;

  // Gold and weight 0, every slot empty.
  void ClearSaveData();

  // The stored form, field by field.
  void Write(uint8_t* bytes) const;
  // False, nothing changed, unless length is exactly kBytes. Otherwise gold, quantities,
  // durabilities and grades are clamped into their ranges, slots whose item the item table
  // lacks or that does not belong where it lies are emptied, options of unknown types or forms
  // are dropped, and the weight is recomputed; every repair is logged.
  bool Read(const uint8_t* bytes, int32_t length);

  // weight := the sum over all slots of quantity x item table column 8 (0 and up).
  void RecalcWeight();

  // The first slot of bag tab t (0-3), and the tab of bag slot s (-1 outside the bag).
  static int32_t TabFirstSlot(int32_t tab) { return kBagFirst + tab * kTabSlotCount; }
  static int32_t TabOfSlot(int32_t slot) {
    return slot >= kBagFirst && slot < kSlotCount ? (slot - kBagFirst) / kTabSlotCount : -1;
  }
  static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  static bool IsEquipSlot(int32_t slot) { return slot >= 0 && slot < kEquipSlotCount; }
  // Whether the item (not empty) may lie in the slot: equipment of type n in equipment slot n,
  // an item of kind t in bag tab t.
  static bool Fits(const CDvItem& item, int32_t slot);

  uint32_t gold = 0;
  uint32_t weight = 0;
  CDvItem items[kSlotCount];
};
