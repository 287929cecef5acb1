#include "CDvGameUI.h"
#include "CDvItemMenu.h"
#include "CDvNPC.h"
#include "CDvResourceMgr.h"
#include "CDvObjectMgr.h"
#include "CGameScriptMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTxBftFont.h"
#include "DvMapNpcRecord.h"
#include "GameUiFixture.h"
#include "KsKeyCode.h"
#include "MapWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace wipi {
namespace {

// The script starts the services ask for; none of them starts a script.
class RecordingCommonScripts : public CGameScriptMgr {
 public:
  bool StartCommonScript(int32_t n) override {
    started.push_back(n);
    return false;
  }
  std::vector<int32_t> started;
};

constexpr int kItemTab = 1;
constexpr int kBlacksmithTab = 6;

// A HUD whose menus open as asked (the menu host is not what these tests are about).
class MenuRecordingUi : public CDvGameUI {
 public:
  CDvMenuBase* OpenMenu(int32_t tab, int32_t, int32_t) override {
    opened.push_back(tab);
    ItemMenuMode = kItemMenuNormal;
    return tab == kItemTab ? static_cast<CDvMenuBase*>(ItemMenu()) : CurrentMenu();
  }
  std::vector<int32_t> opened;
};

// XlsMap rows of the travel tests: maps 1 to 12 are towns, 13 a field.
constexpr int kTownRows = 14;
constexpr int kField = 13;
// XlsNPC rows: the town-travel NPC and a talker without a portrait.
constexpr int kWarpRow = 1;
constexpr int kFacelessRow = 2;
// The hero's portrait frames: a 10 x 10 block each, 30 left of and 20 above the frame's point.
constexpr uint16_t kFaceColours[2] = {0x0021, 0x0022};

class TalkTest : public GameUiTest {
 protected:
  // The talk box's parts in the HUD set: frame f is image f at (kPartX[f], kPartY[f]).
  static constexpr int kBoxX = 20, kBoxY = 150, kBoxW = 200, kBoxH = 60;
  static constexpr uint16_t kBoxColour = 0x0011;
  static constexpr uint16_t kWhitePixel = 0xFFFF;

  void SetUp() override {
    GameUiTest::SetUp();
    if (HasFatalFailure()) return;
    scripts = std::make_unique<RecordingCommonScripts>();
    // The hero stands facing down, as on any map.
    player->direction = 2;
  }
  void TearDown() override {
    // Nothing here may end the game.
    EXPECT_FALSE(Down()) << ReadDataFile("ks_assert.log").c_str();
    scripts.reset();
    // The objects go before the resource groups their sprites belong to.
    if (objects) objects->ClearAll(true);
    GameUiTest::TearDown();
  }

  std::vector<std::string> SystemTexts() const override {
    std::vector<std::string> texts = GameUiTest::SystemTexts();
    texts[47] = "Rest for %d gold?";
    texts[48] = "Save %s?";
    texts[49] = "Go to %s?";
    texts[51] = "Saved %s%s";
    return texts;
  }

