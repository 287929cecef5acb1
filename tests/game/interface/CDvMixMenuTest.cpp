/*
 * Checks the tab that combines two pieces of equipment and a scroll into a new item. Selecting a
 * bag cell passes its index to the item manager, which keeps it in one of three mix slots and
 * works out whether the set is ready; the hash key then combines. Menu and tests share that
 * manager, so results are read from its slots, its items and its ready flag, while the overlay
 * button is seen through the commands sent. Items have to be in the bag before they are offered,
 * and closing the tab empties the slots.
 */
#include "CDvMixMenu.h"

#include "CDvItemMgr.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "ItemMenuFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace wipi {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Adds to the item menu fixture the steps most of these tests begin with: opening the tab, placing
// pieces of a given grade and offering them.
class MixMenuTest : public ItemMenuTest {
 protected:
  // Opens the BLACKSMITH tab as the "Combine" choice does.
  void OpenTab() {
    ASSERT_NE(ui->OpenMenu(CDvGameUI::kTabBlacksmith), nullptr);
    // Set after opening, as the tab needs the combine mode for its selects to fill mix slots;
    // closing the menu puts the mode back to normal.
    ItemMenuMode = kItemMenuCombine;
    TakeCommands();
  }
  // Selects bag cell c of page 0 (mode 2).
  void OfferCell(int cell) {
    Mix()->mode = CDvItemMenu::kModeBag;
    Mix()->PageCursor()->SetPos(0, 0);
    // The bag is six cells wide, so cell 8 would be column 2 of row 1.
    Mix()->BagCursor()->SetPos(cell % 6, cell / 6);
    EXPECT_NE(Mix()->KeyProcess(KS_KEYIDX_SELECT), -1);
  }
  // Returns the item itself, so a test can change more of it, such as the unidentified mark.
  CDvItem& Piece(int cell, int grade) {
    CDvItem& item = Put(kTab0 + cell, kItemHelmet);
    item.grade = static_cast<uint32_t>(grade);
    return item;
  }
  // Adds up quantities and not slots, so a stack of three counts as three.
  int Count(int id) const {
    int n = 0;
    for (const CDvItem& item : items->items)
      if (!item.IsEmpty() && item.id == id) n += item.quantity;
    return n;
  }
};

TEST_F(MixMenuTest, TwoRarePiecesAndAScrollCombine) {
  OpenTab();
  Piece(0, CDvItem::kGradeRare);
  Piece(1, CDvItem::kGradeRare);
  Put(kTab2, kMixScroll, 3);
  OfferCell(0);
  OfferCell(1);
  // The scroll lies in the first cell of the third page, which OfferCell() cannot reach because it
  // stays on page 0.
  Mix()->PageCursor()->SetPos(0, 2);
  Mix()->BagCursor()->SetPos(0, 0);
  Mix()->KeyProcess(KS_KEYIDX_SELECT);
  ASSERT_TRUE(items->mixReady);
  // The slots hold bag indices, not copies: the items stay in the bag until the hash key combines
  // them.
  EXPECT_EQ(items->mixSlots[0], kTab0);
  EXPECT_EQ(items->mixSlots[1], kTab0 + 1);
  EXPECT_EQ(items->mixSlots[2], kTab2);
  // The button command is sent while drawing, so the tab must be drawn before the command can be
  // expected.
  Mix()->Draw();
  EXPECT_THAT(TakeCommands(), Contains("showMixButton"));
  EXPECT_EQ(Mix()->KeyProcess(KS_KEYIDX_HASH), -1);
  EXPECT_THAT(TakeCommands(), Contains("hideMixButton"));
  // One piece less of each, and item 502 of the pieces' grade.
  EXPECT_TRUE(items->items[kTab0].IsEmpty());
  EXPECT_TRUE(items->items[kTab0 + 1].IsEmpty());
  EXPECT_EQ(items->items[kTab2].quantity, 2);
  int32_t made = -1;
  ASSERT_TRUE(items->FindItem(kItemCombined, &made));
  EXPECT_EQ(items->items[made].grade, static_cast<uint32_t>(CDvItem::kGradeRare));
  EXPECT_FALSE(items->mixReady);
  Mix()->Draw();
  EXPECT_THAT(TakeCommands(), Not(Contains("showMixButton")));
}

