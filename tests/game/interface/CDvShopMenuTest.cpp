// The STORE tab: categories by shop kind, the goods lists, the buy and sell popups with their
// counts and prices, closing.
#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvShopMenu.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "CKsUIPopupCount.h"
#include "CKsUIPopupEdit.h"
#include "DvGameUtil.h"
#include "ShopMenuFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace wipi {
namespace {

// Opens the store page for a shop kind and a category and checks what the kind does to the
// categories, the goods, the prices and the popups. OpenShop goes through the game UI's tab, while
// tests that need only a kind or a hand-made goods list call OpenList on the menu itself. Goods
// sit in items->shopList, the hero's things in items->items and the money in items->gold, so a
// test can plant them before a popup opens and read the outcome from the same places. Popup
// indices and inventory slots are numbered differently, and the sell tests convert between them.
constexpr int kKey1 = 1;
constexpr int kKey3 = 3;

class CDvShopMenuTest : public ShopMenuTest {
 protected:
  // A failed open is only recorded here, because a fatal assertion cannot be used in a function
  // that returns a value. The menu pointer comes back either way, so callers check it themselves.
  CDvShopMenu* OpenShop(int kind, int category) {
    EXPECT_NE(ui->OpenMenu(CDvGameUI::kTabStore, kind, category), nullptr);
    return ui->ShopMenu();
  }
  // Gives -1 when the popup has no edit part, so a missing price field fails a comparison instead
  // of crashing the test.
  int PriceShown() {
    const auto* field = static_cast<const CKsUIPopupEdit*>(PopupPart(CKsUIPopupObj::kEdit));
    return field ? field->value : -1;
  }
  // Adds up the quantities over all slots holding the id, so the result does not depend on which
  // slot a purchase lands in or whether it is split.
  int CountOfId(int id) const {
    int n = 0;
    for (const CDvItem& item : items->items)
      if (item.id == id) n += item.quantity;
    return n;
  }
};

struct CategoryCase {
  int kind;
  int category;
  int key;  // 0: none, the category as opened
  int expected;
  const char* name;
};
// Lets the test framework print a failing parameter as readable text rather than as the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const CategoryCase& c) {
  return os << "kind " << c.kind << " category " << c.category << " key " << c.key;
}

class ShopCategoryTest : public CDvShopMenuTest, public ::testing::WithParamInterface<CategoryCase> {};