  void AddResources() override {
    GameUiTest::AddResources();
    // The HUD set again with the talk box's parts: the box (frame 4), the name plates (5, 6)
    // and the page marks (images 15, 16).
    using namespace drovane::tools;
    SpriteSet set;
    auto solid = [](int w, int h, uint16_t colour) {
      ZeroImage image;
      image.width = static_cast<uint16_t>(w);
      image.height = static_cast<uint16_t>(h);
      image.palette = {0, colour};
      image.stream = EncodeZeroImage(w, h, std::vector<int>(static_cast<size_t>(w) * h, 1));
      return image;
    };
    for (int i = 0; i < kImageCount; ++i) {
      if (i == 4) set.images.images.push_back(solid(kBoxW, kBoxH, kBoxColour));
      else if (i == 5 || i == 6) set.images.images.push_back(solid(60, 12, 0x0012));
      else set.images.images.push_back(solid(kImageW, kImageH, ImageColour(0, i)));
    }
    for (int f = 0; f < kHudFrames; ++f) {
      Frame frame;
      const int16_t x = f == 4 ? kBoxX : f == 5 ? 150 : f == 6 ? 10 : 0;
      const int16_t y = f == 4 ? kBoxY : f >= 5 ? 130 : 0;
      frame.boxes = {{0, 0, kImageW, kImageH}};
      frame.layers = {{static_cast<uint16_t>(f), x, y, {}}};
      set.frames.frames.push_back(frame);
    }
    set.frames.boxLayout = 1;
    const std::vector<uint8_t> bytes = MakePzx(set);
    AddResource("com/MainUI.pzx", std::string(bytes.begin(), bytes.end()));
    // The town-travel NPC's body.
    SpriteSet body;
    body.images.images.push_back(solid(4, 4, 0x0013));
    Frame still;
    still.boxes = {{0, 0, 4, 4}};
    still.layers = {{0, 0, 0, {}}};
    body.frames.frames.push_back(still);
    body.frames.boxLayout = 1;
    const std::vector<uint8_t> npc = MakePzx(body);
    AddResource("char/001.pzx", std::string(npc.begin(), npc.end()));
    SpriteSet face;
    for (int f = 0; f < 2; ++f) {
      face.images.images.push_back(solid(10, 10, kFaceColours[f]));
      Frame portrait;
      portrait.boxes = {{0, 0, 10, 10}};
      portrait.layers = {{static_cast<uint16_t>(f), -30, -20, {}}};
      face.frames.frames.push_back(portrait);
    }
    face.frames.boxLayout = 1;
    const std::vector<uint8_t> faceBytes = MakePzx(face);
    AddResource("face/000.pzx", std::string(faceBytes.begin(), faceBytes.end()));
  }

  // The box's top on the screen below the top offset (the layout's frames are placed for the
  // whole screen).
  static int BoxTop() { return kBoxY - CKsGraphics::Instance()->TopOffset(); }
  static int LineStep() {
    const CTxBftFont* font = CKsGraphics::Instance()->GetFont();
    return font->GetLineHeight() + font->GetLineGap();
  }
  // Whether line k of the box's text shows (its first glyph is white).
  bool LineShown(int k) const { return Pixel(kBoxX + 10, BoxTop() + 7 + k * LineStep()) == kWhitePixel; }

  // Every text of the top popup, joined.
  std::string TopTexts() const {
    std::string out;
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    for (int i = 0; top && i < top->objects.Count(); ++i) {
      const CKsUIPopupObj* o = *top->objects.At(i);
      if (o->kind == CKsUIPopupObj::kText) out += static_cast<const CKsUIPopupText*>(o)->text + std::string("|");
    }
    return out;
  }
  bool Sent(const std::string& command) const {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  }

  // Maps 1 to towns (kind 1) visited, the current map among them; a field map 13 visited too.
  void VisitTowns(int towns, int current) {
    Cells cells;
    for (int m = 1; m < kTownRows; ++m) {
      cells[{m, 0}] = "Town" + std::to_string(m);
      cells[{m, 1}] = int64_t{m == kField ? 0 : 1};
    }
    const std::vector<uint8_t> zt1 = Columns::Build(Columns::Map(), kTownRows, cells).BuildZt1();
    std::filesystem::create_directories(DataDir() / "data");
    WriteDataFile("data/XlsMap.zt1", std::string(zt1.begin(), zt1.end()));
    xls->Load(XlsMap, true);
    for (int m = 0; m < CMapSaveData::kMapFlagCount; ++m) map->ClearMapFlag(m, kDvMapVisited);
    for (int m = 1; m <= towns; ++m) map->SetMapFlag(m, kDvMapVisited);
    map->SetMapFlag(kField, kDvMapVisited);
    map->currentMap = static_cast<uint8_t>(current);
  }

  std::unique_ptr<CDvGameUI> MakeUi() override { return std::make_unique<MenuRecordingUi>(); }
  MenuRecordingUi& Hud() { return static_cast<MenuRecordingUi&>(*ui); }

