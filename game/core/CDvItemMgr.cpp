/*
 * Keeps the player's item slots, gold and carried weight, plus the shop list and the combining
 * selection, and applies the rules for changing them. Incoming items pass through AddItem, which
 * stores a copy with StoreItem, refreshes the weight, tells the player and informs the quests.
 * Consumables leave through UseUp, which also refreshes the weight, while gear changes end in
 * RecalcAbilities so the hero's values follow what is worn. Two slot numbers carry state between
 * calls: held is the item being moved or equipped, and pendingUse is a consumable waiting for its
 * target. RemoveAt refreshes neither weight nor abilities, so its callers must do that once their
 * batch of removals is finished.
 */
#include "CDvItemMgr.h"

#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "DvTileAttr.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "PlatformHooks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr const char kUnit[] = "DvItemMgr";

// Start inventory.
constexpr int32_t kStartGold = 3000;
// Indexed by player class; the entries are kClassWeaponStep (34) apart, the same spacing
// GetClassItemId relies on.
constexpr int32_t kStartWeapons[3] = {0, 34, 68};
constexpr int32_t kSpareWeaponSlot = 10;
struct StartStack {
  int32_t slot, id, count;
};
// InitNewGame writes these straight into their slots, so each slot must belong to the tab of its
// item's kind. The first entry puts ten of item 552 into slot 106.
constexpr StartStack kStartStacks[] = {{106, 552, 10}, {107, 537, 5}, {108, 503, 3}};
constexpr int32_t kStartOptionValue = 10;
constexpr int32_t kClassWeaponStep = 34;
constexpr int32_t kClassArmourStep = 25;
constexpr int32_t kClassCount = 3;

constexpr int32_t kMixResultId = 502;
constexpr int32_t kMixScrollType = 12;

// Consumable use types (item table column 6).
constexpr int32_t kUseMixScroll = 12;
constexpr int32_t kUseTravel = 13;
constexpr int32_t kUseRepair = 14;
constexpr int32_t kUseNoTarget = 15;
constexpr int32_t kUseAnalysis = 17;
constexpr int32_t kUseExtend = 18;
constexpr int32_t kUseEnchant = 19;
constexpr int32_t kUseStatReset = 20;
constexpr int32_t kUseSkillReset = 21;
constexpr int32_t kUseMinimap = 22;
constexpr int32_t kUseNoHunger = 23;
constexpr int32_t kUseExpBonus = 24;
constexpr int32_t kUseCharge = 25;
constexpr int32_t kUseCure = 26;
constexpr int32_t kUseNoWear = 28;

// Cure kinds 0-5 cure statuses 10-15; kind 6 any.
constexpr int32_t kCureAny = 6;
// Added to the cure kind: kind 3 cures status 13. Kind 6 is handled apart and never reaches this
// sum.
constexpr int32_t kFirstCuredStatus = 10;
constexpr int32_t kFullHunger = 2;
constexpr int kHealEffectSize = 32;

// Balance rows.
constexpr int kBalanceShopWindow = 8;
constexpr int kBalanceWeaponWear = 19;
constexpr int kBalanceArmourWear = 20;
// This row holds a quest number, unlike the two wear rows above, which hold chances.
constexpr int kBalanceWearQuest = 39;
constexpr int8_t kQuestComplete = 3;

// Charge table columns.
constexpr int kChargeItemId = 3;
// Compared with the item kinds of CDvItem when the paid shop list is filtered.
constexpr int kChargeKind = 5;
constexpr int kChargeQuantity = 6;
constexpr int kChargeDuration = 8;
constexpr int kChargeValue = 9;

// System texts.
constexpr int kTextNoGold = 56;
constexpr int kTextWrongTab = 66;
constexpr int kTextUnidentified = 67;
constexpr int kTextWrongClass = 68;
constexpr int kTextBroken = 69;
constexpr int kTextLevel = 70;
constexpr int kTextMixMade = 80;
constexpr int kTextMixLoad = 81;
constexpr int kTextNoRoomPopup = 82;
constexpr int kTextMixNotReady = 83;
constexpr int kTextWrongSlot = 101;
constexpr int kTextOverWeight = 102;
constexpr int kTextNoRoom = 103;
constexpr int kTextBrokeNow = 104;
constexpr int kTextWeaponChange = 105;
constexpr int kTextGot = 109;

// Sounds.
constexpr int kSoundRefused = 15;
constexpr int kSoundEquip = 40;
constexpr int kSoundMixed = 14;

// Notices: colours are 0xAARRGGBB, durations frames (-1 stays until replaced).
constexpr uint32_t kRed = 0xFFC00000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kNoticeFrames = 24;
constexpr int32_t kNoticeStays = -1;

constexpr int kWeaponBoxWidth = 140;
constexpr int kWeaponBoxHeight = 85;

constexpr const char* kSlotNames[CDvItem::kSlotCount] = {"Weapon", "Helmet",   "Armor", "Glove", "Shoe",
                                                         "Orb",    "Necklace", "Cape",  "Ring",  "Charm"};

// The nine tiles a dropped item may land on, the centre first.
constexpr int8_t kDropOrder[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Gives 0 when the charge table is not loaded, so callers read a zero duration or value rather
// than fail.
int32_t ChargeColumn(int column, int32_t row) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsChargeItem) : nullptr;
  return table ? table->GetInt(column, row) : 0;
}

// Reports 0 rows for a table that is not loaded; the shop loops then do nothing and GetClassItemId
// hands its id back unchanged.
int32_t TableRows(int t) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(t) : nullptr;
  return table ? table->GetRowCount() : 0;
}

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

// Accepts null text because callers pass the result of GetSysString or FormatText straight in.
void Notice(const char* text, uint32_t colour, int32_t frames) {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(text ? text : "", colour, frames);
}

void Refusal(int text) {
  const char* s = GetSysString(text);
  ShowMessagePopupDefault(s ? s : "", kSoundRefused);
}

