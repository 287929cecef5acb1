// The ITEMS tab: the buying list applied by the first update, buying a paid good for gold
// (stored first, then paid, then saved), the keys before and after the page.
#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvNetworkMenu.h"
#include "CDvShopMenu.h"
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

constexpr int kPieces = 10;  // the fixture's charge row

// Adds opening the tab and counting the paid goods in the bag to the shop fixture.
class CDvNetworkMenuTest : public ShopMenuTest {
 protected:
  // The tab as the storage NPC opens it, its page applied.
  CDvNetworkMenu* OpenTab() {
    EXPECT_NE(ui->OpenMenu(7, CDvShopMenu::kKindCharge, CDvShopMenu::kKindCharge), nullptr);
    // Opening just requests the page. The list is built by this update, so BuyList() is null
    // without it.
    ui->Update(true);
    return ui->NetworkMenu();
  }
  int ElixirsHeld() const {
    int n = 0;
    for (const CDvItem& item : items->items)
      if (item.id == kItemCharged) n += item.quantity;
    return n;
  }
};

// Until the requested page is applied there are no key tasks, so KeyProcess() returns every key as
// it came. Drawing must also cope with the missing list.
TEST_F(CDvNetworkMenuTest, KeysBeforeTheFirstUpdateDoNothing) {
  CDvNetworkMenu* menu = ui->NetworkMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->CurrentPage(), CDvNetworkMenu::kNoPage);
  EXPECT_EQ(menu->RequestedPage(), CDvNetworkMenu::kBuyListPage);
  EXPECT_EQ(menu->KeyTaskCount(), 0);
  for (int key : {KS_KEYIDX_SELECT, KS_KEYIDX_BACK, KS_KEYIDX_DOWN}) {
    Press(key);
    EXPECT_EQ(menu->KeyProcess(key), key);
  }
  menu->Draw();
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(menu->BuyList(), nullptr);
}

TEST_F(CDvNetworkMenuTest, TheFirstUpdateBuildsTheBuyingListOfPaidGoodsAndLaterOnesKeepIt) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->CurrentPage(), CDvNetworkMenu::kBuyListPage);
  EXPECT_EQ(menu->RequestedPage(), CDvNetworkMenu::kNoPage);
  EXPECT_EQ(menu->mode, CDvNetworkMenu::kBuyListMode);
  EXPECT_EQ(menu->DrawTaskCount(), 2);
  EXPECT_EQ(menu->KeyTaskCount(), 1);
  CDvShopMenu* list = menu->BuyList();
  ASSERT_NE(list, nullptr);
  // The tab owns a shop list of its own, separate from the store's, although both show the item
  // manager's shared goods.
  EXPECT_NE(list, ui->ShopMenu());
  EXPECT_EQ(list->shopKind, CDvShopMenu::kKindCharge);
  EXPECT_EQ(list->category, 0);
  EXPECT_EQ(list->mode, CDvShopMenu::kModeGoods);
  EXPECT_EQ(items->shopList[0].id, kItemCharged);
  EXPECT_EQ(items->shopList[0].quantity, kElixirPieces);
  EXPECT_EQ(items->shopList[0].setId, kChargeRow);
  ui->Update(true);
  // The same pointer and a single key task show that the page is not built a second time once the
  // request is used up.
  EXPECT_EQ(menu->BuyList(), list);
  EXPECT_EQ(menu->KeyTaskCount(), 1);
}

// The goods array is shared with the store, and closing the store leaves it empty. Opening this
// tab again therefore has to fill it anew and not rely on what the first opening put there.
TEST_F(CDvNetworkMenuTest, ALaterOpeningGetsThePaidGoodsBackAfterAShopEmptiedThem) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  ui->CloseMenu();
  ASSERT_NE(ui->OpenMenu(CDvGameUI::kTabStore, 2, 0), nullptr);
  ui->CloseMenu();
  ASSERT_TRUE(items->shopList[0].IsEmpty());
  // Opened again as the NPC opens it, at category 5, which wraps to 0.
  ASSERT_EQ(ui->OpenMenu(CDvGameUI::kTabItems, CDvShopMenu::kKindCharge, CDvShopMenu::kKindCharge), menu);
  ui->Update(true);
  ASSERT_NE(menu->BuyList(), nullptr);
  EXPECT_EQ(menu->BuyList()->category, 0);
  EXPECT_EQ(items->shopList[0].id, kItemCharged);
}