  // XlsNPC row 1 the town-travel NPC, row 2 a talker with portrait id 10 (past the face group).
  void WriteNpcTable() {
    Cells npcs;
    npcs[{kWarpRow, 1}] = std::string("Guide");
    npcs[{kWarpRow, 3}] = int64_t{CDvNPC::kServiceTravel};
    npcs[{kFacelessRow, 0}] = int64_t{resources->Group(DvResFace)->Count()};
    npcs[{kFacelessRow, 1}] = std::string("Stranger");
    npcs[{kFacelessRow, 2}] = int64_t{1};
    const std::vector<uint8_t> npcTable = Columns::Build(Columns::Npc(), 3, npcs).BuildZt1();
    std::filesystem::create_directories(DataDir() / "data");
    WriteDataFile("data/XlsNPC.zt1", std::string(npcTable.begin(), npcTable.end()));
    xls->Load(XlsNPC, true);
    const std::vector<uint8_t> bytes = drovane::tools::MapWriter(20, 15, 1).Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  }
  CDvObject* AddNpc(int row, int x, int y) {
    DvMapNpcRecord record{};
    record.sprite = 1;
    record.tileX = static_cast<uint8_t>(x);
    record.tileY = static_cast<uint8_t>(y);
    record.npcFlag = 1;
    record.charId = static_cast<uint16_t>(row);
    return objects->CreateNpcFromRecord(record);
  }