// The data's texts are not trusted as printf formats: each %s takes text, each %d number and
// %% is one %; anything else is copied as it stands. Always terminated within size.
void FormatText(char* out, size_t size, const char* format, const char* text, int32_t number) {
  if (!out || size == 0) return;
  size_t n = 0;
  // Copies while one byte stays free for the terminator, so a long name is cut rather than written
  // past the end.
  auto put = [&](const char* s) {
    while (*s && n + 1 < size) out[n++] = *s++;
  };
  // Sixteen bytes hold the longest 32-bit number, "-2147483648", with its terminator.
  char digits[16];
  // Each recognised pair skips its second character here and the loop skips the first. The format
  // "%s %d%%" with "Ring" and 50 gives "Ring 50%".
  for (const char* p = format ? format : ""; *p && n + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      put(text ? text : "");
      ++p;
    } else if (p[0] == '%' && p[1] == 'd') {
      WipiFormat(digits, sizeof digits, "%d", static_cast<int>(number));
      put(digits);
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out[n++] = '%';
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  // n stays at most size - 1 in every branch above, so the terminator fits.
  out[n] = '\0';
}

// The buffer must already hold a terminated string. strncat writes its terminator after the
// characters it is allowed, hence the extra 1 taken from the room left.
void Append(char* out, size_t size, const char* text) {
  const size_t n = std::strlen(out);
  if (n + 1 >= size) return;
  std::strncat(out, text, size - n - 1);
}

// A drawing colour (RGB565 below 0x10000, else 0xAARRGGBB) as "!cRRGGBB".
void ColourCode(uint32_t colour, char* out, size_t size) {
  unsigned r = 0, g = 0, b = 0;
  if (colour < 0x10000) {
    // The shifts widen 5, 6 and 5 bits to 8 and leave the low bits zero: 0xF800 has red 31, which
    // becomes 248, giving "!cf80000".
    r = (colour >> 11 & 0x1F) << 3;
    g = (colour >> 5 & 0x3F) << 2;
    b = (colour & 0x1F) << 3;
  } else {
    r = colour >> 16 & 0xFF;
    g = colour >> 8 & 0xFF;
    b = colour & 0xFF;
  }
  WipiFormat(out, size, "!c%02x%02x%02x", r, g, b);
}

// The HUD stores the slot number as a byte, so searching and setting must both go through this
// same narrowing to match.
uint8_t QuickId(int32_t slot) { return static_cast<uint8_t>(slot); }

// A quick slot (found before the move) follows its item to the new inventory slot.
void PointQuickSlot(CDvGameUI* ui, int32_t quick, int32_t slot) {
  // A negative quick index means the item was on no quick slot, and nothing changes.
  if (ui && quick >= 0) ui->SetQuickSlot(quick, CDvGameUI::kQuickItem, QuickId(slot));
}

}  // namespace

CDvItemMgr::CDvItemMgr() = default;

// ---------------------------------------------------------------------------------------------
// Lookup

CDvPlayer* CDvItemMgr::Player() {
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  return objects ? objects->GetPlayer() : nullptr;
}

// Does nothing while no player object exists, so item changes can be made before the hero is set
// up.
void CDvItemMgr::RecalcAbilities() {
  if (CDvPlayer* p = Player()) p->RecalcAbilities(false, false);
}

// Compares addresses, not contents: an equal copy or a shop entry yields kNone. Equip uses it to
// learn which slot its reference stands for.
int32_t CDvItemMgr::SlotOf(const CDvItem& item) const {
  for (int32_t s = 0; s < kSlotCount; ++s) {
    if (&items[s] == &item) return s;
  }
  return kNone;
}

// Returns the lowest matching slot, worn gear included. The emptiness test matters because a
// record of quantity 0 can still carry an id; index is left untouched when nothing is found.
bool CDvItemMgr::FindItem(int32_t id, int32_t* index) const {
  for (int32_t s = 0; s < kSlotCount; ++s) {
    if (items[s].id == id && !items[s].IsEmpty()) {
      if (index) *index = s;
      return true;
    }
  }
  return false;
}

// The tab's slots run up to the first slot of the next tab, so TabFirstSlot must also accept
// kTabCount.
int32_t CDvItemMgr::FindFreeSlot(int32_t tab) const {
  if (tab < 0 || tab >= kTabCount) return kNone;
  for (int32_t s = TabFirstSlot(tab); s < TabFirstSlot(tab + 1); ++s) {
    if (items[s].IsEmpty()) return s;
  }
  return kNone;
}

// Finds a stack that can take the whole quantity; a quantity is never split over two stacks. With
// a limit of 99, a stack of 90 accepts 9 more but not 10, and the search moves on.
int32_t CDvItemMgr::FindStack(const CDvItem& item, bool consumablesOnly) const {
  if (item.IsEmpty()) return kNone;
  const int32_t tab = GetTabOf(item);
  if (tab < 0) return kNone;
  const int32_t kind = item.GetKind();
  if (consumablesOnly && kind != CDvItem::kKindConsumable) return kNone;
  for (int32_t s = TabFirstSlot(tab); s < TabFirstSlot(tab + 1); ++s) {
    const CDvItem& stack = items[s];
    if (stack.IsEmpty() || stack.id != item.id || stack.GetKind() != kind) continue;
    if (stack.quantity + item.quantity <= CDvItem::kMaxQuantity) return s;
  }
  return kNone;
}

// The item kind is used directly as the tab number, so a kind outside the tabs in the table data
// gives kNone, which callers must check for.
int32_t CDvItemMgr::GetTabOf(const CDvItem& item) {
  const int32_t kind = item.GetKind();
  if (!KsAssertData(kUnit, __LINE__, kind >= 0 && kind < kTabCount, kKsOutOfArrayIndex)) return kNone;
  return kind;
}

// Treats the shop list and the bag as one run of indices: 0 to kShopCount - 1 are shop entries,
// and kShopCount itself is the first bag slot, kBagFirst. Worn gear is therefore unreachable here,
// and an index beyond either end gives null.
CDvItem* CDvItemMgr::GetListItem(int32_t index) {
  if (index >= 0 && index < kShopCount) return &shopList[index];
  const int32_t slot = index - (kShopCount - kBagFirst);
  if (index >= kShopCount && slot < kSlotCount) return &items[slot];
  return nullptr;
}