// Key 1 steps back and key 3 forward, wrapping at both ends of the kind's own list. Kind 1 at
// category 0 goes back to 8, and kind 7 at 0 goes back to 2, so the wrap depends on the kind's
// count and not on a shared maximum.
TEST_P(ShopCategoryTest, KeysOneAndThreeWrapOverTheKindsCategories) {
  const CategoryCase& c = GetParam();
  CDvShopMenu* shop = OpenShop(c.kind, c.category);
  ASSERT_NE(shop, nullptr);
  if (c.key != 0) Key(c.key);
  EXPECT_EQ(shop->category, c.expected);
  ASSERT_NE(shop->CurrentCategoryName(), nullptr);
  EXPECT_STREQ(shop->CurrentCategoryName(), c.name);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// The last case has a single category, so a step back from 0 must land on 0 again. The first case
// for kind 5 presses no key: category 5 lies outside that kind's list and must already have become
// 0 on opening.
INSTANTIATE_TEST_SUITE_P(Kinds, ShopCategoryTest,
                         ::testing::Values(CategoryCase{1, 0, kKey1, 8, "Charm"},
                                           CategoryCase{8, 8, kKey3, 0, "Helmet"},
                                           CategoryCase{0, 2, kKey3, 0, "Single Sword"},
                                           CategoryCase{7, 0, kKey1, 2, "Double Sword"},
                                           CategoryCase{2, 4, 0, 4, "Equipment Repair"},
                                           // The NPC opens the paid goods at category 5.
                                           CategoryCase{5, 5, 0, 0, "Special Items"},
                                           CategoryCase{5, 1, kKey3, 0, "Special Items"},
                                           CategoryCase{9, 0, kKey1, 0, "Medicine"}));

TEST_F(CDvShopMenuTest, KindsWithoutCategoriesStayOnCategoryZeroAndSellNothing) {
  for (int kind : {3, 4, 6}) {
    SCOPED_TRACE(kind);
    CDvShopMenu* shop = ui->ShopMenu();
    ASSERT_NE(shop, nullptr);
    // A sword is planted first so that the empty record checked below shows that opening the list
    // cleared it, not that it had been empty all along.
    items->shopList[0].InitFromTable(kItemSword);
    shop->OpenList(kind, 0);
    // With no categories there is nothing to wrap over, so -1 must leave the category at 0.
    shop->SelectCategory(-1);
    EXPECT_EQ(shop->category, 0);
    EXPECT_EQ(shop->CurrentCategoryName(), nullptr);
    EXPECT_TRUE(items->shopList[0].IsEmpty());
    shop->DrawGoods();
  }
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// An out-of-range kind is reported through the assertion log but does not bring the game down. The
// menu falls back to kNoShop, and the popup call after it must refuse as well.
TEST_F(CDvShopMenuTest, AKindPastNineIsLoggedAndSellsNothing) {
  CDvShopMenu* shop = ui->ShopMenu();
  ASSERT_NE(shop, nullptr);
  shop->OpenList(11, 0);
  EXPECT_EQ(shop->shopKind, CDvShopMenu::kNoShop);
  EXPECT_EQ(shop->CurrentCategoryName(), nullptr);
  EXPECT_TRUE(items->shopList[0].IsEmpty());
  EXPECT_FALSE(shop->OpenBuyPopup(0));
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
}

// The same dagger costs 1000 in a kind 0 shop and 2000 in a kind 7 shop, which isolates the
// doubling. The second record must be empty, so just one weapon of the table matches each
// category.
TEST_F(CDvShopMenuTest, WeaponShopsSellTheCategorysClassKindsSevenToNineAtTwiceThePrice) {
  struct Case {
    int kind;
    int category;
    int id;
    int price;
  };
  for (const Case& c : {Case{0, 2, kItemDagger, 1000}, Case{7, 2, kItemDagger, 2000}, Case{0, 1, kItemAxe, 1000}}) {
    SCOPED_TRACE(c.kind * 10 + c.category);
    CDvShopMenu* shop = OpenShop(c.kind, c.category);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(items->shopList[0].id, c.id);
    EXPECT_TRUE(items->shopList[1].IsEmpty());
    // Weapons are no stack: no count.
    ASSERT_TRUE(shop->OpenBuyPopup(0));
    EXPECT_EQ(PriceShown(), c.price);
    EXPECT_EQ(PopupPart(CKsUIPopupObj::kCount), nullptr);
    EXPECT_EQ(PopupText(), "S63");
    // The popup and the tab are both closed before the next case, so the following popup checks
    // cannot see this one.
    uiMgr->DeleteAllPopups();
    ui->CloseMenu();
  }
}

// One antidote shows twice its base price, and five show 200. The gold values surround that total:
// 1000 leaves 800, 200 is exactly enough and leaves 0, and 199 is one short, so neither gold nor
// items may change.
TEST_F(CDvShopMenuTest, PotionsAreBoughtByTheCountAtTheDoubledPriceOfAKindNineShop) {
  struct Case {
    uint32_t gold;
    bool bought;
    uint32_t left;
  };
  for (const Case& c : {Case{1000, true, 800}, Case{200, true, 0}, Case{199, false, 199}}) {
    SCOPED_TRACE(c.gold);
    items->gold = c.gold;
    // Purchases of the previous case would otherwise be included in CountOfId.
    for (CDvItem& item : items->items) item.Clear();
    CDvShopMenu* shop = OpenShop(9, 0);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(items->shopList[0].id, kItemAntidote);
    ASSERT_TRUE(shop->OpenBuyPopup(0));
    EXPECT_EQ(PriceShown(), 2 * kAntidotePrice);
    const CKsUIPopupObj* panel = PopupPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->h, 77 + 16);
    const auto* count = static_cast<const CKsUIPopupCount*>(PopupPart(CKsUIPopupObj::kCount));
    ASSERT_NE(count, nullptr);
    // The limit is 99 in every case, even with 199 gold, so the count is not capped by what the
    // hero can pay. The refusal comes only on confirming.
    EXPECT_EQ(count->maximum, 99);
    // The count starts at 1, so four presses make 5.
    for (int i = 0; i < 4; ++i) PopupKey(KS_KEY_UP);
    EXPECT_EQ(items->tradeCount, 5);
    EXPECT_EQ(PriceShown(), 200);
    PopupKey(KS_KEY_SELECT);
    EXPECT_EQ(items->gold, c.left);
    EXPECT_EQ(CountOfId(kItemAntidote), c.bought ? 5 : 0);
    if (c.bought) {
      EXPECT_EQ(uiMgr->PopupCount(), 0);
    } else {
      // The refusal over the question, which stays.
      EXPECT_EQ(PopupText(), "S56");
      EXPECT_EQ(uiMgr->PopupCount(), 2);
    }
    // After a refusal both the message and the question are still open, so they have to be removed
    // before the next case.
    uiMgr->DeleteAllPopups();
    ui->CloseMenu();
  }
}

TEST_F(CDvShopMenuTest, NoAndCancelLeaveEveryItemAndTheGold) {
  items->gold = 1000;
  CDvShopMenu* shop = OpenShop(2, 0);
  ASSERT_NE(shop, nullptr);
  // Two ways of declining are tried: 0 stands for choosing the No button, the other value for the
  // back key.
  for (int code : {0, static_cast<int>(KS_KEY_BACK)}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(shop->OpenBuyPopup(0));
    if (code == 0) {
      // The popup opens on the accepting button, so one step to the right is needed before
      // selecting. Without it this would be a purchase.
      PopupKey(KS_KEY_RIGHT);
      PopupKey(KS_KEY_SELECT);
    } else {
      PopupKey(code);
    }
    EXPECT_EQ(uiMgr->PopupCount(), 0);
    EXPECT_EQ(items->gold, 1000u);
    EXPECT_EQ(CountOfId(items->shopList[0].id), 0);
  }
}

TEST_F(CDvShopMenuTest, SellPopupsTakeTheCountAndStacksOfOneHaveNone) {
  items->gold = 0;
  CDvShopMenu* shop = OpenShop(2, 0);
  ASSERT_NE(shop, nullptr);
  const int32_t stack = Give(kItemHpPotion, 5);
  const int32_t single = Give(kItemHelmet, 1);
  // Bag cells start at inventory slot 10 but at popup index 18, hence the + 8 in the sell calls. A
  // slot below 10 would give an index under 18, which names a goods record, so the conversion
  // holds only from 10 up.
  ASSERT_GE(stack, 10);
  ASSERT_GE(single, 10);
  // Read before the sale, while the stack is still whole, and used as the price of one piece.
  const int32_t sale = items->items[stack].GetSellPrice();

  ASSERT_TRUE(shop->OpenSellPopup(single + 8));
  ASSERT_NE(PopupPanel(), nullptr);
  EXPECT_EQ(PopupPanel()->h, 80);
  EXPECT_EQ(PopupPart(CKsUIPopupObj::kCount), nullptr);
  EXPECT_EQ(PopupText(), "S64");
  uiMgr->DeleteAllPopups();

  ASSERT_TRUE(shop->OpenSellPopup(stack + 8));
  ASSERT_NE(PopupPanel(), nullptr);
  EXPECT_EQ(PopupPanel()->h, 100);
  const auto* count = static_cast<const CKsUIPopupCount*>(PopupPart(CKsUIPopupObj::kCount));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->maximum, 5);
  EXPECT_EQ(PriceShown(), sale);
  // Two presses raise the count from 1 to 3, so the price triples and 2 of the 5 pieces remain
  // afterwards.
  PopupKey(KS_KEY_UP);
  PopupKey(KS_KEY_UP);
  EXPECT_EQ(PriceShown(), 3 * sale);
  PopupKey(KS_KEY_SELECT);
  EXPECT_EQ(items->items[stack].quantity, 2);
  EXPECT_EQ(items->gold, static_cast<uint32_t>(3 * sale));
}

