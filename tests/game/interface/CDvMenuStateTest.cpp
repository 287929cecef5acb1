// The main menu: the overlay commands of each page, the slot choice by item and slot, the slot
// questions, the class choice with its preview and what it leaves for the game, the summaries'
// texts, the pages' drawing, and what leaving the menu lets go of.
#include "CDvApp.h"
#include "CDvMenuState.h"
#include "CDvResourceMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTitleState.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsState.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "DvSlotSummary.h"
#include "DvStateFactory.h"
#include "GameScreenFixture.h"
#include "GameTestApp.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "MCGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {
namespace {

using Commands = std::vector<std::string>;

// The ids the application was asked to build states for; the game state (2) is only recorded
// and dropped: entering it needs the whole world, which these tests do not make.
std::vector<int32_t> g_built;

// The id is recorded before the choice is made, so a refused game state still shows up in
// GameRequested(). The null answer leaves the menu as the current state, which is why tests can go
// on reading Menu() after the game was asked for.
CKsState* RecordingCreate(int32_t id) {
  g_built.push_back(id);
  return id == DV_STATE_GAME ? nullptr : CreateDvState(id);
}

// Goes through the platform's own conversion, so an expected colour has the same format as a pixel
// read back from the screen.
uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(MC_grpGetPixelFromRGB(r, g, b)); }

// Names the cases of a table after their name field.
struct CaseName {
  // A template because each suite hands over a test info of a different case type; it works for a
  // case struct whose name field converts to a string.
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// Base of the menu suites. It routes state building through RecordingCreate() and adds helpers
// that fill slot summaries, walk to a page by its overlay buttons and compute where things are
// drawn.
class MenuStateTest : public GameScreenTest {
 protected:
  // The base part runs first. A fatal failure in it only returns from that function, so it has to
  // be asked for here before going on. g_built is global and would otherwise carry ids over from
  // the test before.
  void SetUp() override {
    GameScreenTest::SetUp();
    if (HasFatalFailure()) return;
    g_built.clear();
    GameTestApp::makeState = &RecordingCreate;
  }

  // Null when the application is in a state other than the main menu, so a test that may have left
  // the menu must check before using it.
  CDvMenuState* Menu() const { return dynamic_cast<CDvMenuState*>(app->State()); }
  DvSlotSummary& Slot(int slot) { return systemMenu->options.Slot(slot); }
  // Fills a slot with values that can be recognised later: a year other than 0 makes its text not
  // "EMPTY", and gold 77 shows whether the summary was kept or cleared. Level and class bits are
  // what the cases vary: 3 and 1 give a used slot, 0 and 5 a marked one.
  void UseSlot(int slot, uint8_t level, uint8_t classBits) {
    DvSlotSummary& s = Slot(slot);
    s.year = 26;
    s.month = 3;
    s.day = 4;
    s.level = level;
    s.classBits = classBits;
    s.gold = 77;
  }
  // Looks through the ids asked for and not at the current state, because the game state is never
  // built here.
  bool GameRequested() const {
    for (int32_t id : g_built)
      if (id == DV_STATE_GAME) return true;
    return false;
  }
  // The main menu, then an item and a slot by their overlay buttons.
  void ChooseSlot(int item, int slot) {
    OpenMainMenu();
    TouchButton(item);
    // Drops the commands sent so far, so that a caller's next TakeCommands() holds just what the
    // touch on the slot sent.
    TakeCommands();
    TouchButton(slot);
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(DataDir() / name); }

  // The class page's preview point: the centre of element 7, 5 pixels lower.
  static int PreviewX() { return PageX() + kPreviewX + kPreviewW / 2; }
  static int PreviewY() { return PageY() + kPreviewY + kPreviewH / 2 + 5; }
  // The slot buttons inside the page box.
  static int ButtonX() { return PageX() + kBoxX + 6; }
  static int ButtonW() { return kBoxW - 12; }
  // Three rows of 49 make the 147 that is centred in the box, and the 6 insets a button in its
  // row. Slot 2 therefore starts 98 pixels below slot 0.
  static int ButtonY(int slot) { return (kBoxH - 147) / 2 + PageY() + kBoxY + 6 + slot * 49; }
  // Whether a pixel of the colour lies in the rectangle.
  bool AnyPixel(int x, int y, int w, int h, uint16_t colour) const {
    // Used where text or an image is expected but its exact pixels are not fixed. The right and
    // bottom edges are exclusive, and the search ends at the first match.
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c)
        if (Pixel(c, r) == colour) return true;
    return false;
  }
};

