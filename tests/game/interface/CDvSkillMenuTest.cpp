// The SKILL tab: the trees built from the skill table's cells, the keys over the tabs and the
// trees, the command popup (learn, quick slot, disable slot), the quick-slot choice, and the
// information box.
#include "CDvSkillMenu.h"

#include "CDvSkill.h"
#include "MenuPageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Gives the hero a small made-up skill table and drives the skill page through its key handler,
// its popup answers and its drawing. The trees are built when the tab opens, so the skills must be
// in the hero's slots before that, which SetUp takes care of. Control then runs from the tabs into
// a tree, from a selected cell to the command popup, and from there to the choice of a quick slot.
// Learning changes the hero's level and points, while the slot commands change the quick bar kept
// by the game UI.
constexpr int kSkillTab = 2;

// The hero's slots 0-7 hold skills 0-7 (slot = id).
enum : int {
  kSlash = 0,       // first page cell 0, maximum 5
  kGuard = 1,       // first page cell 1, maximum 3
  kDash = 2,        // first page cell 5, maximum 1
  kAura = 3,        // second page cell 1, maximum 3
  // The first tree has cells 0 to 14 and the second 0 to 7, so this skill and the next two are
  // held by the hero without having a place. Building the trees logs them, which is why a test
  // that expects an empty assertion log has to clear it after opening.
  kPastFirst = 4,   // cell 15 of the first page
  kNoCell = 5,      // cell -1
  kPastSecond = 6,  // cell 8 of the second page
  kLate = 7,        // first page cell 14, needs level 5
};
constexpr int kSkillsHeld = 8;

class SkillMenuTest : public MenuPageTest {
 protected:
  // Column 2 chooses the tree page, 24 the cell, 4 the maximum level and 7 the hero level needed.
  // A new skill must be given a free cell here and a slot equal to its id, because the tests index
  // player->skills by skill id.
  Cells SkillCells() const override {
    Cells c;
    auto skill = [&c](int id, const char* name, int treePage, int cell, int maxLevel, int required) {
      c[{id, 0}] = std::string(name);
      c[{id, 2}] = int64_t{treePage};
      c[{id, 4}] = int64_t{maxLevel};
      c[{id, 5}] = int64_t{4};
      c[{id, 7}] = int64_t{required};
      c[{id, 8}] = int64_t{-1};
      c[{id, 13}] = int64_t{-1};
      c[{id, 24}] = int64_t{cell};
    };
    skill(kSlash, "Slash", 0, 0, 5, 1);
    skill(kGuard, "Guard", 0, 1, 3, 1);
    skill(kDash, "Dash", 0, 5, 1, 1);
    skill(kAura, "Aura", 1, 1, 3, 1);
    skill(kPastFirst, "Past", 0, 15, 3, 1);
    skill(kNoCell, "None", 0, -1, 3, 1);
    skill(kPastSecond, "Past2", 1, 8, 3, 1);
    skill(kLate, "Late", 0, 14, 3, 5);
    return c;
  }

  void SetUp() override {
    MenuPageTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this check keeps the
    // lines below from using a half-made fixture.
    if (HasFatalFailure()) return;
    NewHero(1, 0);
    for (int i = 0; i < kSkillsHeld; ++i) player->skills[i].Set(i, 0);
    menu = ui->SkillMenu();
    ASSERT_NE(menu, nullptr);
  }
  // The SKILL tab opened (its trees built) with the tree given the keys at cell 0 of a page.
  void OpenTree(int treePage = 0) {
    // Opening the tab must come first because it builds the trees. Entering a tree puts the
    // selection on cell 0 even when that cell is empty, as it is on the second page.
    ui->OpenMenu(kSkillTab);
    ASSERT_EQ(ui->CurrentTab(), kSkillTab);
    menu->focus = 1;
    if (treePage == 1) menu->KeyProcess(KS_KEYIDX_RIGHT);
    menu->KeyProcess(KS_KEYIDX_DOWN);
    ASSERT_EQ(menu->mode, CDvSkillMenu::kModeTree);
    ASSERT_EQ(menu->selectedCell, 0);
  }
  // Sets the cell directly instead of walking to it, so command tests do not depend on the
  // movement rules.
  void Select(int cell) {
    menu->selectedCell = cell;
    menu->KeyProcess(KS_KEYIDX_SELECT);
  }
  // The labels of the command popup, without their colour code.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    // The colour code is 8 characters long and is removed only at the very start of a text. Texts
    // without it pass unchanged.
    for (const std::string& t : TopTexts()) labels.push_back(t.rfind("!c000000", 0) == 0 ? t.substr(8) : t);
    return labels;
  }

  CDvSkillMenu* menu = nullptr;
};

