/*
 * Drives the item menu through its selection, command, key and drawing calls and checks what the
 * player would get: popup texts, sounds, item fields, gold and cursor positions. Each test fills
 * cells with Put, sets the menu mode where it matters, makes the call and then reads the shared
 * item manager and the top popup. One index runs through it all: 0-9 are equipment slots, 10-201
 * are bag cells in four pages of 48, six to a row. Two pieces of state outside the menu steer a
 * selection: pendingUse holds the cell of an item waiting for a target, and ItemMenuMode switches
 * to paid repair. Both must be set before the selection is made.
 */
#include "CDvItemMenu.h"

#include "CDvItemMgr.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "ItemMenuFixture.h"
#include "KsRandom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ---------------------------------------------------------------------------------------------
// Command popup table

struct CommandCase {
  // Becomes part of the generated test name, so it must be unique in the table and use only
  // letters and digits.
  const char* name;
  // Runs inside the test body, so it works on the fixture that the test then checks.
  std::function<void(ItemMenuTest&)> setup;
  int32_t index;
  std::vector<std::string> commands;  // empty: no popup of commands
  int width;
  int height;
  // When set, width and height are not read, but commands is still compared and must be empty.
  const char* refusal;  // the one-button popup instead, or null
};

class CommandPopupTest : public ItemMenuTest, public ::testing::WithParamInterface<CommandCase> {};

// Selects one cell and compares the popup with the case twice: by the command names and by the
// drawn labels. A refusal case stops after its text and sound, because the size and position
// checks apply only to a command list.
TEST_P(CommandPopupTest, ListsTheCommandsOfTheCell) {
  const CommandCase& c = GetParam();
  c.setup(*this);
  Menu()->mode = c.index < 10 ? CDvItemMenu::kModeEquipment : CDvItemMenu::kModeBag;
  Menu()->OnSelect(c.index);
  EXPECT_THAT(CommandNames(), ElementsAreArray(c.commands));
  CKsUIPopupUI* top = uiMgr->GetTopPopup();
  if (c.refusal) {
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(TopSays(c.refusal));
    EXPECT_EQ(LastSound(), 15);
    return;
  }
  ASSERT_NE(top, nullptr);
  const CKsUIPopupObj* frame = *top->objects.At(0);
  EXPECT_EQ(frame->w, c.width);
  EXPECT_EQ(frame->h, c.height);
  // Buttons for each command, labelled in black.
  std::vector<std::string> labels;
  // Cuts the 8-character colour prefix off each text. A text shorter than that would make substr
  // throw.
  for (const std::string& t : TopTexts()) labels.push_back(t.substr(std::string("!c000000").size()));
  EXPECT_THAT(labels, ElementsAreArray(c.commands));
  // Beside the cell: 2 pixels right of it and 1 above.
  KsRect cell{};
  // Folds a bag index onto the first page, since rectangles exist only for cells on show: 113
  // becomes 10 + 103 % 48 = 17. The folded cell must lie in the first 24 of its page, or
  // GetSlotRect fails.
  const int32_t visible = c.index < 10 ? c.index : 10 + (c.index - 10) % 48;
  ASSERT_TRUE(Menu()->GetSlotRect(visible, &cell));
  EXPECT_EQ(frame->x, cell.x + cell.w + 2);
  EXPECT_EQ(frame->y, cell.y - 1);
}

// Leaves a sword with 10 durability in equipment slot 0 and, on request, a stack of two repair
// tools in the bag. Whether a tool is there decides between the "Repair" popup and the refusal.
void DamagedSword(ItemMenuTest& t, bool tool) {
  CDvItem& sword = t.Put(0, kItemSword);
  sword.durability = 10;
  if (tool) t.Put(ItemMenuTest::kTab2 + 5, ItemMenuTest::kRepairTool, 2);
}