// Returns the consumable waiting for a target, which is pendingUse and not the slot in held.
CDvItem* CDvItemMgr::GetPickedItem() {
  if (!IsSlot(pendingUse) || items[pendingUse].IsEmpty()) return nullptr;
  return &items[pendingUse];
}

// Turns the id of a class 0 item into the matching one for the player's class. For class 2, weapon
// 3 becomes 3 + 2 * 34 = 71, while other equipment moves by 25 per class. Only kKindEquipment is
// shifted; other kinds and ids outside the table come back as they are.
int32_t CDvItemMgr::GetClassItemId(int32_t id) {
  if (id < 0 || id >= TableRows(XlsItem)) return id;
  if (CDvItem::ItemColumn(CDvItem::kColumnKind, id) != CDvItem::kKindEquipment) return id;
  const CDvPlayer* p = Player();
  const int32_t cls = p ? p->GetClass() : 0;
  const bool weapon = CDvItem::ItemColumn(CDvItem::kColumnType, id) == CDvItem::kSlotWeapon;
  return id + cls * (weapon ? kClassWeaponStep : kClassArmourStep);
}

// ---------------------------------------------------------------------------------------------
// Changes

void CDvItemMgr::SetGold(int64_t value) {
  // Callers do their sums in 64 bits and the clamp comes before the narrowing, so gold neither
  // wraps below zero nor passes kMaxGold.
  gold = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, kMaxGold));
}

// Spending more than is owned ends at 0: 100 less 300 is clamped up from -200.
void CDvItemMgr::SubtractGold(int32_t amount) { SetGold(int64_t{gold} - amount); }

// Besides the save data, resets the shop list and the selections. Unselected slots must be kNone
// and not 0, since slot 0 is the weapon slot.
void CDvItemMgr::Clear() {
  ClearSaveData();
  for (CDvItem& item : shopList) item.Clear();
  pendingUse = kNone;
  held = kNone;
  tradeCount = 1;
  for (int32_t& m : mixSlots) m = kNone;
  mixReady = 0;
}

// With keep set, the existing items stay except in the slots the start items overwrite; gold
// becomes kStartGold either way. An invalid class changes nothing.
void CDvItemMgr::InitNewGame(int32_t playerClass, bool keep) {
  KS_ASSERT_IN(kUnit, playerClass >= 0 && playerClass < kClassCount, kKsOutOfArrayIndex);
  if (playerClass < 0 || playerClass >= kClassCount) return;
  if (!keep) {
    gold = 0;
    weight = 0;
    for (CDvItem& item : items) item.Clear();
  }
  // The start weapon goes straight into its slot: the hero is not set up yet.
  items[CDvItem::kSlotWeapon].InitFromTable(kStartWeapons[playerClass]);
  for (const StartStack& s : kStartStacks) {
    items[s.slot].InitFromTable(s.id);
    items[s.slot].quantity = static_cast<uint8_t>(s.count);
  }
  gold = kStartGold;
  CDvItem& spare = items[kSpareWeaponSlot];
  spare.InitFromTable(kStartWeapons[playerClass]);
  // The random offset picks one of four ability numbers in a row from AbFlareAttack, so those four
  // must stay consecutive in the ability list.
  spare.AddOption(AbFlareAttack + Random(4), kStartOptionValue, CDvItem::kFormFlat);
  // The slots were filled directly rather than through AddItem, so the totals have to be rebuilt
  // here.
  RecalcWeight();
  RecalcAbilities();
}

// Finds a place for the item and, when store is true, puts it there; with false it is a trial run.
// The result is the slot, kNoRoom or kOverWeight. An overweight item is still stored, so callers
// needing its position must read it from slot and not from the result.
int32_t CDvItemMgr::StoreItem(const CDvItem& item, int32_t* slot, bool store) {
  if (slot) *slot = kNone;
  if (item.IsEmpty()) return kNoRoom;
  const int32_t tab = GetTabOf(item);
  if (tab < 0) return kNoRoom;
  // Only consumables join an existing stack; any other kind needs a free slot of its own.
  int32_t at = item.GetKind() == CDvItem::kKindConsumable ? FindStack(item, true) : kNone;
  if (at >= 0) {
    if (store) items[at].AddQuantity(item.quantity);
  } else {
    at = FindFreeSlot(tab);
    if (at < 0) return kNoRoom;
    if (store) {
      items[at] = item;
      items[at].quantity = static_cast<uint8_t>(std::min<int32_t>(item.quantity, CDvItem::kMaxQuantity));
      // The mark belongs to a slot's place in the combining selection, so a stored copy must not
      // inherit it.
      items[at].mixSelected = 0;
    }
  }
  if (slot) *slot = at;
  const CDvPlayer* p = Player();
  // The weight member does not include this item yet, so its share is added for the test. At
  // weight 95 and limit 100, three pieces of weight 2 make 101 and count as overweight. A negative
  // table weight counts as 0.
  const int64_t added = int64_t{item.quantity} * std::max(item.Column(CDvItem::kColumnWeight), 0);
  if (p && int64_t{p->GetWeightLimit()} < int64_t{weight} + added) return kOverWeight;
  return at;
}

// Being overweight does not prevent storing, so only kNoRoom counts as a no.
bool CDvItemMgr::CanStore(const CDvItem& item) { return StoreItem(item, nullptr, false) != kNoRoom; }