// Eight skills are held and three have no valid cell, which leaves four on the first page and one
// on the second. Asking for a cell past the end gives -1, just like an empty cell. The misplaced
// skills are logged without stopping the game.
TEST_F(SkillMenuTest, TreesTakeTheirCellsAndSkillsOutsideTheirPageAreLeftOff) {
  ui->OpenMenu(kSkillTab);
  EXPECT_EQ(menu->CellSkill(0, 0), kSlash);
  EXPECT_EQ(menu->CellSkill(0, 1), kGuard);
  EXPECT_EQ(menu->CellSkill(0, 5), kDash);
  EXPECT_EQ(menu->CellSkill(0, 14), kLate);
  EXPECT_EQ(menu->CellSkill(1, 1), kAura);
  int filled = 0;
  for (int cell = 0; cell < CDvSkillMenu::kFirstCells; ++cell) filled += menu->CellSkill(0, cell) >= 0;
  for (int cell = 0; cell < CDvSkillMenu::kSecondCells; ++cell) filled += menu->CellSkill(1, cell) >= 0;
  EXPECT_EQ(filled, 5) << "cells 15, -1 and the second page's 8 take nothing";
  EXPECT_EQ(menu->CellSkill(0, 15), -1);
  EXPECT_EQ(menu->CellSkill(1, 8), -1);
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
}

TEST_F(SkillMenuTest, LearningALevelZeroSkillTakesThePoint) {
  player->skillPoints = 1;
  OpenTree();
  Select(0);
  // At level 0 there is nothing to put on the quick bar, so learning is the sole command.
  ASSERT_EQ(Labels(), std::vector<std::string>{"Learn"});
  const CKsUIPopupUI* popup = uiMgr->GetTopPopup();
  EXPECT_EQ(popup->buttonCount, 1);
  // 6 x (5 + 1) + 4 wide, 16 + 2 high, at the cell's right edge + 2 and its top - 21.
  const CKsUIPopupObj* panel = *popup->objects.At(0);
  const auto [cx, cy] = OnScreen(Cell(3, 0).x, Cell(3, 0).y);
  EXPECT_EQ(panel->x, cx + Cell(3, 0).w + 2);
  EXPECT_EQ(panel->y, cy - 21);
  EXPECT_EQ(panel->w, 40);
  EXPECT_EQ(panel->h, 18);
  Answer(0);
  EXPECT_EQ(player->skills[kSlash].level, 1);
  EXPECT_EQ(player->skillPoints, 0);
  EXPECT_EQ(AskedSound(), CDvSkillMenu::kLearnSound);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
}

// Dash has a maximum of 1, so Learn is missing and Quick Slot becomes entry 0. Choosing a slot
// closes both popups at once. Selecting the skill again then offers its removal, because the menu
// finds it on the bar.
TEST_F(SkillMenuTest, AMaxedSkillGoesOntoTheChosenSlotAndComesOffAgain) {
  player->skills[kDash].level = 1;
  OpenTree();
  Select(5);
  ASSERT_EQ(Labels(), std::vector<std::string>{"Quick Slot"});
  Answer(0);
  ASSERT_EQ(uiMgr->PopupCount(), 2) << "the slot choice over the commands";
  EXPECT_EQ(uiMgr->GetTopPopup()->buttonCount, 4);
  Answer(2);
  EXPECT_EQ(ui->QuickSlotKind(2), CDvGameUI::kQuickSkill);
  EXPECT_EQ(ui->QuickSlotId(2), kDash);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  Select(5);
  ASSERT_EQ(Labels(), std::vector<std::string>{"Disable Slot"});
  // The label has 12 characters, and the width is 6 * (12 + 1) + 4 = 82.
  EXPECT_EQ(uiMgr->GetTopPopup()->objects.At(0)[0]->w, 6 * 13 + 4);
  Answer(0);
  EXPECT_EQ(ui->QuickSlotKind(2), CDvGameUI::kQuickEmpty);
  // Id 0 is also the id of Slash, so an empty slot can be told apart only by its kind.
  EXPECT_EQ(ui->QuickSlotId(2), 0);
}

