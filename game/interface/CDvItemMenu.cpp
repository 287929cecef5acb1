/*
 * Runs the inventory screen: moving between page tabs, worn equipment and bag, acting on the
 * chosen slot, and drawing it all. Three cursors hold positions and mode says which one takes the
 * keys; slot numbers are derived from them and looked up in the item manager. A select key either
 * finishes something already begun (a held item, repair mode, a waiting consumable) or opens a
 * command popup, whose static callback brings the answer back to OnItemCommand. Analysis is a step
 * machine advanced by drawing, and it keeps the keys until it ends. Create must run first, as the
 * cursors are null before it.
 */
#include "CDvItemMenu.h"

#include "CDvApp.h"
#include "CDvCharStatus.h"
#include "CDvCharacter.h"
#include "CDvEffectObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "CKsSound.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "CTxPZDMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "DvObjectId.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "KsRandom.h"
#include "TxEffect.h"
#include "TxScreenEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

// Indexed by the command numbers kept in commands_, so the order here must follow the kCmd values.
// The longest name offered also sets the width of the popup.
const char CDvItemMenu::kCommandNames[kCommandCount][kCommandNameBytes] = {
    "Move", "Equip", "Disarm", "Use", "Dispose", "Quick Slot", "Disable Slot", "Analyze", "Repair"};
const char CDvItemMenu::kPageTitles[kPageCount][kPageTitleBytes] = {"EQUIPMENT", "ORNAMENTS", "MISC",
                                                                    "ENCHANTMENT"};
// Entries 0-3 are the moving dots, picked by analysisCounter % 4 and padded to one length. Entry 4
// announces the end, and the remark roll takes 4 to 11. AnalysisFrame uses these positions as
// plain numbers, so inserting a line shifts them all.
const char* const CDvItemMenu::kAnalysisTexts[kAnalysisTextCount] = {
    "Analyzing   ", "Analyzing.  ", "Analyzing.. ", "Analyzing...", "Analyzing Complete!",
    "Where did you get this?", "Is this yours?", "Hmm...", "Not bad, not bad at all...",
    "This is a rare collectible item...", "Give this to me... My precious~!!", "You're really lucky...",
    "You're still here?"};
// Indexed by equipment slot number, as EnchantKind returns it. Its -1 must be ruled out before the
// lookup, as Enchant does.
const char CDvItemMenu::kKindNames[5][kKindNameBytes] = {"Weapon", "Helmet", "Armor", "Glove", "Shoe"};

// Switches the description of a set-matching worn item to its other view. Being static, it is
// shared by every menu object and outlives each of them.
uint8_t CDvItemMenu::setView = 0;
// Wraps from 255 to 0, which does no harm: 256 is a multiple of 4, so the dots taken as counter %
// 4 go on in step.
uint8_t CDvItemMenu::analysisCounter = 0;