TEST_F(MenuStateTest, EnteringSendsTheMainMenuCommandTwiceAndResetsTheSystemMenu) {
  // Stale values on purpose: the -1 expected below can then only come from the reset on entering.
  systemMenu->currentSlot = 2;
  systemMenu->chosenClass = 1;
  OpenMainMenu();
  // Once from the change of state, once from Enter.
  EXPECT_EQ(TakeCommands(), (Commands{"changeToMainMenuControl", "changeToMainMenuControl"}));
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->subState, CDvMenuState::kMain);
  // The current cursor is a pointer to one of the menu's own cursor members, so comparing
  // addresses tells which page has the input.
  EXPECT_EQ(Menu()->currentCursor, &Menu()->mainCursor);
  EXPECT_EQ(systemMenu->currentSlot, -1);
  EXPECT_EQ(systemMenu->chosenClass, -1);
  EXPECT_NE(ui->GetPage(0), nullptr) << "the title layout is loaded";
  EXPECT_FALSE(Asserted());
}

TEST_F(MenuStateTest, TheSlotCursorStartsOnTheLastUsedSlotAtMostTheThird) {
  // 1 and 2 are taken as they are, while 7 lies past the third row and becomes 2. The menu is
  // opened again for each value because the cursor gets its row on entering.
  for (uint16_t last : {uint16_t{1}, uint16_t{2}, uint16_t{7}}) {
    systemMenu->options.lastSlot = last;
    OpenMainMenu();
    EXPECT_EQ(Menu()->slotCursor.Y(), last > 2 ? 2 : last) << last;
  }
}

// One select on slot 1: the item chosen before it, the state of the slot, and everything expected
// afterwards. Level and class bits both 0 stand for a slot that was never filled.
struct SlotCase {
  const char* name;
  int item;
  uint8_t level;
  uint8_t classBits;
  Commands commands;  // sent by the select on the slot
  int32_t page;       // after the select
  bool asks;          // a slot question opened
  uint8_t keepSlot;
  bool game;          // the game state asked for
};

// Found by the test library through the case's namespace; failure messages then show the name
// instead of the raw bytes of the struct.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotChoiceTest : public MenuStateTest, public ::testing::WithParamInterface<SlotCase> {};

// Walks from the main menu to the slot page by the case's item, then selects slot 1. The commands
// are taken after each touch, so every expectation covers a single step.
TEST_P(SlotChoiceTest, SelectOnASlot) {
  const SlotCase& c = GetParam();
  // An empty case must not call UseSlot(), which would also store a date and gold.
  if (c.level || c.classBits) UseSlot(1, c.level, c.classBits);
  OpenMainMenu();
  TakeCommands();
  TouchButton(c.item);
  EXPECT_EQ(TakeCommands(), Commands{"GameSlotBoard"});
  ASSERT_EQ(Menu()->subState, CDvMenuState::kSlots);
  EXPECT_EQ(Menu()->currentCursor, &Menu()->slotCursor);
  TouchButton(1);
  EXPECT_EQ(TakeCommands(), c.commands);
  EXPECT_EQ(Menu()->subState, c.page);
  EXPECT_EQ(ui->PopupCount(), c.asks ? 1 : 0);
  EXPECT_EQ(Menu()->keepSlot, c.keepSlot);
  EXPECT_EQ(GameRequested(), c.game);
  // The slot is remembered even when a question opens or the class page follows, because the later
  // steps work on this number.
  EXPECT_EQ(systemMenu->currentSlot, 1);
  // The preview animation exists exactly when the select led to the class page; on the slot page
  // the pointer stays null.
  EXPECT_EQ(Menu()->preview != nullptr, c.page == CDvMenuState::kClassChoice);
  EXPECT_FALSE(Asserted());
}

// The two items treat the same slot in opposite ways. A used slot starts the game under CONTINUE
// but asks under NEW GAME; an empty one asks under CONTINUE but goes on to the classes under NEW
// GAME. Only the marked slot sets keepSlot, which later spares its summary.
INSTANTIATE_TEST_SUITE_P(
    ByItemAndSlot, SlotChoiceTest,
    ::testing::Values(
        SlotCase{"ContinueOnAUsedSlotStartsTheGame", CDvMenuState::kContinue, 5, 1, {}, CDvMenuState::kSlots, false, 0,
                 true},
        // Level 0 with flag bits counts as used: only a class is missing.
        SlotCase{"ContinueOnAMarkedSlotWithoutLevelKeepsIt", CDvMenuState::kContinue, 0, 5, {"CreateCharacterBoard"},
                 CDvMenuState::kClassChoice, false, 1, false},
        SlotCase{"ContinueOnAnEmptySlotAsks", CDvMenuState::kContinue, 0, 0, {"SlotPopUpBoard"}, CDvMenuState::kSlots,
                 true, 0, false},
        SlotCase{"NewGameOnAUsedSlotAsks", CDvMenuState::kNewGame, 3, 2, {"SlotPopUpBoard"}, CDvMenuState::kSlots, true,
                 0, false},
        SlotCase{"NewGameOnAnEmptySlotGoesStraightToTheClasses", CDvMenuState::kNewGame, 0, 0,
                 {"CreateCharacterBoard"}, CDvMenuState::kClassChoice, false, 0, false}),
    CaseName{});

