// The HUD and menu host: the game screen's keys, the tabs, quick slots and their timers, the
// save block, and the HUD's and the tab page's drawing.
#include "CDvApp.h"
#include "CDvGameUI.h"
#include "CDvMenuBase.h"
#include "CDvShopMenu.h"
#include "CDvMixMenu.h"
#include "DvGameUtil.h"
#include "GameUiFixture.h"
#include "KsAssert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

using Commands = std::vector<std::string>;

constexpr int kBack = KS_KEYIDX_BACK;
constexpr int kSave = KS_KEYIDX_FUNC1;
constexpr int kStar = KS_KEYIDX_STAR;

// The hero's maxima are fixed at 100 HP and 60 SP so that the expected gauge widths below are
// plain fractions. ItemMenuMode is a global and outlives the fixture, so it is set back to normal
// both before and after each test.
class CDvGameUITest : public GameUiTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the lines below would go on to use a player that may never have been set up.
    if (HasFatalFailure()) return;
    player->abilities.layer[0][AbMaxHp] = 100;
    player->abilities.layer[0][AbMaxSp] = 60;
    player->hp = 100;
    player->sp = 60;
    ItemMenuMode = kItemMenuNormal;
  }
  void TearDown() override {
    // Needed for the tests that end with the mode still on repair; otherwise the next user of the
    // global would start in that mode.
    ItemMenuMode = kItemMenuNormal;
    GameUiTest::TearDown();
  }

  bool Held() const { return state->IsWorldHeld(); }
  // The log file's existence is the evidence that an assertion fired. It does not tell which one,
  // so a test that uses this should provoke a single kind.
  bool AssertLogged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  // A potion stack in the bag (tab 2) and in quick slot 4 + n.
  int PutPotion(int id, int quantity, int n = 0) {
    // The same n offsets the bag slot and the quick slot: n = 2 fills the third bag slot of tab 2
    // and quick slot 6. The returned number is the index into items->items, not the quick slot.
    const int slot = CItemSaveData::TabFirstSlot(2) + n;
    items->items[slot].InitFromTable(id);
    items->items[slot].quantity = static_cast<uint8_t>(quantity);
    // EXPECT, because gtest's fatal ASSERT forms can only stand in functions that return void.
    EXPECT_TRUE(ui->SetQuickSlot(4 + n, CDvGameUI::kQuickItem, static_cast<uint8_t>(slot)));
    return slot;
  }
  // Columns of row y whose pixel is not black, from x over w.
  int LitColumns(int x, int y, int w) const {
    // Counts lit pixels wherever they stand in the row, so a gap goes unnoticed; tests that care
    // about the edges read single pixels as well.
    int n = 0;
    for (int i = 0; i < w; ++i) n += Pixel(x + i, y) != 0;
    return n;
  }
  // Moves a box given relative to the menu page to screen coordinates; its size stays the same.
  // The origin is asked for on each call instead of being written down here.
  static Box PageToScreen(const Box& b) {
    int x0 = 0, y0 = 0;
    MenuPageOrigin(&x0, &y0);
    return Box{x0 + b.x, y0 + b.y, b.w, b.h};
  }
};

// ----------------------------------------------------------------------------------------------
// Keys

// The HUD's state before a key; tab -1 is the menu closed.
struct KeySetup {
  // The table fills these fields by position, so their order matters: {false, 2, 1} is no world
  // map, tab 2, focus 1. An empty {} is the plain game screen.
  bool worldMap = false;
  int tab = -1;
  // 1 means that the page's content has the keys, 0 that they go to the tab bar. It is applied
  // only when a tab is opened.
  int focus = 0;
  bool talk = false;
  // The talk box's page shown whole already.
  bool revealed = false;
};

// What a key leaves behind.
struct KeyEffect {
  bool menuOpen;
  // Compared even when the menu has closed, since the tab number outlives the closing: BACK on tab
  // 1 leaves 1, and BACK in the store leaves 5.
  int tab;
  // Compared only when menuOpen is true; in the rows that end with the menu closed the 0 is a
  // filler.
  int focus;
  bool worldMap;
  // Whether the world stands still afterwards. An open menu, the world map and the talk box each
  // hold it.
  bool held;
};