namespace {

constexpr char kSource[] = "DvItemMenu";
constexpr int kKey7 = 7;
constexpr int kKey9 = 9;
constexpr int kGroupBag = 2;
constexpr int kGroupItem = 12;
constexpr int kGroupTabs = 20;
// Worn slot n is layout element 7 + n of the item group; GetSlotRect relies on the elements lying
// in slot order.
constexpr int kFirstEquipElement = 7;
constexpr int kFirstCellElement = 4;
constexpr int kRepairBarItem = 17;
constexpr int kPageTitleItem = 2;
constexpr int kScrollBarElement = 28;
// Page t has its tab at element 29 + t, so the four tabs take 29 to 32 and end right before the
// overload mark.
constexpr int kFirstTabElement = 29;
constexpr int kOverloadElement = 33;
constexpr int kWeightElement = 34;
constexpr int kGoldElement = 35;
constexpr int kChargeElement = 36;
// The image after this one, 19, is the overload mark.
constexpr int kChargeImage = 18;
constexpr int kCostImage = 7;
constexpr int kNumberFont = 2;

constexpr int kSoundRefused = 15;
constexpr int kSoundAsk = 16;
constexpr int kSoundEquip = 40;
constexpr int kSoundAnalysing = 39;
constexpr int kSoundAnalysed = 38;

constexpr int kTextNoDispose = 57;  // the weapon: nothing to do
constexpr int kTextDispose = 58;
constexpr int kTextMaxGone = 59;
constexpr int kTextAtCap = 60;
constexpr int kTextNoDurability = 61;
constexpr int kTextUnidentified = 67;
constexpr int kTextNothingToRepair = 71;
constexpr int kTextRepairedLess = 72;
constexpr int kTextRepaired = 73;
constexpr int kTextNoGold = 56;
constexpr int kTextEnchanted = 76;
constexpr int kTextNoTool = 78;
constexpr int kTextWrongKind = 85;
constexpr int kTextSaved = 106;
// "Use" answers 0-6: the texts, 0 for none.
constexpr int kUseTexts[7] = {88, 89, 0, 75, 53, 54, 55};

constexpr int kPopupWide = 160;
constexpr int kEnchantWide = 140;
constexpr int kUseWide = 120;
constexpr int kNoToolWide = 140;

// Row numbers in the balance table, not percentages; BalancePercent fetches the values behind
// them.
constexpr int32_t kBalanceRepairChance = 21;
constexpr int32_t kBalanceRepairLoss = 70;
constexpr int32_t kChargeValueColumn = 9;
constexpr int32_t kColumnSellable = 3;

// Equipment-type values of the consumables that wait for a target; UseWaitingConsumable switches
// on them.
constexpr int32_t kUseRepair = 14;
constexpr int32_t kUseAnalysis = 17;
constexpr int32_t kUseExtend = 18;
constexpr int32_t kUseEnchant = 19;
constexpr int32_t kOpenItemObjective = 5;
// -1 in a byte cell of the item table.
constexpr int32_t kNoUseType = 255;
// Counts frames and pixels at once: DrawFlash widens the tint by the frames left and scales its
// strength by 14/6, so the first frame reaches 14.
constexpr int kFlashFrames = 6;

// Colours are written as alpha, red, green, blue. Where a draw effect takes a colour as its
// parameter, it goes through CKsGraphics::PixelOf first.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kFlashColour = 0xFFAFFF00;
constexpr uint32_t kTabFill = 0xFF6B696B;
constexpr uint32_t kScrollColour = 0xFFFF9608;
constexpr uint32_t kWeightColour = 0xFF0460A4;
constexpr uint32_t kBoxOuter = 0xFFDEDEDE;
constexpr uint32_t kBoxInner = 0xFF33383A;
constexpr uint32_t kBetter = 0xFF004000;
constexpr uint32_t kWorse = 0xFF400000;

constexpr int kCommandRow = 16;
constexpr int kCommandButtonH = 14;
constexpr int kLetterW = 6;
// The size follows from the buttons: 16 + 2 * 2 = 20 wide, and four rows of 18 plus 2 = 74 high.
// Change them together.
constexpr int kQuickPopupW = 20;
constexpr int kQuickPopupH = 74;
constexpr int kQuickButton = 16;
constexpr int kQuickRow = 18;
// The item quick slots are 4 to 7, so button n of the popup stands for slot 4 + n.
constexpr int kFirstItemQuickSlot = 4;
constexpr int kItemQuickSlots = 4;

CDvItemMgr* Items() { return CDvItemMgr::Instance(); }

// Gives null alike for a missing manager, a number that is no slot and an empty slot, so one test
// covers all three. The pointer goes into the manager's own array: it is not owned, and it stays
// valid when the slot is emptied.
CDvItem* ItemAt(int32_t index) {
  CDvItemMgr* items = Items();
  if (!items || !CItemSaveData::IsSlot(index) || items->items[index].IsEmpty()) return nullptr;
  return &items->items[index];
}

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void CloseAllPopups() {
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
}

void HideMessageLines() {
  if (CDvGameUI* ui = CDvGameUI::Instance()) {
    ui->SetNotice("", 0, 0);
    ui->SetInfoLine("", 0, 0);
  }
}

// Needed after a change to durability or options, because the player's abilities are derived from
// the items. Without a player it does nothing.
void RecalcAbilities() {
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (CDvPlayer* p = objects ? objects->GetPlayer() : nullptr) p->RecalcAbilities(false, false);
}

// The result is not null, so FormatName can walk it without a test.
const char* SysText(int n) {
  const char* s = GetSysString(n);
  return s ? s : "";
}

// The data's texts are no printf formats: each %s takes the name, %% is one %; the rest is
// copied. Always terminated within size.
void FormatName(char* out, size_t size, const char* format, const char* name) {
  size_t n = 0;
  // The test n + 1 < size keeps one byte for the terminator, in the name loop too. The size must
  // be at least 1, since the terminator is written in any case. "%s 100%%" with "Helmet" becomes
  // "Helmet 100%", and a single % before another letter is copied as it is.
  for (const char* p = format; *p && n + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      for (const char* s = name; *s && n + 1 < size; ++s) out[n++] = *s;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out[n++] = '%';
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = '\0';
}

// A balance value read as a percentage.
int32_t BalancePercent(int32_t row) {
  // A value out of range is reported and then still clamped, so 130 in the data acts as 100.
  const int32_t v = Balance(row);
  KsAssertData(kSource, __LINE__, v >= 0 && v <= 100, kKsOutOfArrayIndex);
  return std::clamp(v, 0, 100);
}

bool IsDamaged(const CDvItem& item) { return item.durability < item.maxDurability; }

// The slot may be null when only the presence matters; otherwise it receives the place of the
// item, which UseUpOne needs later.
bool HasItem(int32_t id, int32_t* slot) {
  CDvItemMgr* items = Items();
  return items && items->FindItem(id, slot);
}

// Type 13 can be put in a quick slot but has no gauge, which is why HasQuickGauge repeats the list
// without it.
bool IsQuickKind(int32_t type) { return type == 10 || type == 11 || type == 13 || type == 26 || type == 27; }
bool HasQuickGauge(const CDvItem& item) {
  const int32_t type = item.Column(CDvItem::kColumnType);
  return item.Column(CDvItem::kColumnKind) == CDvItem::kKindConsumable &&
         (type == 10 || type == 11 || type == 26 || type == 27);
}

// The equipment kind an enchantment option fits, -1 for every kind.
int32_t EnchantKind(int32_t code) {
  switch (code) {
    case 27:
    case 28:
      return CDvItem::kSlotWeapon;
    case 32:
    case 33:
      return CDvItem::kSlotHelmet;
    case 29:
      return CDvItem::kSlotArmor;
    case 30:
      return CDvItem::kSlotGlove;
    case 31:
      return CDvItem::kSlotShoe;
    default:
      return -1;
  }
}

// Without an app this stays 0, and then the blinking overload mark is not drawn.
int32_t FrameCounter() {
  const CDvApp* app = DvApp();
  return app ? app->FrameCounter() : 0;
}

// The height of the first cached icon stands for both sides of every icon, so the centring expects
// square icons of one size. It is 0 while no image is cached.
int IconSide() {
  CTxPZxMgr* set = CDvItem::GetIconSprite();
  if (!set || !set->images || !set->images->cache || set->images->cacheCount < 1) return 0;
  CTxPZxBitmap* image = set->images->cache[0];
  return image ? image->GetHeight() : 0;
}

// Centres the icon: a side of 16 in a cell of 20 leaves 2 pixels on each edge.
void DrawIconIn(const CDvItem& item, const KsRect& r, int effect) {
  const int side = IconSide();
  item.DrawIcon(r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, effect, 0, true);
}

void DrawNumberText(int x, int y, const char* text, uint32_t colour) {
  if (CDvGraphics* graphics = CDvGraphics::Instance())
    graphics->DrawNumberString(kNumberFont, x, y, text, 0, static_cast<int32_t>(colour), false, true);
}

void DrawLine(const char* text, int x, int y, int width) { KsDrawText(text, x, y, width, -1, 1, 0, 0); }

// Works on a copy, so the layout's own rectangle stays as it was. The sums are narrowed to the 16
// bits of the rectangle's fields.
KsRect Moved(KsRect r, int dx, int dy) {
  r.x = static_cast<int16_t>(r.x + dx);
  r.y = static_cast<int16_t>(r.y + dy);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

void CDvItemMenu::Create() {
  // Qualified: a derived menu's Destroy frees only its own part.
  CDvItemMenu::Destroy();
  // An allocation may fail and leave a cursor null, so each one is set up on its own and the other
  // methods test the pointers before use.
  pageCursor_ = new (std::nothrow) CKsKeymap;
  equipCursor_ = new (std::nothrow) CKsKeymap;
  bagCursor_ = new (std::nothrow) CKsKeymapScroll;
  KsAssert(kSource, __LINE__, pageCursor_ && equipCursor_ && bagCursor_, kKsNotEnoughMemory);
  // One column wide, so the Y position is the page number that Page returns.
  if (pageCursor_) pageCursor_->Init(1, kPageCount, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  if (equipCursor_)
    equipCursor_->Init(kEquipColumns, kEquipRows, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX, false);
  if (bagCursor_) {
    // The cursor runs over all rows of a page, while the scroll window shows only kVisibleRows of
    // them; drawing uses ScrollY to tell which.
    bagCursor_->Init(kBagColumns, kBagRows, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX, false);
    bagCursor_->SetScrollWindow(0, 0, kBagColumns, kVisibleRows);
  }
  // -1 marks an unused entry. OnItemCommand knows no such command and does nothing for it.
  for (int32_t& c : commands_) c = -1;
  flashIndex_ = kNoIndex;
  flashCount_ = 0;
  analysisStep_ = 0;
  waitCount_ = 0;
  waitLength_ = 0;
  analysisText_ = 0;
  analysedIndex_ = kNoIndex;
  ItemMenuMode = kItemMenuNormal;
}

// The pointers are set to null after the delete, so a second call is harmless and KeyProcess
// simply hands keys back afterwards.
void CDvItemMenu::Destroy() {
  DeleteEffect();
  delete pageCursor_;
  delete equipCursor_;
  delete bagCursor_;
  pageCursor_ = nullptr;
  equipCursor_ = nullptr;
  bagCursor_ = nullptr;
}

// Held and waiting items are only slot numbers, with the item still in its slot, so dropping them
// loses nothing. If they stayed, the next select would go on with the old action.
void CDvItemMenu::OnClose() {
  ItemMenuMode = kItemMenuNormal;
  if (CDvItemMgr* items = Items()) {
    items->held = CDvItemMgr::kNone;
    items->pendingUse = CDvItemMgr::kNone;
  }
  HideMessageLines();
}

// Puts the keys back on the page tabs. The scroll window is reset along with the bag position so
// that the first row is visible again.
void CDvItemMenu::ResetCursor() {
  if (pageCursor_) pageCursor_->SetPos(0, 0);
  if (equipCursor_) equipCursor_->SetPos(0, 0);
  if (bagCursor_) {
    bagCursor_->SetPos(0, 0);
    bagCursor_->SetScrollWindow(0, 0, kBagColumns, kVisibleRows);
  }
  mode = kModePages;
}

void CDvItemMenu::ResetKeymaps() {
  if (equipCursor_) equipCursor_->Init(kEquipColumns, kEquipRows, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX,
                                       false);
}

int32_t CDvItemMenu::Page() const { return pageCursor_ ? pageCursor_->Y() : 0; }

// Page, row and column make one slot number: page 1, third row, second column is kBagFirst +
// kTabSlotCount + 2 * kBagColumns + 1. The row counts from the top of the page, not of the visible
// window.
int32_t CDvItemMenu::BagIndex() const {
  if (!bagCursor_) return kNoIndex;
  return CItemSaveData::kBagFirst + Page() * CItemSaveData::kTabSlotCount + bagCursor_->Y() * kBagColumns +
         bagCursor_->X();
}

// Gives kNoIndex while the page tabs have the keys. This class calls it with the class name in
// front, so an override in a derived menu is not used there.
int32_t CDvItemMenu::GetSelectedInventoryIndex() const {
  if (mode == kModeEquipment && equipCursor_) return equipCursor_->Y() * kEquipColumns + equipCursor_->X();
  if (mode == kModeBag) return BagIndex();
  return kNoIndex;
}

// Knows only the worn slots and the visible cells of the bag, numbered as if page 0 were
// unscrolled. Callers must first take page and scrolling out of a bag index. The result includes
// the page origin, and out is untouched on failure.
bool CDvItemMenu::GetSlotRect(int32_t index, KsRect* out) {
  if (!out) return false;
  int group = 0;
  int element = 0;
  if (CItemSaveData::IsEquipSlot(index)) {
    group = kGroupItem;
    element = kFirstEquipElement + index;
  } else if (index >= CItemSaveData::kBagFirst && index < CItemSaveData::kBagFirst + kVisibleCells) {
    group = kGroupBag;
    element = kFirstCellElement + index - CItemSaveData::kBagFirst;
  } else {
    return false;
  }
  KsRect r{};
  if (!DvItemRect(DvMenuLayout(), group, element, &r)) return false;
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  *out = Moved(r, x0, y0);
  return true;
}

// For a bag slot it turns to the page, scrolls the cell into view and flashes it; for a worn slot
// it only flashes. The mode is left as it is.
void CDvItemMenu::SelectIndex(int32_t index) {
  if (!CItemSaveData::IsSlot(index)) return;
  if (index >= CItemSaveData::kBagFirst && pageCursor_ && bagCursor_) {
    const int32_t page = (index - CItemSaveData::kBagFirst) / CItemSaveData::kTabSlotCount;
    const int32_t cell = (index - CItemSaveData::kBagFirst) % CItemSaveData::kTabSlotCount;
    const int32_t row = cell / kBagColumns;
    pageCursor_->SetPos(0, page);
    // Rows that fit the unscrolled window need no scrolling. The first one past it, row ==
    // kVisibleRows, gives a top row of 1 and so appears on the last visible line.
    bagCursor_->SetScrollWindow(0, row < kVisibleRows ? 0 : row - (kVisibleRows - 1), kBagColumns, kVisibleRows);
    bagCursor_->SetPos(cell % kBagColumns, row);
  }
  flashIndex_ = index;
  flashCount_ = kFlashFrames;
}

// ---------------------------------------------------------------------------------------------
// Keys

int CDvItemMenu::KeyProcess(int key) {
  // A running analysis swallows all keys: -1 tells the caller that the key is spent, while
  // returning the key lets the caller act on it too. If the analysed item is gone, the analysis
  // ends and this same key is handled normally.
  if (analysisStep_ != 0) {
    // An analysis whose item went away ends here instead of keeping the keys.
    if (!ItemAt(analysedIndex_)) {
      EndAnalysis(false);
    } else {
      ConsumeKey();
      return -1;
    }
  }
  if (!pageCursor_ || !equipCursor_ || !bagCursor_) return key;
  CDvItemMgr* items = Items();
  const CDvItem* held = items ? ItemAt(items->held) : nullptr;
  // Only equipment may be carried up to the worn slots; with empty hands the way is free.
  const bool heldOk = !held || held->IsEquipment();
  // These two turn the page in any mode. The bag cursor keeps its cell, so the selected slot moves
  // by whole pages.
  if (key == kKey7 || key == kKey9) {
    pageCursor_->ProcessKey(KsKeyIndexToCode(key == kKey7 ? KS_KEYIDX_UP : KS_KEYIDX_DOWN));
    return key;
  }
  // Select acts on a slot only in these two modes. On the page tabs it falls through and enters
  // the bag instead.
  if ((mode == kModeEquipment || mode == kModeBag) && key == KS_KEYIDX_SELECT) {
    OnSelect(CDvItemMenu::GetSelectedInventoryIndex());
    return key;
  }
  // Tells that Up was pressed on the top row of the equipment. It is worked out before the mode
  // can change below, and the key still goes on to the cursor.
  leaveUp = key == KS_KEYIDX_UP && mode == kModeEquipment && equipCursor_->Y() == 0 ? 1 : 0;
  leaveDown = 0;
  if (mode == kModePages) {
    if (key == KS_KEYIDX_UP && Page() == 0) {
      if (heldOk) mode = kModeEquipment;
      return key;
    }
    if (key == KS_KEYIDX_RIGHT || key == KS_KEYIDX_SELECT) {
      mode = kModeBag;
      return key;
    }
  } else if (mode == kModeEquipment) {
    if (key == KS_KEYIDX_HASH) {
      const CDvItem* item = ItemAt(CDvItemMenu::GetSelectedInventoryIndex());
      if (item && item->IsSetMatch()) setView = setView ? 0 : 1;
      return key;
    }
    // Leaving the bottom row enters the bag. With equipment in hand the matching page is opened:
    // types below kSetPairOffset belong to page 0, the others to page 1.
    if (key == KS_KEYIDX_DOWN && equipCursor_->Y() == kEquipRows - 1) {
      mode = kModeBag;
      if (held && held->IsEquipment()) pageCursor_->SetPos(0, held->GetEquipType() < CDvItem::kSetPairOffset ? 0 : 1);
      return key;
    }
    if (key == KS_KEYIDX_DOWN || key == KS_KEYIDX_LEFT || key == KS_KEYIDX_RIGHT) setView = 0;
  } else if (mode == kModeBag) {
    if (key == KS_KEYIDX_LEFT && bagCursor_->X() == 0) {
      mode = kModePages;
      return key;
    }
    // Only the top row of page 0 leads up to the worn slots; on the other pages the key goes to
    // the bag cursor.
    if (key == KS_KEYIDX_UP && bagCursor_->Y() == 0 && Page() == 0) {
      if (heldOk) mode = kModeEquipment;
      return key;
    }
  }
  if (key == KS_KEYIDX_BACK) {
    setView = 0;
    // With something held or waiting, the first Back only drops it and is used up here. The next
    // Back finds nothing to drop and is returned to the caller.
    if (items && (items->held != CDvItemMgr::kNone || items->pendingUse != CDvItemMgr::kNone)) {
      items->held = CDvItemMgr::kNone;
      items->pendingUse = CDvItemMgr::kNone;
      ItemMenuMode = kItemMenuNormal;
      ConsumeKey();
      HideMessageLines();
      return -1;
    }
    return key;
  }
  CKsKeymap* cursor = mode == kModeEquipment ? equipCursor_ : mode == kModeBag ? bagCursor_ : pageCursor_;
  cursor->ProcessKey(KsKeyIndexToCode(key));
  return key;
}

// The order of the tests is the priority: an item in hand is put down first, then repair mode,
// then a waiting consumable. Only when none of them applies does the command popup open.
void CDvItemMenu::OnSelect(int32_t index) {
  CDvItemMgr* items = Items();
  if (!items || !CItemSaveData::IsSlot(index)) return;
  if (items->held != CDvItemMgr::kNone) {
    if (mode == kModeEquipment) items->EquipPicked(index);
    else items->MoveItem(index);
    return;
  }
  if (ItemMenuMode == kItemMenuRepair) {
    // Repair mode charges gold; repairs by kit or tool pass false and cost the kit or tool
    // instead.
    RepairItem(index, true);
    return;
  }
  if (items->GetPickedItem()) {
    UseWaitingConsumable(index);
    return;
  }
  OpenCommandPopup(index);
}

// Applies the waiting consumable to the chosen slot. If that fails the consumable is neither used
// up nor dropped, so another target can be chosen.
bool CDvItemMenu::UseWaitingConsumable(int32_t index) {
  CDvItemMgr* items = Items();
  const CDvItem* kit = items ? items->GetPickedItem() : nullptr;
  if (!kit) return false;
  bool done = false;
  switch (kit->GetEquipType()) {
    case kUseRepair:
      done = RepairItem(index, false);
      break;
    case kUseAnalysis:
      done = StartItemEffect(index);
      break;
    case kUseExtend:
      done = ExtendDurability(index);
      break;
    case kUseEnchant:
      done = Enchant(index);
      // The fourth option went even when the gem did not take.
      RecalcAbilities();
      break;
    default:
      break;
  }
  if (!done) return false;
  ItemMenuMode = kItemMenuNormal;
  // While the stack lasts the consumable goes on waiting: with 3 of them, two uses leave it ready
  // for the next target and the third ends it. UseUpOne reports the empty slot, and the waiting
  // number is cleared so that it does not point there.
  if (!UseUpOne(items->pendingUse)) {
    HideMessageLines();
    items->pendingUse = CDvItemMgr::kNone;
  }
  return true;
}

// Takes one from the stack and tells whether any are left: 2 becomes 1 and gives true, while the
// last one clears the slot and gives false. A slot that was empty from the start also gives false.
// The weight has to follow each change.
bool CDvItemMenu::UseUpOne(int32_t slot) {
  CDvItemMgr* items = Items();
  CDvItem* item = ItemAt(slot);
  if (!items || !item) return false;
  if (item->quantity > 1) item->SubtractQuantity(1, false);
  else item->Clear(slot);
  items->RecalcWeight();
  return !item->IsEmpty();
}

void CDvItemMenu::ShowText(int32_t text, int32_t sound, int32_t width) {
  ShowMessagePopup(CKsUIMgr::kBoxOk, SysText(text), sound, width, -1, 0, false);
}

// ---------------------------------------------------------------------------------------------
// Repair, extension, enchantment

bool CDvItemMenu::RepairItem(int32_t index, bool paid) {
  // Returns true only when the repair ran, and callers use up the kit or tool on that answer
  // alone. Items without durability in the table are refused without a message.
  CDvItemMgr* items = Items();
  CDvItem* item = ItemAt(index);
  if (!items || !item || item->Column(CDvItem::kColumnDurability) <= 0) return false;
  if (item->IsUnidentified()) {
    ShowText(kTextUnidentified, kSoundRefused, kPopupWide);
    return false;
  }
  // Read once before anything changes, and used for free repairs too, where 0 means there is
  // nothing to mend. The same sum is checked against the gold and later paid, even if the maximum
  // falls in between.
  const int32_t cost = item->GetRepairCost();
  if (cost == 0) {
    ShowText(kTextNothingToRepair, kSoundRefused, kPopupWide);
    return false;
  }
  if (paid && static_cast<uint32_t>(cost) > items->gold) {
    ShowText(kTextNoGold, kSoundRefused, kPopupWide);
    return false;
  }
  bool fell = false;
  // The roll starts at 1, so a chance of 0 never hits and 100 always does.
  if (RandomRange(1, 100) <= BalancePercent(kBalanceRepairChance)) {
    // A hit costs at least 1 point: 5 percent of 100 leaves 95, while 10 percent of 3 is under one
    // point and is raised to 1, leaving 2. The result cannot exceed the old maximum, so it fits
    // the byte.
    const int32_t loss = std::max(1, PercentOf(item->maxDurability, BalancePercent(kBalanceRepairLoss), false));
    const int32_t left = std::max(0, int32_t{item->maxDurability} - loss);
    item->maxDurability = static_cast<uint8_t>(left);
    if (left == 0) {
      // Nothing is left to repair; no durability may stay above the maximum.
      item->durability = 0;
      ShowText(kTextMaxGone, kSoundRefused, kPopupWide);
      RecalcAbilities();
      return false;
    }
    fell = true;
  }
  ShowText(fell ? kTextRepairedLess : kTextRepaired, kSoundAsk, kPopupWide);
  // Mending comes after the loss, so the item is repaired with its lowered maximum.
  item->Repair(paid);
  if (paid) items->SubtractGold(cost);
  RecalcAbilities();
  return true;
}

bool CDvItemMenu::ExtendDurability(int32_t index) {
  CDvItemMgr* items = Items();
  CDvItem* item = ItemAt(index);
  const CDvItem* kit = items ? items->GetPickedItem() : nullptr;
  if (!item || !kit) return false;
  if (item->IsUnidentified()) {
    ShowText(kTextUnidentified, kSoundRefused, kPopupWide);
    return false;
  }
  const int32_t table = item->Column(CDvItem::kColumnDurability);
  if (table < 1) {
    ShowText(kTextNoDurability, kSoundRefused, kPopupWide);
    return false;
  }
  // The limit is twice the table value and never above 255, because maxDurability is a byte: 60
  // allows 120, while 200 allows 255 rather than 400. An item already at the limit does not cost a
  // kit.
  if (item->maxDurability >= std::min(PercentOf(table, 200, true), 255)) {
    ShowText(kTextAtCap, kSoundRefused, kPopupWide);
    return false;
  }
  // The kit's set byte is its charge row.
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* charges = xls ? xls->Get(XlsChargeItem) : nullptr;
  const int32_t row = kit->setId;
  if (!KsAssertData(kSource, __LINE__, charges && row >= 0 && row < charges->GetRowCount(), kKsOutOfArrayIndex))
    return false;
  // The item's own answer decides whether the kit is used up.
  return item->ExtendDurability(charges->GetInt(kChargeValueColumn, row));
}

bool CDvItemMenu::Enchant(int32_t index) {
  CDvItemMgr* items = Items();
  CDvItem* item = ItemAt(index);
  const CDvItem* gem = items ? items->GetPickedItem() : nullptr;
  if (!item || !gem || !item->IsEquipment()) return false;
  if (item->IsUnidentified()) {
    ShowText(kTextUnidentified, kSoundRefused, kPopupWide);
    return false;
  }
  // The last option slot belongs to the gem and is emptied before the gem is examined. A later
  // refusal therefore still changes the item, and the caller recalculates the abilities whatever
  // is returned.
  item->options[CDvItem::kOptionCount - 1] = CDvItem::Option();
  const CDvItem::Option* option = nullptr;
  // Only the first set option of the gem is carried over.
  for (const CDvItem::Option& o : gem->options) {
    if (o.IsSet()) {
      option = &o;
      break;
    }
  }
  if (!option) return false;
  const int32_t kind = EnchantKind(option->type);
  // The kind equals the equipment type of the target: option 30 goes on gloves only, while a code
  // that EnchantKind does not list fits everything.
  if (kind != -1 && item->GetEquipType() != kind) {
    char text[128];
    FormatName(text, sizeof text, SysText(kTextWrongKind), kKindNames[kind]);
    ShowMessagePopup(CKsUIMgr::kBoxOk, text, kSoundRefused, kEnchantWide, -1, 0, false);
    return false;
  }
  item->options[CDvItem::kOptionCount - 1] = *option;
  ShowText(kTextEnchanted, kSoundAsk, kEnchantWide);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The command popup

void CDvItemMenu::OpenCommandPopup(int32_t index) {
  // Rebuilt at each opening, because the popup answers with a button number that is looked up
  // here.
  for (int32_t& c : commands_) c = -1;
  const CDvItem* item = ItemAt(index);
  if (!item) return;
  int n = 0;
  auto add = [this, &n](int32_t command) {
    if (n < kCommandSlots) commands_[n++] = command;
  };
  const bool tool = HasItem(kRepairToolId, nullptr);
  const bool damaged = IsDamaged(*item);
  // The weapon in its slot gets no Disarm or Dispose; all it can be offered is a repair, and that
  // needs both damage and the tool.
  if (index == CDvItem::kSlotWeapon) {
    if (ItemMenuMode == kItemMenuRepair) return;
    if (!damaged || !tool) {
      ShowText(kTextNoDispose, kSoundRefused, kPopupWide);
      return;
    }
    add(kCmdRepair);
  } else {
    const int32_t kind = item->Column(CDvItem::kColumnKind);
    const int32_t type = item->Column(CDvItem::kColumnType);
    const bool usable = item->Column(CDvItem::kColumnUsable) != 0;
    if (index < CItemSaveData::kBagFirst) {
      add(kCmdDisarm);
    } else if (kind == CDvItem::kKindEquipment || kind == CDvItem::kKindEquipment2) {
      add(kCmdEquip);
      add(kCmdMove);
    } else if (kind == CDvItem::kKindConsumable) {
      if (usable) add(kCmdUse);
      add(kCmdMove);
      if (IsQuickKind(type)) {
        CDvGameUI* ui = CDvGameUI::Instance();
        // Quick slots are searched by the slot number as a byte. An item already in one is offered
        // the removal instead of a second place.
        const bool slotted =
            ui && ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, static_cast<uint8_t>(index)) != -1;
        add(slotted ? kCmdDisableSlot : kCmdQuickSlot);
      }
    } else if (kind == CDvItem::kKindOther) {
      if (usable) add(kCmdUse);
      add(kCmdMove);
    }
    const CDvQuestMgr* quests = CDvQuestMgr::Instance();
    const bool wanted = quests && quests->FindObjective(kOpenItemObjective, item->id, true);
    // Anything sellable can be thrown away. A consumable without a use type can be too, unless a
    // quest objective asks for it.
    if (item->Column(kColumnSellable) != 0 || (kind == CDvItem::kKindConsumable && (type == -1 || type == kNoUseType) && !wanted))
      add(kCmdDispose);
    if ((kind == CDvItem::kKindEquipment || kind == CDvItem::kKindEquipment2) && item->IsUnidentified())
      add(kCmdAnalyze);
    if (damaged && tool) add(kCmdRepair);
  }
  if (n == 0) return;
  int longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, static_cast<int>(std::strlen(kCommandNames[commands_[i]])));
  KsRect cell{};
  // Brings the index down to a visible cell: the remainder removes the page, and the scrolled rows
  // are taken off. With ScrollY at 2, a cell in row 3 is found at visible row 1.
  const int32_t scrolled = index >= CItemSaveData::kBagFirst && bagCursor_
                               ? CItemSaveData::kBagFirst +
                                     (index - CItemSaveData::kBagFirst) % CItemSaveData::kTabSlotCount -
                                     bagCursor_->ScrollY() * kBagColumns
                               : index;
  // If the cell has no place on the layout, the popup opens near the screen's corner instead of
  // not at all.
  if (!GetSlotRect(scrolled, &cell)) cell = KsRect{};
  auto* popup = new (std::nothrow) CKsUIPopupUI;
  KsAssert(kSource, __LINE__, popup != nullptr, kKsNotEnoughMemory);
  if (!popup) return;
  // With "Disable Slot" as the longest name the box is 12 * 6 + 4 = 76 wide, and three commands
  // make it 3 * 16 + 2 = 50 high.
  const int w = longest * kLetterW + 4;
  const int h = n * kCommandRow + 2;
  const int x = cell.x + cell.w + 2;
  const int y = cell.y - 1;
  popup->callback = &OnCommandAnswer;
  // The popup keeps the bare address of the menu, so the menu must live as long as the popup can
  // answer.
  popup->context = reinterpret_cast<uintptr_t>(this);
  popup->AddObj(CKsUIPopupObj::kPlane, x, y, w, h, 0, kBoxOuter, 0);
  for (int i = 0; i < n; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "!c000000%s", kCommandNames[commands_[i]]);
    const int by = y + 2 + i * kCommandRow;
    // Buttons are added in the order of commands_, which is what lets a button number find its
    // command.
    popup->AddObj(CKsUIPopupObj::kButton, x + 2, by, longest * kLetterW, kCommandButtonH, 0, 0, kBoxOuter);
    popup->AddObj(CKsUIPopupObj::kText, x + 2, by + 1, longest * kLetterW, kCommandButtonH - 1,
                  reinterpret_cast<uintptr_t>(label), 0, kBoxOuter);
  }
  popup->focus = 0;
  CKsUIMgr* ui = CKsUIMgr::Instance();
  // Once appended, the popup is the list's to keep; if that fails it is still owned here and must
  // be deleted.
  if (!ui || !ui->popups.Append(popup)) delete popup;
}

int CDvItemMenu::OnCommandAnswer(uintptr_t context, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  auto* menu = reinterpret_cast<CDvItemMenu*>(context);
  if (!menu) return result;
  int32_t command = -1;
  // The answer carries a flag together with the button number; removing the flag leaves the index
  // into commands_. Closing without a choice keeps -1.
  if (result & CKsUIPopupUI::kButtonChosen) {
    const int n = result & ~CKsUIPopupUI::kButtonChosen;
    if (n >= 0 && n < kCommandSlots) command = menu->commands_[n];
  }
  // The slot is read from the cursor at the time of the answer, not remembered from the opening.
  menu->OnItemCommand(command, menu->CDvItemMenu::GetSelectedInventoryIndex());
  return result;
}

// Refuses with kNotUsable if the player is missing, dead, fading or appearing, or if the UI does
// not allow the item now.
int32_t CDvItemMenu::UseFromMenu(int32_t index) {
  CDvItemMgr* items = Items();
  CDvGameUI* ui = CDvGameUI::Instance();
  const CDvItem* item = ItemAt(index);
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  CDvPlayer* player = objects ? objects->GetPlayer() : nullptr;
  if (!items || !item || !player || !player->IsAlive()) return CDvItemMgr::kNotUsable;
  const uint8_t death = player->deathStatus.Type();
  if (death == CDvCharacter::kFading || death == CDvCharacter::kAppearing) return CDvItemMgr::kNotUsable;
  if (ui && !ui->IsQuickItemUsable(item)) return CDvItemMgr::kNotUsable;
  // Read before the use, since using the last one can empty the slot that item points to.
  const int32_t kind = item->GetQuickKind();
  const int32_t result = items->UseItem(index, false);
  if (result == CDvItemMgr::kUsed && ui) ui->RestartQuickTimer(kind);
  return result;
}

void CDvItemMenu::OnItemCommand(int32_t command, int32_t index) {
  CDvItemMgr* items = Items();
  CDvGameUI* ui = CDvGameUI::Instance();
  if (!items || !ItemAt(index)) return;
  switch (command) {
    case kCmdMove:
      items->SelectSlot(index);
      break;
    case kCmdEquip:
      if (items->EquipAt(index) == CDvItemMgr::kEquipDone) PlaySound(kSoundEquip);
      break;
    case kCmdDisarm:
      items->Unequip(index);
      break;
    case kCmdUse: {
      const int32_t result = UseFromMenu(index);
      // Answers outside 0 to 6 have no entry in the table, and an entry of 0 means no message is
      // shown.
      if (result >= 0 && result < 7 && kUseTexts[result] != 0) ShowText(kUseTexts[result], kSoundRefused, kUseWide);
      break;
    }
    case kCmdDispose:
      // The command popup is closed first. The question then ends up on top, where its callback
      // can be set.
      CloseAllPopups();
      if (ShowMessagePopup(CKsUIMgr::kBoxYesNo, SysText(kTextDispose), kSoundAsk, kPopupWide, -1, 0, false)) {
        if (CKsUIPopupUI* popup = CKsUIMgr::Instance()->GetTopPopup()) {
          popup->callback = &OnDisposeAnswer;
          popup->context = reinterpret_cast<uintptr_t>(this);
        }
      }
      break;
    case kCmdQuickSlot:
    case kCmdDisableSlot: {
      // Both commands share this branch and go by the present state: an item in a quick slot is
      // taken out, any other gets the popup to choose one.
      const int32_t slot = ui ? ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, static_cast<uint8_t>(index)) : -1;
      if (slot != -1) ui->ClearQuickSlot(slot);
      else OpenQuickSlotPopup(index);
      break;
    }
    case kCmdAnalyze: {
      int32_t tool = -1;
      // The second tool is looked for only when the first is not in the bag.
      if (!HasItem(kAnalysisToolId, &tool) && !HasItem(kAnalysisToolId2, &tool)) {
        CloseAllPopups();
        ShowText(kTextNoTool, kSoundRefused, kNoToolWide);
        break;
      }
      // The tool is spent when the analysis starts, not when it ends, and an item that is already
      // identified costs none.
      if (StartItemEffect(index)) UseUpOne(tool);
      break;
    }
    case kCmdRepair: {
      int32_t tool = -1;
      if (!HasItem(kRepairToolId, &tool)) break;
      CloseAllPopups();
      // The tool goes only with a repair that ran.
      if (RepairItem(index, false)) UseUpOne(tool);
      break;
    }
    default:
      break;
  }
}

int CDvItemMenu::OnDisposeAnswer(uintptr_t context, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  auto* menu = reinterpret_cast<CDvItemMenu*>(context);
  CDvItemMgr* items = Items();
  const int32_t index = menu ? menu->CDvItemMenu::GetSelectedInventoryIndex() : kNoIndex;
  // Button 0 is the yes. The item is looked up again, since the slot could have been emptied while
  // the question was open.
  if (result == (CKsUIPopupUI::kButtonChosen | 0) && items && ItemAt(index)) items->RemoveItem(index, 0);
  return result;
}

void CDvItemMenu::OpenQuickSlotPopup(int32_t index) {
  CDvGameUI* ui = CDvGameUI::Instance();
  KsRect cell{};
  // Takes page and scrolling out of the index, as OpenCommandPopup does, so that the box stands
  // beside the cell.
  const int32_t scrolled = index >= CItemSaveData::kBagFirst && bagCursor_
                               ? CItemSaveData::kBagFirst +
                                     (index - CItemSaveData::kBagFirst) % CItemSaveData::kTabSlotCount -
                                     bagCursor_->ScrollY() * kBagColumns
                               : index;
  if (!ui || !GetSlotRect(scrolled, &cell)) cell = KsRect{};
  auto* popup = new (std::nothrow) CKsUIPopupUI;
  KsAssert(kSource, __LINE__, popup != nullptr, kKsNotEnoughMemory);
  if (!popup) return;
  const int x = cell.x + cell.w + 2;
  const int y = cell.y - 1;
  popup->callback = &OnQuickSlotAnswer;
  popup->context = reinterpret_cast<uintptr_t>(this);
  popup->AddObj(CKsUIPopupObj::kPlane, x, y, kQuickPopupW, kQuickPopupH, 0, kBoxOuter, 0);
  for (int n = 0; n < kItemQuickSlots; ++n)
    popup->AddObj(CKsUIPopupObj::kButton, x + 2, y + 2 + n * kQuickRow, kQuickButton, kQuickButton, 0, 0, kBoxOuter);
  // Starts on the first free slot, so a plain confirm does not replace another item.
  popup->focus = static_cast<int16_t>(ui ? ui->FirstFreeQuickSlot(CDvGameUI::kQuickItem) : 0);
  CKsUIMgr* uiMgr = CKsUIMgr::Instance();
  if (!uiMgr || !uiMgr->popups.Append(popup)) delete popup;
}

int CDvItemMenu::OnQuickSlotAnswer(uintptr_t context, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  auto* menu = reinterpret_cast<CDvItemMenu*>(context);
  CDvGameUI* ui = CDvGameUI::Instance();
  if (!menu || !ui || !(result & CKsUIPopupUI::kButtonChosen)) return result;
  const int n = result & ~CKsUIPopupUI::kButtonChosen;
  const int32_t index = menu->CDvItemMenu::GetSelectedInventoryIndex();
  // Button 0 to 3 becomes quick slot 4 to 7. The slot number is stored as a byte, so it must not
  // exceed 255.
  if (n >= 0 && n < kItemQuickSlots && ItemAt(index))
    ui->SetQuickSlot(kFirstItemQuickSlot + n, CDvGameUI::kQuickItem, static_cast<uint8_t>(index));
  return result;
}

// ---------------------------------------------------------------------------------------------
// Analysis

bool CDvItemMenu::StartItemEffect(int32_t index) {
  // kNoIndex asks for the slot under the cursor. Only the state is set here; AnalysisFrame does
  // the work, beginning with the next drawing.
  if (index == kNoIndex) index = CDvItemMenu::GetSelectedInventoryIndex();
  const CDvItem* item = ItemAt(index);
  if (!item || !item->IsUnidentified()) return false;
  analysedIndex_ = index;
  DeleteEffect();
  analysisStep_ = 1;
  waitCount_ = 0;
  // The middle step plays at least two effects, however the random number falls.
  waitLength_ = std::max(2, Random(4));
  analysisText_ = 0;
  return true;
}

// The menu owns the effect. A null effect_ is also the sign for AnalysisFrame to start the next
// one.
void CDvItemMenu::DeleteEffect() {
  delete effect_;
  effect_ = nullptr;
}

void CDvItemMenu::EndAnalysis(bool identify) {
  // Copied before the fields are reset, because the item is still needed below. The step must be
  // back at 0 or the keys would stay blocked.
  const int32_t index = analysedIndex_;
  DeleteEffect();
  analysisStep_ = 0;
  analysisText_ = 0;
  analysisCounter = 0;
  analysedIndex_ = kNoIndex;
  if (!identify) {
    // Its item went away: the looping sound must not outlive it.
    if (CKsSound* sound = CKsSound::Instance()) sound->StopBgm();
    return;
  }
  if (CDvItem* item = ItemAt(index)) item->Identify();
  SelectIndex(index);
  CDvGameState* state = CDvGameState::Current();
  // The notice appears only when the save succeeded.
  if (state && state->AutoSave(false)) {
    if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(SysText(kTextSaved), kWhite, 24);
  }
}

void CDvItemMenu::AnalysisFrame() {
  const CDvItem* item = ItemAt(analysedIndex_);
  if (!item) {
    EndAnalysis(false);
    return;
  }
  CKsGraphics* g = CKsGraphics::Instance();
  const int sw = g ? g->ScreenWidth() : 0;
  const int sh = g ? g->ScreenHeight() : 0;
  TxScreenDarken(0, 0, sw, sh, 6);
  // A finished effect moves the machine on. Step 2 repeats until waitLength_ effects have played:
  // with 3 the steps run 1, 2, 2, 2, 3, 4, 5, and 5 ends the analysis in the default branch.
  if (effect_ && (!effect_->IsAlive() || effect_->IsAnimFinished())) {
    if (analysisStep_ == 2) {
      if (++waitCount_ >= waitLength_) ++analysisStep_;
    } else {
      analysisStep_ = std::min(analysisStep_ + 1, 5);
    }
    DeleteEffect();
  }
  if (!effect_) {
    int32_t action = -1;
    CKsSound* sound = CKsSound::Instance();
    switch (analysisStep_) {
      case 1:
        action = 0;
        analysisText_ = 0;
        if (sound) sound->Play(kSoundAnalysing, -1, true);
        break;
      case 2:
        action = RandomRange(1, 4);
        break;
      case 3:
        action = 3;
        // In 30 of 100 cases a remark replaces the dots; otherwise the last text stays.
        if (RandomRange(1, 100) <= 30) analysisText_ = RandomRange(4, 11);
        break;
      case 4: {
        int32_t grade = static_cast<int32_t>(item->grade);
        if (!KsAssertData(kSource, __LINE__, grade >= 0 && grade < CDvItem::kGradeCount, kKsOutOfArrayIndex))
          grade = 0;
        // The closing effect shows the grade: 5 up to magic, 6 for rare, 7 for anything higher.
        action = grade <= CDvItem::kGradeMagic ? 5 : grade == CDvItem::kGradeRare ? 6 : 7;
        analysisText_ = 4;
        if (sound) {
          // The sound started in step 1 loops, so it has to be stopped before the closing one
          // plays.
          sound->StopBgm();
          sound->Play(kSoundAnalysed, -1, false);
        }
        break;
      }
      default:
        EndAnalysis(true);
        return;
    }
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    const DvObjectId id{DvObjEffect, 0, DvObjectId::kAssignUid};
    // Two coordinates in one number, x in the low 16 bits and y in the high ones: a 240 by 320
    // screen gives 120 | 160 << 16.
    const uint32_t pixel = static_cast<uint32_t>(sw / 2) | static_cast<uint32_t>(sh / 2) << 16;
    effect_ = objects ? objects->CreateObject(id, CDvEffectObject::kSetIdentify, pixel, nullptr, false) : nullptr;
    if (effect_) effect_->SetAction(action, 0, false, true);
  }
  // The dots move on at animation frames 0, 5, 10 and so on, and only in step 2, so the texts of
  // the later steps are not overwritten.
  if (analysisStep_ == 2 && effect_ && effect_->GetAnimFrame() % 5 == 0) {
    ++analysisCounter;
    analysisText_ = analysisCounter % 4;
  }
  if (g) {
    const int bx = (sw - 152) / 2;
    const int by = (sh - 102) / 2;
    g->FillRoundRect(bx, by, 152, 102, 3, kBoxOuter);
    g->FillRect(bx + 4, by + 4, 144, 94, kBoxInner);
    const int32_t t = std::clamp(analysisText_, 0, kAnalysisTextCount - 1);
    char text[64];
    std::snprintf(text, sizeof text, "!C!cFFFFFF%s", kAnalysisTexts[t]);
    DrawLine(text, bx + 8, by + 72, 140);
  }
  if (effect_) {
    effect_->Process();
    effect_->DrawAt(sw / 2, sh / 2);
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CDvItemMenu::Draw() {
  CKsUIData* page = DvMenuLayout();
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  if (page && kGroupItem < page->GroupCount()) page->DrawGroup(x0, y0, kGroupItem);
  if (ItemMenuMode == kItemMenuRepair) {
    KsRect bar{};
    if (DvItemRect(page, kGroupItem, kRepairBarItem, &bar)) {
      TxScreenDarken(x0 + bar.x, y0 + bar.y, bar.w, bar.h, 0);
      DrawLine("!C!cFFFF00Select item to repair.", x0 + bar.x, y0 + bar.y + 4, bar.w);
    }
  }
  // The order is the layering: slots first, then the dimming, the item details, the analysis box
  // and last the flash. Drawing also drives the analysis and the flash, so both stand still while
  // the menu is not drawn.
  DrawEquipment(x0, y0);
  DrawBagPage(x0, y0);
  if (focus) {
    KsRect dim{};
    if (DvItemRect(page, kGroupTabs, 0, &dim)) TxScreenDarken(x0 + dim.x, y0 + dim.y, dim.w, dim.h, 8);
  }
  ShowItemInfo();
  if (analysisStep_ != 0) DrawAnalysis();
  DrawFlash();
}

void CDvItemMenu::DrawAnalysis() {
  if (analysisStep_ != 0) AnalysisFrame();
}

// The origin goes unused here because GetSlotRect already adds it.
void CDvItemMenu::DrawEquipment(int32_t, int32_t) {
  CDvItemMgr* items = Items();
  CKsGraphics* g = CKsGraphics::Instance();
  if (!items || !g) return;
  for (int32_t i = 0; i < CItemSaveData::kEquipSlotCount; ++i) {
    const CDvItem* item = ItemAt(i);
    KsRect r{};
    if (!item || !GetSlotRect(i, &r)) continue;
    g->FillRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, 0);
    // A held item is still in its slot, so it is greyed there while its icon follows the cursor.
    DrawIconIn(*item, r, items->held == i ? TX_EFFECT_GRAY : TX_EFFECT_NORMAL);
    if (item->IsSetMatch()) {
      g->DrawRect(r.x, r.y, r.w, r.h, kGreen);
      // Two strokes of three pixels crossing at the top right make a small plus sign.
      g->FillRect(r.x + r.w - 4, r.y + 2, 3, 1, kGreen);
      g->FillRect(r.x + r.w - 3, r.y + 1, 1, 3, kGreen);
    }
  }
}

void CDvItemMenu::DrawBagPage(int32_t x0, int32_t y0) {
  CKsUIData* page = DvMenuLayout();
  CDvItemMgr* items = Items();
  CKsGraphics* g = CKsGraphics::Instance();
  if (!page || !items || !g || !bagCursor_) return;
  const int32_t p = Page();
  if (page && kGroupBag < page->GroupCount() && kPageTitleItem < page->ItemCount(kGroupBag))
    page->DrawItemText(kGroupBag, kPageTitleItem, kPageTitles[p], kWhite, 0, x0, y0);
  CDvGameUI* ui = CDvGameUI::Instance();
  // The slot number of the top left visible cell. In the loop, k is added to it to find the item
  // and to kBagFirst to find the place on screen.
  const int32_t first = CItemSaveData::kBagFirst + p * CItemSaveData::kTabSlotCount + bagCursor_->ScrollY() * kBagColumns;
  for (int32_t k = 0; k < kVisibleCells; ++k) {
    const int32_t index = first + k;
    const CDvItem* item = ItemAt(index);
    KsRect r{};
    if (!item || !GetSlotRect(CItemSaveData::kBagFirst + k, &r)) continue;
    // Grey marks whatever is already engaged: held, waiting for a target, or chosen for mixing.
    const bool marked = items->held == index || items->pendingUse == index || item->mixSelected;
    DrawIconIn(*item, r, marked ? TX_EFFECT_GRAY : TX_EFFECT_NORMAL);
    if (HasQuickGauge(*item)) item->DrawQuickGauge(r.x, r.y, r.w, r.h);
    if (ui && ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, static_cast<uint8_t>(index)) != -1)
      g->DrawRect(r.x, r.y, r.w, r.h, kCyan);
  }
  for (int32_t t = 0; t < kPageCount; ++t) {
    KsRect r{};
    if (!DvItemRect(page, kGroupBag, kFirstTabElement + t, &r)) continue;
    r = Moved(r, x0, y0);
    CTxPZxBitmap* image = page->GetImage(t);
    if (t == p) {
      g->FillRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, kTabFill);
      const bool lit = focus && mode == kModePages;
      if (image)
        image->DrawAt(r.x + 2, r.y + 2, lit ? TX_EFFECT_OUTLINE : TX_EFFECT_NORMAL,
                      lit ? static_cast<int32_t>(CKsGraphics::PixelOf(kGreen)) : 0, 0);
    } else if (image) {
      image->DrawAt(r.x + 2, r.y + 2, TX_EFFECT_GRAY, 0, 0);
    }
  }
  KsRect r{};
  if (DvItemRect(page, kGroupBag, kScrollBarElement, &r)) {
    r = Moved(r, x0, y0);
    // The thumb is half the bar high and moves through the other half: on a bar of 60 it is 30
    // high, and ScrollY == span puts it 30 down, at the end. The span is a divisor, so a page must
    // have more rows than are visible.
    const int span = kBagRows - kVisibleRows;
    const int h = r.h / 2;
    g->FillRect(r.x, r.y + (r.h - h) * bagCursor_->ScrollY() / span, r.w, h, kScrollColour);
  }
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  CDvPlayer* player = objects ? objects->GetPlayer() : nullptr;
  const int32_t limit = player ? player->GetWeightLimit() : 0;
  // The weight is unsigned and is capped, so that it cannot turn negative when compared with the
  // signed limit.
  const int32_t weight = static_cast<int32_t>(std::min<uint32_t>(items->weight, INT32_MAX));
  char text[32];
  if (DvItemRect(page, kGroupBag, kWeightElement, &r)) {
    r = Moved(r, x0, y0);
    // Without a limit the bar is empty, which also avoids dividing by zero. A weight of 150 out of
    // 200 fills 75 percent, and more than the limit still draws a full bar.
    const int32_t percent = limit > 0 ? std::clamp(PercentRatio(weight, limit), 0, 100) : 0;
    g->FillRect(r.x, r.y, r.w * percent / 100, r.h, kWeightColour);
    std::snprintf(text, sizeof text, "%4d/%4d", static_cast<int>(weight), static_cast<int>(limit));
    DrawNumberText(r.x + 21, r.y - 3, text, weight < limit ? kWhite : kRed);
  }
  // Bit 4 of the frame counter is set in four of every eight frames, which makes the mark blink.
  // It starts at the exact limit, as the red number does.
  if (weight >= limit && (FrameCounter() & 4) && DvItemRect(page, kGroupBag, kOverloadElement, &r)) {
    r = Moved(r, x0, y0);
    if (CTxPZxBitmap* mark = page->GetImage(kChargeImage + 1))
      mark->DrawAt(r.x + 1, r.y + 3, TX_EFFECT_ADDCOLOR, static_cast<int32_t>(CKsGraphics::PixelOf(kRed)), 0);
  }
  if (DvItemRect(page, kGroupBag, kGoldElement, &r)) {
    r = Moved(r, x0, y0);
    std::snprintf(text, sizeof text, "%9u", static_cast<unsigned>(items->gold));
    DrawNumberText(r.x, r.y, text, kWhite);
  }
  if (player && DvItemRect(page, kGroupBag, kChargeElement, &r)) {
    r = Moved(r, x0, y0);
    if (CTxPZxBitmap* image = page->GetImage(kChargeImage)) {
      // One mark for each turn left, a pixel apart and never more than 20.
      const int32_t turns = std::clamp(player->GetChargeEffectTurns(), 0, 20);
      for (int32_t n = 0; n < turns; ++n) image->DrawAt(r.x + n * (image->GetWidth() + 1), r.y, TX_EFFECT_NORMAL, 0, 0);
    }
  }
}

