// The STATS tab: spending points with the confirmation, the pages' keys, and what it draws from
// the hero's save values (charge slots, alignment) and the layout's marker frame.
#include "CDvStateMenu.h"

#include "MenuPageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wipi {
namespace {

// Drives the STATS page with keys and checks the hero's stats and point pool, the question popup
// and the drawn pixels. A select moves a point from the pool to the stat at once and counts it as
// pending; the question comes when the pool runs dry or the player leaves allocation, and the
// answer keeps or reverts what is pending. The fixtures build on each other: one opens the page
// and reaches a stat by keys, the next adds clearing and drawing. Where a test needs a state
// without the key path, it writes the mode, focus or cursor directly.
constexpr int kStatsTab = 0;
constexpr int kHealth = 2;
constexpr int kMovement = 1;

class StateMenuTest : public MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this test the
    // setup would carry on with a half-built fixture.
    if (HasFatalFailure()) return;
    NewHero(1, 0);
    menu = ui->StateMenu();
    ASSERT_NE(menu, nullptr);
  }
  // The menu opened on the STATS tab by back, the content given the keys by down.
  void OpenWithFocus() {
    // The order matters: back opens the menu with the keys on the tab bar, and only the down that
    // follows gives them to the page, seen as focus 1.
    ASSERT_TRUE(Key(KS_KEYIDX_BACK));
    ASSERT_TRUE(ui->IsMenuOpen());
    ASSERT_EQ(ui->CurrentTab(), kStatsTab);
    ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
    ASSERT_EQ(menu->focus, 1);
  }
  // Allocation started and the stat cursor moved to stat.
  void StartOn(int stat) {
    // Needs a hero with points, on page 0: without points, right leaves the mode at pages and the
    // assertion below fails. Tests therefore set statPoints first.
    OpenWithFocus();
    Key(KS_KEYIDX_RIGHT);
    ASSERT_EQ(menu->mode, CDvStateMenu::kModeAllocate);
    // The stat cursor starts at 0 and each down moves it one stat, so kHealth (2) takes two
    // presses.
    for (int i = 0; i < stat; ++i) Key(KS_KEYIDX_DOWN);
    ASSERT_EQ(menu->SelectedStat(), stat);
  }
  // Joins the top popup's texts with a bar after each, so a search cannot match across the end of
  // one text and the start of the next.
  std::string Question() const {
    std::string all;
    for (const std::string& t : TopTexts()) all += t + "|";
    return all;
  }
  // Counts overlapping matches too, as the search resumes one character after the last hit: "aa"
  // is found twice in "aaa". The tests use it to prove that a line appears exactly once, which a
  // plain find would not show.
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  // Fetched from ui for every test; the fixture does not delete it.
  CDvStateMenu* menu = nullptr;
};

TEST_F(StateMenuTest, ThreeSelectsRaiseHealthAtOnceAndAskOnceForAllThree) {
  player->statPoints = 3;
  StartOn(kHealth);
  for (int i = 0; i < 2; ++i) {
    Key(KS_KEYIDX_SELECT);
    EXPECT_EQ(uiMgr->PopupCount(), 0) << "the question waits for the last point";
  }
  // The third select empties the pool (3 - 3 = 0), and that raises the question. Health already
  // stands at 10 + 3 = 13 before any answer.
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(player->GetBaseStat(kHealth), 13);
  EXPECT_EQ(player->statPoints, 0);
  EXPECT_EQ(menu->Pending(kHealth), 3);
  ASSERT_EQ(uiMgr->PopupCount(), 1);
  const std::string question = Question();
  EXPECT_EQ(Count(question, "Health+3"), 1u) << question;
  EXPECT_EQ(Count(question, "->(HP/Heal UP)"), 1u) << question;
  // A stat that was given no point must not be listed.
  EXPECT_EQ(question.find("Strength"), std::string::npos) << question;
  EXPECT_NE(question.find("S65"), std::string::npos) << "system text 65 closes the lines";
  EXPECT_EQ(uiMgr->GetTopPopup()->buttonCount, 2);
  EXPECT_EQ(AskedSound(), CDvStateMenu::kConfirmSound);
}

// One answer to the question and the Health and pool expected after it, starting from Health 10
// and 3 points, all spent.
struct AnswerCase {
  const char* name;
  int button;  // -1 cancel
  int health;
  int points;
};

