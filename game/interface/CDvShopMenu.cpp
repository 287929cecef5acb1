/*
 * Runs a shop's goods grid beside the player's bag. OpenList fixes the shop kind and
 * SelectCategory turns kind and category into filters from which the item manager fills its
 * shopList, which drawing, prices and popups then read. KeyProcess moves between goods, bag, page
 * tabs and category bar, and Select opens a buy or sell popup. The popup's static callback gets
 * the menu back as its context and finds the goods through tradeIndex_, while the chosen count
 * lives in the item manager's tradeCount. OnClose empties the list again.
 */
#include "CDvShopMenu.h"

#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupEdit.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "CTxPZDMgr.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "KsKeyCode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSource[] = "DvShopMenu";

constexpr int kGoodsGroup = 6;
// Goods record r sits in element 2 + r of the group, so the 18 records take elements 2 to 19.
constexpr int kFirstGoodsElement = 2;
constexpr int kCategoryItem = 22;
constexpr KsRect kCategoryFrame = {100, 27, 119, 13};

constexpr int kKey1 = 1;  // digit keys are their own indices
constexpr int kKey3 = 3;
constexpr int kKey7 = 7;
constexpr int kKey9 = 9;

constexpr int kColumnSellable = 3;
constexpr int kTextBuy = 63;
constexpr int kTextSell = 64;
constexpr int kTextUnsellable = 84;
constexpr int kSoundRefuse = 15;
constexpr int kSoundAsk = 16;

constexpr int kPopupW = 150;
// At 18 bytes the long-name formula in PopupWidth gives 18 * 5 + 60 = 150, the standard width, so
// the popup grows without a jump.
constexpr size_t kShortName = 18;
constexpr int kBuyH = 77;
constexpr int kPaidBuyH = 90;
constexpr int kCountRoom = 16;
constexpr int kSellH = 80;
constexpr int kStackSellH = 100;
constexpr int kPriceX = 8;
constexpr int kPriceY = 35;
constexpr int kPriceH = 14;
constexpr KsRect kBuyCount = {47, 51, 50, 15};
constexpr KsRect kSellCount = {45, 55, 50, 16};
constexpr int kMaxCount = 99;
// Static storage matters here: the popup is handed a pointer to this text as its field's
// parameter.
constexpr char kPriceFormat[] = "!C!cFFFF00Price:%d Gold";

constexpr int kNumberFont = 2;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kPriceGreen = 0xFFAFFF00;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kPopupBorder = 0xFFDEDEDE;
constexpr uint32_t kPopupFill = 0xFF000000;

// The names of one shop kind; where count is 0 names is null, so the count has to be tested before
// a name is read.
struct Categories {
  int32_t count;
  const char* const* names;
};
constexpr const char* kWeapons[] = {"Single Sword", "Double Handed Sword", "Double Sword"};
constexpr const char* kArmour[] = {"Helmet", "Armor", "Glove", "Shoe", "Orb", "Necklace", "Cape", "Ring", "Charm"};
constexpr const char* kGoods[] = {"Potion", "Food", "Combine Scroll", "Teleport Scroll", "Equipment Repair"};
constexpr const char* kPaid[] = {"Special Items", "Enchantment Gems"};
constexpr const char* kMedicine[] = {"Medicine"};
// Indexed by shop kind, so the order is fixed. Kinds 7 and 8 share the weapon and armour names of
// 0 and 1, and kinds 3, 4 and 6 have no categories.
constexpr Categories kCategories[CDvShopMenu::kKindCount] = {
    {3, kWeapons}, {9, kArmour}, {5, kGoods}, {0, nullptr}, {0, nullptr},
    {2, kPaid},    {0, nullptr}, {3, kWeapons}, {9, kArmour}, {1, kMedicine}};

