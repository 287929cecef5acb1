#pragma once
// The owner of the hero's gold and items: ten equipment slots, four bag tabs of 48 slots, the
// shop list, the three combining slots and the total weight. It adds, stacks, moves, equips,
// uses, buys, sells and combines items, rolls wear on the worn equipment and finds the tile a
// dropped item lands on. Gold, weight and the 202 slots are its save block.
#include "CDvItem.h"
#include "CItemSaveData.h"
#include "CKsSingleton.h"

#include <cstdint>

class CDvPlayer;

class CDvItemMgr : public CItemSaveData, public CKsSingleton<CDvItemMgr> {
 public:
  static constexpr int32_t kShopCount = 18;
  static constexpr int32_t kMixSlotCount = 3;
  static constexpr int32_t kNone = -1;

  // StoreItem's answers besides a slot.
  static constexpr int32_t kNoRoom = -1;
  static constexpr int32_t kOverWeight = -2;
  // Equip's and EquipAt's answers.
  static constexpr int32_t kEquipDone = 0;
  static constexpr int32_t kEquipEmpty = 1;
  static constexpr int32_t kEquipNotEquipment = 2;
  static constexpr int32_t kEquipRefused = 3;
  static constexpr int32_t kEquipWrongSlot = 5;
  // UseItem's answers; a travel scroll also answers the warp's 4, 5 or 6.
  static constexpr int32_t kUsedStatReset = 0;
  static constexpr int32_t kUsedSkillReset = 1;
  static constexpr int32_t kUsed = 2;
  static constexpr int32_t kNotUsable = 3;
  // AddItem's source of a combining result.
  static constexpr int32_t kSourceMix = 5;

  CDvItemMgr();
  ~CDvItemMgr() override = default;

  // --- lookup ---
  // The first slot 0..201 holding the id.
  bool FindItem(int32_t id, int32_t* index) const;
  // The first empty slot of bag tab 0-3, or -1.
  int32_t FindFreeSlot(int32_t tab) const;
  // A slot of the item's tab with the same id and kind that takes the item's quantity within
  // 99, or -1; with consumablesOnly only for consumables.
  int32_t FindStack(const CDvItem& item, bool consumablesOnly) const;
  // The bag tab of the item: its kind 0-3; -1 (logged) for any other kind.
  static int32_t GetTabOf(const CDvItem& item);
  // List index 0-17 a shop record, 18 on the bag slot index - 8; null otherwise.
  CDvItem* GetListItem(int32_t index);
  // The item waiting for its target, or null.
  CDvItem* GetPickedItem();
  // The hero's class variant of a kind-0 equipment id (weapons + class x 34, the rest + class x
  // 25); other ids unchanged.
  static int32_t GetClassItemId(int32_t id);

  // --- changes ---
  // Everything empty: gold, weight, slots, shop list, mix slots, the held and waiting indexes.
  void Clear();
  // The start inventory of class 0-2; keep leaves the slots and gold as they are before it.
  // Another class is asserted and changes nothing.
  void InitNewGame(int32_t playerClass, bool keep);
  // The slot the item went to (stacked on or copied into), -1 no room, -2 stored but over the
  // weight limit. Without store nothing is written.
  int32_t StoreItem(const CDvItem& item, int32_t* slot, bool store);
  bool CanStore(const CDvItem& item);
  // Stores a copy with the messages of the source; the slot, or -1.
  int32_t AddItem(const CDvItem& item, int32_t source, bool rollUnidentified, bool message);
  // count 0, or the quantity or more, empties the slot (and its quick slot).
  void RemoveAt(int32_t slot, int32_t count);
  // RemoveAt with the weight and, for equipment slots, the abilities.
  void RemoveItem(int32_t slot, int32_t count);
  // Moves the held item to a slot of its tab or swaps it with the target's.
  bool MoveItem(int32_t target);
  // Picks up a slot, when nothing is held and no use waits.
  bool SelectSlot(int32_t slot);
  bool CanEquip(const CDvItem& item, bool showMessages);
  // Equips the record (a slot of this manager or a loose record): 0 done, 3 refused.
  int32_t Equip(CDvItem& item);
  int32_t EquipAt(int32_t slot);
  // The held slot into the equipment slot of type requiredType (-1 any).
  int32_t EquipPicked(int32_t requiredType);
  bool Unequip(int32_t slot);
  // quick: used from a HUD quick slot.
  int32_t UseItem(int32_t slot, bool quick);
  // Buys the trade count of shop record index at price each (-1: the table's price).
  bool BuyItem(int32_t index, int32_t* slot, int32_t price);
  bool SellItem(int32_t slot);
  // Fills the shop list; the count.
  int32_t BuildShopList(int32_t kind, int32_t level, int32_t type, int32_t cls, bool paidList, bool unidentified);
  // Gold less amount, within 0..999,999,999.
  void SubtractGold(int32_t amount);

  // --- combining ---
  bool SelectForMix(int32_t slot);
  void SetMixSlot(int32_t i, int32_t slot);
  void ClearMixSlot(int32_t i);
  // Ready: all three mix slots hold items and the two pieces of equipment have one grade.
  bool CheckMixSet();
  bool DoMix(int32_t* slot);

  // --- wear ---
  void WearWeapon();
  void WearArmour();
  void WearItem(CDvItem& item, int32_t chance);
  void ShowBrokenMessage(int32_t slotType);
  // A worn slot 0-4 is down to a fifth of its durability or less.
  bool IsEquipmentWorn() const;

  // --- drops ---
  // The tile (x low byte, y high byte) a dropped item lands on around (x, y).
  bool FindDropTile(int32_t x, int32_t y, uint16_t* tile) const;

  int32_t pendingUse = kNone;
  int32_t held = kNone;
  CDvItem shopList[kShopCount];
  int32_t tradeCount = 1;
  int32_t mixSlots[kMixSlotCount] = {kNone, kNone, kNone};
  uint8_t mixReady = 0;

 private:
  static CDvPlayer* Player();
  // The player's abilities after an equipment slot changed.
  static void RecalcAbilities();
  // The slot index of a record of this manager, or -1.
  int32_t SlotOf(const CDvItem& item) const;
  void SetGold(int64_t value);
  // Takes one piece of a used consumable.
  void UseUp(int32_t slot);
  int32_t UseConsumable(int32_t slot, bool quick);
  int32_t StartTimedEffect(int32_t slot, int effect);
  int32_t UseByOptions(int32_t slot, bool quick);
  // The quest of balance row 39 is complete.
  static bool WearStarted();
  void ShowWeaponChange(const CDvItem& weapon, const CDvItem& worn) const;
};