// Both pieces are accepted one by one, but a set is ready just when their grades match. The hash
// key then shows a message and takes nothing.
TEST_F(MixMenuTest, RareAndEpicFillTheSlotsButAreNotReady) {
  OpenTab();
  Piece(0, CDvItem::kGradeRare);
  Piece(1, CDvItem::kGradeEpic);
  Put(kTab2, kMixScroll);
  OfferCell(0);
  OfferCell(1);
  ASSERT_TRUE(items->SelectForMix(kTab2));
  EXPECT_FALSE(items->mixReady);
  Mix()->KeyProcess(KS_KEYIDX_HASH);
  EXPECT_TRUE(TopSays("S83"));
  EXPECT_FALSE(items->FindItem(kItemCombined, nullptr));
  EXPECT_EQ(Count(kItemHelmet), 2);
}

TEST_F(MixMenuTest, NormalAndUnidentifiedPiecesAreRefused) {
  OpenTab();
  Piece(0, CDvItem::kGradeNormal);
  // Rare would do as a grade; the unidentified mark alone makes this piece fail.
  Piece(1, CDvItem::kGradeRare).unidentified = 1;
  OfferCell(0);
  OfferCell(1);
  EXPECT_EQ(items->mixSlots[0], CDvItemMgr::kNone);
  EXPECT_EQ(items->mixSlots[1], CDvItemMgr::kNone);
}

TEST_F(MixMenuTest, AFullTabTakesNothing) {
  OpenTab();
  // Tab 1 (where the combined ring goes) full.
  for (int s = kTab1; s < kTab1 + 48; ++s) Put(s, kItemOrb);
  Piece(0, CDvItem::kGradeRare);
  Piece(1, CDvItem::kGradeRare);
  Put(kTab2, kMixScroll);
  OfferCell(0);
  OfferCell(1);
  ASSERT_TRUE(items->SelectForMix(kTab2));
  // A full tab does not stop the set from being ready. The lack of room is found when combining,
  // and it must be found before the pieces and the scroll are used up.
  ASSERT_TRUE(items->mixReady);
  Mix()->KeyProcess(KS_KEYIDX_HASH);
  EXPECT_EQ(Count(kItemHelmet), 2);
  EXPECT_EQ(Count(kMixScroll), 1);
  EXPECT_FALSE(items->FindItem(kItemCombined, nullptr));
}

TEST_F(MixMenuTest, SelectOnAFilledSlotEmptiesItAndTheSetIsNoLongerReady) {
  OpenTab();
  Piece(0, CDvItem::kGradeRare);
  Piece(1, CDvItem::kGradeRare);
  Put(kTab2, kMixScroll);
  OfferCell(0);
  OfferCell(1);
  ASSERT_TRUE(items->SelectForMix(kTab2));
  ASSERT_TRUE(items->mixReady);
  // Up on the top bag row goes to the mix slots, on the scroll's row.
  Mix()->mode = CDvItemMenu::kModeBag;
  Mix()->BagCursor()->SetPos(0, 0);
  Mix()->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(Mix()->mode, CDvMixMenu::kModeSlots);
  // The index in this mode is the mix slot's row: 2 is the scroll, and two more steps up reach the
  // first piece at 0.
  EXPECT_EQ(Mix()->GetSelectedInventoryIndex(), 2);
  Mix()->KeyProcess(KS_KEYIDX_UP);
  Mix()->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(Mix()->GetSelectedInventoryIndex(), 0);
  Mix()->KeyProcess(KS_KEYIDX_SELECT);
  EXPECT_EQ(items->mixSlots[0], CDvItemMgr::kNone);
  // Emptying a slot must also clear the mark on the bag item, or the item would still count as
  // offered.
  EXPECT_EQ(items->items[kTab0].mixSelected, 0);
  EXPECT_FALSE(items->mixReady);
}