void CDvItemMenu::DrawFlash() {
  if (flashIndex_ == kNoIndex || flashCount_ <= 0) {
    flashIndex_ = kNoIndex;
    return;
  }
  int32_t cell = flashIndex_;
  if (flashIndex_ >= CItemSaveData::kBagFirst && bagCursor_)
    cell = CItemSaveData::kBagFirst + (flashIndex_ - CItemSaveData::kBagFirst) % CItemSaveData::kTabSlotCount -
           bagCursor_->ScrollY() * kBagColumns;
  KsRect r{};
  if (GetSlotRect(cell, &r)) {
    // The tint closes in on the cell: 6 frames left give 6 pixels around it and strength 14, 3
    // give strength 7, and the last gives 2.
    const int n = flashCount_;
    TxScreenTint(r.x - n, r.y - n, r.w + 2 * n, r.h + 2 * n, static_cast<int32_t>(CKsGraphics::PixelOf(kFlashColour)),
                 n * 14 / 6);
  }
  // Counts down even if the cell has no place on screen, so the flash always ends.
  if (--flashCount_ <= 0) flashIndex_ = kNoIndex;
}

void CDvItemMenu::ShowItemInfo() {
  const int32_t index = CDvItemMenu::GetSelectedInventoryIndex();
  if (!focus || index == kNoIndex) return;
  int32_t cell = index;
  // Only the place is folded back to the visible cells; DrawItemInfo still gets the true index.
  if (index >= CItemSaveData::kBagFirst && bagCursor_) cell = index - bagCursor_->ScrollY() * kBagColumns - Page() * CItemSaveData::kTabSlotCount;
  KsRect r{};
  if (!GetSlotRect(cell, &r)) return;
  DrawItemInfo(index, r, ItemAt(index), true);
}