TEST_F(SkillMenuTest, CancellingTheSlotChoiceAssignsNothing) {
  player->skills[kDash].level = 1;
  OpenTree();
  Select(5);
  Answer(0);
  Answer(-1);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(ui->QuickSlotKind(slot), CDvGameUI::kQuickEmpty);
}

// An empty label list means that no popup may open at all, which the test checks through the popup
// count.
struct CommandCase {
  const char* name;
  int page;
  int cell;
  int skill;
  int level;
  int points;
  bool onBar;
  std::vector<std::string> labels;
};

class SkillCommandTest : public SkillMenuTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(SkillCommandTest, TheCommandsOffered) {
  const CommandCase& c = GetParam();
  player->skills[c.skill].level = static_cast<uint8_t>(c.level);
  player->skillPoints = static_cast<int16_t>(c.points);
  // The bar is filled before the tree opens, using slot 1 to stand for any place on it.
  if (c.onBar) {
    ASSERT_TRUE(ui->SetQuickSlot(1, CDvGameUI::kQuickSkill, static_cast<uint8_t>(c.skill)));
  }
  OpenTree(c.page);
  Select(c.cell);
  EXPECT_EQ(Labels(), c.labels);
  EXPECT_EQ(uiMgr->PopupCount(), c.labels.empty() ? 0 : 1);
  EXPECT_FALSE(Down());
}

// Learn needs a free point, a level below the maximum and a high enough hero level. Quick Slot
// needs a learned skill of the first page that is not yet on the bar; on the second page a learned
// skill offers Learn or nothing. The names become part of the test names, so they must be unique
// and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Skills, SkillCommandTest,
    testing::Values(
        CommandCase{"LevelZeroNoPoints", 0, 0, kSlash, 0, 0, false, {}},
        CommandCase{"LearnedWithPoints", 0, 1, kGuard, 1, 1, false, {"Learn", "Quick Slot"}},
        CommandCase{"LearnedOnTheBar", 0, 1, kGuard, 2, 0, true, {"Disable Slot"}},
        CommandCase{"MaxedOnTheBarWithPoints", 0, 1, kGuard, 3, 4, true, {"Disable Slot"}},
        CommandCase{"LevelTooLow", 0, 14, kLate, 0, 3, false, {}},
        CommandCase{"SecondPageLearnable", 1, 1, kAura, 1, 1, false, {"Learn"}},
        CommandCase{"SecondPageMaxed", 1, 1, kAura, 3, 1, false, {}},
        CommandCase{"SecondPageNoPoints", 1, 1, kAura, 1, 0, false, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SkillMenuTest, AnEmptyCellOpensNothingAndShowsNoInformation) {
  player->skills[kAura].level = 1;
  OpenTree(1);  // the second page's cell 0 is empty
  // The fixture's skills outside their pages were logged when the trees were built.
  std::filesystem::remove(DataDir() / "ks_assert.log");
  // The screen is cleared before each drawing, so a zero pixel means that nothing was painted
  // there and the second check cannot pass on leftovers.
  ClearScreen();
  menu->Draw();
  EXPECT_EQ(PagePixel(kInfoBox.x + 3, kInfoBox.y + 3), 0) << "no information box";
  menu->KeyProcess(KS_KEYIDX_SELECT);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_FALSE(Asserted());
  EXPECT_FALSE(Down());
  // The filled cell beside it has its box.
  menu->KeyProcess(KS_KEYIDX_RIGHT);
  ASSERT_EQ(menu->selectedCell, 1);
  ClearScreen();
  menu->Draw();
  EXPECT_NE(PagePixel(kInfoBox.x + 3, kInfoBox.y + 3), 0);
}

// With two pages, left from the first wraps to the second. Up from the tabs keeps the mode and
// only raises leaveUp, and going down clears it again. Within the tree, up from the top cell
// returns to the tabs.
TEST_F(SkillMenuTest, TabKeysSwitchPagesAndDownEntersAtCellZero) {
  ui->OpenMenu(kSkillTab);
  menu->focus = 1;
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_LEFT), KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->treePage, 1);
  menu->KeyProcess(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->treePage, 0);
  menu->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(menu->leaveUp, 1);
  EXPECT_EQ(menu->mode, CDvSkillMenu::kModeTabs);
  menu->KeyProcess(KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->leaveUp, 0);
  EXPECT_EQ(menu->mode, CDvSkillMenu::kModeTree);
  EXPECT_EQ(menu->selectedCell, 0);
  menu->KeyProcess(KS_KEYIDX_UP);
  EXPECT_EQ(menu->mode, CDvSkillMenu::kModeTabs) << "up from cell 0";
}