class StateMenuAnswerTest : public StateMenuTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(StateMenuAnswerTest, TheAnswerKeepsOrTakesBackEveryPendingPoint) {
  player->statPoints = 3;
  StartOn(kHealth);
  for (int i = 0; i < 3; ++i) Key(KS_KEYIDX_SELECT);
  Answer(GetParam().button);
  EXPECT_EQ(player->GetBaseStat(kHealth), GetParam().health);
  EXPECT_EQ(player->statPoints, GetParam().points);
  // Whatever the answer, pending must return to 0; a leftover count would be asked about or taken
  // back again next time.
  EXPECT_EQ(menu->Pending(kHealth), 0);
  EXPECT_EQ(menu->mode, CDvStateMenu::kModePages);
  EXPECT_EQ(menu->SelectedStat(), 0);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_FALSE(Asserted());
}

// Yes keeps 13 and an empty pool. No and cancel both undo the three points: 13 - 3 = 10, and the
// pool is back at 3.
INSTANTIATE_TEST_SUITE_P(Answers, StateMenuAnswerTest,
                         testing::Values(AnswerCase{"Yes", 0, 13, 0}, AnswerCase{"No", 1, 10, 3},
                                         AnswerCase{"Cancel", -1, 10, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StateMenuTest, LeftAndBackWithPendingPointsAskTooAndNoGivesThemBack) {
  player->statPoints = 3;
  StartOn(kMovement);
  // One of three points is spent, so 2 remain and the select raises no question; the popup below
  // can only come from left.
  Key(KS_KEYIDX_SELECT);
  // Calls KeyProcess directly to see its result: -1 while the question is being put, not the key
  // itself.
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_LEFT), -1);
  ASSERT_EQ(uiMgr->PopupCount(), 1);
  EXPECT_EQ(Count(Question(), "Movement+1"), 1u);
  Answer(1);
  EXPECT_EQ(player->GetBaseStat(kMovement), 10);
  EXPECT_EQ(player->statPoints, 3);
  // The answer put the mode back to pages, so allocation is re-entered by hand. Which stat gets
  // the next point does not matter here, only that back asks as well.
  menu->mode = CDvStateMenu::kModeAllocate;
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_BACK), -1);
  EXPECT_EQ(uiMgr->PopupCount(), 1);
}

TEST_F(StateMenuTest, LeftWithoutAPointGivenReturnsToThePagesWithoutAQuestion) {
  player->statPoints = 2;
  StartOn(0);
  Key(KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->mode, CDvStateMenu::kModePages);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(player->statPoints, 2);
}

// Walks pages 0, 1, 2 and back to 0, trying to start on each. The first try fails for want of
// points, the next two because of the page, so the last one shows that both conditions together
// are enough. Right and select both start allocation.
TEST_F(StateMenuTest, AllocationStartsOnlyOnPageZeroWithPoints) {
  OpenWithFocus();
  Key(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->mode, CDvStateMenu::kModePages) << "no points";
  player->statPoints = 1;
  Key(KS_KEYIDX_DOWN);
  ASSERT_EQ(menu->Page(), 1);
  Key(KS_KEYIDX_RIGHT);
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->mode, CDvStateMenu::kModePages) << "page 1";
  Key(KS_KEYIDX_DOWN);
  ASSERT_EQ(menu->Page(), 2);
  Key(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->mode, CDvStateMenu::kModePages) << "page 2";
  Key(KS_KEYIDX_DOWN);
  ASSERT_EQ(menu->Page(), 0) << "the pages wrap";
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->mode, CDvStateMenu::kModeAllocate);
}

TEST_F(StateMenuTest, UpOnPageZeroHandsTheKeysBackAndResetKeepsPendingPoints) {
  OpenWithFocus();
  // Up returns the same key whether or not the page gives up the keys; leaveUp alone tells the two
  // apart.
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);
  EXPECT_EQ(menu->leaveUp, 1);
  menu->ResetCursor();
  // Down moves to page 1 and clears leaveUp, so the next up only turns back a page.
  menu->KeyProcess(KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->leaveUp, 0);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);
  EXPECT_EQ(menu->leaveUp, 0) << "page 1";
  menu->pending[3] = 2;
  menu->mode = CDvStateMenu::kModeAllocate;
  menu->ResetCursor();
  EXPECT_EQ(menu->mode, CDvStateMenu::kModePages);
  EXPECT_EQ(menu->Page(), 0);
  EXPECT_EQ(menu->Pending(3), 2) << "as written: the reset keeps pending points";
}