// Works on a copy, so the caller's record keeps its unrolled state. The roll comes before storing,
// which makes the stored item, the message and the quest event agree.
int32_t CDvItemMgr::AddItem(const CDvItem& item, int32_t source, bool rollUnidentified, bool message) {
  CDvItem copy = item;
  if (rollUnidentified) copy.RollUnidentified();
  int32_t slot = kNone;
  const int32_t stored = StoreItem(copy, &slot, true);
  if (stored == kNoRoom) {
    // Source 0, which BuyItem passes, and combining answer with a popup; other sources get a short
    // notice.
    if (source != 0 && source != kSourceMix) {
      Notice(GetSysString(kTextNoRoom), kRed, kNoticeFrames);
    } else {
      Refusal(kTextNoRoomPopup);
    }
    return kNone;
  }
  // Must run before the message, because the load percentage below is taken from the new total.
  RecalcWeight();
  if (message) {
    char name[64] = {};
    // GetName returns a shared buffer that its next call overwrites, so the name is copied for use
    // in several texts.
    FormatText(name, sizeof name, "%s", copy.GetName(), 0);
    const CDvPlayer* p = Player();
    const int32_t load = PercentRatio(static_cast<int32_t>(weight), p ? p->GetWeightLimit() : 0);
    char text[256] = {};
    if (source != kSourceMix) {
      FormatText(text, sizeof text, GetSysString(kTextGot), name, 0);
      Notice(text, copy.GetGradeColor(), kNoticeFrames);
      if (stored == kOverWeight) {
        FormatText(text, sizeof text, GetSysString(kTextOverWeight), name, load);
        Notice(text, kRed, kNoticeFrames);
      }
    } else {
      // The colour code starts the text, and the item line and any load line are appended to it,
      // so that both appear in one popup.
      ColourCode(copy.GetGradeColor(), text, sizeof text);
      char line[192] = {};
      FormatText(line, sizeof line, GetSysString(kTextMixMade), name, 0);
      Append(text, sizeof text, line);
      if (stored == kOverWeight) {
        FormatText(line, sizeof line, GetSysString(kTextMixLoad), name, load);
        Append(text, sizeof text, "!N");
        Append(text, sizeof text, line);
      }
      ShowMessagePopupDefault(text, -1);
    }
  }
  // Sent for each item that was stored, even when the message is switched off.
  if (CDvQuestMgr* quests = CDvQuestMgr::Instance()) quests->OnObjectiveEvent(5, copy.id);
  // Returns the real position; stored may be kOverWeight here, which is not a slot.
  return slot;
}

// A count of 0, or one that reaches the quantity, removes the whole stack: 5 from a stack of 3
// empties the slot. Clear receives the slot number so that a HUD quick slot pointing there is
// emptied too.
void CDvItemMgr::RemoveAt(int32_t slot, int32_t count) {
  KS_ASSERT_IN(kUnit, IsSlot(slot) && count >= 0, kKsOutOfArrayIndex);
  if (!IsSlot(slot) || count < 0) return;
  CDvItem& item = items[slot];
  if (count != 0 && count < item.quantity) {
    item.SubtractQuantity(count, false);
  } else {
    item.Clear(slot);
  }
}

void CDvItemMgr::RemoveItem(int32_t slot, int32_t count) {
  RemoveAt(slot, count);
  RecalcWeight();
  if (IsEquipSlot(slot)) RecalcAbilities();
}

// Moves the held item to target, swapping when target is occupied. A target in the wrong tab
// leaves the item held so another can be chosen; past that check held is released, even if the
// move is then refused.
bool CDvItemMgr::MoveItem(int32_t target) {
  if (!IsSlot(held)) return false;
  CDvItem& from = items[held];
  if (from.IsEmpty()) {
    held = kNone;
    return false;
  }
  const int32_t tab = GetTabOf(from);
  if (tab < 0 || TabOfSlot(target) != tab) {
    Refusal(kTextWrongTab);
    return false;
  }
  const int32_t source = held;
  held = kNone;
  if (target == source) return true;
  CDvItem& to = items[target];
  CDvGameUI* ui = CDvGameUI::Instance();
  // Both quick slots are looked up before anything is repointed. If the held item's quick slot
  // were moved to target first, a later search for target could find that one instead of the other
  // item's.
  const int32_t fromQuick = ui ? ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, QuickId(source)) : kNone;
  const int32_t toQuick = ui ? ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, QuickId(target)) : kNone;
  if (!to.IsEmpty()) {
    // A swap out of an equipment slot equips the target's item: it must fit and be wearable.
    if (IsEquipSlot(source) && (!Fits(to, source) || !CanEquip(to, true))) return false;
    // The references stay bound to their slots and only the contents change places, so each quick
    // slot is pointed at the opposite slot.
    std::swap(from, to);
    PointQuickSlot(ui, fromQuick, target);
    PointQuickSlot(ui, toQuick, source);
  } else {
    // The weapon slot is never emptied by a move.
    if (source == CDvItem::kSlotWeapon) return false;
    to = from;
    // Cleared without a slot number on purpose: passing it would empty the quick slot that the
    // next line carries over to target.
    from.Clear();
    PointQuickSlot(ui, fromQuick, target);
  }
  // The total load is the same after a move, so only abilities may need refreshing.
  if (IsEquipSlot(source)) RecalcAbilities();
  return true;
}

// Refuses while another item is held or a consumable waits for its target, so the two selections
// made by tapping a slot cannot overlap.
bool CDvItemMgr::SelectSlot(int32_t slot) {
  if (held != kNone || pendingUse != kNone) return false;
  if (!IsSlot(slot) || items[slot].IsEmpty()) return false;
  held = slot;
  return true;
}

// Reports the first obstacle only, in the order class, unidentified, broken, level. Class column
// -1 fits every class. With no player nothing passes, since the level test fails at the latest.
bool CDvItemMgr::CanEquip(const CDvItem& item, bool showMessages) {
  if (item.IsEmpty() || !item.IsEquipment()) return false;
  const CDvPlayer* p = Player();
  const int32_t cls = item.Column(CDvItem::kColumnClass);
  int text = 0;
  if (cls != -1 && (!p || cls != p->GetClass())) {
    text = kTextWrongClass;
  } else if (item.IsUnidentified()) {
    text = kTextUnidentified;
  } else if (item.IsBroken()) {
    text = kTextBroken;
  } else if (!p || item.Column(CDvItem::kColumnLevel) > p->level) {
    text = kTextLevel;
  }
  if (text == 0) return true;
  if (showMessages) Refusal(text);
  return false;
}