// A data text with the name for its "%s", cut to the buffer on a character boundary (a byte
// from 0x80 on leads a two-byte character); nothing else of the text is a format.
void FormatName(char* out, size_t size, const char* format, const char* name) {
  // With no room even for the terminator nothing is written.
  if (!out || size == 0) return;
  size_t n = 0;
  bool full = false;
  auto put = [&](const char* s) {
    while (*s && !full) {
      // A lead byte that ends the string is copied alone, so the copy never steps past the
      // terminator.
      const size_t len = static_cast<uint8_t>(*s) >= 0x80 && s[1] ? 2 : 1;
      // Keeps one byte free for the terminator. With 64 bytes and n at 62 a single byte still
      // fits, but a two-byte character does not.
      if (n + len >= size) {
        // Ends the whole text, not just this piece; otherwise a later one-byte character could
        // slip in behind the one that was dropped.
        full = true;
        break;
      }
      for (size_t i = 0; i < len; ++i) out[n++] = *s++;
    }
  };
  for (const char* p = format ? format : ""; *p && !full; ++p) {
    // Each "%s" receives the same name; a '%' before any other character is copied as it stands.
    if (p[0] == '%' && p[1] == 's') {
      put(name ? name : "");
      ++p;
    } else {
      const char one[2] = {*p, '\0'};
      // Pairs are taken together so that the second byte of a character is never tested as a '%'.
      if (static_cast<uint8_t>(*p) >= 0x80 && p[1]) {
        const char two[3] = {p[0], p[1], '\0'};
        put(two);
        ++p;
      } else {
        put(one);
      }
    }
  }
  out[n] = '\0';
}

// 150 wide, or wide enough for a long name.
int PopupWidth(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  return length > kShortName ? static_cast<int>(length) * 5 + 60 : kPopupW;
}

// Prices are worked out in 64 bits and narrowed here for the popup and the purchase: 1,500,000,000
// doubled is shown as 2,147,483,647, not as a negative number.
int32_t ClampPrice(int64_t price) { return static_cast<int32_t>(std::clamp<int64_t>(price, 0, INT32_MAX)); }

// A YES/NO popup of the question with a price field; null when it did not open.
CKsUIPopupUI* OpenTradePopup(const char* question, int w, int h, int64_t price) {
  if (!ShowMessagePopup(CKsUIMgr::kBoxYesNo, question, kSoundAsk, w, h, 0, false)) return nullptr;
  CKsUIMgr* ui = CKsUIMgr::Instance();
  // ShowMessagePopup only reports success, so the new popup is fetched as the top one.
  CKsUIPopupUI* popup = ui ? ui->GetTopPopup() : nullptr;
  // Without a panel to measure from, the popup is returned with no price field and can still take
  // a callback.
  if (!popup || popup->objects.Count() == 0) return popup;
  const CKsUIPopupObj* panel = *popup->objects.At(0);
  // Placed relative to the popup's first object with the same margin on both sides: a panel 150
  // wide gets a field 134 wide.
  auto* field = static_cast<CKsUIPopupEdit*>(popup->AddObj(CKsUIPopupObj::kEdit, panel->x + kPriceX,
                                                           panel->y + kPriceY, panel->w - 2 * kPriceX, kPriceH,
                                                           reinterpret_cast<uintptr_t>(kPriceFormat),
                                                           kPopupBorder, kPopupFill));
  if (field) field->value = ClampPrice(price);
  return popup;
}

// The maximum travels as the object's parameter. Changes of the count come back through the
// popup's callback with the kCountChanged bit set.
void AddCountField(CKsUIPopupUI* popup, const KsRect& at, int maximum) {
  if (!popup || popup->objects.Count() == 0) return;
  const CKsUIPopupObj* panel = *popup->objects.At(0);
  popup->AddObj(CKsUIPopupObj::kCount, panel->x + at.x, panel->y + at.y, at.w, at.h,
                static_cast<uintptr_t>(maximum), kPopupBorder, kPopupFill);
}

// Finds the field by its type, which works because OpenTradePopup adds the one edit field of a
// trade popup.
void ShowPrice(CKsUIPopupUI* popup, int64_t price) {
  if (!popup) return;
  if (auto* field = static_cast<CKsUIPopupEdit*>(popup->FindObjByType(CKsUIPopupObj::kEdit)))
    field->value = ClampPrice(price);
}

// The callbacks receive only the menu and a result, so they reach their popup as the top one.
CKsUIPopupUI* TopPopup() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  return ui ? ui->GetTopPopup() : nullptr;
}

// Cancel (-16) and nothing (-1) carry every bit: they are no button and no count.
int ChosenButton(int result) {
  return result >= 0 && (result & CKsUIPopupUI::kButtonChosen) ? result & ~CKsUIPopupUI::kButtonChosen : -1;
}

// The sign test comes first for the same reason as in ChosenButton: a negative result has this bit
// set too.
bool CountChanged(int result) { return result >= 0 && (result & CKsUIPopupUI::kCountChanged); }