// The same point is described in two ways, depending on whether skill 40 has a level above 0. With
// a pool of 1, a single select spends the last point and brings up the question at once.
TEST_F(StateMenuTest, ClassTwoWhoKnowsSkill40IsToldMovementRaisesAttack) {
  NewHero(1, 2);
  player->skills[3].id = 40;
  player->skills[3].level = 1;
  player->statPoints = 1;
  StartOn(kMovement);
  Key(KS_KEYIDX_SELECT);
  ASSERT_EQ(uiMgr->PopupCount(), 1);
  EXPECT_EQ(Count(Question(), "Movement+1!N!cFFFF00->(Attack/Critical/Evade UP)"), 1u) << Question();
  Answer(0);
  player->skills[3].level = 0;  // known no more
  player->statPoints = 1;
  menu->mode = CDvStateMenu::kModeAllocate;
  // The answer also sent the stat cursor back to 0, so it has to be put on Movement again.
  menu->statCursor->SetPos(0, kMovement);
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(Count(Question(), "Movement+1!N!cFFFF00->(Critical/Evade UP)"), 1u) << Question();
}

TEST_F(StateMenuTest, APointOfTheStatMenuComesFromThePool) {
  player->statPoints = 2;
  // A negative amount moves points from the pool into the stat: -1 turns Health 10 and pool 2 into
  // 11 and 1. The -5 below is cut to the 1 point left, and still returns true.
  EXPECT_TRUE(player->RemoveStatPoints(kHealth, -1));
  EXPECT_EQ(player->GetBaseStat(kHealth), 11);
  EXPECT_EQ(player->statPoints, 1);
  EXPECT_TRUE(player->RemoveStatPoints(kHealth, -5)) << "as many as the pool holds";
  EXPECT_EQ(player->GetBaseStat(kHealth), 12);
  EXPECT_EQ(player->statPoints, 0);
  EXPECT_FALSE(player->RemoveStatPoints(kHealth, -1)) << "an empty pool gives nothing";
  EXPECT_EQ(player->GetBaseStat(kHealth), 12);
}

// Drawing. The tab's own page is drawn with the screen cleared first.
class StateMenuDrawTest : public StateMenuTest {
 protected:
  void DrawMenu() {
    ClearScreen();
    menu->Draw();
  }
  // Packed as 5-6-5 bits: 175 >> 3 = 21 and 255 >> 2 = 63 give 0xA800 + 0x07E0 = 0xAFE0. An
  // untinted charge box is recognised by it.
  static constexpr uint16_t kLime = 0xAFE0;  // (175, 255, 0)
};

// The red part covers 100 - alignment percent: at 30 it reaches 70, so the probes at 68 and 72 lie
// on either side of its end. At 80 it covers 20, and the probe at 30 is already blue. The larger
// part takes the bright shade, the smaller the dark one.
TEST_F(StateMenuDrawTest, AlignmentThirtyShowsSeventyPercentInBrightRed) {
  player->alignment = 30;
  DrawMenu();
  const Box& bar = kAlignmentBar;
  EXPECT_EQ(PagePixel(bar.x + 1, bar.y + bar.h / 2), CKsGraphics::PixelOf(0xFFDC3232));
  EXPECT_EQ(PagePixel(bar.x + 68, bar.y + bar.h / 2), CKsGraphics::PixelOf(0xFFDC3232));
  EXPECT_EQ(PagePixel(bar.x + 72, bar.y + bar.h / 2), CKsGraphics::PixelOf(0xFF0A0A82));
  player->alignment = 80;
  DrawMenu();
  EXPECT_EQ(PagePixel(bar.x + 1, bar.y + bar.h / 2), CKsGraphics::PixelOf(0xFF640A0A));
  EXPECT_EQ(PagePixel(bar.x + 30, bar.y + bar.h / 2), CKsGraphics::PixelOf(0xFF3250F0));
}

// The word packs the charge table's row in its upper 16 bits and the time left in the lower 16. A
// case separates what is drawn from what is logged.
struct ChargeCase {
  const char* name;
  int slot;  // the player's effect slot
  uint32_t word;
  bool drawn;
  bool logged;
};

class StateMenuChargeTest : public StateMenuDrawTest, public testing::WithParamInterface<ChargeCase> {
 protected:
  // Row 2 names an item that is no charge item of the tab; the table has rows 0-3.
  Cells ChargeCells() const override {
    Cells c = StateMenuDrawTest::ChargeCells();
    c[{2, 3}] = int64_t{kItemHpPotion};
    c[{2, 8}] = int64_t{60};
    return c;
  }
};

TEST_P(StateMenuChargeTest, OnlyARowOfTheTableNamingAChargeItemIsDrawn) {
  const ChargeCase& c = GetParam();
  player->itemEffects[c.slot] = c.word;
  DrawMenu();
  // Maps the effect slot to its box on the page. Slot 3 has none, so a case using it would index
  // the boxes with -1; slot 4 takes box 3.
  static constexpr int kBoxOfSlot[5] = {0, 1, 2, -1, 3};
  const Box& box = kChargeBoxes[kBoxOfSlot[c.slot]];
  // The lower part is not tinted by the time used.
  EXPECT_EQ(PagePixel(box.x + box.w - 1, box.y + box.h - 1) == kLime, c.drawn);
  // An expired effect is an ordinary state and stays silent, while a row that is no charge item or
  // lies past the table leaves a log line. Neither may stop the game.
  EXPECT_EQ(Asserted(), c.logged);
  EXPECT_FALSE(Down());
}