// Lists the new weapon's options, red where they are worse than the worn weapon and white
// otherwise. Equip calls it before the swap, while both references still hold what their names
// say.
void CDvItemMgr::ShowWeaponChange(const CDvItem& weapon, const CDvItem& worn) const {
  char text[512] = {};
  ColourCode(weapon.GetGradeColor(), text, sizeof text);
  char name[64] = {};
  FormatText(name, sizeof name, "%s", weapon.GetName(), 0);
  char line[128] = {};
  FormatText(line, sizeof line, GetSysString(kTextWeaponChange), name, 0);
  Append(text, sizeof text, line);
  for (int i = 0; i < CDvItem::kOptionCount; ++i) {
    const CDvItem::Option o = weapon.GetOption(i);
    if (!o.IsSet()) continue;
    weapon.FormatOption(i, line, sizeof line);
    if (line[0] == '\0') continue;
    const bool attack = o.type == AbAttackMin || o.type == AbAttackMax;
    // Attack minimum and maximum are judged together by the whole attack bonus; every other option
    // is compared singly by its difference.
    const bool worse = attack ? weapon.GetAttackBonus() < worn.GetAttackBonus() : weapon.GetOptionDiff(i, worn) < 0;
    Append(text, sizeof text, "!N");
    Append(text, sizeof text, worse ? "!cFF0000" : "!cFFFFFF");
    Append(text, sizeof text, line);
  }
  ShowMessagePopup(CKsUIMgr::kBoxTimed, text, -1, kWeaponBoxWidth, kWeaponBoxHeight, 0, false);
}

// The item must be a reference into the slots, because its own slot receives whatever comes off.
// Refusals return before anything changes.
int32_t CDvItemMgr::Equip(CDvItem& item) {
  if (!CanEquip(item, true)) return kEquipRefused;
  const int32_t type = item.GetEquipType();
  if (!KsAssertData(kUnit, __LINE__, IsEquipSlot(type), kKsOutOfArrayIndex)) return kEquipRefused;
  const int32_t source = SlotOf(item);
  CDvItem& worn = items[type];
  CDvPlayer* p = Player();
  // An item already in its slot skips the exchange but still refreshes abilities and stance.
  if (source != type) {
    if (!worn.IsEmpty()) {
      // What comes off goes where the new item lay; in the bag that must be its own tab.
      if (source >= kBagFirst && !Fits(worn, source)) return kEquipRefused;
      // Has to precede the swap, after which item refers to the old weapon. The icon column is
      // also the sprite number, so equal icons need no new sprite.
      if (type == CDvItem::kSlotWeapon && item.Column(CDvItem::kColumnClass) != -1 &&
          item.Column(CDvItem::kColumnIcon) != worn.Column(CDvItem::kColumnIcon)) {
        ShowWeaponChange(item, worn);
        if (p) p->LoadWeaponSprite(item.Column(CDvItem::kColumnClass), item.Column(CDvItem::kColumnIcon));
      }
      std::swap(item, worn);
    } else {
      worn = item;
      // Passing the source slot also empties a quick slot that pointed at the item, which is now
      // worn.
      item.Clear(source);
    }
  }
  RecalcAbilities();
  if (p) p->Stand(-1, false, true, -1, -1);
  return kEquipDone;
}

int32_t CDvItemMgr::EquipAt(int32_t slot) {
  if (!IsSlot(slot) || items[slot].IsEmpty()) return kEquipEmpty;
  if (!items[slot].IsEquipment()) return kEquipNotEquipment;
  return Equip(items[slot]);
}

// A requiredType of -1 accepts any equipment slot. The item stays held unless equipping succeeds,
// so a refusal lets the player try elsewhere.
int32_t CDvItemMgr::EquipPicked(int32_t requiredType) {
  if (!IsSlot(held) || items[held].IsEmpty()) return kEquipEmpty;
  if (requiredType != -1 && requiredType != items[held].GetEquipType()) {
    Notice(GetSysString(kTextWrongSlot), kRed, kNoticeFrames);
    return kEquipWrongSlot;
  }
  const int32_t result = EquipAt(held);
  if (result == kEquipDone) {
    PlaySound(kSoundEquip);
    held = kNone;
  }
  return result;
}