TEST_F(MenuStateTest, TheSlotQuestionIsA144By120BoxTitledWithTheItem) {
  UseSlot(1, 3, 0);
  ChooseSlot(CDvMenuState::kNewGame, 1);
  CKsUIPopupUI* popup = ui->GetTopPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->dim, 1);
  EXPECT_EQ(popup->buttonCount, 2);
  EXPECT_EQ(popup->focus, 0);
  // At() gives the address of the stored pointer, hence the extra dereference. The panel is the
  // first object of the popup, and the question's box below is measured from it.
  const CKsUIPopupObj* panel = *popup->objects.At(0);
  const CKsGraphics* g = CKsGraphics::Instance();
  EXPECT_EQ(panel->x, (g->ScreenWidth() - 144) / 2);
  // The box sits 18 rows lower than the middle of the screen, while horizontally it is exactly
  // centred.
  EXPECT_EQ(panel->y, (g->ScreenHeight() - 120) / 2 + 18);
  EXPECT_EQ(panel->w, 144);
  EXPECT_EQ(panel->h, 120);
  std::vector<std::string> texts;
  // The texts are gathered by kind and searched afterwards, so the test does not depend on the
  // order in which the popup adds them.
  for (int i = 0; i < popup->objects.Count(); ++i) {
    const CKsUIPopupObj* obj = *popup->objects.At(i);
    // The kind field has to be checked before the cast, since the list mixes texts, planes and
    // other parts behind one base pointer.
    if (obj->kind == CKsUIPopupObj::kText) texts.push_back(static_cast<const CKsUIPopupText*>(obj)->text);
    // The question's box: 136 x 70, 20 rows under the top, centred.
    if (obj->kind == CKsUIPopupObj::kPlane && obj->w == 136) {
      EXPECT_EQ(obj->h, 70);
      EXPECT_EQ(obj->x, panel->x + 4);
      EXPECT_EQ(obj->y, panel->y + 20);
    }
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "!CNEW GAME"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), SysText(38)), texts.end());
  // Sound 16 plays now, or on the next update when another effect still holds the clip.
  EXPECT_TRUE(sound->CurrentTrack() == 16 || sound->PendingTrack() == 16);
}

// Slot 0 was never filled here. The question differs from the NEW GAME one in both its text, 37
// instead of 38, and its title, so the loop also checks that no part carries the other title.
TEST_F(MenuStateTest, ContinueOnAnEmptySlotAsksWithText37) {
  ChooseSlot(CDvMenuState::kContinue, 0);
  CKsUIPopupUI* popup = ui->GetTopPopup();
  ASSERT_NE(popup, nullptr);
  bool found = false;
  for (int i = 0; i < popup->objects.Count(); ++i) {
    const CKsUIPopupObj* obj = *popup->objects.At(i);
    if (obj->kind != CKsUIPopupObj::kText) continue;
    const char* text = static_cast<const CKsUIPopupText*>(obj)->text;
    found = found || SysText(37) == text;
    EXPECT_STRNE(text, "!CNEW GAME");
  }
  EXPECT_TRUE(found);
}

