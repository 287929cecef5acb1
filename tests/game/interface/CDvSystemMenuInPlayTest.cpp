// The SYSTEM tab in play: the four entries (SAVE with its question, its confirmation and its
// refusal on a boss map; OPTION; HELP with the overlay cleared; MAIN MENU), the entries page in
// the menu layout, and the options and help pages drawn in the tab.
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvMap.h"
#include "CDvXlsMgr.h"
#include "CKsUIData.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTxPZxMgr.h"
#include "GameTableColumns.h"
#include "GuiWriter.h"
#include "KsKeyCode.h"
#include "KsPzxLoaders.h"
#include "MCGraphics.h"
#include "SpriteSetWriter.h"
#include "SystemMenuFixture.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::GameTableColumns;
using drovane::tools::GuiItem;
using drovane::tools::GuiWriter;

std::string Str(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The game state as the SAVE entry sees it: the saves asked for, answered as the test says.
class SaveRecordingState : public CDvGameState {
 public:
  bool AutoSave(bool check) override {
    saves.push_back(check);
    return answer;
  }
  std::vector<bool> saves;
  bool answer = true;
};

class SystemMenuInPlayTest : public SystemMenuTest {
 protected:
  // The menu layout, in page units. Group 5: elements 1-4 frame the entry rows, 5-8 hold their
  // texts. Group 13: element 0 is the options and help pages' body.
  static constexpr int kRowX = 60, kRowY = 110, kRowW = 120, kRowH = 20, kRowStep = 26;
  static constexpr int kTextX = 88, kTextDy = 3, kTextW = 64, kTextH = 14;
  static constexpr int kBodyX = 20, kBodyY = 100, kBodyW = 200, kBodyH = 150;
  // Image 9 of the layout's sprite set: the mark beside the chosen entry.
  static constexpr int kMarkSize = 5;
  static constexpr uint16_t kMarkColour = 0x07E0;
  static constexpr int kBossMap = 5;
  static constexpr int kDungeon = 4;

  void SetUp() override {
    // The resource library is read when the platform starts, in the base's SetUp.
    drovane::tools::KstWriter texts;
    for (int n = 0; n <= CDvSystemMenu::kNoSaveHereText; ++n) texts.Add("POPUP " + std::to_string(n));
    AddResource("data/StrPopup.zt1", Str(texts.BuildZt1()));
    AddResource("com/MainUI.gui", Str(Layout().Build()));
    AddResource("com/Marks.pzx", Str(drovane::tools::MakePzx(MarkSet())));
    SystemMenuTest::SetUp();
    if (HasFatalFailure()) return;

    static const char* const kNames[] = {"menu/Title", "com/GameUI", "com/MainUI"};
    ui.reset();
    ui = std::make_unique<CKsUIMgr>(3, kNames);
    marks = LoadTbxPzx("com/Marks.pzx", true, false);
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(ui->CreateUI(2, marks), nullptr);
    ui->SetCurrent(2);

    std::filesystem::create_directories(DataDir() / "data");
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    const auto table = GameTableColumns::Build(GameTableColumns::Map(), 6,
                                               {{{kDungeon, 1}, int64_t{kDvMapDungeon}},
                                                {{kBossMap, 1}, int64_t{kDvMapBossDungeon}}});
    WriteDataFile("data/XlsMap.zt1", Str(table.BuildZt1()));
    xls->Load(XlsMap, true);
    map = std::make_unique<CDvMap>();
    map->currentMap = kDungeon;
    state = std::make_unique<SaveRecordingState>();
    // Every overlay command, the null one too.
    os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
      if (m.message == WM_CLET_CONTROL) commands.emplace_back(m.wParam ? reinterpret_cast<const char*>(m.wParam) : kClear);
      return 1;
    };
  }

  void TearDown() override {
    state.reset();
    map.reset();
    xls.reset();
    if (ui) ui->DeleteAllPopups();
    ui.reset();
    if (marks) marks->Release();
    marks = nullptr;
    SystemMenuTest::TearDown();
  }

  static GuiItem Box(int x, int y, int w, int h) {
    return GuiItem::Rect(0xFFFF, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                         static_cast<int16_t>(h));
  }
  // Element 0 of the page group is the body; every other group's element 0 is the whole page.
  static GuiWriter Layout() {
    GuiWriter gui;
    for (int g = 0; g <= CDvSystemMenu::kPageGroup; ++g) {
      gui.AddGroup().Add(g == CDvSystemMenu::kPageGroup ? Box(kBodyX, kBodyY, kBodyW, kBodyH) : Box(0, 0, 240, 320));
      if (g != CDvSystemMenu::kEntriesGroup) continue;
      for (int r = 0; r < 4; ++r) gui.Add(Box(kRowX, kRowY + r * kRowStep, kRowW, kRowH));
      for (int r = 0; r < 4; ++r) gui.Add(Box(kTextX, kRowY + r * kRowStep + kTextDy, kTextW, kTextH));
    }
    return gui;
  }
  static drovane::tools::SpriteSet MarkSet() {
    drovane::tools::SpriteSet set;
    for (int i = 0; i <= CDvSystemMenu::kEntryMarkImage; ++i) {
      drovane::tools::ZeroImage image;
      image.width = kMarkSize;
      image.height = kMarkSize;
      // Only the mark has a colour of its own; the rest are black.
      image.palette = {0, i == CDvSystemMenu::kEntryMarkImage ? kMarkColour : static_cast<uint16_t>(0x0001)};
      image.stream = drovane::tools::EncodeZeroImage(kMarkSize, kMarkSize, std::vector<int>(kMarkSize * kMarkSize, 1));
      set.images.images.push_back(image);
    }
    return set;
  }

  // The entry under the cursor, run by select.
  void Choose(int entry) {
    menu->mode = CDvSystemMenu::kPageEntries;
    ASSERT_TRUE(menu->cursors[0]->SetPos(0, entry));
    EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_SELECT), KS_KEYIDX_SELECT);
  }
  // The top popup past its opening frames, answering a key code.
  int Answer(int keyCode) {
    CKsUIPopupUI* top = ui->GetTopPopup();
    if (!top) return -100;
    top->opening = CKsUIPopupUI::kOpenAt;
    return ui->PopupKey(keyCode);
  }
  std::string TopText() const {
    CKsUIPopupUI* box = ui->GetTopPopup();
    if (!box) return "";
    for (int i = box->objects.Count() - 1; i >= 0; --i) {
      CKsUIPopupObj* part = *box->objects.At(i);
      if (part->kind == CKsUIPopupObj::kText) return static_cast<CKsUIPopupText*>(part)->text;
    }
    return "";
  }

  void Clear() {
    for (int i = 0; i < GetAppFrameBuffer()->height * Pitch(); ++i) Pixels()[i] = 0;
  }
  uint16_t* Pixels() const { return static_cast<uint16_t*>(GetAppFrameBuffer()->pixels); }
  int Pitch() const { return GetAppFrameBuffer()->bytesPerLine / 2; }
  uint16_t At(int x, int y) const { return Pixels()[(y + CKsGraphics::Instance()->TopOffset()) * Pitch() + x]; }
  int Count(int x, int y, int w, int h, uint16_t colour) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += At(i, j) == colour;
    return n;
  }
  static uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(MC_grpGetPixelFromRGB(r, g, b)); }
  // The menu page's origin on the screen.
  static int X0() { return (CKsGraphics::Instance()->ScreenWidth() - 240) / 2; }
  static int Y0() { return (CKsGraphics::Instance()->ScreenHeight() - 320) / 2 - 20; }

  static constexpr const char* kClear = "<clear>";
  CTxPZxMgr* marks = nullptr;
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<SaveRecordingState> state;
};