struct WalkCase {
  const char* name;
  int page;
  int from;
  int key;
  int to;
  int mode;
};

class SkillWalkTest : public SkillMenuTest, public testing::WithParamInterface<WalkCase> {};

// Only the starting cell is set by hand. The mode is compared too, since a step up may leave the
// tree instead of moving.
TEST_P(SkillWalkTest, TheSelectionMoves) {
  const WalkCase& c = GetParam();
  OpenTree(c.page);
  menu->selectedCell = c.from;
  menu->KeyProcess(c.key);
  EXPECT_EQ(menu->selectedCell, c.to);
  EXPECT_EQ(menu->mode, c.mode);
}

constexpr int kTree = CDvSkillMenu::kModeTree;
// The first tree has three columns and skips empty cells: right from 1 passes 2 to 4 and stops at
// 5, and down from 5 tries 8 and 11 before reaching 14. Without a filled cell in that direction
// the selection stays. The second tree has two columns and steps onto empty cells, so 1 goes down
// to 3 although only cell 1 is filled. Leaving it upwards also resets the selection to 0.
INSTANTIATE_TEST_SUITE_P(
    Moves, SkillWalkTest,
    testing::Values(WalkCase{"RightOverEmptyCells", 0, 1, KS_KEYIDX_RIGHT, 5, kTree},
                    WalkCase{"RightToTheLastCell", 0, 5, KS_KEYIDX_RIGHT, 14, kTree},
                    WalkCase{"RightPastTheLast", 0, 14, KS_KEYIDX_RIGHT, 14, kTree},
                    WalkCase{"DownOverEmptyRows", 0, 5, KS_KEYIDX_DOWN, 14, kTree},
                    WalkCase{"DownWithNothingBelow", 0, 0, KS_KEYIDX_DOWN, 0, kTree},
                    WalkCase{"LeftOverEmptyCells", 0, 5, KS_KEYIDX_LEFT, 1, kTree},
                    WalkCase{"UpFromTheSecondRow", 0, 5, KS_KEYIDX_UP, 5, kTree},
                    WalkCase{"SecondPageDown", 1, 1, KS_KEYIDX_DOWN, 3, kTree},
                    WalkCase{"SecondPageDownPastTheEnd", 1, 7, KS_KEYIDX_DOWN, 7, kTree},
                    WalkCase{"SecondPageLeftFromOdd", 1, 3, KS_KEYIDX_LEFT, 2, kTree},
                    WalkCase{"SecondPageLeftFromEven", 1, 2, KS_KEYIDX_LEFT, 2, kTree},
                    WalkCase{"SecondPageRightFromOdd", 1, 3, KS_KEYIDX_RIGHT, 3, kTree},
                    WalkCase{"SecondPageUpFromTheTop", 1, 1, KS_KEYIDX_UP, 0, CDvSkillMenu::kModeTabs}),
    [](const auto& p) { return std::string(p.param.name); });