// The keys that answer the NEW GAME question on a used slot, with the command and the page that
// should follow.
struct AnswerCase {
  const char* name;
  std::vector<int32_t> keys;
  Commands commands;
  int32_t page;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class SlotAnswerTest : public MenuStateTest, public ::testing::WithParamInterface<AnswerCase> {};

// Opens the question on a used slot and answers it by keyboard. The popup must be gone and the
// command sent as soon as the last key is released; the page is read one frame later.
TEST_P(SlotAnswerTest, EveryAnswerClosesThePopupsFirst) {
  const AnswerCase& c = GetParam();
  UseSlot(2, 3, 1);
  ChooseSlot(CDvMenuState::kNewGame, 2);
  ASSERT_EQ(TakeCommands(), Commands{"SlotPopUpBoard"});
  LetPopupsOpen();
  for (int32_t key : c.keys) {
    PressKey(key);
    ReleaseKey(key);
  }
  EXPECT_EQ(ui->PopupCount(), 0);
  EXPECT_EQ(TakeCommands(), c.commands);
  Frame();
  EXPECT_EQ(Menu()->subState, c.page);
  EXPECT_EQ(Menu()->keepSlot, 0);
  // YES leads to the class page without touching the summary, so a player who goes back from there
  // still has the old character.
  EXPECT_EQ(Slot(2).level, 3) << "nothing is cleared before a class is chosen";
}

// The focus starts on button 0, so SELECT alone means YES. The 6 key first moves it to the second
// button for NO, and BACK gives the same result as NO.
INSTANTIATE_TEST_SUITE_P(
    YesNoAndBack, SlotAnswerTest,
    ::testing::Values(AnswerCase{"Yes", {KS_KEY_SELECT}, {"CreateCharacterBoard"}, CDvMenuState::kClassChoice},
                      AnswerCase{"No", {KS_KEY_6, KS_KEY_SELECT}, {"GameSlotBoard"}, CDvMenuState::kSlots},
                      AnswerCase{"Back", {KS_KEY_BACK}, {"GameSlotBoard"}, CDvMenuState::kSlots}),
    CaseName{});

// A slot with level 0 and flag bits reaches the class page from CONTINUE with keepSlot set, so
// choosing a class replaces the class number and leaves gold, play time and date alone.
TEST_F(MenuStateTest, AMarkedSlotKeepsEverythingButItsClassBits) {
  UseSlot(2, 0, 5);
  Slot(2).playSeconds = 999;
  ChooseSlot(CDvMenuState::kContinue, 2);
  ASSERT_EQ(Menu()->subState, CDvMenuState::kClassChoice);
  // Two steps to the right take the class cursor from 0 to 2.
  TouchPad(KS_KEY_RIGHT);
  TouchPad(KS_KEY_RIGHT);
  ASSERT_EQ(Menu()->classCursor.X(), 2);
  TouchPad(KS_KEY_SELECT);
  // The class is in the low two bits: 5 is 4 plus class 1, the 4 stays and class 2 goes in, which
  // gives 6.
  EXPECT_EQ(Slot(2).classBits, 6) << "5 with class 2";
  EXPECT_EQ(Slot(2).gold, 77u);
  EXPECT_EQ(Slot(2).playSeconds, 999u);
  EXPECT_EQ(Slot(2).year, 26);
  EXPECT_EQ(systemMenu->chosenClass, 2);
  EXPECT_EQ(systemMenu->currentSlot, 2);
  // The flag is dropped once a class is taken, so it cannot protect a slot chosen later.
  EXPECT_EQ(Menu()->keepSlot, 0);
  EXPECT_TRUE(GameRequested());
}

// The full path for overwriting a used slot: question, YES, class page, class. Only the last step
// deletes the save file, zeroes the summary and stores the options; class and slot number remain
// in the system menu, where the game can read them.
TEST_F(MenuStateTest, ANewCharacterClearsTheSlotAndLeavesClassAndSlotForTheGame) {
  UseSlot(0, 7, 1);
  // The content does not matter; the file just has to exist so that its removal can be seen.
  WriteDataFile("Save0.dat", std::string(16, 'x'));
  ChooseSlot(CDvMenuState::kNewGame, 0);
  LetPopupsOpen();
  PressKey(KS_KEY_SELECT);  // YES
  ReleaseKey(KS_KEY_SELECT);
  Frame();
  ASSERT_EQ(Menu()->subState, CDvMenuState::kClassChoice);
  // The answer's key release left the tracker clear: keyboard keys count from here.
  TapKey(KS_KEY_LEFT);  // wraps to the last class
  ASSERT_EQ(Menu()->classCursor.X(), 2);
  TapKey(KS_KEY_SELECT);
  EXPECT_FALSE(FileExists("Save0.dat"));
  EXPECT_EQ(Slot(0).level, 0);
  EXPECT_EQ(Slot(0).year, 0);
  EXPECT_EQ(Slot(0).gold, 0u);
  // "option.sav" holds the zeroed summary.
  const std::string stored = ReadDataFile("option.sav");
  // 104 bytes are 44 bytes in front plus room for three summaries of 20. Slot 0's summary is
  // therefore bytes 44 to 63, which the next line expects to be zero.
  ASSERT_EQ(stored.size(), 104u);
  EXPECT_EQ(stored.substr(44, 20), std::string(20, '\0'));
  EXPECT_EQ(systemMenu->chosenClass, 2);
  EXPECT_EQ(systemMenu->currentSlot, 0);
  EXPECT_TRUE(GameRequested());
}

// NEW GAME on an empty slot asks no question, yet it must clear the slot just as the answered one
// does.
TEST_F(MenuStateTest, AClassForAnEmptySlotStartsItAfresh) {
  // A save file left behind without a summary goes too.
  WriteDataFile("Save1.dat", std::string(16, 'x'));
  ChooseSlot(CDvMenuState::kNewGame, 1);
  ASSERT_EQ(Menu()->subState, CDvMenuState::kClassChoice);
  // Removed so that finding it again after the select proves that choosing a class writes the
  // options.
  std::filesystem::remove(DataDir() / "option.sav");
  TouchPad(KS_KEY_SELECT);
  EXPECT_FALSE(FileExists("Save1.dat"));
  EXPECT_TRUE(FileExists("option.sav"));
  EXPECT_EQ(systemMenu->chosenClass, 0);
  EXPECT_EQ(systemMenu->currentSlot, 1);
  EXPECT_TRUE(GameRequested());
}

// The fifth item leads to a page that lasts one frame: the select switches to it without a
// command, and the following frame puts the main menu back and sends its command.
TEST_F(MenuStateTest, MoreGamesShowsTheMainMenuAgainOnTheNextFrame) {
  OpenMainMenu();
  TakeCommands();
  // The overlay has no button for the fifth item; a record with its row still reaches it.
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, CDvMenuState::kMoreGames);
  Frame();
  ASSERT_EQ(Menu()->mainCursor.Y(), CDvMenuState::kMoreGames);
  // Selects the item the cursor was put on by the press record above; the choice is made on the
  // release.
  SendPointer(KS_EVT_POINTER_RELEASE, KS_KEY_SELECT, 0);
  Frame();
  EXPECT_EQ(Menu()->subState, CDvMenuState::kReturn);
  EXPECT_EQ(Menu()->currentCursor, &Menu()->returnCursor);
  EXPECT_TRUE(TakeCommands().empty());
  // Moves the cursor off its start, so that the row 0 expected at the end shows a reset and not an
  // untouched value.
  Menu()->returnCursor.SetPos(0, 3);
  Frame();
  EXPECT_EQ(Menu()->subState, CDvMenuState::kMain);
  EXPECT_EQ(TakeCommands(), Commands{"changeToMainMenuControl"});
  EXPECT_EQ(Menu()->currentCursor, &Menu()->mainCursor);
  EXPECT_EQ(Menu()->returnCursor.Y(), 0);
}