struct SaveAskCase {
  const char* name;
  int map;
  int kind;  // of the box
  int text;
  int sound;
  bool asksToSave;
};

class SaveEntryTest : public SystemMenuInPlayTest, public testing::WithParamInterface<SaveAskCase> {};

// Boss dungeons below map 100 refuse with text 42; elsewhere the question of text 39.
TEST_P(SaveEntryTest, SaveAsksOrRefusesByTheMapsKind) {
  map->currentMap = static_cast<uint8_t>(GetParam().map);
  Choose(CDvSystemMenu::kEntrySave);
  ASSERT_EQ(ui->PopupCount(), 1);
  CKsUIPopupUI* box = ui->GetTopPopup();
  EXPECT_EQ(box->buttonCount, GetParam().kind);
  EXPECT_EQ(TopText(), "POPUP " + std::to_string(GetParam().text));
  EXPECT_EQ(AskedSound(), GetParam().sound);
  EXPECT_EQ(box->callback == &CDvSystemMenu::OnSaveConfirm, GetParam().asksToSave);
  EXPECT_TRUE(state->saves.empty()) << "nothing is saved before the answer";
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
}

INSTANTIATE_TEST_SUITE_P(Maps, SaveEntryTest,
                         testing::Values(SaveAskCase{"BossDungeon", 5, 1, 42, 15, false},
                                         SaveAskCase{"Dungeon", 4, 2, 39, 16, true},
                                         SaveAskCase{"SpecialMap", 100, 2, 39, 16, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SystemMenuInPlayTest, YesSavesAtOnceAndConfirmsOnlyASave) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved);
    state->saves.clear();
    state->answer = saved;
    Choose(CDvSystemMenu::kEntrySave);
    ASSERT_EQ(ui->PopupCount(), 1);
    EXPECT_EQ(Answer(KS_KEY_SELECT), CKsUIPopupUI::kButtonChosen);
    // Without the permission tests: the player asked for it.
    EXPECT_EQ(state->saves, std::vector<bool>{false});
    if (saved) {
      ASSERT_EQ(ui->PopupCount(), 1) << "the question gone, the confirmation up";
      EXPECT_EQ(ui->GetTopPopup()->buttonCount, 1);
      EXPECT_EQ(TopText(), "POPUP 40");
      ui->DeleteAllPopups();
    } else {
      EXPECT_EQ(ui->PopupCount(), 0);
    }
  }
}