// False from OpenSellPopup does not by itself mean that nothing opened: an unsellable item puts up
// a message, whereas the charge shop refuses without any popup.
TEST_F(CDvShopMenuTest, AnUnsellableItemShowsText84AndTheChargeShopBuysOnly) {
  CDvShopMenu* shop = OpenShop(2, 0);
  ASSERT_NE(shop, nullptr);
  const int32_t gem = Give(kItemGem, 1);
  ASSERT_GE(gem, 10);
  EXPECT_FALSE(shop->OpenSellPopup(gem + 8));
  EXPECT_EQ(PopupText(), "S84");
  EXPECT_EQ(items->items[gem].quantity, 1);
  uiMgr->DeleteAllPopups();

  const int32_t potion = Give(kItemHpPotion, 2);
  shop->OpenList(CDvShopMenu::kKindCharge, 0);
  EXPECT_FALSE(shop->OpenSellPopup(potion + 8));
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  // Nor do goods indices or empty cells sell.
  shop->OpenList(2, 0);
  EXPECT_FALSE(shop->OpenSellPopup(0));
  // Index 209 is bag cell 191, which is 48 * 3 + 47, the last cell of the last page. Nothing was
  // put there, so this is a valid position with an empty record.
  EXPECT_FALSE(shop->OpenSellPopup(201 + 8));
  EXPECT_EQ(uiMgr->PopupCount(), 0);
}