// Steps back one page at a time. Each step back sends the command of the page it returns to, and
// puts the cursor of the page it leaves at its start.
TEST_F(MenuStateTest, BackFromTheClassesReturnsToTheSlotsAndBackFromTheSlotsResetsTheirCursor) {
  // Makes the slot cursor start on row 2, so that the reset to 0 at the end cannot be mistaken for
  // a return to the last used slot.
  systemMenu->options.lastSlot = 2;
  ChooseSlot(CDvMenuState::kNewGame, 0);
  ASSERT_EQ(Menu()->subState, CDvMenuState::kClassChoice);
  TouchPad(KS_KEY_RIGHT);
  ASSERT_EQ(Menu()->classCursor.X(), 1);
  TakeCommands();
  TouchBack();
  EXPECT_EQ(TakeCommands(), Commands{"GameSlotBoard"});
  EXPECT_EQ(Menu()->subState, CDvMenuState::kSlots);
  EXPECT_EQ(Menu()->classCursor.X(), 0);
  EXPECT_EQ(Menu()->currentCursor, &Menu()->slotCursor);
  EXPECT_EQ(Menu()->keepSlot, 0);

  // Put on row 2 again because touching slot 0 may have moved it.
  Menu()->slotCursor.SetPos(0, 2);
  TouchBack();
  EXPECT_EQ(TakeCommands(), Commands{"changeToMainMenuControl"});
  EXPECT_EQ(Menu()->subState, CDvMenuState::kMain);
  EXPECT_EQ(Menu()->slotCursor.Y(), 0);
  EXPECT_EQ(Menu()->currentCursor, &Menu()->mainCursor);
}

class DirectionKeyTest : public MenuStateTest, public ::testing::WithParamInterface<int32_t> {};

// Each key is tried on both pages, first as a keyboard key, which must leave the row at 0, then
// through a pointer record, which must move the cursor.
TEST_P(DirectionKeyTest, OnlyPointerRecordsMoveTheMainAndSlotCursors) {
  const int32_t key = GetParam();
  OpenMainMenu();
  TapKey(key);
  EXPECT_EQ(Menu()->mainCursor.Y(), 0);
  TapKey(KS_KEY_SELECT);  // CONTINUE
  ASSERT_EQ(Menu()->subState, CDvMenuState::kSlots);
  TapKey(key);
  EXPECT_EQ(Menu()->slotCursor.Y(), 0);
  // The last argument is the row to go to, not a number of steps: one record takes the cursor from
  // 0 straight to 2.
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, 2);
  Frame();
  EXPECT_EQ(Menu()->slotCursor.Y(), 2);
  TouchBack();
  ASSERT_EQ(Menu()->subState, CDvMenuState::kMain);
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, 3);
  Frame();
  EXPECT_EQ(Menu()->mainCursor.Y(), 3);
}

INSTANTIATE_TEST_SUITE_P(UpDownAndTheirDigits, DirectionKeyTest,
                         ::testing::Values(KS_KEY_UP, KS_KEY_DOWN, KS_KEY_2, KS_KEY_8));