struct KeyCase {
  // Also becomes the suffix of the test's name, so gtest needs it unique and made of letters,
  // digits and underscores.
  const char* name;
  KeySetup setup;
  int key;
  // What the HUD answers for the key: false leaves it to whoever asks next, as with SELECT or 5 on
  // the plain game screen.
  bool handled;
  KeyEffect effect;
  Commands commands;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of KeyCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class GameUiKeyTest : public CDvGameUITest, public ::testing::WithParamInterface<KeyCase> {};

// Builds the row's state, drops the commands this caused, presses one key and compares the whole
// outcome. A row sets at most one of world map, tab and talk box, so the order of the setup steps
// does not matter to the present table.
TEST_P(GameUiKeyTest, RoutesTheKey) {
  const KeyCase& c = GetParam();
  if (c.setup.worldMap) ui->OpenWorldMap();
  if (c.setup.tab >= 0) {
    ASSERT_NE(ui->OpenMenu(c.setup.tab), nullptr);
    // Set after the opening, because opening an NPC tab puts the focus at 1 by itself. The
    // unfocused rows for tabs 6 and 7 depend on this overwrite.
    ui->CurrentMenu()->focus = static_cast<uint8_t>(c.setup.focus);
  }
  if (c.setup.talk) ui->TalkOpenText("Sign", "Welcome.", false);
  // The first key only completes the page's text and leaves the box up. Spending it here makes the
  // tested key the one that closes the box.
  if (c.setup.revealed) ui->TalkNextPage(KS_KEYIDX_SELECT);
  // Opening a menu, map or talk box can send commands of its own; they are emptied here so that
  // the list below holds what the tested key sent.
  TakeCommands();

  EXPECT_EQ(Key(c.key), c.handled);
  EXPECT_EQ(ui->IsMenuOpen(), c.effect.menuOpen);
  EXPECT_EQ(ui->CurrentTab(), c.effect.tab);
  if (c.effect.menuOpen) {
    EXPECT_EQ(ui->CurrentMenu()->focus, c.effect.focus);
  }
  EXPECT_EQ(ui->IsWorldMapOpen(), c.effect.worldMap);
  EXPECT_EQ(Held(), c.effect.held);
  EXPECT_EQ(TakeCommands(), c.commands);
  EXPECT_FALSE(Platform().down);
}

// The comparison with these lists is exact, so an extra or repeated command fails a row just as a
// missing one does.
const Commands kNone;
const Commands kToGame{"changeToGameControl"};
const Commands kToMenu{"changeToGameMenuControl"};

// A row reads name, setup, key, handled, effect, commands. OneKeepsTheFocusOnTheNewTab opens tab 2
// with focus 1 and presses 1: the menu goes to tab 1, the focus stays 1, the world stays held and
// no command is sent. With focus 0 on tab 0 the same key wraps to tab 4.
INSTANTIATE_TEST_SUITE_P(
    Table, GameUiKeyTest,
    ::testing::Values(
        // Menu closed.
        KeyCase{"BackOpensTheLastTab", {}, kBack, true, {true, 0, 0, false, true}, kToMenu},
        KeyCase{"BackClosesTheWorldMap", {true}, kBack, true, {false, 0, 0, false, false}, kToGame},
        KeyCase{"HashTogglesTheBar", {}, KS_KEYIDX_HASH, true, {false, 0, 0, false, false}, kNone},
        KeyCase{"EmptyQuickSlotKey", {}, 1, true, {false, 0, 0, false, false}, kNone},
        KeyCase{"SelectIsNotTheHuds", {}, KS_KEYIDX_SELECT, false, {false, 0, 0, false, false}, kNone},
        KeyCase{"DigitFiveIsNotTheHuds", {}, 5, false, {false, 0, 0, false, false}, kNone},
        KeyCase{"ArrowMovesTheWorldMapCursor", {true}, KS_KEYIDX_UP, true, {false, 0, 0, true, true}, kNone},
        // Tab bar has the keys.
        KeyCase{"LeftFromStatsWrapsToSystem", {false, 0}, KS_KEYIDX_LEFT, true, {true, 4, 0, false, true}, kNone},
        KeyCase{"RightFromSystemWrapsToStats", {false, 4}, KS_KEYIDX_RIGHT, true, {true, 0, 0, false, true}, kNone},
        KeyCase{"ThreeIsTheNextTab", {false, 2}, 3, true, {true, 3, 0, false, true}, kNone},
        KeyCase{"OneFromStatsWrapsToSystem", {false, 0}, 1, true, {true, 4, 0, false, true}, kNone},
        KeyCase{"DownGivesTheContentTheKeys", {false, 2}, KS_KEYIDX_DOWN, true, {true, 2, 1, false, true}, kNone},
        KeyCase{"SelectGivesTheContentTheKeys", {false, 3}, KS_KEYIDX_SELECT, true, {true, 3, 1, false, true}, kNone},
        KeyCase{"BackClosesTheMenu", {false, 1}, kBack, true, {false, 1, 0, false, false}, kToGame},
        KeyCase{"StarIsNotTheMenus", {false, 1}, kStar, false, {true, 1, 0, false, true}, kNone},
        // Content has the keys.
        KeyCase{"OneKeepsTheFocusOnTheNewTab", {false, 2, 1}, 1, true, {true, 1, 1, false, true}, kNone},
        KeyCase{"LeaveUpGivesTheTabBarTheKeys", {false, 2, 1}, KS_KEYIDX_UP, true, {true, 2, 0, false, true}, kNone},
        // The STATS tab never sets leave-down: down turns its pages.
        KeyCase{"DownStaysWithTheStatsPages", {false, 0, 1}, KS_KEYIDX_DOWN, true, {true, 0, 1, false, true},
                kNone},
        KeyCase{"SelectStaysWithTheContent", {false, 2, 1}, KS_KEYIDX_SELECT, true, {true, 2, 1, false, true}, kNone},
        KeyCase{"BackGivesTheTabBarTheKeys", {false, 3, 1}, kBack, true, {true, 3, 0, false, true}, kNone},
        // The NPC tabs have no tab bar.
        KeyCase{"StoreIgnoresLeft", {false, 5, 1}, KS_KEYIDX_LEFT, true, {true, 5, 1, false, true}, kNone},
        // The shop takes 1 as its category key, which it answers with -1.
        KeyCase{"StoreIgnoresOne", {false, 5, 1}, 1, false, {true, 5, 1, false, true}, kNone},
        KeyCase{"BlacksmithIgnoresRightUnfocused", {false, 6, 0}, KS_KEYIDX_RIGHT, true, {true, 6, 0, false, true},
                kNone},
        KeyCase{"ItemsIgnoresDownUnfocused", {false, 7, 0}, KS_KEYIDX_DOWN, true, {true, 7, 0, false, true}, kNone},
        KeyCase{"StoreBackClosesTheMenu", {false, 5, 1}, kBack, true, {false, 5, 0, false, false}, kToGame},
        // The talk box takes every key; closing it gives the game its controls back.
        KeyCase{"TalkRevealsThePage", {false, -1, 0, true}, kBack, true, {false, 0, 0, false, true}, kNone},
        KeyCase{"TalkTakesTheKey", {false, -1, 0, true, true}, KS_KEYIDX_HASH, true, {false, 0, 0, false, false},
                kToGame},
        KeyCase{"TalkTakesBack", {false, -1, 0, true, true}, kBack, true, {false, 0, 0, false, false}, kToGame}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

TEST_F(CDvGameUITest, StarCyclesMinimapOffMinimapOnWorldMapAndBack) {
  // Besides sending its command this turns the minimap off, which gives the cycle its starting
  // point.
  ui->ShowMapButton();
  ASSERT_EQ(TakeCommands(), Commands{"showMapButton"});
  ASSERT_FALSE(ui->IsMinimapOn());

  EXPECT_TRUE(Key(kStar));
  EXPECT_TRUE(ui->IsMinimapOn());
  EXPECT_FALSE(ui->IsWorldMapOpen());
  EXPECT_EQ(TakeCommands(), Commands{"hideMapButton"});
  // The map's name shows in yellow.
  EXPECT_STREQ(ui->Notice(), "Green Field");
  EXPECT_EQ(ui->NoticeColour(), 0xFFFFFF00u);
  EXPECT_EQ(ui->NoticeDuration(), 24);

  EXPECT_TRUE(Key(kStar));
  EXPECT_TRUE(ui->IsWorldMapOpen());
  EXPECT_TRUE(Held());
  // The order counts: entering the world map sends the control change first, while leaving it
  // sends the button first.
  EXPECT_EQ(TakeCommands(), (Commands{"changeToGameControl", "hideMapButton"}));

  EXPECT_TRUE(Key(kStar));
  EXPECT_FALSE(ui->IsWorldMapOpen());
  // The third press does not return to the minimap: both maps are off, which is the state the test
  // began in.
  EXPECT_FALSE(ui->IsMinimapOn());
  EXPECT_FALSE(Held());
  EXPECT_EQ(TakeCommands(), (Commands{"showMapButton", "changeToGameControl"}));
}

TEST_F(CDvGameUITest, OpenMenuWithTheTalkBoxUpIsRefused) {
  ui->TalkOpenText("Sign", "Welcome.", false);
  ASSERT_TRUE(ui->IsTalkUp());
  TakeCommands();
  EXPECT_EQ(ui->OpenMenu(0), nullptr);
  EXPECT_FALSE(ui->IsMenuOpen());
  // The refused opening has still sent its control command, so the list is not empty although the
  // menu stayed closed.
  EXPECT_EQ(TakeCommands(), kToMenu);
}

TEST_F(CDvGameUITest, OpenMenuTwiceIsRefused) {
  ASSERT_NE(ui->OpenMenu(2), nullptr);
  // The second call answers null and leaves the first menu as it was; changing tabs in an open
  // menu is SelectTab's work.
  EXPECT_EQ(ui->OpenMenu(0), nullptr);
  EXPECT_EQ(ui->CurrentTab(), 2);
}

TEST_F(CDvGameUITest, OpeningHoldsTheWorldAndFacesTheHeroDownClosingLetsGo) {
  // Any direction but 2 will do, so that the turn made by opening the menu can be seen.
  player->direction = 1;
  // A key has to be pending here, or the check below that the opening used it up would prove
  // nothing.
  Press(kBack);
  ASSERT_NE(ui->OpenMenu(3), nullptr);
  EXPECT_TRUE(Held());
  EXPECT_EQ(player->direction, 2);
  // The key that opened the menu is used up.
  EXPECT_EQ(input->Index(), -1);
  ui->CloseMenu();
  EXPECT_FALSE(ui->IsMenuOpen());
  EXPECT_FALSE(Held());
  EXPECT_EQ(ui->LastTab(), 3);
}

TEST_F(CDvGameUITest, TheLastTabIsTheLastBarTabSelected) {
  ASSERT_NE(ui->OpenMenu(2), nullptr);
  ui->CloseMenu();
  ASSERT_NE(ui->OpenMenu(5), nullptr);  // NPC tabs do not count
  ui->CloseMenu();
  // This request is resolved to the remembered tab. Tab 5 was open last, but it is not on the bar,
  // so the memory still holds 2.
  ASSERT_NE(ui->OpenMenu(CDvGameUI::kLastTabRequest), nullptr);
  EXPECT_EQ(ui->CurrentTab(), 2);
}

TEST_F(CDvGameUITest, TabsWrapBothWaysOverTheBar) {
  ASSERT_NE(ui->OpenMenu(0), nullptr);
  std::vector<int> seen;
  // Six presses over the five bar tabs go once round and one further, ending on tab 1. The second
  // loop starts from there, so three presses to the left give 0, 4, 3.
  for (int i = 0; i < 6; ++i) {
    Key(KS_KEYIDX_RIGHT);
    seen.push_back(ui->CurrentTab());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    Key(KS_KEYIDX_LEFT);
    seen.push_back(ui->CurrentTab());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 4, 3}));
}

TEST_F(CDvGameUITest, NpcTabsAndRepairTakeTheFocusAtOnce) {
  for (int tab : {5, 6, 7}) {
    ASSERT_NE(ui->OpenMenu(tab), nullptr) << tab;
    EXPECT_EQ(ui->CurrentMenu()->focus, 1) << tab;
    EXPECT_FALSE(ui->IsTabModal()) << tab;
    // Cleared by hand so that a 1 left over from this round cannot pass for one set by a later
    // opening.
    ui->CurrentMenu()->focus = 0;
    ui->CloseMenu();
  }
  ItemMenuMode = kItemMenuRepair;
  ASSERT_NE(ui->OpenMenu(1), nullptr);
  EXPECT_EQ(ui->CurrentMenu()->focus, 1);
  // Opening resets the mode.
  EXPECT_EQ(ItemMenuMode, kItemMenuNormal);
  // The menu is still open on tab 1, which normally uses the tab bar. Putting the mode back to
  // repair takes the bar away without reopening anything, so the answer depends on the mode as
  // well as on the tab.
  ItemMenuMode = kItemMenuRepair;
  EXPECT_FALSE(ui->IsTabModal());
}

TEST_F(CDvGameUITest, StoreAndBlacksmithStartInTheirModes) {
  ASSERT_NE(ui->OpenMenu(5), nullptr);
  EXPECT_EQ(ui->ShopMenu()->mode, 1);
  ui->CloseMenu();
  // A value that the opening would not leave behind, so that the 0 below must come from the
  // opening itself.
  ui->MixMenu()->mode = 7;
  ASSERT_NE(ui->OpenMenu(6), nullptr);
  EXPECT_EQ(ui->MixMenu()->mode, 0);
}

TEST_F(CDvGameUITest, TheTabBarIsInUseOnBarTabsOnly) {
  EXPECT_FALSE(ui->IsTabModal());
  for (int tab = 0; tab < CDvGameUI::kTabCount; ++tab) {
    ASSERT_NE(ui->OpenMenu(tab), nullptr);
    // Tabs 0 to 4 stand on the bar; 5, 6 and 7 are reached through NPCs and have none. With the
    // menu closed the answer is false too.
    EXPECT_EQ(ui->IsTabModal(), tab < 5) << tab;
    ui->CloseMenu();
  }
}

TEST_F(CDvGameUITest, TabsPastSevenAreRefused) {
  ASSERT_NE(ui->OpenMenu(2), nullptr);
  // A number outside 0 to 7 must change neither the tab number nor the page that belongs to it;
  // both are checked after the two calls.
  ui->SelectTab(8);
  ui->SelectTab(-1);
  EXPECT_EQ(ui->CurrentTab(), 2);
  // The cast changes no address, so this only compares where the two objects lie; tab 2 is the
  // skill menu.
  EXPECT_EQ(ui->CurrentMenu(), reinterpret_cast<CDvMenuBase*>(ui->SkillMenu()));
  ui->CloseMenu();
  EXPECT_EQ(ui->OpenMenu(9), nullptr);
  EXPECT_FALSE(ui->IsMenuOpen());
  // A refused number must not leave the world held, since there would be no menu to close and so
  // nothing to release it.
  EXPECT_FALSE(Held());
  EXPECT_FALSE(Platform().down);
}

TEST_F(CDvGameUITest, BackOnTheWorldMapOpenedFromTheQuestTabKeepsTheMenu) {
  ASSERT_NE(ui->OpenMenu(3), nullptr);
  ui->CurrentMenu()->focus = 1;
  ui->OpenWorldMap();
  ASSERT_TRUE(ui->IsWorldMapOpen());
  TakeCommands();
  // BACK goes to the topmost thing. It closes the map and is not passed on to the page, where it
  // would have set the focus to 0. The menu still holds the world, so the controls return to the
  // menu's and not to the game's.
  EXPECT_TRUE(Key(kBack));
  EXPECT_FALSE(ui->IsWorldMapOpen());
  EXPECT_TRUE(ui->IsMenuOpen());
  EXPECT_EQ(ui->CurrentMenu()->focus, 1);
  EXPECT_TRUE(Held());
  EXPECT_EQ(TakeCommands(), kToMenu);
}

TEST_F(CDvGameUITest, SaveKeyAsksForACheckedSaveAndShowsText106WhenItSaved) {
  EXPECT_TRUE(Key(kSave));
  // The list gets one entry for each save asked for, and true marks a checked one.
  EXPECT_EQ(state->saves, std::vector<bool>{true});
  EXPECT_STREQ(ui->Notice(), "S106");
  EXPECT_EQ(ui->NoticeColour(), 0xFFFFFFFFu);
  EXPECT_EQ(ui->NoticeDuration(), 24);

  // Without this the text of the first save would still stand and hide that the failed one shows
  // none.
  ui->ClearNotice();
  state->saveAnswer = false;
  EXPECT_TRUE(Key(kSave));
  EXPECT_EQ(state->saves, (std::vector<bool>{true, true}));
  EXPECT_STREQ(ui->Notice(), "");
}

TEST_F(CDvGameUITest, AMenuKeyRestartsTheScrollingText) {
  ASSERT_NE(ui->OpenMenu(1), nullptr);
  ClearScreen();
  // "AB" is narrow in a 100-pixel box: it stands, and its position runs out after 12 calls.
  int calls = 0;
  // The bound of 100 ends the loop if the position never reaches 0; the count below then fails
  // instead of the test hanging.
  while (ui->ScrollShowValue() > 0 && calls < 100) {
    ui->DrawScrollingText("AB", 50, 150, 100, 10, 0, 10);
    ++calls;
  }
  EXPECT_EQ(calls, 12);
  EXPECT_EQ(ui->ScrollShowValue(), 0);
  // A draw at position 0 starts over at 50 by itself. The value therefore has to be run down once
  // more before the key's own effect can be seen.
  ui->DrawScrollingText("AB", 50, 150, 100, 10, 0, 10);
  EXPECT_EQ(ui->ScrollShowValue(), 50);
  while (ui->ScrollShowValue() > 0) ui->DrawScrollingText("AB", 50, 150, 100, 10, 0, 10);
  // The description stays hidden until a key restarts it.
  ui->CurrentMenu()->focus = 1;
  // With focus 1 the key belongs to the page, so the tab stays the same and the restart is not
  // owed to a change of tab.
  Key(KS_KEYIDX_RIGHT);
  EXPECT_EQ(ui->ScrollShowValue(), 50);
}

// ----------------------------------------------------------------------------------------------
// Quick slots

TEST_F(CDvGameUITest, SlotsTakeTheirKindOnly) {
  // Slots 0 to 3 take skills and 4 to 7 take items. In a skill slot the item comes second and is
  // refused, and the kind checks below show that a refusal leaves the earlier content alone.
  for (int slot = 0; slot < CDvGameUI::kQuickSlotCount; ++slot) {
    EXPECT_EQ(ui->SetQuickSlot(slot, CDvGameUI::kQuickSkill, 3), slot < 4) << slot;
    EXPECT_EQ(ui->SetQuickSlot(slot, CDvGameUI::kQuickItem, 20), slot >= 4) << slot;
  }
  EXPECT_EQ(ui->QuickSlotKind(2), CDvGameUI::kQuickSkill);
  EXPECT_EQ(ui->QuickSlotKind(6), CDvGameUI::kQuickItem);
  // Every slot of both kinds taken: the first free one is 0.
  EXPECT_EQ(ui->FirstFreeQuickSlot(CDvGameUI::kQuickSkill), 0);
  // The answer counts from the first slot of the kind, not from slot 0 of the bar: clearing slot 6
  // gives 6 - 4 = 2. Since 0 is also the answer when none is free, a caller cannot tell a full bar
  // from a free first slot.
  EXPECT_EQ(ui->FirstFreeQuickSlot(CDvGameUI::kQuickItem), 0);
  ui->ClearQuickSlot(6);
  EXPECT_EQ(ui->FirstFreeQuickSlot(CDvGameUI::kQuickItem), 2);
  EXPECT_FALSE(Platform().down);
}

TEST_F(CDvGameUITest, SlotEightIsAssertedAndRefused) {
  EXPECT_FALSE(ui->SetQuickSlot(8, CDvGameUI::kQuickItem, 1));
  EXPECT_TRUE(AssertLogged());
  // Index 8 can be read, as the save block has nine records, but it cannot be set as a quick slot.
  EXPECT_EQ(ui->QuickRecord(8).kind, 0);
}

TEST_F(CDvGameUITest, UsingSlotEightIsAssertedAndDoesNothing) {
  ui->UseQuickSlot(8);
  ui->UseQuickSlot(-1);
  EXPECT_TRUE(AssertLogged());
  for (int k = 0; k < CDvGameUI::kQuickTimerCount; ++k) EXPECT_EQ(ui->QuickTimerLeft(k), 0);
}

TEST_F(CDvGameUITest, AnHpItemIsBlockedFor151UnpausedFrames) {
  player->hp = 10;
  const int slot = PutPotion(kItemHpPotion, 5);
  ui->UseQuickSlot(4);
  EXPECT_EQ(items->items[slot].quantity, 4);
  EXPECT_EQ(player->hp, 60);
  EXPECT_EQ(ui->QuickTimerLeft(1), 151);

  // The hero is hurt again so that a second potion would show, and the running timer is what stops
  // it.
  player->hp = 10;
  ui->UseQuickSlot(4);
  EXPECT_EQ(items->items[slot].quantity, 4);
  // 150 unpaused frames bring the timer from 151 to 1, which still blocks. The single update after
  // the refused use brings it to 0 and frees the kind.
  for (int i = 0; i < 150; ++i) {
    ui->Update(false);
    ui->Update(true);  // paused frames do not count
  }
  ui->UseQuickSlot(4);
  EXPECT_EQ(items->items[slot].quantity, 4);
  EXPECT_FALSE(ui->IsQuickItemUsable(&items->items[slot]));
  ui->Update(false);
  EXPECT_TRUE(ui->IsQuickItemUsable(&items->items[slot]));
  ui->UseQuickSlot(4);
  EXPECT_EQ(items->items[slot].quantity, 3);
  // The SP kind has its own timer.
  EXPECT_EQ(ui->QuickTimerLeft(2), 0);
}

TEST_F(CDvGameUITest, QuickItemsWaitWhileTheWorldIsHeldOrTheHeroIsDown) {
  player->hp = 10;
  const int slot = PutPotion(kItemHpPotion, 5);
  state->HoldWorld();
  ui->UseQuickSlot(4);
  EXPECT_EQ(items->items[slot].quantity, 5);
  // Released first, so that the hold cannot be the reason for the next refusal. That one is due to
  // the hero's 0 HP, which UseQuickItem reports as 3.
  state->ReleaseWorld();
  player->hp = 0;
  EXPECT_EQ(ui->UseQuickItem(4), 3);
  EXPECT_EQ(items->items[slot].quantity, 5);
}

TEST_F(CDvGameUITest, AnItemWithoutQuickKindHasNoTimer) {
  // Origin of Life is usable (kind 2) but of no quick kind.
  const int slot = PutPotion(kItemOrigin, 1);
  ASSERT_EQ(items->items[slot].GetQuickKind(), CDvItem::kQuickNone);
  // All timers run, and the item must still be usable because none of them belongs to it. The
  // restart with -1 must find no timer either.
  for (int k = 0; k < CDvGameUI::kQuickTimerCount; ++k) ui->RestartQuickTimer(k);
  ui->RestartQuickTimer(-1);
  EXPECT_TRUE(ui->IsQuickItemUsable(&items->items[slot]));
  EXPECT_FALSE(ui->IsQuickItemUsable(nullptr));
}

TEST_F(CDvGameUITest, DigitKeysUseTheBarsHalfAndZeroTheSelectedItem) {
  player->hp = 10;
  const int first = PutPotion(kItemHpPotion, 5, 0);
  const int third = PutPotion(kItemSpPotion, 5, 2);
  player->sp = 0;
  // Skills on the bar: key 7 is skill slot 2 (empty), nothing is used.
  Key(7);
  EXPECT_EQ(items->items[third].quantity, 5);
  Key(KS_KEYIDX_HASH);
  // The digit picks a place in the half on show: 7 is the third place, so skill slot 2 before HASH
  // and quick slot 6 after it, where the second potion lies.
  Key(7);
  EXPECT_EQ(items->items[third].quantity, 4);
  // The selected item is the first, in quick slot 4. It can follow the SP potion at once because
  // HP and SP items have separate timers.
  Key(0);
  EXPECT_EQ(items->items[first].quantity, 4);
}

TEST_F(CDvGameUITest, TimersTickOnUnpausedFramesAndTheDamageFlashRunsDown) {
  ui->RestartQuickTimer(0);
  ui->RestartQuickTimer(4);
  ui->SetDamageFlash(3);
  EXPECT_EQ(ui->QuickTimerLeft(0), 2);
  EXPECT_EQ(ui->QuickTimerLeft(4), 31);
  ui->Update(true);
  EXPECT_EQ(ui->QuickTimerLeft(0), 2);
  EXPECT_EQ(ui->DamageFlash(), 3);
  // Five frames take the counters from 2, 31 and 3 to 0, 26 and 0: the two short ones stop at zero
  // instead of going below it.
  for (int i = 0; i < 5; ++i) ui->Update(false);
  EXPECT_EQ(ui->QuickTimerLeft(0), 0);
  EXPECT_EQ(ui->QuickTimerLeft(4), 26);
  EXPECT_EQ(ui->DamageFlash(), 0);
}

// ----------------------------------------------------------------------------------------------
// Save block

std::array<uint8_t, CDvGameUI::kSaveBlockBytes> Block(std::initializer_list<std::pair<int, std::array<uint8_t, 4>>> records,
                                                      uint32_t selected) {
  // Zeroed, so a record the caller does not name is an empty slot of kind 0.
  std::array<uint8_t, CDvGameUI::kSaveBlockBytes> b{};
  // Nine records of four bytes (kind, id and two spares) fill bytes 0 to 35; record 5, for
  // example, starts at byte 20.
  for (const auto& [r, bytes] : records)
    for (int i = 0; i < 4; ++i) b[4 * r + i] = bytes[i];
  // The selected slot follows in bytes 36 to 39, lowest byte first. The shifts fix that order
  // whatever the machine's own is.
  for (int i = 0; i < 4; ++i) b[36 + i] = static_cast<uint8_t>(selected >> (8 * i));
  return b;
}

TEST_F(CDvGameUITest, TheNinthRecordAndTheSparesSurviveASaveAndLoad) {
  // The spares of the two usable slots and the whole ninth record hold values with no meaning to
  // the bar, so that losing or zeroing them would show in the comparison of the written block.
  const auto in = Block({{1, {2, 3, 0xAA, 0xBB}}, {5, {1, 106, 0xAA, 0xBB}}, {8, {1, 2, 3, 4}}}, 2);
  ASSERT_TRUE(ui->ReadSaveBlock(in.data(), in.size()));
  EXPECT_EQ(ui->QuickSlotKind(1), CDvGameUI::kQuickSkill);
  EXPECT_EQ(ui->QuickSlotId(5), 106);
  EXPECT_EQ(ui->SelectedItemSlot(), 2u);
  std::array<uint8_t, CDvGameUI::kSaveBlockBytes> out{};
  ui->WriteSaveBlock(out.data());
  EXPECT_EQ(out, in);
}

struct RepairCase {
  const char* name;
  int record;
  std::array<uint8_t, 4> bytes;
  // True when the load must empty the record: kind and id become 0 and an assertion is logged,
  // while the two spare bytes are kept.
  bool cleared;
};

void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class GameUiSaveBlockTest : public CDvGameUITest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(GameUiSaveBlockTest, RecordsThatCannotBeAreCleared) {
  const RepairCase& c = GetParam();
  const auto in = Block({{c.record, c.bytes}}, 0);
  ASSERT_TRUE(ui->ReadSaveBlock(in.data(), in.size()));
  // Taken by reference after the load, so it shows the record as the HUD holds it and not the
  // bytes that went in.
  const DvUiSaveBlock& r = ui->QuickRecord(c.record);
  if (c.cleared) {
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.id, 0);
    EXPECT_TRUE(AssertLogged());
  } else {
    EXPECT_EQ(r.kind, c.bytes[0]);
    EXPECT_EQ(r.id, c.bytes[1]);
  }
  // The spares stand either way; nothing ends the game.
  EXPECT_EQ(r.spare[0], c.bytes[2]);
  EXPECT_EQ(r.spare[1], c.bytes[3]);
  EXPECT_FALSE(Platform().down);
}