// The handlers are called directly with button numbers the popups do not have. One command makes 0
// the only valid entry, and four slots make 3 the last one, so 1 and 4 are the first values past
// the end. A cancel is handed back unchanged, unlike these, which give -1.
TEST_F(SkillMenuTest, PopupAnswersPastTheEntriesMeanNothing) {
  player->skills[kDash].level = 1;
  OpenTree();
  Select(5);
  ASSERT_EQ(menu->CommandCount(), 1);
  const auto context = reinterpret_cast<uintptr_t>(menu);
  EXPECT_EQ(CDvSkillMenu::OnCommandPopup(context, CKsUIPopupUI::kButtonChosen | 1), -1);
  EXPECT_EQ(CDvSkillMenu::OnCommandPopup(context, CKsUIPopupUI::kButtonChosen | 0xFFFF), -1);
  EXPECT_EQ(CDvSkillMenu::OnSkillCommand(context, CKsUIPopupUI::kButtonChosen | 4), -1);
  EXPECT_EQ(CDvSkillMenu::OnCommandPopup(context, CKsUIPopupUI::kCancel), CKsUIPopupUI::kCancel);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(ui->QuickSlotKind(slot), CDvGameUI::kQuickEmpty);
  EXPECT_FALSE(Down());
}

// Rising needs a level above 0 and below the maximum. Slash is at 0 and Dash at 1 of 1, so the key
// does nothing for them, while Guard at 1 of 3 switches on and off again.
TEST_F(SkillMenuTest, TheNextLevelKeyTogglesOnlyForASkillThatCanRise) {
  player->skills[kGuard].level = 1;
  player->skills[kDash].level = 1;  // at its maximum
  OpenTree();
  menu->KeyProcess(KS_KEYIDX_HASH);
  EXPECT_FALSE(menu->ShowsNextLevel()) << "Slash is not learned";
  menu->selectedCell = 5;
  menu->KeyProcess(KS_KEYIDX_HASH);
  EXPECT_FALSE(menu->ShowsNextLevel()) << "Dash is at its maximum";
  menu->selectedCell = 1;
  menu->KeyProcess(KS_KEYIDX_HASH);
  EXPECT_TRUE(menu->ShowsNextLevel());
  menu->KeyProcess(KS_KEYIDX_HASH);
  EXPECT_FALSE(menu->ShowsNextLevel());
}

TEST_F(SkillMenuTest, CellsAreGreyYellowOrGreenByWhatTheHeroCanDo) {
  player->skills[kGuard].level = 1;
  player->skillPoints = 0;
  ui->OpenMenu(kSkillTab);
  ClearScreen();
  menu->Draw();
  // Samples one pixel at the right edge of a cell, one row below its top, where the state colour
  // shows.
  auto corner = [this](int cell) { return PagePixel(Cell(3, cell).x + Cell(3, cell).w - 1, Cell(3, cell).y + 1); };
  EXPECT_EQ(corner(0), CKsGraphics::PixelOf(0xFF7F7F7F)) << "not learned, no points";
  EXPECT_EQ(corner(1), CKsGraphics::PixelOf(0xFFFFFF00)) << "learned";
  // The tab is not reopened, so the colours must follow the hero's current points at each drawing.
  // Cell 14 stays grey despite the point because the hero's level is too low.
  player->skillPoints = 1;
  ClearScreen();
  menu->Draw();
  EXPECT_EQ(corner(0), CKsGraphics::PixelOf(0xFF00FF00)) << "learnable now";
  EXPECT_EQ(corner(14), CKsGraphics::PixelOf(0xFF7F7F7F)) << "needs level 5";
  EXPECT_EQ(corner(2), GameUiColour(kMenuSlot, 18, 2)) << "an empty cell is only the layout's";
}

TEST_F(SkillMenuTest, BothTreesAndTheInformationBoxStayInsideThePageColumns) {
  player->skills[kGuard].level = 1;
  player->skillPoints = 2;
  OpenTree();
  menu->selectedCell = 1;
  // Cell 1 holds a skill on both pages, so the information box is really drawn each time; with an
  // empty cell the check would miss it. Turning on the next level includes that view of the box.
  menu->nextLevel = 1;
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "first tree";
  menu->treePage = 1;
  menu->selectedCell = 1;
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "second tree";
  menu->mode = CDvSkillMenu::kModeTabs;
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "tabs";
}

}  // namespace
}  // namespace wipi