  std::unique_ptr<RecordingCommonScripts> scripts;
};

TEST_F(TalkTest, SevenLinesArePagedThreeAtATimeRevealedTwoADrawAndAKeyShowsThePage) {
  ui->TalkOpen(player.get(), "1!N2!N3!N4!N5!N6!N7", 0, false);
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_EQ(ui->Talk().pageCount, 3);
  EXPECT_TRUE(state->IsWorldHeld());

  ClearScreen();
  ui->DrawTalk(4);
  EXPECT_EQ(ui->Talk().revealedLines, 2);
  EXPECT_TRUE(LineShown(0));
  EXPECT_TRUE(LineShown(1));
  EXPECT_FALSE(LineShown(2));
  // A key while the page is still coming shows it whole.
  EXPECT_FALSE(ui->TalkNextPage(KS_KEYIDX_SELECT));
  EXPECT_EQ(ui->Talk().revealedLines, 3);
  EXPECT_EQ(ui->Talk().page, 0);
  EXPECT_FALSE(ui->TalkNextPage(KS_KEYIDX_SELECT));
  EXPECT_EQ(ui->Talk().page, 1);

  // The next page starts at line 3, revealed two lines a draw up to its end.
  ClearScreen();
  ui->DrawTalk(4);
  EXPECT_EQ(ui->Talk().revealedLines, 5);
  EXPECT_TRUE(LineShown(0));
  EXPECT_TRUE(LineShown(1));
  EXPECT_FALSE(LineShown(2));
  ui->DrawTalk(4);
  ui->DrawTalk(4);
  EXPECT_EQ(ui->Talk().revealedLines, 6);
  EXPECT_FALSE(ui->TalkNextPage(KS_KEYIDX_UP));
  EXPECT_EQ(ui->Talk().page, 2);
  ui->DrawTalk(4);
  EXPECT_EQ(ui->Talk().revealedLines, 7);

  // On the last page any key closes a box that asks nothing.
  EXPECT_TRUE(ui->TalkNextPage(KS_KEYIDX_UP));
  EXPECT_FALSE(ui->IsTalkUp());
  EXPECT_FALSE(state->IsWorldHeld());
}

TEST_F(TalkTest, AQuestionClosesOnSelectAloneAndLeftAndRightChoose) {
  ui->TalkOpenText("Sage", "Stay?", true);
  ASSERT_TRUE(ui->IsTalkUp());
  ui->DrawTalk(0);
  struct Step {
    int32_t key;
    uint8_t choice;
  };
  for (const Step& s : {Step{KS_KEYIDX_RIGHT, 1}, Step{KS_KEYIDX_DOWN, 1}, Step{KS_KEYIDX_LEFT, 0},
                        Step{KS_KEYIDX_BACK, 0}, Step{KS_KEYIDX_RIGHT, 1}}) {
    EXPECT_FALSE(ui->TalkNextPage(s.key)) << s.key;
    EXPECT_TRUE(ui->IsTalkUp());
    EXPECT_EQ(ui->Talk().choice, s.choice) << s.key;
  }
  EXPECT_TRUE(ui->TalkNextPage(KS_KEYIDX_SELECT));
  EXPECT_FALSE(ui->IsTalkUp());
  // The script that asked reads the answer afterwards.
  EXPECT_EQ(ui->Talk().choice, 1);
}

TEST_F(TalkTest, WhileAScriptRunsTheTalkLeavesTheWorldAndTheKeysAlone) {
  state->SetScriptRunning(true);
  ui->TalkOpenText("", "Hello", false);
  EXPECT_FALSE(state->IsWorldHeld());
  ui->TalkClose();
  EXPECT_FALSE(ui->IsTalkUp());
  // Closing a box that is not up leaves a held world alone.
  state->SetScriptRunning(false);
  state->HoldWorld();
  ui->TalkClose();
  EXPECT_TRUE(state->IsWorldHeld());
}

TEST_F(TalkTest, ARepeatedLineKeepsItsTimerAndANegativeOneStays) {
  EXPECT_TRUE(ui->SetMessageLine(0, "Hello", 0xFFFFFFFF, 24));
  for (int i = 0; i < 5; ++i) ui->DrawMessageLines();
  EXPECT_EQ(ui->MessageLine(0).timer, 19);
  EXPECT_FALSE(ui->SetMessageLine(0, "Hello", 0xFFFFFFFF, 24));
  EXPECT_EQ(ui->MessageLine(0).timer, 19);
  EXPECT_TRUE(ui->SetMessageLine(0, "Other", 0xFFFFFFFF, 24));
  EXPECT_EQ(ui->MessageLine(0).timer, 24);
  // A line that ran out takes the same text again.
  for (int i = 0; i < 24; ++i) ui->DrawMessageLines();
  EXPECT_EQ(ui->MessageLine(0).timer, 0);
  EXPECT_TRUE(ui->SetMessageLine(0, "Other", 0xFFFFFFFF, 24));

  ui->SetInfoLine("Stays", 0xFFFFFFFF, -1);
  for (int i = 0; i < 200; ++i) ui->DrawMessageLines();
  EXPECT_EQ(ui->MessageLine(1).timer, -1);
  EXPECT_STREQ(ui->MessageLine(1).text, "Stays");
}

TEST_F(TalkTest, ANoticeOf24FramesShowsItsTextInDrawsOneToTwenty) {
  ui->SetNotice("HHHH", 0xFF00FF00, 24);
  const int top = CKsGraphics::Instance()->ScreenHeight() / 16;
  const int x = CKsGraphics::Instance()->ScreenWidth() / 2;
  for (int draw = 1; draw <= 24; ++draw) {
    ClearScreen();
    ui->DrawMessageLines();
    EXPECT_EQ(Pixel(x, top + 5) == 0x07E0, draw <= 20) << draw;
  }
}

TEST_F(TalkTest, ALineOf128BytesIsRefusedWithoutEndingTheGame) {
  ASSERT_TRUE(ui->SetMessageLine(1, "kept", 0xFFFFFFFF, 24));
  EXPECT_FALSE(ui->SetMessageLine(1, std::string(128, 'a').c_str(), 0xFFFF0000, 30));
  EXPECT_STREQ(ui->MessageLine(1).text, "kept");
  EXPECT_EQ(ui->MessageLine(1).timer, 24);
  EXPECT_EQ(ui->MessageLine(1).colour, 0xFFFFFFFFu);
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
  EXPECT_TRUE(ui->SetMessageLine(1, std::string(127, 'a').c_str(), 0xFFFFFFFF, 24));
}

TEST_F(TalkTest, ARedNoticePlaysTheRefusalSound) {
  ui->SetNotice("fine", 0xFFFFFFFF, 24);
  EXPECT_NE(sound->CurrentTrack(), 15);
  ui->SetNotice("no", 0xFFC00000, 24);
  EXPECT_TRUE(sound->CurrentTrack() == 15 || sound->PendingTrack() == 15);
  // The same red as a native pixel, on a fresh sound manager.
  sound.reset();
  sound = std::make_unique<CKsSound>(2, false, "sound");
  ASSERT_FALSE(sound->CurrentTrack() == 15 || sound->PendingTrack() == 15);
  ui->SetNotice("still no", 0xC000, 24);
  EXPECT_TRUE(sound->CurrentTrack() == 15 || sound->PendingTrack() == 15);
}

TEST_F(TalkTest, TheInnTakesExactlyItsPriceOrRefuses) {
  struct Case {
    uint32_t gold;
    uint32_t left;
    bool served;
  };
  for (const Case& c : {Case{100, 0, true}, Case{99, 99, false}}) {
    SCOPED_TRACE(c.gold);
    uiMgr->DeleteAllPopups();
    scripts->started.clear();
    commands.clear();
    items->gold = c.gold;
    player->pendingExp = 5;
    ui->AskPayment100();
    EXPECT_NE(TopTexts().find("Rest for 100 gold?"), std::string::npos) << TopTexts();
    Answer(0);
    EXPECT_EQ(items->gold, c.left);
    EXPECT_TRUE(Sent("changeToGameControl"));
    EXPECT_EQ(scripts->started, c.served ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    // The revive drops the experience still to come.
    EXPECT_EQ(player->pendingExp, c.served ? 0u : 5u);
    EXPECT_EQ(uiMgr->PopupCount(), c.served ? 0 : 1);
    if (!c.served) {
      EXPECT_NE(TopTexts().find("S56"), std::string::npos);
      EXPECT_GT((*uiMgr->GetTopPopup()->objects.At(0))->w, 0);
    }
  }
}

TEST_F(TalkTest, TheFareIsPaidWithFiveHundredGoldAndRefusedBelow) {
  VisitTowns(3, 1);
  struct Case {
    uint32_t gold;
    uint32_t left;
    bool travels;
  };
  for (const Case& c : {Case{500, 0, true}, Case{499, 499, false}}) {
    SCOPED_TRACE(c.gold);
    uiMgr->DeleteAllPopups();
    scripts->started.clear();
    items->gold = c.gold;
    ui->OpenTownTravelPopup();
    Answer(1);
    // Towns 2 and 3: the first button takes the traveller to town 2.
    ASSERT_EQ(uiMgr->GetTopPopup()->buttonCount, 2);
    Answer(0);
    EXPECT_EQ(map->nextMap, 2);
    EXPECT_EQ(map->nextX, 255);
    EXPECT_EQ(map->nextY, 255);
    EXPECT_EQ(map->nextFacing, 2);
    EXPECT_NE(TopTexts().find("Go to Town2?"), std::string::npos) << TopTexts();
    Answer(0);
    EXPECT_EQ(items->gold, c.left);
    ASSERT_EQ(scripts->started.size(), c.travels ? 1u : 0u);
    if (c.travels) {
      EXPECT_TRUE(scripts->started[0] == 7 || scripts->started[0] == 8);
    } else {
      EXPECT_NE(TopTexts().find("S56"), std::string::npos);
    }
  }
}

TEST_F(TalkTest, TheTownListShowsEightOfNineTownsAndWithNoneGivesTheControlsBack) {
  VisitTowns(10, 4);
  ui->OpenTownTravelPopup();
  Answer(1);
  CKsUIPopupUI* list = uiMgr->GetTopPopup();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->buttonCount, 8);
  // 8 x 22 + 41 pixels high: the panel is the first part.
  EXPECT_EQ((*list->objects.At(0))->h, 217);
  const uint32_t* towns = ui->TownList();
  EXPECT_EQ(std::vector<uint32_t>(towns, towns + 8), (std::vector<uint32_t>{1, 2, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(TopTexts().find("Town4"), std::string::npos);
  EXPECT_FALSE(Asserted());

  uiMgr->DeleteAllPopups();
  commands.clear();
  VisitTowns(1, 1);
  ui->OpenTownTravelPopup();
  Answer(1);
  EXPECT_NE(TopTexts().find("S52"), std::string::npos) << TopTexts();
  EXPECT_TRUE(Sent("changeToGameControl"));
}

TEST_F(TalkTest, TheDestinationIsTheTileTwoRightAndTwoAboveTheWarpNpc) {
  WriteNpcTable();
  VisitTowns(2, 2);
  ASSERT_NE(AddNpc(kWarpRow, 6, 8), nullptr);

  ui->OpenTownTravelPopup();
  Answer(0);
  EXPECT_NE(TopTexts().find("Save Town2?"), std::string::npos) << TopTexts();
  Answer(0);
  EXPECT_EQ(map->savedTown, 2);
  EXPECT_EQ(map->savedX, 8);
  EXPECT_EQ(map->savedY, 6);
  EXPECT_TRUE(Sent("changeToGameControl"));
  EXPECT_NE(TopTexts().find("Saved Town2"), std::string::npos) << TopTexts();
}

TEST_F(TalkTest, TheHerosPortraitShowsItsLastFrameForAFramePastTheSetAndAnIdPastTheGroupShowsNone) {
  ASSERT_TRUE(player->SetName("Hero"));
  ui->TalkOpen(player.get(), "Hi", 5, false);
  ClearScreen();
  ui->DrawTalk(4);
  // Drawn at the screen's right edge, 3 pixels above the box.
  const int sw = CKsGraphics::Instance()->ScreenWidth();
  EXPECT_EQ(Pixel(sw - 25, BoxTop() - 3 - 15), kFaceColours[1]);

  WriteNpcTable();
  auto* stranger = static_cast<CDvCharacter*>(AddNpc(kFacelessRow, 4, 4));
  ASSERT_NE(stranger, nullptr);
  ASSERT_TRUE(stranger->SetName("Stranger"));
  ui->TalkOpen(stranger, "Hm", 0, false);
  ClearScreen();
  ui->DrawTalk(4);
  EXPECT_FALSE(Asserted());
  EXPECT_TRUE(LineShown(0));
}

TEST_F(TalkTest, FixOpensTheItemTabOnTheEquipmentInRepairModeAndCombineTheBlacksmithTab) {
  ui->OpenBlacksmithPopup();
  ASSERT_NE(uiMgr->GetTopPopup(), nullptr);
  EXPECT_EQ(uiMgr->GetTopPopup()->buttonCount, 2);
  EXPECT_NE(TopTexts().find("!CS46"), std::string::npos) << TopTexts();
  Answer(0);
  EXPECT_EQ(Hud().opened, std::vector<int32_t>{kItemTab});
  EXPECT_EQ(ItemMenuMode, kItemMenuRepair);
  EXPECT_EQ(ui->ItemMenu()->mode, 1);
  EXPECT_EQ(ui->ItemMenu()->focus, 1);
  EXPECT_EQ(uiMgr->PopupCount(), 0);

  ui->OpenBlacksmithPopup();
  Answer(1);
  EXPECT_EQ(Hud().opened.back(), kBlacksmithTab);
  EXPECT_EQ(ItemMenuMode, kItemMenuCombine);

  commands.clear();
  ui->OpenBlacksmithPopup();
  Answer(-1);
  EXPECT_EQ(Hud().opened.size(), 2u);
  EXPECT_TRUE(Sent("changeToGameControl"));
  ItemMenuMode = kItemMenuNormal;
}

TEST_F(TalkTest, TheScrollingTextIsClippedToItsBoxAndFinishedOnceItHasLeftIt) {
  // One line at the bottom of a 20-row box, scrolled up by 10.
  const int step = LineStep();
  ClearScreen();
  EXPECT_FALSE(ui->DrawTextBox(50, 40, 100, 20, "HHHH", 0xFFFFFFFF, 10));
  EXPECT_EQ(Pixel(50, 50), kWhitePixel);
  ClearScreen();
  // Scrolled half out at the top: the rows above the box stay clear.
  EXPECT_FALSE(ui->DrawTextBox(50, 40, 100, 20, "HHHH", 0xFFFFFFFF, 22));
  EXPECT_EQ(Pixel(50, 40), kWhitePixel);
  EXPECT_EQ(Pixel(50, 39), 0);
  EXPECT_FALSE(ui->DrawTextBox(50, 40, 100, 20, "HHHH", 0xFFFFFFFF, step + 20));
  EXPECT_TRUE(ui->DrawTextBox(50, 40, 100, 20, "HHHH", 0xFFFFFFFF, step + 21));
}

}  // namespace
}  // namespace wipi