// The rows stand on both sides of each limit: item 201 is accepted and 202 is not, skill 16 is
// accepted and 17 is not. The first two rows have ids that would be fine elsewhere, so the kind in
// the wrong half is what clears them. Record 8 is not checked at all.
INSTANTIATE_TEST_SUITE_P(
    Table, GameUiSaveBlockTest,
    ::testing::Values(RepairCase{"ItemInASkillSlot", 2, {1, 20, 0, 9}, true},
                      RepairCase{"SkillInAnItemSlot", 5, {2, 3, 7, 0}, true},
                      RepairCase{"ItemIdPastTheInventory", 6, {1, 202, 0, 0}, true},
                      RepairCase{"ItemId250", 4, {1, 250, 0, 0}, true},
                      RepairCase{"SkillId17", 0, {2, 17, 0, 0}, true},
                      RepairCase{"KindThree", 3, {3, 1, 0, 0}, true},
                      RepairCase{"LastItem", 7, {1, 201, 5, 6}, false},
                      RepairCase{"LastSkill", 3, {2, 16, 0, 0}, false},
                      RepairCase{"RecordEightAsItStands", 8, {9, 250, 1, 2}, false}),
    [](const ::testing::TestParamInfo<RepairCase>& p) { return std::string(p.param.name); });