// Takes the height of the first cached image as the side of all icons. Without a loaded image it
// is 0, and DrawGoods then starts the icon at the middle of its cell.
int IconSide() {
  CTxPZxMgr* set = CDvItem::GetIconSprite();
  if (!set || !set->images || !set->images->cache || set->images->cacheCount < 1) return 0;
  CTxPZxBitmap* image = set->images->cache[0];
  return image ? image->GetHeight() : 0;
}

}  // namespace

int32_t CDvShopMenu::CategoryCount(int32_t kind) {
  return kind >= 0 && kind < kKindCount ? kCategories[kind].count : 0;
}

const char* CDvShopMenu::CategoryName(int32_t kind, int32_t c) {
  // CategoryCount gives 0 for a kind outside the table, so this one test guards both indices
  // below.
  if (c < 0 || c >= CategoryCount(kind)) return nullptr;
  return kCategories[kind].names[c];
}

int64_t CDvShopMenu::ChargePrice(const CDvItem& record) {
  // Widened before the multiplication, so a large price times the quantity cannot overflow 32
  // bits. A price of 30 for a record of 5 pieces costs 150; a negative price counts as 0.
  return int64_t{std::max(record.GetPrice(), 0)} * record.quantity;
}

int64_t CDvShopMenu::UnitPrice(const CDvItem& record) const {
  // A paid good shows what the purchase takes (the item's price per piece), never the
  // charge table's own price.
  if (record.IsChargeItem()) return ChargePrice(record);
  const int64_t price = std::max(record.GetPrice(), 0);
  return DoublesPrices() ? price * 2 : price;
}

void CDvShopMenu::Create() {
  // The item menu's equipment cursor serves as the 6 by 3 goods cursor here.
  if (equipCursor_) equipCursor_->Init(kGoodsColumns, kGoodsRows, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX, false);
  CDvItemMenu::ResetCursor();
  focus = 1;
  tradeIndex_ = -1;
}

void CDvShopMenu::OpenList(int32_t kind, int32_t c) {
  // A kind outside the table becomes kNoShop, which has no categories and so yields an empty list.
  // It must be set before SelectCategory, which reads it.
  shopKind = KsAssertData(kSource, __LINE__, kind >= 0 && kind < kKindCount, kKsOutOfArrayIndex) ? kind : kNoShop;
  mode = kModeGoods;
  SelectCategory(c);
}

void CDvShopMenu::SelectCategory(int32_t c) {
  // Past either end the choice jumps to the other end, whatever the distance: with 9 categories, 9
  // gives 0 and -1 gives 8.
  const int32_t n = CategoryCount(shopKind);
  // A kind without categories stays on 0, which names nothing.
  if (n == 0 || c >= n) c = 0;
  else if (c < 0) c = n - 1;
  category = c;
  CDvItemMgr* items = CDvItemMgr::Instance();
  // The category is already stored at this point; without an item manager only the list and the
  // bag page stay as they were.
  if (!items) return;
  const CDvPlayer* hero = DvHero();
  const int32_t level = hero ? hero->level : 1;
  // Each filter stays at -1 unless the kind below sets it.
  int32_t page = -1;
  int32_t type = -1;
  int32_t cls = -1;
  bool paid = false;
  switch (shopKind) {
    case 0:
    case 7:
      // Weapons share type 0 and are told apart by class, which is the category itself: "Double
      // Sword" is type 0, class 2.
      page = 0;
      type = 0;
      cls = c;
      break;
    case 1:
    case 8:
      // Armour types start one after the weapons' type 0, so "Helmet", category 0, is type 1. Only
      // kind 8 also narrows the list to the hero's class.
      type = c + 1;
      if (shopKind == 8 && hero) cls = hero->GetClass();
      page = type < CDvItem::kSlotOrb ? 0 : 1;
      break;
    case 2:
      // "Potion" is type 10 and "Equipment Repair" type 14.
      type = c + 10;
      page = 2;
      break;
    case kKindCharge:
      paid = true;
      page = c == 1 ? 3 : 2;
      break;
    case 9:
      type = 26;
      page = 2;
      break;
    default: break;
  }
  // No page: nothing is for sale (the list is emptied).
  items->BuildShopList(page, level, type, cls, paid, DoublesPrices());
  if (page >= 0 && pageCursor_) pageCursor_->SetPos(0, page);
}