// The title animation starts over when the main cursor changes its row, and is left running when
// the row stays the same.
TEST_F(MenuStateTest, MovingTheMainCursorRestartsTheTitleAnimation) {
  OpenMainMenu();
  CTxPZxMgr* set = resources->Group(DvResMenu)->Entry(2)->resource->set;
  ASSERT_NE(set->anis, nullptr);
  ASSERT_GT(set->anis->cacheCount, 0);
  // The first cached animation of the set is looked at as the one the menu restarts. The checks
  // above guard against a set without a cache.
  CTxPZxAni* first = set->anis->cache[0];
  ASSERT_NE(first->state, nullptr);
  // Moves it off its first frame; without this, a restart to frame 0 could not be told from
  // nothing having happened.
  first->SetFrame(1);
  // A record on the row the cursor is on already changes nothing.
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, 0);
  Frame();
  EXPECT_EQ(first->state->current, 1);
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, 3);
  Frame();
  EXPECT_EQ(first->state->current, 0);
  EXPECT_NE(first->state->flags & CTxPZxAniState::kPlaying, 0);
}

// Starts with the first-start flag set to show that going back clears it, and that the title state
// opened this way has no logo object.
TEST_F(MenuStateTest, BackOnTheMainMenuOpensTheTitleWithoutTheLogo) {
  app->SetFirstStart(true);
  OpenMainMenu();
  TapKey(KS_KEY_BACK);
  EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
  EXPECT_FALSE(app->IsFirstStart());
  auto* title = dynamic_cast<CDvTitleState*>(app->State());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->logo, nullptr);
  EXPECT_FALSE(Asserted());
}

// One page reached from the main menu: its item, the overlay command, the page number and the
// system menu's mode.
struct PageCase {
  const char* name;
  int item;
  const char* command;
  int32_t page;
  int32_t mode;
  bool backWrites;  // back saves "option.sav"
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class SystemPageTest : public MenuStateTest, public ::testing::WithParamInterface<PageCase> {};

// Opens a system menu page, lets it draw once and leaves it by back. Options and help share this
// path and differ in whether leaving writes the options file.
TEST_P(SystemPageTest, OpensWithItsCommandAndGoesBackToTheMainMenu) {
  const PageCase& c = GetParam();
  OpenMainMenu();
  TakeCommands();
  TouchButton(c.item);
  EXPECT_EQ(TakeCommands(), Commands{c.command});
  EXPECT_EQ(Menu()->subState, c.page);
  EXPECT_EQ(systemMenu->mode, c.mode);
  if (c.page == CDvMenuState::kHelp) {
    // The help text gets the page box less its margins, 24 pixels in width and 35 in height, and
    // this has to be set when the page opens.
    EXPECT_EQ(systemMenu->helpWidth, kBoxW - 24);
    EXPECT_EQ(systemMenu->helpHeight, kBoxH - 35);
  }
  Frame();  // the page drawn once
  // Any file written earlier would hide the answer, so it is removed just before back is touched.
  std::filesystem::remove(DataDir() / "option.sav");
  // A value other than -1, so that the reset on leaving can be seen.
  systemMenu->currentSlot = 1;
  TouchBack();
  EXPECT_EQ(TakeCommands(), Commands{"changeToMainMenuControl"});
  EXPECT_EQ(Menu()->subState, CDvMenuState::kMain);
  EXPECT_EQ(Menu()->currentCursor, &Menu()->mainCursor);
  EXPECT_EQ(FileExists("option.sav"), c.backWrites);
  EXPECT_EQ(systemMenu->currentSlot, -1) << "the system menu is reset";
  EXPECT_FALSE(Asserted());
}

INSTANTIATE_TEST_SUITE_P(
    OptionsAndHelp, SystemPageTest,
    ::testing::Values(PageCase{"Options", CDvMenuState::kOption, "changeToOptionMenuControl", CDvMenuState::kOptions,
                               CDvSystemMenu::kPageOptions, true},
                      PageCase{"Help", CDvMenuState::kHelpItem, "changeToHelp", CDvMenuState::kHelp,
                               CDvSystemMenu::kPageHelp, false}),
    CaseName{});

struct SummaryCase {
  const char* name;
  DvSlotSummary summary;
  const char* text;
};

// Builds a summary from the fields that appear in the text. Gold is not among them and is
// therefore not set.
DvSlotSummary Summary(uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t level,
                      uint8_t classBits, uint32_t seconds) {
  DvSlotSummary s;
  s.year = year;
  s.month = month;
  s.day = day;
  s.hour = hour;
  s.minute = minute;
  s.level = level;
  s.classBits = classBits;
  s.playSeconds = seconds;
  return s;
}

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class SummaryTextTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTextTest, Formats) {
  const SummaryCase& c = GetParam();
  char text[CDvMenuState::kSummaryBytes];
  // Filled with a visible letter, so a missing terminator or a text that is too short shows up in
  // the comparison.
  std::memset(text, 'z', sizeof text);
  CDvMenuState::FormatSlotSummary(c.summary, text, sizeof text);
  EXPECT_STREQ(text, c.text);
}