TEST_F(CDvGameUITest, ASelectedSlotAboveThreeBecomesZero) {
  auto in = Block({}, 3);
  // 3 is the highest slot accepted, matching the four item slots; 9 then loads without error but
  // selects 0.
  ASSERT_TRUE(ui->ReadSaveBlock(in.data(), in.size()));
  EXPECT_EQ(ui->SelectedItemSlot(), 3u);
  in = Block({}, 9);
  ASSERT_TRUE(ui->ReadSaveBlock(in.data(), in.size()));
  EXPECT_EQ(ui->SelectedItemSlot(), 0u);
  in = Block({}, 0x01000000);
  // The 1 lies in byte 39 alone, so the low byte is 0 while the value as a whole is far above
  // three.
  ASSERT_TRUE(ui->ReadSaveBlock(in.data(), in.size()));
  EXPECT_EQ(ui->SelectedItemSlot(), 0u);
}

TEST_F(CDvGameUITest, AShortBlockIsRefusedAndChangesNothing) {
  // Differs from the block's skill 9 in the same slot, and the block selects slot 1, so a partly
  // applied load would be seen in either.
  ASSERT_TRUE(ui->SetQuickSlot(1, CDvGameUI::kQuickSkill, 4));
  const auto in = Block({{1, {2, 9, 0, 0}}}, 1);
  EXPECT_FALSE(ui->ReadSaveBlock(in.data(), CDvGameUI::kSaveBlockBytes - 1));
  EXPECT_FALSE(ui->ReadSaveBlock(nullptr, CDvGameUI::kSaveBlockBytes));
  EXPECT_EQ(ui->QuickSlotId(1), 4);
  EXPECT_EQ(ui->SelectedItemSlot(), 0u);
  EXPECT_FALSE(Platform().down);
}