// Turns the cursor into the shop index described in the header. Row 2, column 3 of the goods gives
// 2 * 6 + 3 = 15; bag slot 10 gives 10 + 8 = 18. The tabs and the category bar select nothing.
int32_t CDvShopMenu::GetSelectedInventoryIndex() const {
  if (mode == kModeGoods) return equipCursor_ ? equipCursor_->Y() * kGoodsColumns + equipCursor_->X() : -1;
  if (mode == kModeBag) {
    const int32_t slot = BagIndex();
    return slot < 0 ? -1 : slot + (CDvItemMgr::kShopCount - 10);
  }
  return -1;
}

int CDvShopMenu::KeyProcess(int key) {
  // While an item is being analysed input is dropped, so no trade or cursor move can start during
  // it.
  if (IsAnalysing()) {
    if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
    return -1;
  }
  // The digit keys come before the mode tests, so category and bag page can be changed from any
  // mode.
  if (key == kKey1 || key == kKey3) {
    SelectCategory(category + (key == kKey1 ? -1 : 1));
    return -1;
  }
  if (key == kKey7 || key == kKey9) {
    // The page cursor understands directions only, so 7 and 9 are passed on as Up and Down.
    if (pageCursor_) pageCursor_->ProcessKey(KsKeyIndexToCode(key == kKey7 ? KS_KEYIDX_UP : KS_KEYIDX_DOWN));
    return key;
  }
  // Vertical moves form a ring: Up from the goods leads to the category bar, then to the page
  // tabs, then back to the goods, and Down runs the other way.
  if (mode == kModeCategoryBar) {
    switch (key) {
      case KS_KEYIDX_LEFT: SelectCategory(category - 1); return key;
      case KS_KEYIDX_RIGHT: SelectCategory(category + 1); return key;
      case KS_KEYIDX_UP: mode = kModePages; return key;
      case KS_KEYIDX_DOWN: mode = kModeGoods; return key;
      case KS_KEYIDX_BACK: return key;
      default: return -1;
    }
  }
  if (mode == kModePages && pageCursor_) {
    if (key == KS_KEYIDX_UP && pageCursor_->Y() == 0) {
      mode = kModeGoods;
      return key;
    }
    if (key == KS_KEYIDX_DOWN && pageCursor_->Y() == kPageCount - 1) {
      mode = kModeCategoryBar;
      return key;
    }
  }
  // Goods mode consumes each key except Back, which goes on to the item menu.
  if (mode == kModeGoods && key != KS_KEYIDX_BACK) {
    if (key == KS_KEYIDX_SELECT) {
      OpenBuyPopup(GetSelectedInventoryIndex());
      return key;
    }
    if (equipCursor_) {
      // The row is tested before the cursor gets the key; tested afterwards, a step from row 1 to
      // row 0 would already leave the grid. Kinds that do not buy from the player have no such
      // exits.
      if (Sells() && key == KS_KEYIDX_UP && equipCursor_->Y() == 0) mode = kModeCategoryBar;
      else if (Sells() && key == KS_KEYIDX_DOWN && equipCursor_->Y() == kGoodsRows - 1) mode = kModePages;
      equipCursor_->ProcessKey(KsKeyIndexToCode(key));
    }
    return key;
  }
  // Select on a bag cell offers the item for sale and never reaches the item menu's own handling.
  if (mode == kModeBag && key == KS_KEYIDX_SELECT) {
    OpenSellPopup(GetSelectedInventoryIndex());
    return key;
  }
  return CDvItemMenu::KeyProcess(key);
}

bool CDvShopMenu::OpenBuyPopup(int32_t record) {
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items || record < 0 || record >= CDvItemMgr::kShopCount) return false;
  const CDvItem& goods = items->shopList[record];
  if (goods.IsEmpty()) return false;
  // A popup starts at one piece; OnBuyAnswer overwrites this when the count field changes.
  items->tradeCount = 1;
  const bool paid = shopKind == kKindCharge;
  const bool stackable = goods.GetKind() == CDvItem::kKindConsumable && !goods.IsChargeItem();
  char name[64];
  // Cuts the name to 63 bytes first, so the width and the question are made from the same text.
  FormatName(name, sizeof name, "%s", goods.GetName());
  char question[256];
  FormatName(question, sizeof question, GetSysString(kTextBuy), name);
  // An ordinary consumable needs 77 + 16 = 93 for its count row.
  const int h = (paid ? kPaidBuyH : kBuyH) + (stackable ? kCountRoom : 0);
  CKsUIPopupUI* popup = OpenTradePopup(question, PopupWidth(name), h, UnitPrice(goods));
  if (!popup) return false;
  // The charge shop asks for no count, so there tradeCount stays at 1.
  if (stackable && !paid) AddCountField(popup, kBuyCount, kMaxCount);
  popup->callback = &CDvShopMenu::OnBuyAnswer;
  // The popup holds a bare pointer to this menu, so the menu has to outlive it.
  popup->context = reinterpret_cast<uintptr_t>(this);
  // Set only once the popup is open; a failed attempt leaves the earlier index alone.
  tradeIndex_ = record;
  return true;
}