// The expected price is that of all the elixir pieces together, since the hero cannot choose a
// count here.
TEST_F(CDvShopMenuTest, APaidGoodShowsWhatThePurchaseTakesWithoutACount) {
  CDvShopMenu* shop = ui->ShopMenu();
  ASSERT_NE(shop, nullptr);
  shop->OpenList(CDvShopMenu::kKindCharge, 0);
  ASSERT_EQ(items->shopList[0].id, kItemCharged);
  ASSERT_TRUE(shop->OpenBuyPopup(0));
  EXPECT_EQ(PriceShown(), kElixirPrice * kElixirPieces);
  EXPECT_EQ(PopupPart(CKsUIPopupObj::kCount), nullptr);
  ASSERT_NE(PopupPanel(), nullptr);
  EXPECT_EQ(PopupPanel()->h, 90);
}

// The width is 5 pixels per name byte plus 60, with 150 as the minimum. At 18 bytes the sum is
// exactly 150, so widening begins at 19, and the 23-byte name gives 175. Buying and selling must
// agree on this.
TEST_F(CDvShopMenuTest, ANameOfMoreThan18BytesWidensThePopup) {
  CDvShopMenu* shop = ui->ShopMenu();
  ASSERT_NE(shop, nullptr);
  shop->OpenList(2, 0);
  items->shopList[0].InitFromTable(kItemHpPotion);
  items->shopList[1].InitFromTable(kItemLongName);
  ASSERT_TRUE(shop->OpenBuyPopup(0));
  ASSERT_NE(PopupPanel(), nullptr);
  EXPECT_EQ(PopupPanel()->w, 150);
  uiMgr->DeleteAllPopups();
  ASSERT_TRUE(shop->OpenBuyPopup(1));
  ASSERT_NE(PopupPanel(), nullptr);
  EXPECT_EQ(PopupPanel()->w, 23 * 5 + 60);
  const int32_t slot = Give(kItemLongName, 1);
  ASSERT_GE(slot, 10);
  uiMgr->DeleteAllPopups();
  ASSERT_TRUE(shop->OpenSellPopup(slot + 8));
  ASSERT_NE(PopupPanel(), nullptr);
  EXPECT_EQ(PopupPanel()->w, 23 * 5 + 60);
}

TEST_F(CDvShopMenuTest, ClosingEmptiesTheGoodsAndLeavesNoShop) {
  CDvShopMenu* shop = OpenShop(1, 2);
  ASSERT_NE(shop, nullptr);
  // Set to repair first, so that the normal mode found after closing must come from the close
  // itself.
  ItemMenuMode = kItemMenuRepair;
  ui->CloseMenu();
  EXPECT_EQ(shop->shopKind, CDvShopMenu::kNoShop);
  EXPECT_EQ(ItemMenuMode, kItemMenuNormal);
  for (const CDvItem& goods : items->shopList) EXPECT_TRUE(goods.IsEmpty());
}

// Index 5 is a real but empty record, while -1 and 18 lie just outside the goods records 0 to 17.
TEST_F(CDvShopMenuTest, EmptyGoodsOpenNoPopup) {
  CDvShopMenu* shop = OpenShop(9, 0);
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->OpenBuyPopup(5));
  EXPECT_FALSE(shop->OpenBuyPopup(-1));
  EXPECT_FALSE(shop->OpenBuyPopup(18));
  EXPECT_EQ(uiMgr->PopupCount(), 0);
}