// ----------------------------------------------------------------------------------------------
// Drawing

TEST_F(CDvGameUITest, HpGaugeIsTheElementPlusNineWideFilledByTheShare) {
  player->hp = 50;
  ClearScreen();
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, true);
  const Box& hp = kHudElements[0];
  // 62 + 9 = 71 columns at 50 %: 35.
  EXPECT_EQ(LitColumns(hp.x, hp.y + 1, 100), 35);
  // 35.5 is cut down to 35, so the columns 0 to 34 are lit and 35 is dark. The count alone would
  // not show where the gauge begins and ends.
  EXPECT_EQ(Pixel(hp.x + 34, hp.y + 1) != 0, true);
  EXPECT_EQ(Pixel(hp.x + 35, hp.y + 1), 0);
  // Moved by dx, dy.
  ClearScreen();
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 5, 30, false, true);
  EXPECT_EQ(LitColumns(hp.x + 5, hp.y + 31, 100), 35);
}

TEST_F(CDvGameUITest, SpGaugeIsScaledByTheCeilingOverMaxSp) {
  // Half of the 60 maximum. As sp equals this ceiling the gauge is full, and only its width
  // shrinks.
  player->spCap = 30;
  player->sp = 30;
  ClearScreen();
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, true);
  const Box& sp = kHudElements[1];
  // 71 x 30 / 60 = 35 wide, full; image 17 marks the end of the shorter gauge.
  EXPECT_EQ(LitColumns(sp.x, sp.y + 1, 35), 35);
  EXPECT_EQ(Pixel(sp.x + 35, sp.y + 1), ImageColour(0, 17));
  // Past the shortened gauge only the end mark's own columns are lit; the rest of the 71 stays
  // black.
  EXPECT_EQ(LitColumns(sp.x, sp.y + 1, 100), 35 + kImageW);
}