// The expected sizes follow the contents: the height is 16 per command plus 2, and the width is 6
// per character of the longest label plus 4. Four commands with "Quick Slot" give 4 * 16 + 2 = 66
// by 10 * 6 + 4 = 64. A renamed or added command therefore changes these numbers too.
INSTANTIATE_TEST_SUITE_P(
    Cells, CommandPopupTest,
    ::testing::Values(
        CommandCase{"DamagedWeaponWithTool", [](ItemMenuTest& w) { DamagedSword(w, true); }, 0, {"Repair"}, 40, 18,
                    nullptr},
        CommandCase{"DamagedWeaponNoTool", [](ItemMenuTest& w) { DamagedSword(w, false); }, 0, {}, 0, 0, "S57"},
        CommandCase{"WholeWeaponWithTool",
                    [](ItemMenuTest& w) {
                      w.Put(0, kItemSword);
                      w.Put(ItemMenuTest::kTab2, ItemMenuTest::kRepairTool);
                    },
                    0, {}, 0, 0, "S57"},
        CommandCase{"Glove", [](ItemMenuTest& w) { w.Put(3, ItemMenuTest::kGlove); }, 3, {"Disarm", "Dispose"}, 46,
                    34, nullptr},
        CommandCase{"UnsellableUnidentifiedDamagedPiece",
                    [](ItemMenuTest& w) {
                      // "Analyze" is listed although the bag holds no analysis tool; the missing
                      // tool is reported only when the command runs. "Repair" needs both the
                      // damage and the tool placed below.
                      CDvItem& helmet = w.Put(ItemMenuTest::kTab0 + 1, kItemHelmet);
                      helmet.unidentified = 1;
                      helmet.durability = 5;
                      w.Put(ItemMenuTest::kTab2, ItemMenuTest::kRepairTool);
                    },
                    ItemMenuTest::kTab0 + 1, {"Equip", "Move", "Analyze", "Repair"}, 46, 66, nullptr},
        CommandCase{"Potion", [](ItemMenuTest& w) { w.Put(ItemMenuTest::kTab2, kItemHpPotion, 5); },
                    ItemMenuTest::kTab2, {"Use", "Move", "Quick Slot", "Dispose"}, 64, 66, nullptr},
        CommandCase{"SlottedPotion",
                    [](ItemMenuTest& w) {
                      w.Put(ItemMenuTest::kTab2, kItemHpPotion, 5);
                      // Binding the cell turns "Quick Slot" into "Disable Slot". The label is two
                      // characters longer, so the popup widens from 64 to 76.
                      w.QuickSlot(5, ItemMenuTest::kTab2);
                    },
                    ItemMenuTest::kTab2, {"Use", "Move", "Disable Slot", "Dispose"}, 76, 66, nullptr},
        CommandCase{"UnsellableNoObjective",
                    [](ItemMenuTest& w) { w.Put(ItemMenuTest::kTab2 + 7, ItemMenuTest::kQuestPotion); },
                    ItemMenuTest::kTab2 + 7, {"Use", "Move", "Dispose"}, 46, 50, nullptr}),
    [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

// The case without a popup: nothing on the stack.
TEST_F(ItemMenuTest, EmptyCellOpensNothing) {
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnSelect(kTab0);
  EXPECT_EQ(uiMgr->GetTopPopup(), nullptr);
}

TEST_F(ItemMenuTest, UnsellableItemAQuestWantsIsNotDisposable) {
  // Not passed to anything, so it has to stay in scope until the menu has built its command list.
  // Without a quest wanting it, the same item does get "Dispose".
  WantingQuests quests;
  quests.wanted = {kQuestPotion};
  Put(kTab2, kQuestPotion);
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnSelect(kTab2);
  EXPECT_THAT(CommandNames(), ElementsAre("Use", "Move"));
}

// Uses the same sword and tool that give a "Repair" popup in the table above; the repair mode
// alone suppresses it.
TEST_F(ItemMenuTest, RepairModeOpensNothingOnTheWeapon) {
  DamagedSword(*this, true);
  ItemMenuMode = kItemMenuRepair;
  Menu()->OpenCommandPopup(0);
  EXPECT_EQ(uiMgr->GetTopPopup(), nullptr);
  ItemMenuMode = kItemMenuNormal;
}

// ---------------------------------------------------------------------------------------------
// Repair: a sword of 40 with 10 left costs 225.

struct RepairCase {
  const char* name;
  // Percent chance that a paid repair lowers the maximum. The cases use 0 and 100 so that the
  // outcome does not depend on the random draw.
  int chance;
  // Percent of the maximum that is lost when it falls.
  int loss;
  // True repairs for gold through ItemMenuMode; false applies a kit waiting in pendingUse, which
  // costs no gold.
  bool paid;
  bool unidentified;
  int durability;
  int maxDurability;
  uint32_t gold;
  // Expected.
  bool repaired;
  const char* text;
  int sound;
  int durabilityAfter;
  int maxAfter;
  uint32_t goldAfter;
};

// Feeds the percentages of the current case to the fixture through its virtual functions, so each
// case runs with its own balance values.
class RepairTest : public ItemMenuTest, public ::testing::WithParamInterface<RepairCase> {
 protected:
  int RepairChance() const override { return GetParam().chance; }
  int RepairLoss() const override { return GetParam().loss; }
};

// Runs both ways of repairing through the same OnSelect call; only the state prepared beforehand
// tells them apart. A refusal has to leave the gold and the kit as they were.
TEST_P(RepairTest, RepairsOrRefuses) {
  const RepairCase& c = GetParam();
  CDvItem& sword = Put(kTab0, kItemSword);
  sword.unidentified = c.unidentified ? 1 : 0;
  // Durability is narrowed to a byte, so case values must stay within 0-255.
  sword.durability = static_cast<uint8_t>(c.durability);
  sword.maxDurability = static_cast<uint8_t>(c.maxDurability);
  items->gold = c.gold;
  Menu()->mode = CDvItemMenu::kModeBag;
  if (c.paid) {
    ItemMenuMode = kItemMenuRepair;
    Menu()->OnSelect(kTab0);
  } else {
    // A waiting repair kit.
    Put(kTab2, kRepairTool, 2);
    items->pendingUse = kTab2;
    Menu()->OnSelect(kTab0);
    // The kit goes only when the repair ran.
    EXPECT_EQ(items->items[kTab2].quantity, c.repaired ? 1 : 2);
    // Still pending after success as well, because one kit of the two is left. Using up the last
    // one clears it, as the gem test below shows.
    EXPECT_EQ(items->pendingUse, kTab2);
  }
  EXPECT_EQ(sword.durability, c.durabilityAfter);
  EXPECT_EQ(sword.maxDurability, c.maxAfter);
  EXPECT_EQ(items->gold, c.goldAfter);
  EXPECT_TRUE(TopSays(c.text)) << c.text;
  EXPECT_EQ(LastSound(), c.sound);
  ItemMenuMode = kItemMenuNormal;
}

// Paid repair fills the sword to its maximum, while a kit adds 10 and leaves the maximum alone.
// With chance 100 and loss 10, a maximum of 40 drops by 4 to 36 and the durability is filled to
// 36. The gold check is inclusive: 224 is refused, 225 passes and leaves 0. Sound 15 goes with
// each refusal and 16 with each success. The kit cases hold 7 gold, far below the price, to show
// that gold plays no part there.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairTest,
    ::testing::Values(RepairCase{"Unidentified", 0, 10, true, true, 10, 40, 1000, false, "S67", 15, 10, 40, 1000},
                      RepairCase{"Undamaged", 0, 10, true, false, 40, 40, 1000, false, "S71", 15, 40, 40, 1000},
                      RepairCase{"OneGoldShort", 0, 10, true, false, 10, 40, 224, false, "S56", 15, 10, 40, 224},
                      RepairCase{"ExactGold", 0, 10, true, false, 10, 40, 225, true, "S73", 16, 40, 40, 0},
                      RepairCase{"MaximumFalls", 100, 10, true, false, 10, 40, 225, true, "S72", 16, 36, 36, 0},
                      // A maximum of 1 falls to 0: nothing is left, durability 0 with it.
                      RepairCase{"MaximumGone", 100, 10, true, false, 0, 1, 1000, false, "S59", 15, 0, 0, 1000},
                      RepairCase{"KitAddsTen", 0, 10, false, false, 10, 40, 7, true, "S73", 16, 20, 40, 7},
                      RepairCase{"KitOnUnidentified", 0, 10, false, true, 10, 40, 7, false, "S67", 15, 10, 40, 7},
                      RepairCase{"KitOnUndamaged", 0, 10, false, false, 40, 40, 7, false, "S71", 15, 40, 40, 7}),
    [](const ::testing::TestParamInfo<RepairCase>& p) { return std::string(p.param.name); });

// Bad balance rows are percentages: a loss of 250 % takes the whole maximum, not more.
class RepairClampTest : public ItemMenuTest {
 protected:
  int RepairChance() const override { return 300; }
  // Taken literally, 250 % of 40 is 100, which would put the maximum at -60, or 196 once wrapped
  // into a byte.
  int RepairLoss() const override { return 250; }
};

TEST_F(RepairClampTest, BalanceRowsClampToPercentages) {
  CDvItem& sword = Put(kTab0, kItemSword);
  sword.durability = 10;
  items->gold = 1000;
  ItemMenuMode = kItemMenuRepair;
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnSelect(kTab0);
  EXPECT_EQ(sword.maxDurability, 0);
  EXPECT_EQ(sword.durability, 0);
  EXPECT_TRUE(TopSays("S59"));
  // Losing the whole maximum counts as a failed repair, so the price is not taken.
  EXPECT_EQ(items->gold, 1000u);
  EXPECT_FALSE(Down());
  ItemMenuMode = kItemMenuNormal;
}

// The "Repair" command: the tool goes only with a repair that ran.
TEST_F(ItemMenuTest, RepairCommandUsesTheToolOnlyWhenItRepaired) {
  Put(kTab2, kRepairTool, 3);
  CDvItem& helmet = Put(kTab0, kItemHelmet);
  helmet.durability = 5;
  helmet.unidentified = 1;
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnItemCommand(CDvItemMenu::kCmdRepair, kTab0);
  EXPECT_TRUE(TopSays("S67"));
  EXPECT_EQ(items->items[kTab2].quantity, 3);
  helmet.unidentified = 0;
  Menu()->OnItemCommand(CDvItemMenu::kCmdRepair, kTab0);
  EXPECT_EQ(helmet.durability, 15);
  EXPECT_EQ(items->items[kTab2].quantity, 2);
}

// ---------------------------------------------------------------------------------------------
// Enchantment and extension

TEST_F(ItemMenuTest, GemOfAnotherKindFailsYetTakesTheFourthOption) {
  CDvItem& helmet = Put(kTab0, kItemHelmet);
  // Filled beforehand so that the check after the selection can tell a cleared option from one
  // that was never set.
  helmet.options[3] = CDvItem::Option{6, 0, 4};
  CDvItem& gem = Put(kTab3, kArmorGem);
  gem.options[0] = CDvItem::Option{};
  gem.options[1] = CDvItem::Option{29, 0, 7};
  items->pendingUse = kTab3;
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnSelect(kTab0);
  EXPECT_TRUE(TopSays("S85 Armor"));
  EXPECT_EQ(LastSound(), 15);
  EXPECT_FALSE(helmet.options[3].IsSet());
  // The failed attempt costs the helmet its fourth option but not the gem, which stays pending for
  // another target.
  EXPECT_EQ(gem.quantity, 1);
  EXPECT_EQ(items->pendingUse, kTab3);
}

TEST_F(ItemMenuTest, GemOfTheKindBecomesTheFourthOption) {
  CDvItem& helmet = Put(kTab0, kItemHelmet);
  CDvItem& gem = Put(kTab3, kHelmGem);
  // This option is what ends up in the helmet's options[3], with type and value unchanged.
  gem.options[0] = CDvItem::Option{32, 0, 9};
  items->pendingUse = kTab3;
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnSelect(kTab0);
  EXPECT_TRUE(TopSays("S76"));
  EXPECT_EQ(LastSound(), 16);
  EXPECT_EQ(helmet.options[3].type, 32);
  EXPECT_EQ(helmet.options[3].value, 9);
  EXPECT_TRUE(items->items[kTab3].IsEmpty());
  // The gem was the only one in its cell, so the cell empties and the pending index must go with
  // it; otherwise it would point at an empty cell.
  EXPECT_EQ(items->pendingUse, CDvItemMgr::kNone);
}

struct ExtendCase {
  const char* name;
  int id;
  int slot;
  int maxDurability;
  // Written to the kit's setId, which picks the row of the charge table. It is signed because -1
  // stands for no row.
  int8_t chargeRow;
  int maxAfter;
  // Null leaves the popup unchecked; it does not assert that none appeared.
  const char* text;  // or null
  bool kitUsed;
};

class ExtendTest : public ItemMenuTest, public ::testing::WithParamInterface<ExtendCase> {};

// Applies a stack of two waiting kits to the target and checks that one is used up only when the
// maximum really grew.
TEST_P(ExtendTest, ExtendsByTheKitsChargeValue) {
  const ExtendCase& c = GetParam();
  CDvItem& target = Put(c.slot, c.id);
  target.maxDurability = static_cast<uint8_t>(c.maxDurability);
  target.durability = 3;
  CDvItem& kit = Put(kTab2, kExtender, 2);
  kit.setId = c.chargeRow;
  items->pendingUse = kTab2;
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnSelect(c.slot);
  EXPECT_EQ(target.maxDurability, c.maxAfter);
  if (c.text) {
    EXPECT_TRUE(TopSays(c.text));
  }
  EXPECT_EQ(items->items[kTab2].quantity, c.kitUsed ? 1 : 2);
  EXPECT_FALSE(Down());
}

// Row 2 adds half of the maximum: 40 + 20 = 60. A maximum of 80 is already at the cap and 0 means
// the item has no durability; both are refused with a text. Rows -1 and 90 lie outside the table
// and must change nothing and keep the kit. Slot 58 is 10 + 48, the first cell of the second page.
INSTANTIATE_TEST_SUITE_P(Cases, ExtendTest,
                         ::testing::Values(ExtendCase{"HalfOfForty", kItemSword, 10, 40, 2, 60, nullptr, true},
                                           ExtendCase{"AtTheCap", kItemSword, 10, 80, 2, 80, "S60", false},
                                           ExtendCase{"NoDurability", kItemOrb, 58, 0, 2, 0, "S61", false},
                                           ExtendCase{"NoChargeRow", kItemSword, 10, 40, -1, 40, nullptr, false},
                                           ExtendCase{"RowPastTable", kItemSword, 10, 40, 90, 40, nullptr, false}),
                         [](const ::testing::TestParamInfo<ExtendCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Analysis

// Draws frames until the analysis ends (or limit); the steps it went through, in order.
std::vector<int32_t> RunAnalysis(CDvItemMenu* menu, int limit) {
  std::vector<int32_t> steps;
  for (int f = 0; f < limit && menu->IsAnalysing(); ++f) {
    menu->Draw();
    // Read after Draw, so the step 0 set by the frame that ends the analysis is still recorded
    // before the loop stops.
    if (steps.empty() || steps.back() != menu->AnalysisStep()) steps.push_back(menu->AnalysisStep());
  }
  return steps;
}

TEST_F(ItemMenuTest, AnalysisWithWaitThreeRunsTheDotsThreeTimes) {
  CDvItem& helmet = Put(kTab0 + 8, kItemHelmet);
  helmet.unidentified = 1;
  Put(kTab2, kAnalysisTool, 2);
  // A seed whose first draw of 0-3 is 3.
  uint32_t seed = 1;
  for (;; ++seed) {
    SetRandomSeed(seed);
    if (Random(4) == 3) break;
  }
  // The search has consumed the draw it was looking for. Seeding again makes that 3 the next
  // value, which the menu then takes as its wait length.
  SetRandomSeed(seed);
  Menu()->mode = CDvItemMenu::kModeBag;
  Menu()->OnItemCommand(CDvItemMenu::kCmdAnalyze, kTab0 + 8);
  ASSERT_TRUE(Menu()->IsAnalysing());
  EXPECT_EQ(Menu()->WaitLength(), 3);
  // The tool is taken when the analysis starts, not when it finishes.
  EXPECT_EQ(items->items[kTab2].quantity, 1);
  // Keys are swallowed meanwhile.
  EXPECT_EQ(Menu()->KeyProcess(KS_KEYIDX_BACK), -1);
  // Step 2 runs three times but appears once, because RunAnalysis collapses repeats.
  EXPECT_THAT(RunAnalysis(Menu(), 400), ElementsAre(1, 2, 3, 4, 0));
  // Each finished run of step 2 counts one: three runs of the dots before the grade's effect.
  EXPECT_EQ(Menu()->WaitCount(), 3);
  EXPECT_FALSE(Menu()->IsAnalysing());
  EXPECT_FALSE(helmet.IsUnidentified());
  EXPECT_EQ(Menu()->FlashIndex(), kTab0 + 8);
  // The cursor moves to the analysed cell: 8 = 1 * 6 + 2, so column 2 of row 1.
  EXPECT_EQ(Menu()->BagCursor()->X(), 2);
  EXPECT_EQ(Menu()->BagCursor()->Y(), 1);
  ASSERT_EQ(state->saves.size(), 1u);
  EXPECT_FALSE(state->saves[0]);
  EXPECT_EQ(std::string(ui->Notice()), "S106");
  EXPECT_FALSE(Asserted());
}

TEST_F(ItemMenuTest, AnalysisWithoutAToolShowsText78) {
  CDvItem& helmet = Put(kTab0, kItemHelmet);
  helmet.unidentified = 1;
  Menu()->OnItemCommand(CDvItemMenu::kCmdAnalyze, kTab0);
  EXPECT_FALSE(Menu()->IsAnalysing());
  EXPECT_TRUE(TopSays("S78"));
}

// An analysis whose item went away ends and gives the keys back, its looping sound stopped.
TEST_F(ItemMenuTest, AnalysisOfAVanishedItemEnds) {
  CDvItem& helmet = Put(kTab0, kItemHelmet);
  helmet.unidentified = 1;
  // Starts the analysis directly, without the command and its tool, so no analysis tool is needed
  // in the bag.
  ASSERT_TRUE(Menu()->StartItemEffect(kTab0));
  Menu()->Draw();
  helmet.Clear();
  Menu()->mode = CDvItemMenu::kModeBag;
  // The key press itself notices the empty cell, ends the analysis and is then handled normally
  // instead of being swallowed.
  EXPECT_NE(Menu()->KeyProcess(KS_KEYIDX_RIGHT), -1);
  EXPECT_FALSE(Menu()->IsAnalysing());
  EXPECT_EQ(Menu()->Effect(), nullptr);
  EXPECT_FALSE(Menu()->StartItemEffect(kTab0 + 1));
  // An analysis that was cut short must not save.
  EXPECT_TRUE(state->saves.empty());
}

// Refuses an identified item, an empty cell and an index past the end of the bag.
TEST_F(ItemMenuTest, AnalysisOnlyOfUnidentifiedItems) {
  Put(kTab0, kItemHelmet);
  EXPECT_FALSE(Menu()->StartItemEffect(kTab0));
  EXPECT_FALSE(Menu()->StartItemEffect(kTab0 + 1));
  EXPECT_FALSE(Menu()->StartItemEffect(500));
}

// ---------------------------------------------------------------------------------------------
// Indices, rectangles and keys

TEST_F(ItemMenuTest, SlotRectanglesOnlyForSlotsAndVisibleCells) {
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  KsRect r{};
  ASSERT_TRUE(Menu()->GetSlotRect(3, &r));
  EXPECT_EQ(r.x, x0 + EquipBox(3).x);
  EXPECT_EQ(r.y, y0 + EquipBox(3).y);
  // The last cell on show: an unscrolled window has 4 rows of 6, so cells 0-23.
  ASSERT_TRUE(Menu()->GetSlotRect(10 + 23, &r));
  EXPECT_EQ(r.x, x0 + CellBox(23).x);
  EXPECT_EQ(r.y, y0 + CellBox(23).y);
  // Marker values, to show that a failed call leaves the caller's rectangle alone.
  r = KsRect{1, 2, 3, 4};
  // In order: below the range, the first cell under the window, the last cell of the first page,
  // the last cell of the bag, and one past it.
  for (int32_t index : {-1, 34, 57, 201, 202}) {
    EXPECT_FALSE(Menu()->GetSlotRect(index, &r)) << index;
  }
  EXPECT_EQ(r.x, 1);
  EXPECT_FALSE(Down());
  EXPECT_FALSE(Asserted());
}

TEST_F(ItemMenuTest, SelectIndexScrollsTheBagOntoTheCell) {
  // Page 2, cell 41: row 6, column 5; the window shows rows 3-6.
  Menu()->SelectIndex(10 + 96 + 41);
  EXPECT_EQ(Menu()->Page(), 2);
  EXPECT_EQ(Menu()->BagCursor()->X(), 5);
  EXPECT_EQ(Menu()->BagCursor()->Y(), 6);
  EXPECT_EQ(Menu()->BagCursor()->ScrollY(), 3);
  EXPECT_EQ(Menu()->FlashIndex(), 147);
  EXPECT_EQ(Menu()->FlashCount(), 6);
  // An equipment slot only flashes.
  Menu()->SelectIndex(4);
  EXPECT_EQ(Menu()->Page(), 2);
  EXPECT_EQ(Menu()->FlashIndex(), 4);
  // Nothing for -1 or past the bag.
  Menu()->SelectIndex(-1);
  Menu()->SelectIndex(202);
  EXPECT_EQ(Menu()->FlashIndex(), 4);
  // The flash runs out after six frames.
  for (int f = 0; f < 6; ++f) Menu()->Draw();
  EXPECT_EQ(Menu()->FlashIndex(), -1);
}

TEST_F(ItemMenuTest, SelectedIndexByMode) {
  Menu()->mode = CDvItemMenu::kModePages;
  // The page list has no cell under its cursor, hence -1.
  EXPECT_EQ(Menu()->GetSelectedInventoryIndex(), -1);
  Menu()->mode = CDvItemMenu::kModeEquipment;
  // Equipment is laid out five to a row: 1 * 5 + 3 = 8.
  Menu()->EquipCursor()->SetPos(3, 1);
  EXPECT_EQ(Menu()->GetSelectedInventoryIndex(), 8);
  Menu()->mode = CDvItemMenu::kModeBag;
  // The page is the row of the page cursor, so this selects the second page, whose cells start at
  // 10 + 48.
  Menu()->PageCursor()->SetPos(0, 1);
  Menu()->BagCursor()->SetPos(2, 3);
  EXPECT_EQ(Menu()->GetSelectedInventoryIndex(), 10 + 48 + 18 + 2);
}

TEST_F(ItemMenuTest, PageKeysWrapInEveryMode) {
  for (int32_t m : {0, 1, 2}) {
    Menu()->mode = m;
    Menu()->PageCursor()->SetPos(0, 3);
    // Key 9 steps forward from the last page to the first, and key 7 steps back again.
    EXPECT_NE(Menu()->KeyProcess(9), -1);
    EXPECT_EQ(Menu()->Page(), 0) << m;
    EXPECT_NE(Menu()->KeyProcess(7), -1);
    EXPECT_EQ(Menu()->Page(), 3) << m;
  }
}

TEST_F(ItemMenuTest, BackCancelsAPickFirstThenGoesToTheHost) {
  Put(kTab0, kItemHelmet);
  items->held = kTab0;
  Menu()->mode = CDvItemMenu::kModeBag;
  // The first press is consumed by dropping the held item. With nothing held, the key is returned
  // unchanged for the host to act on.
  EXPECT_EQ(Menu()->KeyProcess(KS_KEYIDX_BACK), -1);
  EXPECT_EQ(items->held, CDvItemMgr::kNone);
  EXPECT_EQ(Menu()->KeyProcess(KS_KEYIDX_BACK), KS_KEYIDX_BACK);
}

// Walks the three modes by arrow keys alone: 0 is the page list, 1 the equipment and 2 the bag.
// Each step starts from the mode the one before it left, so their order matters.
TEST_F(ItemMenuTest, ModesByKeys) {
  Menu()->ResetCursor();
  EXPECT_EQ(Menu()->mode, 0);
  Menu()->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(Menu()->mode, 1);
  // Up on the top row hands the keys back to the tab bar.
  Menu()->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(Menu()->leaveUp, 1);
  // Puts the cursor on the lower of the two equipment rows, so that Down leaves for the bag
  // instead of moving within the equipment.
  Menu()->EquipCursor()->SetPos(0, 1);
  Menu()->KeyProcess(KS_KEYIDX_DOWN);
  EXPECT_EQ(Menu()->mode, 2);
  // Moving on inside the menu withdraws the request to leave it.
  EXPECT_EQ(Menu()->leaveUp, 0);
  Menu()->KeyProcess(KS_KEYIDX_LEFT);
  EXPECT_EQ(Menu()->mode, 0);
  Menu()->KeyProcess(KS_KEYIDX_RIGHT);
  EXPECT_EQ(Menu()->mode, 2);
  Menu()->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(Menu()->mode, 1);
}

// The host re-runs Create: the old cursors go (ASan counts them), the transient state is cleared.
TEST_F(ItemMenuTest, CreateAgainFreesWhatItBuilt) {
  CDvItem& helmet = Put(kTab0, kItemHelmet);
  helmet.unidentified = 1;
  ASSERT_TRUE(Menu()->StartItemEffect(kTab0));
  Menu()->Draw();
  Menu()->SelectIndex(12);
  ItemMenuMode = kItemMenuRepair;
  Menu()->Create();
  EXPECT_FALSE(Menu()->IsAnalysing());
  EXPECT_EQ(Menu()->Effect(), nullptr);
  EXPECT_EQ(Menu()->FlashIndex(), -1);
  EXPECT_EQ(ItemMenuMode, kItemMenuNormal);
  // The cursor is fetched again after Create, since a pointer taken before it would refer to a
  // freed object.
  ASSERT_NE(Menu()->BagCursor(), nullptr);
  EXPECT_EQ(Menu()->BagCursor()->Columns(), 6);
}

}  // namespace
}  // namespace wipi