TEST_F(CDvNetworkMenuTest, CreatingAgainFreesTheListAndTheCursorsAndRequestsThePageAgain) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  // Called directly on a menu that already has its page: the list and tasks go, and the page
  // request is set again for the next update.
  menu->Create();
  EXPECT_EQ(menu->BuyList(), nullptr);
  EXPECT_EQ(menu->KeyTaskCount(), 0);
  EXPECT_EQ(menu->RequestedPage(), CDvNetworkMenu::kBuyListPage);
  menu->Update();
  EXPECT_NE(menu->BuyList(), nullptr);
  for (int i = 0; i < CDvNetworkMenu::kCursorCount; ++i) EXPECT_NE(menu->Cursor(i), nullptr);
  // The leak check of the sanitizer build sees whatever was not freed.
}

TEST_F(CDvNetworkMenuTest, OnlyFilledGoodsAreAskedAboutNeverTheBag) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(Give(kItemHpPotion, 3), 10);
  // A left-over count from an earlier trade. The expected 1 shows that asking sets it back even
  // when the question is refused.
  items->tradeCount = 4;
  // The goods cells are counted before the bag cells, so this index lies in the bag. The next two
  // try an empty goods cell and a negative index.
  EXPECT_FALSE(menu->AskBuy(18 + 96));
  EXPECT_FALSE(menu->AskBuy(1));
  EXPECT_FALSE(menu->AskBuy(-1));
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(items->tradeCount, 1);
  ASSERT_TRUE(menu->AskBuy(0));
  ASSERT_NE(uiMgr->GetTopPopup(), nullptr);
  // The popup carries the menu's address as a number, from which the static callback can get back
  // to the menu.
  EXPECT_EQ(uiMgr->GetTopPopup()->context, reinterpret_cast<uintptr_t>(menu));
  EXPECT_EQ(uiMgr->GetTopPopup()->callback, &CDvNetworkMenu::OnBuyConfirm);
}

// The gold, the room in the bag and the answer to the save, followed by everything expected after
// YES.
struct BuyCase {
  const char* name;
  uint32_t gold;
  bool fullTab;
  bool saves;
  // Expected:
  uint32_t goldAfter;
  int held;
  int saveAsks;
  const char* notice;
  const char* popup;
};
std::ostream& operator<<(std::ostream& os, const BuyCase& c) { return os << c.name; }

class NetworkBuyTest : public CDvNetworkMenuTest, public ::testing::WithParamInterface<BuyCase> {};

// Box and popup show the item's price x pieces (15 x 10), which is what YES takes; the
// charge table's 999 is never asked.
TEST_P(NetworkBuyTest, YesTakesTheShownPriceOnlyForGoodsTheBagTook) {
  const BuyCase& c = GetParam();
  items->gold = c.gold;
  state->saveAnswer = c.saves;
  // Fills the 48 bag slots from 106 to 153 with stacks of 99, so the tab the goods go to has no
  // free slot.
  if (c.fullTab) {
    for (int32_t slot = 10 + 96; slot < 10 + 144; ++slot) {
      items->items[slot].InitFromTable(kItemHpPotion);
      items->items[slot].quantity = 99;
    }
  }
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->AskBuy(0));
  const auto* field = static_cast<const CKsUIPopupEdit*>(PopupPart(CKsUIPopupObj::kEdit));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->value, kElixirPrice * kElixirPieces);
  // No part for choosing a quantity: the goods are sold as one fixed lot.
  EXPECT_EQ(PopupPart(CKsUIPopupObj::kCount), nullptr);
  EXPECT_EQ(PopupText(), "S63");
  PopupKey(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, c.goldAfter);
  EXPECT_EQ(ElixirsHeld(), c.held);
  EXPECT_EQ(static_cast<int>(state->saves.size()), c.saveAsks);
  // Every save asked for has to pass false.
  for (bool check : state->saves) EXPECT_FALSE(check);
  EXPECT_STREQ(ui->Notice(), c.notice);
  EXPECT_EQ(PopupText(), c.popup);
  EXPECT_EQ(uiMgr->PopupCount(), c.popup[0] ? 1 : 0);
}

// The lot costs 150, so 1000 leaves 850, 150 leaves 0 and 149 is one short. A full tab keeps all
// the gold because the goods are stored before anything is paid. A failed save does not undo the
// purchase; just the notice differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkBuyTest,
    ::testing::Values(BuyCase{"Bought", 1000, false, true, 850, kPieces, 1, "S106", "S11"},
                      BuyCase{"ExactGold", 150, false, true, 0, kPieces, 1, "S106", "S11"},
                      BuyCase{"TooLittleGold", 149, false, true, 149, 0, 0, "", "S56"},
                      // The bag's refusal, and nothing paid or saved.
                      BuyCase{"FullTab", 1000, true, true, 1000, 0, 0, "", "S82"},
                      // The bag's "got" line stays; no "saved" line.
                      BuyCase{"SaveFailed", 1000, false, false, 850, kPieces, 1, "S109", "S11"}),
    [](const ::testing::TestParamInfo<BuyCase>& p) { return std::string(p.param.name); });