TEST_F(CDvGameUITest, SpGaugeWithoutMaxSpIsNotScaled) {
  // The maximum divides in the width's scale, so at zero the scale is left out and the gauge keeps
  // its full 71 columns.
  player->abilities.layer[0][AbMaxSp] = 0;
  player->spCap = 30;
  player->sp = 30;
  ClearScreen();
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, true);
  EXPECT_EQ(LitColumns(kHudElements[1].x, kHudElements[1].y + 1, 100), 71);
  EXPECT_FALSE(Platform().down);
}

TEST_F(CDvGameUITest, APendingSpGainFillsTheGaugeGradually) {
  player->sp = 60;
  player->spGainAccumulator = 30;
  ClearScreen();
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, true);
  // (60 - 30) / 60 of 71.
  EXPECT_EQ(LitColumns(kHudElements[1].x, kHudElements[1].y + 1, 100), 35);
  // Each call takes 1 % of the maximum, at least 1.
  EXPECT_EQ(player->spGainAccumulator, 29u);
  // 1 % of 60 is 0.6, which comes to 0, so it was the minimum of 1 that took 30 to 29. Starting
  // from 1, the next call must stop at exactly 0.
  player->spGainAccumulator = 1;
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, false);
  EXPECT_EQ(player->spGainAccumulator, 0u);
}

TEST_F(CDvGameUITest, GaugesOfAZeroMaximumAreEmpty) {
  // The share of HP would be divided by this. The 10 HP set next makes sure that the empty gauge
  // is due to the maximum and not to an empty hero.
  player->abilities.layer[0][AbMaxHp] = 0;
  player->hp = 10;
  ClearScreen();
  ui->DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, true);
  EXPECT_EQ(LitColumns(kHudElements[0].x, kHudElements[0].y + 1, 100), 0);
  EXPECT_FALSE(Platform().down);
}

// Tab pages: frame (group 0), title, the tab's group and, for the store and the blacksmith,
// group 2; besides them only the groups of the tab's own menu (STATS 9-11, ITEM 12, SKILL 17-19).
class GameUiTabPageTest : public CDvGameUITest, public ::testing::WithParamInterface<int> {};