TEST_F(CDvShopMenuTest, GoodsLandInTheirElementsAtThePageOriginAndThePageKeepsItsColumns) {
  CDvShopMenu* shop = OpenShop(2, 0);
  ASSERT_NE(shop, nullptr);
  items->shopList[7].InitFromTable(kItemHelmet);
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  // Centres the icon in its cell. Record 7 is in column 1 of row 1, so its icon starts 20 pixels
  // right of and 20 below that of record 0.
  const int inset = (kCell - kIconSide) / 2;
  for (int r : {0, 7}) {
    SCOPED_TRACE(r);
    FillSentinel();
    shop->focus = 0;
    shop->Draw();
    const int x = x0 + kGoodsX + 20 * (r % 6) + inset;
    const int y = y0 + kGoodsY + 20 * (r / 6) + inset;
    EXPECT_EQ(Pixel(x, y), IconColour(items->shopList[r].GetIconIndex()));
    // The pixel left of the icon must keep the fill value, which catches an icon drawn one pixel
    // too far left.
    EXPECT_EQ(Pixel(x - 1, y), kSentinel);
  }
  // With the keys, the information and (above the screen's rows) the category bar's frame too.
  for (int m : {CDvShopMenu::kModeGoods, CDvShopMenu::kModeCategoryBar, CDvShopMenu::kModeBag}) {
    SCOPED_TRACE(m);
    FillSentinel();
    shop->focus = 1;
    shop->mode = m;
    shop->Draw();
    EXPECT_TRUE(SidesUntouched());
  }
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// Moving vertically runs in a ring: bar, goods, pages, then the bar again. Goods have three rows,
// so two steps down reach row 2 and the third leaves for the pages. The page cursor is placed by
// hand on the last or first page, because only there does a further step leave the page list.
TEST_F(CDvShopMenuTest, TheCategoryBarSitsAboveTheGoodsAndBelowTheLastPage) {
  CDvShopMenu* shop = OpenShop(2, 0);
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->EquipCursor(), nullptr);
  ASSERT_NE(shop->PageCursor(), nullptr);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeGoods);
  Key(KS_KEYIDX_UP);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeCategoryBar);
  Key(KS_KEYIDX_LEFT);
  EXPECT_EQ(shop->category, 4);
  Key(KS_KEYIDX_RIGHT);
  EXPECT_EQ(shop->category, 0);
  // Anything else is swallowed there.
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeCategoryBar);
  Key(KS_KEYIDX_DOWN);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeGoods);
  Key(KS_KEYIDX_DOWN);
  Key(KS_KEYIDX_DOWN);
  EXPECT_EQ(shop->EquipCursor()->Y(), 2);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeGoods);
  Key(KS_KEYIDX_DOWN);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModePages);
  shop->PageCursor()->SetPos(0, 3);
  Key(KS_KEYIDX_DOWN);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeCategoryBar);
  Key(KS_KEYIDX_UP);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModePages);
  shop->PageCursor()->SetPos(0, 0);
  Key(KS_KEYIDX_UP);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeGoods);
  // The paid goods have no bar to go to.
  shop->OpenList(CDvShopMenu::kKindCharge, 0);
  Key(KS_KEYIDX_UP);
  EXPECT_EQ(shop->mode, CDvShopMenu::kModeGoods);
}

TEST_F(CDvShopMenuTest, SelectedIndicesAreGoodsRecordsThenBagCellsFrom18) {
  CDvShopMenu* shop = OpenShop(2, 0);
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->EquipCursor(), nullptr);
  ASSERT_NE(shop->BagCursor(), nullptr);
  // A goods index is column plus 6 times row, here 4 + 12 = 16.
  shop->EquipCursor()->SetPos(4, 2);
  EXPECT_EQ(shop->GetSelectedInventoryIndex(), 16);
  shop->mode = CDvShopMenu::kModeBag;
  shop->PageCursor()->SetPos(0, 2);
  // Cell 3 of row 1 is 9 within the page, and each earlier page adds 48, so page 2 gives 18 + 96 +
  // 9 = 123.
  shop->BagCursor()->SetPos(3, 1);
  EXPECT_EQ(shop->GetSelectedInventoryIndex(), 18 + 48 * 2 + 9);
  shop->mode = CDvShopMenu::kModePages;
  EXPECT_EQ(shop->GetSelectedInventoryIndex(), -1);
}

// The dagger at the doubled 2000 leaves 8000 of 10000 gold. Being unidentified it starts an
// analysis, while the antidote only flashes. AnalysedIndex and FlashIndex are inventory slots and
// index items->items directly, without the offset of 8 that popup indices carry.
TEST_F(CDvShopMenuTest, BoughtEquipmentOfADoublingShopIsAnalysedOtherGoodsFlash) {
  items->gold = 10000;
  CDvShopMenu* shop = OpenShop(7, 2);
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(items->shopList[0].IsUnidentified());
  ASSERT_TRUE(shop->OpenBuyPopup(0));
  PopupKey(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, 8000u);
  EXPECT_TRUE(shop->IsAnalysing());
  ASSERT_GE(shop->AnalysedIndex(), 10);
  EXPECT_EQ(items->items[shop->AnalysedIndex()].id, kItemDagger);
  // Keys wait for the analysis.
  EXPECT_EQ(shop->KeyProcess(kKey1), -1);
  EXPECT_EQ(shop->category, 2);
  ui->CloseMenu();

  CDvShopMenu* potions = OpenShop(9, 0);
  ASSERT_NE(potions, nullptr);
  ASSERT_TRUE(potions->OpenBuyPopup(0));
  PopupKey(KS_KEY_SELECT);
  ASSERT_GE(potions->FlashIndex(), 10);
  EXPECT_EQ(items->items[potions->FlashIndex()].id, kItemAntidote);
}

}  // namespace
}  // namespace wipi