bool CDvItemMgr::Unequip(int32_t slot) {
  if (!IsEquipSlot(slot) || items[slot].IsEmpty()) return false;
  // The free slot is found first, so with a full tab the gear simply stays on.
  const int32_t free = FindFreeSlot(GetTabOf(items[slot]));
  if (free < 0) return false;
  items[free] = items[slot];
  items[slot].Clear(slot);
  RecalcAbilities();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Using

void CDvItemMgr::UseUp(int32_t slot) {
  // Callers must have validated the slot and read what they need from the item first: the last
  // piece clears the record, along with any quick slot pointing at it.
  CDvItem& item = items[slot];
  if (item.quantity > 1) {
    item.SubtractQuantity(1, false);
  } else {
    item.Clear(slot);
  }
  RecalcWeight();
}

int32_t CDvItemMgr::UseItem(int32_t slot, bool quick) {
  if (!IsSlot(slot)) return kNotUsable;
  const CDvItem& item = items[slot];
  if (item.IsEmpty() || item.Column(CDvItem::kColumnUsable) == 0) return kNotUsable;
  if (item.IsEquipment()) {
    // Equipment reports kUsed whether or not it went on; only success plays the sound, and
    // CanEquip shows its own message for an unmet requirement.
    if (EquipAt(slot) == kEquipDone) PlaySound(kSoundEquip);
    return kUsed;
  }
  return UseConsumable(slot, quick);
}

// The set byte of a charge item holds its row in the charge table, which supplies the duration. An
// effect already running refuses, and the item is kept. The row is read before UseUp, which may
// clear the record.
int32_t CDvItemMgr::StartTimedEffect(int32_t slot, int effect) {
  CDvPlayer* p = Player();
  if (!p || p->IsItemEffectRunning(effect)) return kNotUsable;
  const int32_t row = items[slot].setId;
  p->SetItemEffect(effect, ChargeColumn(kChargeDuration, row), row);
  UseUp(slot);
  return kUsed;
}

int32_t CDvItemMgr::UseConsumable(int32_t slot, bool quick) {
  const CDvItem& item = items[slot];
  CDvPlayer* p = Player();
  // Equipment slot and consumable use type share one table column, so this getter yields the use
  // type here.
  const int32_t use = item.GetEquipType();
  switch (use) {
    // A mix scroll is spent by DoMix after being chosen through SelectForMix, not by using it
    // directly.
    case kUseMixScroll:
    case kUseNoTarget:
      return kNotUsable;
    case kUseTravel: {
      CDvMap* map = CDvMap::Instance();
      if (!map) return kNotUsable;
      const int32_t result = map->WarpToSavedPoint();
      // These three results go back to the caller unchanged, and the item is not spent.
      if (result == 4 || result == 5 || result == 6) return result;
      UseUp(slot);
      return kUsed;
    }
    case kUseRepair:
    case kUseAnalysis:
    case kUseExtend:
    case kUseEnchant: {
      const int text = use == kUseRepair ? 90 : use == kUseAnalysis ? 91 : use == kUseExtend ? 93 : 92;
      Notice(GetSysString(text), use == kUseEnchant ? kWhite : kYellow, kNoticeStays);
      // Nothing is used up yet: the slot is only remembered, and the notice stays until replaced
      // while a target is chosen. SelectSlot refuses new selections in the meantime.
      pendingUse = slot;
      return kUsed;
    }
    case kUseStatReset:
      if (!p) return kNotUsable;
      p->ResetStats();
      UseUp(slot);
      return kUsedStatReset;
    case kUseSkillReset:
      if (!p) return kNotUsable;
      p->ResetSkills();
      UseUp(slot);
      return kUsedSkillReset;
    case kUseMinimap: {
      const int32_t result = StartTimedEffect(slot, CDvPlayer::kEffectMinimap);
      if (result == kUsed) {
        if (CDvGameUI* ui = CDvGameUI::Instance()) ui->ShowMinimap();
      }
      return result;
    }
    case kUseNoHunger: {
      const int32_t result = StartTimedEffect(slot, CDvPlayer::kEffectNoHunger);
      // The player pointer needs no test of its own, because StartTimedEffect returns kUsed only
      // when a player exists.
      if (result == kUsed) p->SetHungerLevel(kFullHunger, true);
      return result;
    }
    case kUseExpBonus:
      return StartTimedEffect(slot, CDvPlayer::kEffectExpBonus);
    case kUseCharge: {
      if (!p) return kNotUsable;
      const int32_t row = item.setId;
      const int32_t value = ChargeColumn(kChargeValue, row);
      // The total is value times duration, such as 500 * 30 = 15000. It is computed in 64 bits and
      // clamped, so 100000 * 30000 becomes INT32_MAX rather than a wrapped number.
      const int64_t total = int64_t{value} * ChargeColumn(kChargeDuration, row);
      if (!p->SetChargeEffect(value, static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)), row))
        return kNotUsable;
      UseUp(slot);
      return kUsed;
    }
    case kUseCure: {
      const int32_t kind = item.Column(CDvItem::kColumnOption0Value);
      if (!p || !KsAssertData(kUnit, __LINE__, kind >= 0 && kind <= kCureAny, kKsOutOfArrayIndex)) return kNotUsable;
      // Kind 2 passes status 12, and kind 6 passes -1 for any status.
      p->CureStatus(kind == kCureAny ? -1 : kFirstCuredStatus + kind);
      UseUp(slot);
      return kUsed;
    }
    case kUseNoWear:
      return StartTimedEffect(slot, CDvPlayer::kEffectNoWear);
    default:
      // Use types without a case of their own, such as restoring items, are driven by their
      // options alone.
      return UseByOptions(slot, quick);
  }
}

int32_t CDvItemMgr::UseByOptions(int32_t slot, bool quick) {
  CDvPlayer* p = Player();
  if (!p) return kNotUsable;
  const CDvItem& item = items[slot];
  bool used = false;
  // Eating may refuse; then nothing else of the item applies either.
  for (const CDvItem::Option& o : item.options) {
    if (o.type != AbHungerRestore) continue;
    // A percent option is taken from the maximum, not the current level; any other form is used as
    // a flat amount. Only the first hunger option counts.
    const int32_t amount = o.form == CDvItem::kFormPercent ? PercentOf(p->GetMaxHunger(), o.value, true) : o.value;
    if (!p->Eat(amount, false)) return kNotUsable;
    used = true;
    break;
  }
  // All options are visited, so an item with both HP and SP options restores both. Quick use takes
  // the calls that also show an effect.
  for (const CDvItem::Option& o : item.options) {
    const bool percent = o.form == CDvItem::kFormPercent;
    if (o.type == AbHpRestore) {
      const int32_t amount = percent ? PercentOf(p->GetMaxHP(), o.value, true) : o.value;
      if (quick) {
        p->AddHPWithEffect(amount, kHealEffectSize);
      } else {
        p->AddHP(amount);
      }
      used = true;
    } else if (o.type == AbSpRestore) {
      const int32_t amount = percent ? PercentOf(p->GetAbility(AbMaxSp), o.value, true) : o.value;
      if (quick) {
        p->AddSPWithEffect(amount, kHealEffectSize, false);
      } else {
        // SetSP takes the new total, whereas AddHP above takes the increase.
        p->SetSP(p->sp + amount);
      }
      used = true;
    }
  }
  // An item with no restoring option has done nothing and is not spent.
  if (!used) return kNotUsable;
  UseUp(slot);
  return kUsed;
}

// ---------------------------------------------------------------------------------------------
// Trade

bool CDvItemMgr::BuyItem(int32_t index, int32_t* slot, int32_t price) {
  if (slot) *slot = kNone;
  KS_ASSERT_IN(kUnit, index >= 0 && index < kShopCount, kKsOutOfArrayIndex);
  if (index < 0 || index >= kShopCount || shopList[index].IsEmpty()) return false;
  int32_t count = tradeCount;
  if (count < 1) return false;
  count = std::min<int32_t>(count, CDvItem::kMaxQuantity);
  // A price of 0 or more replaces the table price, so 0 means free and a negative argument asks
  // for the table price. Three pieces at 250 cost 750.
  const int64_t unit = std::max<int64_t>(price >= 0 ? price : shopList[index].GetPrice(), 0);
  const int64_t total = int64_t{count} * unit;
  if (total > int64_t{gold}) {
    Refusal(kTextNoGold);
    return false;
  }
  CDvItem copy = shopList[index];
  copy.quantity = static_cast<uint8_t>(count);
  int32_t at = kNone;
  // An unidentified purchase gets its grade, set and options now and is stored without AddItem's
  // message; the returned slot tells the caller where it is.
  if (copy.IsUnidentified()) {
    copy.Randomize();
    at = AddItem(copy, 0, false, false);
  } else {
    at = AddItem(copy, 0, false, true);
  }
  // Gold is taken only once the item has a slot, so a full bag costs nothing. An overweight item
  // was stored and is paid for.
  if (at < 0) return false;
  SetGold(int64_t{gold} - total);
  if (slot) *slot = at;
  return true;
}