int CDvShopMenu::OnBuyAnswer(uintptr_t context, int result) {
  auto* menu = reinterpret_cast<CDvShopMenu*>(context);
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!menu || !items) return result;
  const int32_t r = menu->tradeIndex_;
  if (r < 0 || r >= CDvItemMgr::kShopCount) return result;
  const CDvItem& goods = items->shopList[r];
  if (CountChanged(result)) {
    // Without the flag bit the result is the count itself: 5 pieces at 120 put 600 in the price
    // field.
    items->tradeCount = result & ~CKsUIPopupUI::kCountChanged;
    ShowPrice(TopPopup(), menu->UnitPrice(goods) * items->tradeCount);
    return CKsUIPopupUI::kNothing;
  }
  // Only button 0 buys. Other answers go back to the popup unchanged.
  if (ChosenButton(result) != 0) return result;
  // Stays -1 unless BuyItem reports a slot. The price handed over is for one piece, and the count
  // stands in tradeCount.
  int32_t slot = -1;
  // A refusal (no gold, no room) leaves the question open under its message.
  if (!items->BuyItem(r, &slot, ClampPrice(menu->UnitPrice(goods)))) return CKsUIPopupUI::kNothing;
  // An unidentified purchase starts its effect on the slot; otherwise the cursor goes to the new
  // item.
  if (slot >= 0 && slot < CItemSaveData::kSlotCount && items->items[slot].IsUnidentified()) {
    menu->StartItemEffect(slot);
  } else {
    menu->SelectIndex(slot);
  }
  return result;
}

bool CDvShopMenu::OpenSellPopup(int32_t index) {
  CDvItemMgr* items = CDvItemMgr::Instance();
  // Indices below 18 are the shop's own goods and cannot be sold back.
  if (!items || !Sells() || index < CDvItemMgr::kShopCount) return false;
  const CDvItem* item = items->GetListItem(index);
  if (!item || item->IsEmpty()) return false;
  items->tradeCount = 1;
  if (item->Column(kColumnSellable) == 0) {
    ShowMessagePopupDefault(GetSysString(kTextUnsellable), kSoundRefuse);
    return false;
  }
  char name[64];
  FormatName(name, sizeof name, "%s", item->GetName());
  char question[256];
  FormatName(question, sizeof question, GetSysString(kTextSell), name);
  const bool stack = item->quantity > 1;
  // The first price is for one piece, matching tradeCount; OnSellAnswer raises it with the count.
  CKsUIPopupUI* popup =
      OpenTradePopup(question, PopupWidth(name), stack ? kStackSellH : kSellH, std::max(item->GetSellPrice(), 0));
  if (!popup) return false;
  // The count cannot go past the pieces held.
  if (stack) AddCountField(popup, kSellCount, item->quantity);
  popup->callback = &CDvShopMenu::OnSellAnswer;
  popup->context = reinterpret_cast<uintptr_t>(this);
  tradeIndex_ = index;
  return true;
}

int CDvShopMenu::OnSellAnswer(uintptr_t context, int result) {
  auto* menu = reinterpret_cast<CDvShopMenu*>(context);
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!menu || !items) return result;
  // The item is looked up again on each answer, because the popup keeps only its index; a cell
  // that is empty by now ends the sale.
  const CDvItem* item = items->GetListItem(menu->tradeIndex_);
  if (!item || menu->tradeIndex_ < CDvItemMgr::kShopCount || item->IsEmpty()) return result;
  if (CountChanged(result)) {
    items->tradeCount = result & ~CKsUIPopupUI::kCountChanged;
    ShowPrice(TopPopup(), int64_t{std::max(item->GetSellPrice(), 0)} * items->tradeCount);
    return CKsUIPopupUI::kNothing;
  }
  // SellItem takes an inventory index, 8 below the shop index: 18 becomes slot 10.
  if (ChosenButton(result) == 0) items->SellItem(menu->tradeIndex_ - (CDvItemMgr::kShopCount - 10));
  return result;
}