// The row is widened to uint32_t before the shift because 0xFFFF << 16 does not fit a signed
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Slots, StateMenuChargeTest,
    testing::Values(ChargeCase{"Elixir", 0, uint32_t{kChargeRow} << 16 | 30, true, false},
                    ChargeCase{"SlotFour", 4, uint32_t{kChargeRow} << 16 | 30, true, false},
                    ChargeCase{"NoTurnsLeft", 1, uint32_t{kChargeRow} << 16, false, false},
                    ChargeCase{"NotAChargeItem", 2, uint32_t{2} << 16 | 30, false, true},
                    ChargeCase{"RowPastTheTable", 0, uint32_t{400} << 16 | 30, false, true},
                    ChargeCase{"LargestRow", 4, uint32_t{0xFFFF} << 16 | 30, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The tint grows from the top with the time used: 30 of 60 gone colours the upper half. The probes
// sit 2 rows below the top and 2 rows below the middle, clear of the boundary.
TEST_F(StateMenuDrawTest, HalfTheTimeUsedTintsTheUpperHalfRed) {
  player->itemEffects[0] = uint32_t{kChargeRow} << 16 | 30;  // 30 of 60 left
  DrawMenu();
  const Box& box = kChargeBoxes[0];
  EXPECT_NE(PagePixel(box.x + box.w - 1, box.y + 2), kLime);
  EXPECT_EQ(PagePixel(box.x + box.w - 1, box.y + box.h / 2 + 2), kLime);
}

TEST_F(StateMenuDrawTest, TheMarkerIsTheSelectedStatsLayerOfFrameNineWhereItHasOne) {
  player->statPoints = 3;
  StartOn(kMovement);
  Key(KS_KEYIDX_SELECT);  // 1 of 3 given: the marker shows
  const auto layers = MarkerLayers();
  DrawMenu();
  const auto [lx, ly] = layers[kMovement];
  EXPECT_NE(PagePixel(lx + 1, ly + 1), 0) << "layer 1 at its own offset";
  EXPECT_EQ(PagePixel(layers[0].first + 1, layers[0].second + 1), 0);
  EXPECT_FALSE(Asserted());
  // Stat 3 has no layer in this frame: nothing drawn, a log line, the game goes on.
  menu->statCursor->SetPos(0, 3);
  // The screen is cleared before each draw, so a black pixel here means that no marker was drawn,
  // not that an old one was covered.
  DrawMenu();
  EXPECT_EQ(PagePixel(lx + 1, ly + 1), 0);
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
}

// Green needs both focus 1 and the pages mode. Once allocation starts, the stat cursor has the
// keys and the page cursor falls back to its layout colour, though focus is still 1.
TEST_F(StateMenuDrawTest, ThePageCursorIsGreenOnlyWhileItHasTheKeys) {
  const Box cursor = PageElement(7);
  DrawMenu();
  EXPECT_EQ(PagePixel(cursor.x + 1, cursor.y + 1), GameUiColour(kMenuSlot, 9, 7));
  menu->focus = 1;
  DrawMenu();
  EXPECT_EQ(PagePixel(cursor.x + 1, cursor.y + 1), 0x07E0);
  menu->mode = CDvStateMenu::kModeAllocate;
  DrawMenu();
  EXPECT_EQ(PagePixel(cursor.x + 1, cursor.y + 1), GameUiColour(kMenuSlot, 9, 7));
}

// Sets up as much as possible to draw at once: two charge boxes, a pending point and points left
// to give. Allocation is checked first, since the reset that follows leaves that mode.
TEST_F(StateMenuDrawTest, EveryPageStaysInsideThePageColumns) {
  player->statPoints = 3;
  player->alignment = 70;
  player->itemEffects[0] = uint32_t{kChargeRow} << 16 | 30;
  player->itemEffects[4] = uint32_t{kChargeRow} << 16 | 1;
  StartOn(kMovement);
  Key(KS_KEYIDX_SELECT);
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "allocating";
  menu->ResetCursor();
  for (int p = 0; p < CDvStateMenu::kPageCount; ++p) {
    menu->pageCursor->SetPos(0, p);
    EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "page " << p;
  }
  EXPECT_FALSE(Asserted());
}

}  // namespace
}  // namespace wipi