bool CDvItemMgr::SellItem(int32_t slot) {
  if (!IsSlot(slot) || items[slot].IsEmpty()) return false;
  // Sells at least one and at most what the stack holds: a trade count of 5 on a stack of 3 sells
  // 3.
  const int32_t count = std::min<int32_t>(std::max<int32_t>(tradeCount, 1), items[slot].quantity);
  // The price is read before RemoveItem, which may clear the record.
  SetGold(int64_t{gold} + int64_t{std::max(items[slot].GetSellPrice(), 0)} * count);
  RemoveItem(slot, count);
  return true;
}

// Fills shopList from the front and returns the number of entries. The paid list comes from the
// charge table and filters by kind alone; level, type, class and the unidentified flag apply only
// to the ordinary list.
int32_t CDvItemMgr::BuildShopList(int32_t kind, int32_t level, int32_t type, int32_t cls, bool paidList,
                                  bool unidentified) {
  for (CDvItem& item : shopList) item.Clear();
  if (kind < 0 || kind >= kTabCount) return 0;
  // The two equipment kinds are interchangeable here, so asking for either lists both.
  const auto kindMatches = [kind](int32_t k) {
    const bool equipment = kind == CDvItem::kKindEquipment || kind == CDvItem::kKindEquipment2;
    return equipment ? k == CDvItem::kKindEquipment || k == CDvItem::kKindEquipment2 : k == kind;
  };
  const int32_t itemRows = TableRows(XlsItem);
  int32_t count = 0;
  if (paidList) {
    const int32_t rows = TableRows(XlsChargeItem);
    for (int32_t row = 0; row < rows && count < kShopCount; ++row) {
      if (!kindMatches(ChargeColumn(kChargeKind, row))) continue;
      const int32_t id = ChargeColumn(kChargeItemId, row);
      // The row goes into the set byte.
      if (!KsAssertData(kUnit, __LINE__, id >= 0 && id < itemRows && row <= INT8_MAX, kKsOutOfArrayIndex)) continue;
      CDvItem& entry = shopList[count];
      entry.InitFromTable(id);
      if (GetTabOf(entry) < 0) {
        // The entry is emptied and count is not advanced, so the next row reuses it.
        entry.Clear();
        continue;
      }
      entry.quantity = static_cast<uint8_t>(std::clamp(ChargeColumn(kChargeQuantity, row), 0, CDvItem::kMaxQuantity));
      // Set after InitFromTable, which makes a fresh record. StartTimedEffect and the charge case
      // of UseConsumable read this row back when the item is used.
      entry.setId = static_cast<int8_t>(row);
      ++count;
    }
    return count;
  }
  const int32_t window = Balance(kBalanceShopWindow);
  // With a window of 5, level 20 offers items of level 15 to 25, and level 3 offers 1 to 8.
  const int32_t low = std::max(1, level - window);
  const int32_t high = std::min(level + window, 99);
  for (int32_t id = 0; id < itemRows && count < kShopCount; ++id) {
    // Charge items belong to the paid list only.
    if (CDvItem::ItemColumn(CDvItem::kColumnCharge, id) != 0) continue;
    const int32_t k = CDvItem::ItemColumn(CDvItem::kColumnKind, id);
    if (k < 0 || k >= kTabCount || !kindMatches(k)) continue;
    if (type != -1 && CDvItem::ItemColumn(CDvItem::kColumnType, id) != type) continue;
    if (cls != -1 && CDvItem::ItemColumn(CDvItem::kColumnClass, id) != cls) continue;
    const int32_t required = CDvItem::ItemColumn(CDvItem::kColumnLevel, id);
    // A required level of 0 means no requirement, and such items appear at every level.
    if (required != 0 && (required < low || required > high)) continue;
    CDvItem& entry = shopList[count++];
    entry.InitFromTable(id);
    if (unidentified) entry.SetUnidentified(true);
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Combining

bool CDvItemMgr::SelectForMix(int32_t slot) {
  if (!IsSlot(slot)) return false;
  const CDvItem& item = items[slot];
  if (item.IsEmpty() || item.IsUnidentified()) return false;
  // Combining slots 0 and 1 take equipment and slot 2 the scroll. A new scroll replaces the old
  // one, while equipment is refused once both places are filled.
  if (item.GetKind() == CDvItem::kKindConsumable && item.GetEquipType() == kMixScrollType) {
    SetMixSlot(2, slot);
    return true;
  }
  // Normal grade gear cannot be combined; it must be magic or better.
  if (!item.IsEquipment() || item.grade < CDvItem::kGradeMagic) return false;
  if (mixSlots[0] == slot || mixSlots[1] == slot) return false;
  if (mixSlots[0] == kNone) {
    SetMixSlot(0, slot);
    return true;
  }
  if (mixSlots[1] == kNone) {
    SetMixSlot(1, slot);
    return true;
  }
  return false;
}

void CDvItemMgr::SetMixSlot(int32_t i, int32_t slot) {
  KS_ASSERT_IN(kUnit, i >= 0 && i < kMixSlotCount && IsSlot(slot), kKsOutOfArrayIndex);
  if (i < 0 || i >= kMixSlotCount || !IsSlot(slot)) return;
  PlaySound(kSoundEquip);
  const int32_t old = mixSlots[i];
  mixSlots[i] = slot;
  // The replaced item loses its mark only if no combining slot still refers to it, which is why
  // the new value is written before the search.
  if (IsSlot(old) && old != slot && std::find(mixSlots, mixSlots + kMixSlotCount, old) == mixSlots + kMixSlotCount)
    items[old].mixSelected = 0;
  items[slot].mixSelected = 1;
  CheckMixSet();
}

void CDvItemMgr::ClearMixSlot(int32_t i) {
  if (i < 0 || i >= kMixSlotCount) return;
  if (IsSlot(mixSlots[i])) {
    items[mixSlots[i]].mixSelected = 0;
    PlaySound(kSoundEquip);
  }
  mixSlots[i] = kNone;
  // An empty place always makes the set incomplete, so no new check is needed.
  mixReady = 0;
}

// Ready means all three places hold items and the two pieces of equipment share a grade. Each test
// runs only if the earlier ones passed, so the grades are never read through an unset slot.
bool CDvItemMgr::CheckMixSet() {
  bool ready = true;
  for (int32_t m : mixSlots) ready = ready && IsSlot(m) && !items[m].IsEmpty();
  ready = ready && items[mixSlots[0]].grade == items[mixSlots[1]].grade;
  mixReady = ready;
  return ready;
}

bool CDvItemMgr::DoMix(int32_t* slot) {
  if (slot) *slot = kNone;
  // Checked again because the items may have changed since they were selected.
  if (!CheckMixSet()) {
    Refusal(kTextMixNotReady);
    return false;
  }
  const CDvItem& first = items[mixSlots[0]];
  const CDvItem& second = items[mixSlots[1]];
  CDvItem made;
  made.InitFromTable(kMixResultId);
  made.grade = first.grade;
  // The options are rolled at the average level, rounded down: levels 20 and 25 give 22.
  made.RollOptions((first.Column(CDvItem::kColumnLevel) + second.Column(CDvItem::kColumnLevel)) / 2);
  // The result is stored before the ingredients go, so a full bag loses nothing. It needs room
  // while they are still there, and the load it reports still includes them.
  const int32_t at = AddItem(made, kSourceMix, false, true);
  if (at < 0) return false;
  PlaySound(kSoundMixed);
  bool equipment = false;
  for (int32_t& m : mixSlots) {
    // A scroll stack with pieces left survives RemoveAt, so its mark must be taken off separately.
    items[m].mixSelected = 0;
    RemoveAt(m, 1);
    equipment = equipment || IsEquipSlot(m);
    m = kNone;
  }
  mixReady = 0;
  RecalcWeight();
  // Worn gear can be an ingredient, and the hero's abilities then change with it.
  if (equipment) RecalcAbilities();
  if (slot) *slot = at;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Wear

bool CDvItemMgr::WearStarted() {
  const CDvQuestMgr* quests = CDvQuestMgr::Instance();
  // Nothing wears until the quest named by the balance row is complete.
  return quests && quests->GetQuestState(Balance(kBalanceWearQuest)) == kQuestComplete;
}

void CDvItemMgr::WearWeapon() { WearItem(items[CDvItem::kSlotWeapon], Balance(kBalanceWeaponWear)); }

// Wears helmet, armour, glove and shoe, each with its own roll; orb, necklace, cape, ring and
// charm are left out.
void CDvItemMgr::WearArmour() {
  for (int32_t s = CDvItem::kSlotHelmet; s <= CDvItem::kSlotShoe; ++s) {
    if (!items[s].IsEmpty()) WearItem(items[s], Balance(kBalanceArmourWear));
  }
}

void CDvItemMgr::WearItem(CDvItem& item, int32_t chance) {
  // An item without table durability does not wear.
  if (item.IsEmpty() || item.Column(CDvItem::kColumnDurability) <= 0 || !WearStarted()) return;
  const CDvPlayer* p = Player();
  if (p && p->IsItemEffectRunning(CDvPlayer::kEffectNoWear)) return;
  // RollWear is true whenever the item ends broken, including when it already was. The earlier
  // state shows whether abilities have to change, while the message appears in both cases.
  const bool wasBroken = item.IsBroken();
  if (!item.RollWear(chance, 1)) return;
  ShowBrokenMessage(item.GetEquipType());
  if (!wasBroken) RecalcAbilities();
}

void CDvItemMgr::ShowBrokenMessage(int32_t slotType) {
  const char* name = slotType >= 0 && slotType < CDvItem::kSlotCount ? kSlotNames[slotType] : "";
  const char* broke = GetSysString(kTextBrokeNow);
  char text[CDvGameUI::kNoticeBytes] = {};
  WipiFormat(text, sizeof text, "%s%s %s", name, "", broke ? broke : "");
  Notice(text, kRed, kNoticeFrames);
}

// True when at least one of the weapon and the four armour pieces is low on durability.
bool CDvItemMgr::IsEquipmentWorn() const {
  for (int32_t s = CDvItem::kSlotWeapon; s <= CDvItem::kSlotShoe; ++s) {
    if (!items[s].IsEmpty() && items[s].IsDurabilityLow()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Drops

bool CDvItemMgr::FindDropTile(int32_t x, int32_t y, uint16_t* tile) const {
  const CDvMap* map = CDvMap::Instance();
  if (!map) return false;
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  for (const auto& d : kDropOrder) {
    const int32_t tx = x + d[0];
    const int32_t ty = y + d[1];
    // Each tile takes one field item, so drops at the same spot spread outwards through the order
    // above.
    if (objects && objects->FindFieldItemAt(tx, ty)) continue;
    const bool centre = d[0] == 0 && d[1] == 0;
    const uint8_t attr = map->GetTileAttr(tx, ty, 0);
    // The centre is refused only for a wall, whereas its neighbours are refused for any bit of the
    // block mask.
    const uint8_t mask = centre ? uint8_t{kDvTileWall} : kDvTileBlockMask;
    if (attr & mask) continue;
    // Packs x into the low byte and y into the high byte: tile (10, 20) becomes 10 + 20 * 256 =
    // 5130.
    if (tile) *tile = static_cast<uint16_t>((tx & 0xFF) | (ty & 0xFF) << 8);
    return true;
  }
  // All nine tiles were taken or blocked, and tile is left unchanged.
  return false;
}