bool CDvShopMenu::GoodsRect(int32_t record, KsRect* out) {
  KsRect rect{};
  // On failure *out is left untouched, so callers must test the result before using the rectangle.
  if (!DvItemRect(DvMenuLayout(), kGoodsGroup, kFirstGoodsElement + record, &rect)) return false;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  rect.x = static_cast<int16_t>(rect.x + x0);
  rect.y = static_cast<int16_t>(rect.y + y0);
  *out = rect;
  return true;
}

void CDvShopMenu::DrawGoods() {
  CDvItemMgr* items = CDvItemMgr::Instance();
  CKsUIData* layout = DvMenuLayout();
  if (!items || !layout) return;
  // The icons are looked up only for goods to draw.
  int side = -1;
  for (int32_t r = 0; r < kGoodsCount; ++r) {
    const CDvItem& goods = items->shopList[r];
    KsRect cell{};
    if (goods.IsEmpty() || !GoodsRect(r, &cell)) continue;
    if (side < 0) side = IconSide();
    // Centres the icon: a side of 16 in a cell 24 wide starts 4 pixels in.
    goods.DrawIcon(cell.x + (cell.w - side) / 2, cell.y + (cell.h - side) / 2, 0, 0, true);
  }
  const char* name = CurrentCategoryName();
  if (!name || kCategoryItem >= layout->ItemCount(kGoodsGroup)) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  layout->DrawItemText(kGoodsGroup, kCategoryItem, name, kWhite, CKsUIData::kAlignCentreX | CKsUIData::kAlignCentreY,
                       x0, y0);
}

void CDvShopMenu::ShowItemInfo() {
  if (!focus) return;
  const int32_t index = GetSelectedInventoryIndex();
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (index < 0 || !items) return;
  const CDvItem* item = items->GetListItem(index);
  const bool goods = index < CDvItemMgr::kShopCount;
  const int32_t slot = goods ? kNoIndex : index - (CDvItemMgr::kShopCount - 10);
  KsRect cell{};
  if (goods) {
    if (!GoodsRect(index, &cell)) return;
  } else {
    // Reduces the slot to its place on the page, then moves it up by the scrolled rows. With 48
    // cells to a page, slot 60 is place 50 % 48 = 2.
    const int32_t pageCell = (slot - 10) % (kBagColumns * kBagRows);
    const int32_t scroll = bagCursor_ ? bagCursor_->ScrollY() : 0;
    if (!GetSlotRect(10 + pageCell - scroll * kBagColumns, &cell)) return;
  }
  const bool filled = item && !item->IsEmpty();
  DrawItemInfo(slot, cell, filled ? item : nullptr, shopKind < 3 || shopKind > 6);
  // Items whose sellable column is 0 get no price, and neither does anything in the charge shop.
  if (!filled || item->Column(kColumnSellable) == 0 || shopKind == kKindCharge) return;
  // Goods show the price of one piece, a bag cell that of the whole stack: 7 pieces at 40 show
  // 280.
  const int64_t price = goods ? UnitPrice(*item) : int64_t{std::max(item->GetSellPrice(), 0)} * item->quantity;
  // Compared before clamping, so a price above the 32-bit limit still counts as too dear.
  const bool short_ = goods && price > int64_t{items->gold};
  if (CDvGraphics* game = CDvGraphics::Instance())
    game->DrawNumber(kNumberFont, cell.x, cell.y + cell.h, ClampPrice(price), 0,
                     static_cast<int32_t>(short_ ? kRed : kPriceGreen), false, true);
}

void CDvShopMenu::Draw() {
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  // The order is the stacking: the information box covers both grids, and the flash lies over
  // everything else.
  DrawBagPage(x0, y0);
  DrawGoods();
  ShowItemInfo();
  DrawAnalysis();
  if (mode == kModeCategoryBar) {
    if (CKsGraphics* g = CKsGraphics::Instance())
      g->DrawRect(x0 + kCategoryFrame.x, y0 + kCategoryFrame.y, kCategoryFrame.w, kCategoryFrame.h, kOrange);
  }
  DrawFlash();
}

void CDvShopMenu::OnClose() {
  // Must come before SelectCategory: with no shop the category falls to 0, the list is built empty
  // and the bag keeps its page.
  shopKind = kNoShop;
  SelectCategory(category);
  ItemMenuMode = kItemMenuNormal;
  if (CDvItemMgr* items = CDvItemMgr::Instance())
    for (CDvItem& goods : items->shopList) goods.Clear();
  tradeIndex_ = -1;
  CDvItemMenu::ResetCursor();
}