TEST_F(SystemMenuInPlayTest, NoAndCancelAnswerMinus16WithoutSaving) {
  for (const bool viaNo : {true, false}) {
    SCOPED_TRACE(viaNo);
    Choose(CDvSystemMenu::kEntrySave);
    ASSERT_EQ(ui->PopupCount(), 1);
    if (viaNo) {
      ui->GetTopPopup()->opening = CKsUIPopupUI::kOpenAt;
      EXPECT_EQ(ui->PopupKey(KS_KEY_RIGHT), CKsUIPopupUI::kNothing);
      EXPECT_EQ(ui->GetTopPopup()->focus, 1);
    }
    EXPECT_EQ(Answer(viaNo ? KS_KEY_SELECT : KS_KEY_BACK), CKsUIPopupUI::kCancel);
    EXPECT_EQ(ui->PopupCount(), 0);
    EXPECT_TRUE(state->saves.empty());
  }
}

TEST_F(SystemMenuInPlayTest, YesWithoutAGameStateSavesNothingAndShowsNothing) {
  Choose(CDvSystemMenu::kEntrySave);
  state.reset();
  EXPECT_EQ(Answer(KS_KEY_SELECT), CKsUIPopupUI::kButtonChosen);
  EXPECT_EQ(ui->PopupCount(), 0);
}

TEST_F(SystemMenuInPlayTest, MainMenuAsksForTheMenuStateAndItsMusic) {
  BgmPlayer& music = BgmPlayer::Instance();
  music.Play("sound/010.mmf");
  ASSERT_TRUE(music.IsPlaying());
  CDvApp* app = DvApp();
  ASSERT_NE(app, nullptr);
  const int32_t before = app->StateId();
  Choose(CDvSystemMenu::kEntryMainMenu);
  EXPECT_EQ(app->RequestedStateId(), DV_STATE_MENU);
  EXPECT_EQ(app->StateId(), before) << "the switch waits for the end of the frame";
  EXPECT_STREQ(music.GetName(), CDvSystemMenu::kMainMenuMusic);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(ui->PopupCount(), 0);
}

TEST_F(SystemMenuInPlayTest, HelpClearsTheOverlayAndTakesItsAreaFromThePageBody) {
  menu->helpWidth = menu->helpHeight = 1;
  Choose(CDvSystemMenu::kEntryHelp);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), kClear);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageHelp);
  EXPECT_EQ(menu->helpWidth, kBodyW - 13);
  EXPECT_EQ(menu->helpHeight, kBodyH);
  // Back leaves the help page again, hiding the overlay's picture.
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_BACK), -1);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
  EXPECT_EQ(commands.back(), "hideHowToImg");
}

TEST_F(SystemMenuInPlayTest, OptionOpensTheOptionsPageByKeyAndByPointer) {
  Choose(CDvSystemMenu::kEntryOption);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageOptions);
  EXPECT_TRUE(commands.empty());
  // The overlay's select on the entries page runs the entry too.
  menu->mode = CDvSystemMenu::kPageEntries;
  Touch(KS_KEY_SELECT, 0, 0);
  EXPECT_EQ(menu->OptionKey(KS_KEY_SELECT, 0), KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageOptions);
}

// Up on row 0 of the entries hands the keys back to the tab bar; on the pages it does not.
TEST_F(SystemMenuInPlayTest, LeaveUpOnlyFromTheFirstEntry) {
  menu->mode = CDvSystemMenu::kPageEntries;
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);
  EXPECT_EQ(menu->leaveUp, 1);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_DOWN), KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->leaveUp, 0);
  menu->mode = CDvSystemMenu::kPageOptions;
  menu->cursors[1]->SetPos(0, 0);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);
  EXPECT_EQ(menu->leaveUp, 0);
}

struct EntryDrawCase {
  const char* name;
  int row;
  bool focused;
};

class EntriesDrawTest : public SystemMenuInPlayTest, public testing::WithParamInterface<EntryDrawCase> {};