TEST_F(MixMenuTest, IndicesFollowTheThreeSlots) {
  Mix()->mode = CDvItemMenu::kModePages;
  EXPECT_EQ(Mix()->GetSelectedInventoryIndex(), -1);
  Mix()->mode = CDvItemMenu::kModeBag;
  Mix()->PageCursor()->SetPos(0, 1);
  Mix()->BagCursor()->SetPos(4, 2);
  // The three mix slots come first, then one page of 48 cells, two rows of 6 and column 4, which
  // makes 67.
  EXPECT_EQ(Mix()->GetSelectedInventoryIndex(), 3 + 48 + 12 + 4);
  // Up on the first page leads to the scroll's slot; down there back to the page tabs.
  Mix()->mode = CDvItemMenu::kModePages;
  Mix()->PageCursor()->SetPos(0, 0);
  EXPECT_EQ(Mix()->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);
  EXPECT_EQ(Mix()->GetSelectedInventoryIndex(), 2);
  Mix()->KeyProcess(KS_KEYIDX_DOWN);
  EXPECT_EQ(Mix()->mode, CDvItemMenu::kModePages);
  // The mix slots' rectangles; no fourth.
  KsRect r{};
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  ASSERT_TRUE(Mix()->GetMixSlotRect(1, &r));
  EXPECT_EQ(r.x, x0 + MixBox(1).x);
  EXPECT_EQ(r.y, y0 + MixBox(1).y);
  EXPECT_FALSE(Mix()->GetMixSlotRect(3, &r));
  EXPECT_FALSE(Mix()->GetMixSlotRect(-1, &r));
}

TEST_F(MixMenuTest, BackSendsHideMixButtonAndClosingEmptiesTheSlots) {
  OpenTab();
  Piece(0, CDvItem::kGradeRare);
  OfferCell(0);
  ASSERT_EQ(items->mixSlots[0], kTab0);
  // The key is handed back unchanged so that the host can close the tab; here the test closes it
  // itself.
  EXPECT_EQ(Mix()->KeyProcess(KS_KEYIDX_BACK), KS_KEYIDX_BACK);
  EXPECT_THAT(TakeCommands(), Contains("hideMixButton"));
  ui->CloseMenu();
  EXPECT_EQ(items->mixSlots[0], CDvItemMgr::kNone);
  EXPECT_EQ(items->items[kTab0].mixSelected, 0);
  EXPECT_EQ(ItemMenuMode, kItemMenuNormal);
  EXPECT_EQ(Mix()->mode, CDvItemMenu::kModePages);
}

// The host runs Create again each time the tab opens: nothing is left behind (ASan).
TEST_F(MixMenuTest, CreateMayRunAgain) {
  for (int i = 0; i < 3; ++i) {
    Mix()->Create();
    // The cursor used for worn items elsewhere is one column of three rows here, one row for each
    // mix slot.
    EXPECT_EQ(Mix()->EquipCursor()->Columns(), 1);
    EXPECT_EQ(Mix()->EquipCursor()->Rows(), 3);
    EXPECT_EQ(Mix()->focus, 1);
  }
}

// Names of up to 20 bytes stay whole. Longer ones keep at most 17 bytes and get three dots, so 21
// bytes become 17 + 3.
TEST(MixMenuNames, LongNamesAreCutOnACharacterBoundary) {
  char out[32];
  CDvMixMenu::CutName("Twenty Bytes Exactly", out, sizeof out);
  EXPECT_STREQ(out, "Twenty Bytes Exactly");
  CDvMixMenu::CutName("A Name Of Twenty-One", out, sizeof out);
  EXPECT_STREQ(out, "A Name Of Twenty-One");
  CDvMixMenu::CutName("A Name Of Twenty-One!", out, sizeof out);
  EXPECT_STREQ(out, "A Name Of Twenty-...");
  // Sixteen single bytes, then a two-byte character that would end past byte 17.
  const char mixed[] = "0123456789abcdef\xB0\xA1\xB0\xA1\xB0\xA1";
  // The two-byte character would take bytes 17 and 18, one past the limit, so the cut falls back
  // to 16 and the result has 19 bytes.
  CDvMixMenu::CutName(mixed, out, sizeof out);
  EXPECT_STREQ(out, "0123456789abcdef...");
  // A small buffer stays terminated.
  char small[8];
  CDvMixMenu::CutName("A Name Of Twenty-One!", small, sizeof small);
  // Seven characters and the terminator fill the eight bytes.
  EXPECT_EQ(std::strlen(small), 7u);
}

}  // namespace
}  // namespace wipi