TEST_F(CDvNetworkMenuTest, SelectAsksAboutTheGoodsUnderTheCursorAndNotAboutAnEmptyOne) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->BuyList(), nullptr);
  EXPECT_TRUE(Key(KS_KEYIDX_SELECT));
  EXPECT_EQ(uiMgr->PopupCount(), 1);
  EXPECT_EQ(PopupText(), "S63");
  uiMgr->DeleteAllPopups();
  // Moves to the second goods cell, which is empty, so the select below opens no question and the
  // tab stays open.
  Key(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->BuyList()->GetSelectedInventoryIndex(), 1);
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_TRUE(ui->IsMenuOpen());
}

TEST_F(CDvNetworkMenuTest, NoAndCancelChangeNothing) {
  items->gold = 1000;
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->AskBuy(0));
  // Moves the focus from YES to NO, so the select that follows refuses.
  PopupKey(KS_KEY_RIGHT);
  EXPECT_EQ(PopupKey(KS_KEY_SELECT), CKsUIPopupUI::kCancel);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  ASSERT_TRUE(menu->AskBuy(0));
  EXPECT_EQ(PopupKey(KS_KEY_BACK), CKsUIPopupUI::kCancel);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(items->gold, 1000u);
  EXPECT_EQ(ElixirsHeld(), 0);
  EXPECT_TRUE(state->saves.empty());
}

TEST_F(CDvNetworkMenuTest, BackMovesNothingAndTheHostClosesTheTab) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  TakeCommands();
  EXPECT_TRUE(Key(KS_KEYIDX_BACK));
  EXPECT_FALSE(ui->IsMenuOpen());
  // The command comes from closing the tab; the menu itself opens no popup on back.
  EXPECT_EQ(TakeCommands(), std::vector<std::string>{"changeToGameControl"});
  EXPECT_EQ(uiMgr->PopupCount(), 0);
}

TEST_F(CDvNetworkMenuTest, ThePanelThenTheGoodsAndTheBoxDrawAtThePageOrigin) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  // A known colour everywhere, so a pixel that was not drawn can be told from one drawn black.
  FillSentinel();
  menu->Draw();
  EXPECT_TRUE(SidesUntouched());
  // The back panel (group 0's item 0) without its top 7 rows.
  EXPECT_EQ(Pixel(x0 + kPanel.x + 2, y0 + kPanel.y + 6), kSentinel);
  EXPECT_EQ(Pixel(x0 + kPanel.x + 2, y0 + kPanel.y + 7), 0);
  // The box: item 3 of group 20 raised and grown by 16, outlined in white, two lines across.
  const int top = y0 + kInfoBox.y - 16;
  // Raising the box by 16 puts its top line at the moved edge. The lines across follow 16 and 32
  // rows below it.
  EXPECT_EQ(Pixel(x0 + kInfoBox.x + kInfoBox.w / 2, top), 0xFFFF);
  EXPECT_EQ(Pixel(x0 + kInfoBox.x + kInfoBox.w / 2, top + 16), 0xFFFF);
  EXPECT_EQ(Pixel(x0 + kInfoBox.x + kInfoBox.w / 2, top + 32), 0xFFFF);
  // The paid good's icon over the panel.
  const int inset = (kCell - kIconSide) / 2;
  // The icon is centred in its cell, so its first pixel lies half of the difference between cell
  // and icon size inside.
  EXPECT_EQ(Pixel(x0 + kGoodsX + inset, y0 + kGoodsY + inset), IconColour(items->shopList[0].GetIconIndex()));
  EXPECT_FALSE(Asserted());
}

TEST_F(CDvNetworkMenuTest, AChargeRowOutsideTheTableShowsNoTextAndIsLogged) {
  CDvNetworkMenu* menu = OpenTab();
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(Asserted());
  // One value past the end of the table and one below its start; the signed row allows both.
  for (int8_t row : {int8_t{40}, int8_t{-1}}) {
    items->shopList[0].setId = row;
    menu->Draw();
  }
  EXPECT_TRUE(Asserted());
  // The bad row is reported but the platform keeps running, so the tab can still be drawn.
  EXPECT_FALSE(Down());
}

}  // namespace
}  // namespace wipi