// Play time is whole hours and minutes with the rest dropped: 7384 seconds are 2 hours, 3 minutes
// and 4 seconds, shown as 2:3. The year byte counts from 2000, and just the clock time is padded
// to two digits. The widest case, 4294967295 seconds, gives 1193046 hours and 28 minutes and must
// still fit the buffer.
INSTANTIATE_TEST_SUITE_P(
    Slots, SummaryTextTest,
    ::testing::Values(
        // Only the year byte decides emptiness here.
        SummaryCase{"YearZeroIsEmpty", Summary(0, 5, 6, 7, 8, 9, 1, 100), "!CEMPTY"},
        SummaryCase{"Used", Summary(26, 12, 19, 5, 7, 12, 1, 7384),
                    "!C2026.12.19 05:07!NPLAYING TIME:2:3!NWARRIOR(LVL 12)"},
        SummaryCase{"PlayTimeInWholeHoursAndMinutes", Summary(20, 1, 1, 0, 0, 1, 0, 3725),
                    "!C2020.1.1 00:00!NPLAYING TIME:1:2!NPALADIN(LVL 1)"},
        SummaryCase{"YearByte9Is2009", Summary(9, 7, 3, 23, 59, 40, 2, 0),
                    "!C2009.7.3 23:59!NPLAYING TIME:0:0!NASSASSIN(LVL 40)"},
        SummaryCase{"ClassBits3TakeTheLastName", Summary(10, 2, 2, 1, 1, 2, 3, 60),
                    "!C2010.2.2 01:01!NPLAYING TIME:0:1!NASSASSIN(LVL 2)"},
        SummaryCase{"FlagBitsDoNotNameTheClass", Summary(10, 2, 2, 1, 1, 0, 5, 0),
                    "!C2010.2.2 01:01!NPLAYING TIME:0:0!NWARRIOR(LVL 0)"},
        SummaryCase{"EveryFieldAtItsWidest", Summary(255, 255, 255, 255, 255, 255, 255, 0xFFFFFFFFu),
                    "!C2255.255.255 255:255!NPLAYING TIME:1193046:28!NASSASSIN(LVL 255)"}),
    CaseName{});

// Two bits can hold a 3 although there are three classes, so 3 takes the last name instead of
// reading past the table.
TEST(MenuNames, ClassNamesAreClampedToTheThree) {
  EXPECT_STREQ(CDvMenuState::ClassName(0), "PALADIN");
  EXPECT_STREQ(CDvMenuState::ClassName(1), "WARRIOR");
  EXPECT_STREQ(CDvMenuState::ClassName(2), "ASSASSIN");
  EXPECT_STREQ(CDvMenuState::ClassName(3), "ASSASSIN");
  EXPECT_STREQ(CDvMenuState::ItemLabel(4), "MORE GAMES");
}

TEST_F(MenuStateTest, TheMainPageDarkensThePageBoxAndIsTitledMenu) {
  OpenMainMenu();
  Frame();
  // A point outside the page box keeps the background colour, so the darkening is limited to the
  // box.
  EXPECT_EQ(Pixel(2, 2), kBackground);
  // Level 4 keeps four sixteenths: 0x0010 becomes 0x0004.
  EXPECT_EQ(Pixel(PageX() + kBoxX + 3, PageY() + kBoxY + kBoxH - 3), 0x0004);
  EXPECT_TRUE(AnyPixel(PageX() + kTitleBarX, PageY() + kTitleBarY, kTitleBarW, kTitleBarH, Rgb(242, 191, 109)));
}

// Slot 0 has the cursor, slot 1 is marked and slot 2 is plain, so one drawn page shows the three
// looks side by side. The cursor then moves to the marked slot to check the selected look over the
// mark.
TEST_F(MenuStateTest, SlotButtonsShowTheSelectionAndMarkedSlots) {
  UseSlot(1, 0, 5);  // marked
  OpenMainMenu();
  TouchButton(CDvMenuState::kNewGame);
  Frame();
  const uint16_t orange = Rgb(242, 176, 0);
  const uint16_t grey = Rgb(160, 160, 160);
  // Probes 8 pixels inside the right edge and, below, 21 rows down, which is the middle of a
  // button 43 rows high.
  const int probeX = ButtonX() + ButtonW() - 8;
  EXPECT_EQ(Pixel(probeX, ButtonY(0) + 21), orange);
  EXPECT_EQ(Pixel(probeX, ButtonY(2) + 21), grey);
  EXPECT_TRUE(AnyPixel(ButtonX(), ButtonY(0), ButtonW(), 43, 0xFFFF)) << "white text on the selected button";
  EXPECT_TRUE(AnyPixel(ButtonX(), ButtonY(2), ButtonW(), 43, 0x0000)) << "black text on the others";
  // The marked button is tinted towards red when not selected.
  const uint16_t tinted = Pixel(probeX, ButtonY(1) + 21);
  EXPECT_NE(tinted, grey);
  // Shifting right by 11 leaves the red part of a 16-bit pixel with 5, 6 and 5 bits, so this
  // compares the red alone.
  EXPECT_GT(tinted >> 11, grey >> 11);
  // Selected, it is orange with red text.
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, 1);
  // Two frames, since the one that handles the move has drawn the page before the cursor changed.
  Frames(2);
  EXPECT_EQ(Pixel(probeX, ButtonY(1) + 21), orange);
  EXPECT_TRUE(AnyPixel(ButtonX(), ButtonY(1), ButtonW(), 43, 0xF800));
  EXPECT_FALSE(AnyPixel(ButtonX(), ButtonY(1), ButtonW(), 43, 0xFFFF));
}