TEST_P(GameUiTabPageTest, DrawsFrameTitleAndTheTabsGroup) {
  const int tab = GetParam();
  ASSERT_NE(ui->OpenMenu(tab), nullptr);
  ClearScreen();
  ui->Draw();
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  // Each group's box stands four pixels right of the one before, and the sample is taken one pixel
  // inside it: group 5 is read at x0 + 21.
  const auto groupPixel = [&](int g) { return Pixel(x0 + 4 * g + 1, y0 + kGroupBoxY + 1); };
  EXPECT_EQ(Pixel(x0 + 1, y0 + 1 + 60), 0);  // nothing where no group lies
  EXPECT_EQ(groupPixel(tab + 1), GameUiColour(kMenuSlot, tab + 1, 0));
  for (int g = 1; g < kMenuGroups - 1; ++g) {
    if (g == tab + 1) continue;
    const bool menusOwn =
        (tab == 0 && g >= 9 && g <= 11) || (tab == 1 && g == 12) || (tab == 2 && g >= 17 && g <= 19);
    if (menusOwn) continue;
    // Only the two NPC trades draw group 2 as an extra. On tab 1 it is the tab's own group and has
    // been skipped above.
    const bool shown = g == 2 && (tab == 5 || tab == 6);
    EXPECT_EQ(groupPixel(g), shown ? GameUiColour(kMenuSlot, g, 0) : 0) << "group " << g;
  }
  // The title's rectangle and its text in white.
  const Box title = PageToScreen(kTitleRect);
  EXPECT_EQ(Pixel(title.x, title.y), GameUiColour(kMenuSlot, 0, 2));
  int white = 0;
  // Looks along the fourth row of the title for white in RGB565. The letters differ from tab to
  // tab, so one white pixel is enough.
  for (int x = title.x; x < title.x + title.w; ++x) white += Pixel(x, title.y + 3) == 0xFFFF;
  EXPECT_GT(white, 0);
}

INSTANTIATE_TEST_SUITE_P(Tabs, GameUiTabPageTest, ::testing::Values(0, 1, 2, 3, 5, 6, 7));

TEST_F(CDvGameUITest, TheTabBarDimsThePartWithoutTheKeys) {
  struct Case {
    int tab, focus, dimmed;  // element of group 20, -1 none
  };
  // The points are chosen to tell the elements apart: element 0 covers p0, element 1 covers p1 and
  // p2, and element 2 covers p2 alone.
  const Box p0 = PageToScreen({200, 200, 1, 1}), p1 = PageToScreen({200, 70, 1, 1}),
            p2 = PageToScreen({100, 70, 1, 1});
  // On STATS the bar's focus dims element 2 and on the other bar tabs element 1. The store has no
  // bar, so nothing is dimmed there.
  for (const Case c : {Case{0, 0, 2}, Case{0, 1, 0}, Case{2, 0, 1}, Case{2, 1, 0}, Case{1, 1, 1}, Case{5, 1, -1}}) {
    ASSERT_NE(ui->OpenMenu(c.tab), nullptr);
    ui->CurrentMenu()->focus = static_cast<uint8_t>(c.focus);
    CKsGraphics* g = CKsGraphics::Instance();
    // Painted white instead of cleared to black, because dimming a black pixel would leave no
    // trace.
    g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight(), 0xFFFF);
    ui->Draw();
    const bool d0 = Pixel(p0.x, p0.y) != 0xFFFF, d1 = Pixel(p1.x, p1.y) != 0xFFFF, d2 = Pixel(p2.x, p2.y) != 0xFFFF;
    // The ITEM tab's own page dims element 0 while it has the keys.
    const bool itemDims = c.tab == 1 && c.focus == 1;
    EXPECT_EQ(d0, c.dimmed == 0 || itemDims) << c.tab << "/" << c.focus;
    EXPECT_EQ(d1, c.dimmed == 1) << c.tab << "/" << c.focus;
    EXPECT_EQ(d2, c.dimmed == 1 || c.dimmed == 2) << c.tab << "/" << c.focus;
    ui->CurrentMenu()->focus = 0;
    ui->CloseMenu();
  }
}

TEST_F(CDvGameUITest, UiSpritesStandOnTheirPointAndBob) {
  ClearScreen();
  ui->DrawUiSprite(100, 50, 3, false);
  // Image 13 of the page's set: 6 x 5, centred on x, bottom at y.
  const uint16_t colour = ImageColour(1, 13);
  // Centred on x = 100, six columns run from 97 to 102; with the bottom at y = 50, five rows run
  // from 45 to 49. Two opposite corners are read, then one pixel just outside on the left and one
  // below.
  EXPECT_EQ(Pixel(97, 45), colour);
  EXPECT_EQ(Pixel(102, 49), colour);
  EXPECT_EQ(Pixel(96, 45), 0);
  EXPECT_EQ(Pixel(97, 50), 0);
  ClearScreen();
  DvApp()->frameCounter = 4;  // the fifth step: 5 pixels down
  ui->DrawUiSprite(100, 50, 3, true);
  EXPECT_EQ(Pixel(97, 49), 0);
  // Five pixels down the rows are 50 to 54, so the first and last are lit and row 49, lit before,
  // is empty.
  EXPECT_EQ(Pixel(97, 50), colour);
  EXPECT_EQ(Pixel(97, 54), colour);
}

TEST_F(CDvGameUITest, UiSpriteEightIsAssertedAndDrawsNothing) {
  ClearScreen();
  ui->DrawUiSprite(100, 50, 8, false);
  EXPECT_TRUE(AssertLogged());
  // Row 47 would cross the middle of a sprite standing at y = 50, so an image drawn there would be
  // caught wherever its columns fell.
  EXPECT_EQ(LitColumns(0, 47, 320), 0);
}

TEST_F(CDvGameUITest, PointMarkersShowUnspentPoints) {
  const int x = CKsGraphics::Instance()->ScreenWidth() - 40;
  player->statPoints = 2;
  ClearScreen();
  ui->Draw();
  // One pair: images 8 and 10 at y = 59 - 5.
  EXPECT_EQ(Pixel(x, 54), ImageColour(0, 8));
  // The second image starts two pixels after the first one's width.
  EXPECT_EQ(Pixel(x + kImageW + 2, 57), ImageColour(0, 10));
  player->skillPoints = 1;
  ClearScreen();
  ui->Draw();
  // Both: the stat pair moves up to 58 - 10, the skill pair takes 59 - 5.
  EXPECT_EQ(Pixel(x, 48), ImageColour(0, 8));
  EXPECT_EQ(Pixel(x, 54), ImageColour(0, 9));
  // The two pairs do not overlap: images five rows high fill rows 48 to 52 for the stat points and
  // 54 to 58 for the skill points.
  EXPECT_EQ(Pixel(x + kImageW + 2, 57), ImageColour(0, 11));
}

TEST_F(CDvGameUITest, PointMarkersBlinkEveryEightFrames) {
  const int x = CKsGraphics::Instance()->ScreenWidth() - 40;
  player->statPoints = 2;
  // Both ends of each stretch are sampled: frame / 8 gives 0, 0, 1, 1, 2, so the markers show at 0
  // and 7, vanish at 8 and 15 and are back at 16.
  for (const int frame : {0, 7, 8, 15, 16}) {
    DvApp()->frameCounter = frame;
    ClearScreen();
    ui->Draw();
    EXPECT_EQ(Pixel(x, 54) == ImageColour(0, 8), (frame / 8) % 2 == 0) << frame;
  }
}