void CDvItemMenu::DrawItemInfo(int32_t index, const KsRect& cell, const CDvItem* item, bool description) {
  CKsGraphics* g = CKsGraphics::Instance();
  CDvItemMgr* items = Items();
  if (!g || !items) return;
  g->DrawRect(cell.x - 1, cell.y - 1, cell.w + 2, cell.h + 2, kOrange);
  // What is carried is drawn under the cursor, over an empty cell as well, which is why this comes
  // before the test for an item.
  if (const CDvItem* held = ItemAt(items->held)) DrawIconIn(*held, cell, TX_EFFECT_NORMAL);
  if (const CDvItem* kit = items->GetPickedItem()) DrawIconIn(*kit, cell, TX_EFFECT_NORMAL);
  if (!item) return;
  if (ItemMenuMode == kItemMenuRepair && item->Column(CDvItem::kColumnDurability) > 0) {
    const int32_t cost = item->GetRepairCost();
    const int x = cell.x - cell.w;
    const int y = cell.y - cell.h;
    CKsUIData* page = DvMenuLayout();
    CTxPZxBitmap* image = page ? page->GetImage(kCostImage) : nullptr;
    int bottom = y;
    if (image) {
      image->DrawAt(x, y, TX_EFFECT_NORMAL, 0, 0);
      bottom = y + image->GetHeight();
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(cost));
    // The price turns red when the gold does not cover it, by the same comparison that RepairItem
    // refuses with.
    DrawNumberText(x, bottom - 5, text, static_cast<uint32_t>(cost) > items->gold ? kRed : kWhite);
  }
  CDvGameUI* ui = CDvGameUI::Instance();
  // True only when no action is under way. The yellow frame and the comparison box are left out
  // otherwise.
  const bool plain = ItemMenuMode == kItemMenuNormal && items->held == CDvItemMgr::kNone && !items->GetPickedItem();
  const CDvItem* worn = nullptr;
  if (item->IsEquipment() && index >= CItemSaveData::kBagFirst) {
    const int32_t type = item->GetEquipType();
    // The equipment type doubles as the number of the slot it is worn in; types outside that range
    // have nothing to compare with.
    if (CItemSaveData::IsEquipSlot(type)) worn = ItemAt(type);
    KsRect slot{};
    if (plain && CItemSaveData::IsEquipSlot(type) && GetSlotRect(type, &slot))
      g->DrawRect(slot.x - 1, slot.y - 1, slot.w + 2, slot.h + 2, kYellow);
  }
  if (!description || !ui || ui->ScrollShowValue() == 0) return;
  const int32_t compare = item->CompareWithEquipped(worn);
  // The background tells at a glance whether the bag item beats the worn one: green for better,
  // red for worse, 0 for equal.
  const uint32_t back = compare > 0 ? kBetter : compare < 0 ? kWorse : 0;
  CDvItem::BuildDescription(item, setView != 0, kOrange, back);
  if (plain && worn) {
    constexpr int kBoxW = 120;
    constexpr int kBoxH = 55;
    // Keeps the box on the screen: at 240 wide, x ends at 120. The inner max stops the upper bound
    // from falling below 0, which std::clamp does not allow.
    const int x = std::clamp(cell.x + cell.w + 2, 0, std::max(0, g->ScreenWidth() - kBoxW));
    const int y = std::max(0, cell.y - kBoxH);
    g->FillRect(x, y, kBoxW, kBoxH, 0);
    g->DrawRect(x, y, kBoxW, kBoxH, kYellow);
    worn->DrawOptions(item, x + 3, y + 3);
  }
}