// Steps right through all three classes and past the end, then left past the start: 1, 2, 0, 2.
// The colour at the preview point tells which class's animation is drawn.
TEST_F(MenuStateTest, TheClassPreviewFollowsTheCursorWithWrap) {
  ChooseSlot(CDvMenuState::kNewGame, 0);
  ASSERT_EQ(Menu()->subState, CDvMenuState::kClassChoice);
  Frame();
  EXPECT_EQ(Pixel(PreviewX(), PreviewY()), kPreviewColours[0]);
  EXPECT_TRUE(AnyPixel(PageX() + 20, PageY() + 80, 200, 14, Rgb(175, 255, 0))) << "the class name";
  struct Step {
    int32_t key;
    int playerClass;
  };
  for (const Step& step : {Step{KS_KEY_RIGHT, 1}, Step{KS_KEY_RIGHT, 2}, Step{KS_KEY_RIGHT, 0}, Step{KS_KEY_LEFT, 2}}) {
    TouchPad(step.key);
    Frame();  // the frame of the move drew the page before the key task ran
    EXPECT_EQ(Menu()->classCursor.X(), step.playerClass);
    EXPECT_EQ(Pixel(PreviewX(), PreviewY()), kPreviewColours[step.playerClass]) << step.playerClass;
  }
  EXPECT_FALSE(Asserted());
}

// The entry is read after each frame's step. With two ticks per entry, steps 1 to 5 give entries
// 0, 1, 1, 0, 0; the first 0 is seen once because its other tick lies before the first reading.
TEST_F(MenuStateTest, ThePreviewAdvancesOneStepPerFrame) {
  ChooseSlot(CDvMenuState::kNewGame, 0);
  CTxPZxAni* preview = Menu()->preview;
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->state, nullptr);
  EXPECT_NE(preview->state->flags & CTxPZxAniState::kLooping, 0);
  std::vector<int> entries;
  for (int i = 0; i < 5; ++i) {
    Frame();
    entries.push_back(preview->state->current);
  }
  // Two entries of two ticks each, looping.
  EXPECT_EQ(entries, (std::vector<int>{0, 1, 1, 0, 0}));
}

// The menu takes the title layout and the preview on entering its pages and has to release them
// when destroyed, whichever page it is on.
TEST_F(MenuStateTest, LeavingTheMenuLetsGoOfTheTitleLayoutAndThePreview) {
  ChooseSlot(CDvMenuState::kNewGame, 0);
  ASSERT_NE(Menu()->preview, nullptr);
  // Deleted by hand to run the destructor while the managers still exist. The pointer is cleared
  // at once so that nobody uses or deletes the state again.
  delete app->state;
  app->state = nullptr;
  EXPECT_EQ(ui->slots[0], nullptr);
  EXPECT_EQ(resources->Group(DvResMenu)->Entry(2)->resource, nullptr);
}

class MissingPreviewTest : public MenuStateTest {
 protected:
  void SetUp() override {
    // Has to be named before the base part runs, so that the file is already missing when the menu
    // looks for it.
    leaveOut.insert("pc/001.pzx");
    MenuStateTest::SetUp();
  }
};

TEST_F(MissingPreviewTest, AMissingPreviewIsAssertedAndLeftOut) {
  ChooseSlot(CDvMenuState::kNewGame, 0);
  // The page opens on class 0, whose preview is there, so nothing is asserted yet. The missing
  // file belongs to class 1.
  ASSERT_NE(Menu()->preview, nullptr);
  ASSERT_FALSE(Asserted());
  // The key task alone: the assertion shuts the platform down, so no frame is drawn after it.
  SendPointer(KS_EVT_POINTER_RELEASE, KS_KEY_RIGHT, 0);
  Menu()->ProcessKey();
  EXPECT_TRUE(Asserted());
  // The cursor moves even though the preview could not be loaded; the pointer ends up null and
  // does not keep the animation of the class before.
  EXPECT_EQ(Menu()->classCursor.X(), 1);
  EXPECT_EQ(Menu()->preview, nullptr);
}

}  // namespace
}  // namespace wipi