TEST_F(CDvGameUITest, ASkillSlotThatCannotBeUsedIsStarredWhileTheBarShowsSkills) {
  // Skill slot 0 holds no learned skill: it fails the usable test.
  ASSERT_TRUE(ui->SetQuickSlot(0, CDvGameUI::kQuickSkill, 0));
  const Box& first = kHudElements[3];
  const int x = first.x - 8 - 1, y = first.y - 1;
  ClearScreen();
  ui->Draw();
  // Pure red in RGB565. The same point must be black once HASH has put the item half on show.
  EXPECT_EQ(Pixel(x, y), 0xF800);
  Key(KS_KEYIDX_HASH);
  ClearScreen();
  ui->Draw();
  EXPECT_EQ(Pixel(x, y), 0);
  // An empty slot has no star.
  Key(KS_KEYIDX_HASH);
  ui->ClearQuickSlot(0);
  ClearScreen();
  ui->Draw();
  EXPECT_EQ(Pixel(x, y), 0);
}

TEST_F(CDvGameUITest, ClockFacesOnlyForHoursTheSetHas) {
  const Box& clock = kHudElements[8];
  // 307 minutes after midnight, so the hour is 307 / 60 = 5 and the seven minutes do not affect
  // the face.
  ASSERT_TRUE(time->SetMinute(5 * 60 + 7));
  ClearScreen();
  ui->Draw();
  // Face 5 (image 5 of the clock set) at element 8 moved by (1, -2).
  EXPECT_EQ(Pixel(clock.x + 1, clock.y - 2), ImageColour(2, 5));
  ASSERT_TRUE(time->SetMinute(13 * 60));
  ClearScreen();
  ui->Draw();
  // Rules out that hour 13 is wrapped round into the range of the set and shown as some other
  // hour's face.
  EXPECT_NE(Pixel(clock.x + 1, clock.y - 2), ImageColour(2, 13 % kImageCount));
  EXPECT_FALSE(Platform().down);
}

TEST_F(CDvGameUITest, ThePortraitFlashesRedAndShowsTheTimeLeftOfAStatus) {
  ClearScreen();
  ui->Draw();
  // Frame 1 is image 1 at (0, 0).
  const uint16_t plain = Pixel(0, 0);
  EXPECT_EQ(plain, ImageColour(0, 1));
  ui->SetDamageFlash(3);
  ClearScreen();
  ui->Draw();
  EXPECT_NE(Pixel(0, 0), plain);
  // Switched off so that the tint found next comes from the status alone.
  ui->SetDamageFlash(0);
  // A timed status half run: the top half of the frame's 5 rows is tinted.
  ASSERT_TRUE(player->status[6].Set(3, 100, 0, 0, 0));
  for (int i = 0; i < 50; ++i) player->status[6].Tick(true);
  ClearScreen();
  ui->Draw();
  EXPECT_NE(Pixel(0, 0), plain);
  EXPECT_NE(Pixel(0, 1), plain);
  // Half of five rows is 2.5: rows 0 and 1 are tinted and row 3 is plain. Row 2, where the edge
  // falls, is left out of the check.
  EXPECT_EQ(Pixel(0, 3), plain);
}

TEST_F(CDvGameUITest, WornEquipmentBlinksGroupThree) {
  items->items[1].InitFromTable(kItemHelmet);
  // Draws one frame and then reads the flag which that frame left for group 3, so each call stands
  // for a whole frame at the given counter.
  const auto shown = [&](int frame) {
    DvApp()->frameCounter = frame;
    ui->Draw();
    return *hud->visible.At(3) != 0;
  };
  items->items[1].durability = 7;  // above a fifth of 30
  EXPECT_FALSE(shown(2));
  items->items[1].durability = 6;
  // A fifth of 30 is 6, and the limit itself counts as worn. The group is on at frames 2 and 3 and
  // off at 1 and 4.
  EXPECT_TRUE(shown(2));
  EXPECT_TRUE(shown(3));
  EXPECT_FALSE(shown(4));
  EXPECT_FALSE(shown(1));
  // Shown on the next frame's HUD.
  shown(2);
  ClearScreen();
  ui->Draw();
  EXPECT_EQ(Pixel(200 + 4 * 3, 190), GameUiColour(kHudSlot, 3, 0));
}

TEST_F(CDvGameUITest, DrawingTheItemHalfSetsTheSelectedSlotBack) {
  // The block selects slot 2 but leaves every quick slot empty. Drawing the skill half keeps the
  // 2; only the draw after HASH brings it to 0.
  const auto in = Block({}, 2);
  ASSERT_TRUE(ui->ReadSaveBlock(in.data(), in.size()));
  ui->Draw();
  EXPECT_EQ(ui->SelectedItemSlot(), 2u);
  Key(KS_KEYIDX_HASH);
  ui->Draw();
  EXPECT_EQ(ui->SelectedItemSlot(), 0u);
}

TEST_F(CDvGameUITest, LayoutsWithFewerGroupsOrItemsDrawWhatTheyHave) {
  // One group of one box each: every element, group and image past them is left out.
  drovane::tools::GuiWriter small;
  small.AddGroup().Add(drovane::tools::GuiItem::FillRect(0xFFFF, 0, 0, 2, 2, 0xFFFF));
  const std::vector<uint8_t> bytes = small.Build();
  for (int slot : {kHudSlot, kMenuSlot}) {
    CKsUIData* layout = CKsUIMgr::ParseGui(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    ASSERT_NE(layout, nullptr);
    // Taken over before the old layout is deleted, as it is read from there. The new layout then
    // stands in the manager's slot and is what the HUD draws from.
    layout->spriteSet = uiMgr->slots[slot]->spriteSet;
    delete uiMgr->slots[slot];
    uiMgr->slots[slot] = layout;
  }
  // An unspent point makes the HUD want its marker too, so more of the drawing runs against the
  // small layout.
  player->statPoints = 1;
  ASSERT_NE(ui->OpenMenu(2), nullptr);
  ui->Draw();
  // Page 5 is past the single group, so even the group asked for directly does not exist.
  ui->DrawStatusBars(kHudSlot, 5, 0, 0, 0, true, true);
  EXPECT_FALSE(Platform().down);
  // What a layout lacks is left out silently, unlike a quick slot or sprite number out of range,
  // which is logged as an assertion.
  EXPECT_FALSE(AssertLogged());
}

TEST_F(CDvGameUITest, TheMinimapOffSendsHideNoneMapButtonEveryFrame) {
  // The minimap is on at the start, so this draw sends nothing. ShowMapButton turns it off, and
  // its own command is dropped before the two draws that are counted.
  ui->Draw();
  EXPECT_EQ(TakeCommands(), kNone);
  ui->ShowMapButton();
  TakeCommands();
  ui->Draw();
  ui->Draw();
  EXPECT_EQ(TakeCommands(), (Commands{"hideNoneMapButton", "hideNoneMapButton"}));
}

}  // namespace
}  // namespace wipi