TEST_P(EntriesDrawTest, TheChosenRowIsFramedAndMarked) {
  const int row = GetParam().row;
  menu->mode = CDvSystemMenu::kPageEntries;
  menu->focus = GetParam().focused ? 1 : 0;
  menu->cursors[0]->SetPos(0, row);
  Clear();
  menu->Draw();
  const uint16_t grey = Rgb(127, 127, 127);
  const uint16_t orange = Rgb(255, 127, 0);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const int frameY = Y0() + kRowY + r * kRowStep;
    const int textY = frameY + kTextDy;
    // Inside the row frame, left of its text box.
    EXPECT_EQ(At(X0() + kRowX + 10, frameY + kRowH / 2), r == row ? grey : 0);
    // The frame's top edge: orange outline while focused.
    const uint16_t edge = r != row ? 0 : GetParam().focused ? orange : grey;
    EXPECT_EQ(At(X0() + kRowX + kRowW / 2, frameY), edge);
    // The text's left edge inside its box: black around the chosen text, nothing elsewhere; the
    // solid glyphs of the middle row in the text's colour.
    EXPECT_EQ(At(X0() + kTextX, textY + 1), r == row ? Rgb(0, 0, 0) : 0);
    const uint16_t ink = r == row && GetParam().focused ? orange : grey;
    const uint16_t otherInk = ink == orange ? grey : orange;
    EXPECT_GT(Count(X0() + kTextX, textY, kTextW, kTextH, ink), 0);
    EXPECT_EQ(Count(X0() + kTextX, textY, kTextW, kTextH, otherInk), 0);
    // The marks: image 9 of the menu layout's set, 11 left of and 71 right of the text box,
    // 4 rows down.
    const uint16_t mark = r == row ? kMarkColour : 0;
    for (const int left : {kTextX - 11, kTextX + 71}) {
      // The mark's top left corner, and nothing of it left of or above that.
      EXPECT_EQ(At(X0() + left, textY + 4), mark) << left;
      EXPECT_NE(At(X0() + left - 1, textY + 4), kMarkColour) << left;
      EXPECT_NE(At(X0() + left, textY + 3), kMarkColour) << left;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EntriesDrawTest,
                         testing::Values(EntryDrawCase{"SaveFocused", 0, true}, EntryDrawCase{"HelpFocused", 2, true},
                                         EntryDrawCase{"MainMenuTabBar", 3, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A long help page: 30 lines, more than the body shows.
class HelpInTabTest : public SystemMenuInPlayTest {
 protected:
  static constexpr int kLines = 30;
  std::vector<std::string> HelpTexts() const override {
    std::vector<std::string> texts = SystemMenuTest::HelpTexts();
    std::string longText = "L0";
    for (int i = 1; i < kLines; ++i) longText += "!NL" + std::to_string(i);
    texts[0] = longText;
    return texts;
  }
};

TEST_F(HelpInTabTest, OptionsAndHelpPagesDrawInThePageBodyWithTheScrollBar) {
  Choose(CDvSystemMenu::kEntryOption);
  Clear();
  menu->Draw();
  // The options' grey bar under the title, at the body's top.
  EXPECT_EQ(At(X0() + kBodyX + 75, Y0() + kBodyY + 14), Rgb(127, 127, 127));
  EXPECT_EQ(At(X0() + kBodyX + 75, Y0() + kBodyY + 13), 0);

  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_BACK), -1);
  Choose(CDvSystemMenu::kEntryHelp);
  const int visible = (kBodyH - CDvSystemMenu::kHelpTextTop) / kLineStep;
  ASSERT_EQ(menu->cursors[2]->Rows(), kLines - visible + 2);
  const int barX = X0() + kBodyX + kBodyW - 5;
  const int barTop = Y0() + kBodyY + CDvSystemMenu::kHelpTextTop;
  const int barH = visible * kLineStep;
  const uint16_t orange = Rgb(255, 127, 0);
  const uint16_t grey = Rgb(127, 127, 127);
  Clear();
  menu->Draw();
  EXPECT_EQ(At(X0() + kBodyX + 75, Y0() + kBodyY + 14), grey);
  // The bar's grey frame at the body's right edge, the orange thumb at its top.
  EXPECT_EQ(At(barX, barTop + barH / 2), grey);
  EXPECT_EQ(At(barX + 2, barTop + 2), orange);
  EXPECT_EQ(At(barX + 2, barTop + barH - 3), 0);
  EXPECT_EQ(At(barX - 1, barTop + 2), 0);

  // Scrolled to the end, the thumb sits at the bottom.
  for (int i = 0; i < kLines; ++i) menu->KeyProcess(KS_KEYIDX_DOWN);
  Clear();
  menu->Draw();
  EXPECT_EQ(At(barX + 2, barTop + 2), 0);
  EXPECT_EQ(At(barX + 2, barTop + barH - 3), orange);
}

}  // namespace
}  // namespace wipi
