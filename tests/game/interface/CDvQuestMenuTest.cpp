// The QUEST tab: the list of the five carried quests and its colours, the progress page with
// its buttons, the world map over it, dropping a quest, and the quest markers of the world map.
#include "CDvQuestMenu.h"

#include "CDvNPC.h"
#include "CDvQuestMgr.h"
#include "DvMapNpcRecord.h"
#include "MapWriter.h"
#include "MenuPageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// Drives the QUEST tab through key presses and direct calls, then checks the pixels, popups and
// quest states that result. A fixture builds small tables, layouts and sprites in memory and
// colours layout elements by group and item, so that a pixel tells which element was drawn. Carry
// fills a quest slot, OpenTab gives the list the keys, ShowDetail jumps to the progress page and
// DrawMenu paints on a cleared screen; tests that press keys call OpenTab first. A recording HUD
// catches scrolling names and map markers, which are compared as calls instead of pixels.
constexpr int kQuestTab = 3;
// Ids run from 1 to 11. Only the four ids of the enum below get cells in the quest table, but the
// text tables hold an entry for each id.
constexpr int kQuestRows = 12;
// Quests of the fixture's table: town 1 before the start, town 2 (3 for the herbs) after.
enum : int {
  kMainQuest = 1,  // type 0
  kWolves = 5,     // offered by NPC row 1
  kHerbs = 6,
  kLongQuest = 7,  // a name too long for a row
};
constexpr const char* kLongName = "The Long Road Beyond The Northern Hills";
constexpr int kOfferingNpc = 1;

// Screen pixels have 16 bits and the colours below 32, so a colour has to pass through
// CKsGraphics::PixelOf before it is compared with a pixel. White is kept ready in pixel form.
constexpr uint16_t kWhitePixel = 0xFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kGrey = 0xFF7F7F7F;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF7F00;

// The HUD's scrolling texts and UI sprites, recorded.
class QuestRecordingUi : public CDvGameUI {
 public:
  struct Scroll {
    std::string text;
    int32_t x, y, w, h;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of calls, which checks their
    // number and order as well as their arguments.
    bool operator==(const Scroll&) const = default;
  };
  struct Sprite {
    int32_t x, y, n;
    bool operator==(const Sprite&) const = default;
  };
  void DrawScrollingText(const char* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t spare,
                         int32_t step) override {
    // Recorded before the base class draws, so the text still reaches the screen and the tests
    // that look at pixels see it. The spare and step arguments are passed on but not recorded.
    scrolls.push_back({text, x, y, w, h});
    CDvGameUI::DrawScrollingText(text, x, y, w, h, spare, step);
  }
  // Unlike the scrolling text, a sprite is recorded without being drawn, so markers can be checked
  // only through this list and leave no pixels.
  void DrawUiSprite(int32_t x, int32_t y, int32_t n, bool) override { sprites.push_back({x, y, n}); }
  std::vector<Scroll> scrolls;
  std::vector<Sprite> sprites;
};

// The boxes below serve twice: QuestLayout writes them into the layout resource and the tests look
// for pixels in the same boxes, so moving a box moves both sides. Keep the gap of 4 pixels between
// rows: the selection frame of a row is 18 pixels high, for row 2 from y 160 to 177, and must stay
// clear of row 3 at 180.
class QuestMenuTest : public MenuPageTest {
 protected:
  // Group 4: items 0-5 small boxes, 6-10 the rows of slots 0-4.
  static constexpr Box Row(int slot) { return Box{20, 120 + 20 * slot, 200, 16}; }
  // Group 14: 0 the name, 1-3 the buttons, 4 the text.
  static constexpr Box kDetailName = {20, 100, 200, 14};
  // The order is that of the button cursor's columns: 0 is the map, 1 is OK and 2 is drop. Tests
  // rely on it when they step with left and right and when they index this array with a kButton
  // value.
  static constexpr Box kButtons[3] = {{20, 250, 60, 16}, {90, 250, 60, 16}, {160, 250, 60, 16}};
  static constexpr Box kDetailText = {20, 120, 135, 120};
  // World map towns 1-3: a 4 x 4 marker that frame n places at kTowns[n].
  static constexpr int kTowns[4][2] = {{0, 0}, {4, 4}, {20, 10}, {30, 20}};

  // Hud casts ui without a check, which is valid only because this override makes ui a
  // QuestRecordingUi.
  std::unique_ptr<CDvGameUI> MakeUi() override { return std::make_unique<QuestRecordingUi>(); }
  QuestRecordingUi& Hud() { return static_cast<QuestRecordingUi&>(*ui); }

  void AddResources() override {
    MenuPageTest::AddResources();
    using namespace drovane::tools;
    Bytes("com/MainUI.gui", QuestLayout());
    Bytes("com/BattleEffect.pzx", MakePzx(MenuImages()));
    Bytes("map/worldmap.pzx", MakePzx(WorldMap()));
    // The hunter's body: one 4 x 4 frame.
    SpriteSet body;
    body.images.images.push_back(Block(4, 4, 0x0013));
    body.frames.frames.push_back({{{0, 0, 4, 4}}, {}, {{0, 0, 0, {}}}});
    body.frames.boxLayout = 1;
    Bytes("char/001.pzx", MakePzx(body));
    Cells rows;
    // Fills one quest row. Columns 24 and 25 are the towns the world map marks before and after
    // the start; the herbs use 1 and 3, so the marker test can tell the two states apart. The
    // cells set to -1 are written out because a cell left alone would not hold -1.
    auto quest = [&rows](int id, const std::string& name, int type, int town, int startedTown) {
      rows[{id, 1}] = name;
      rows[{id, 2}] = int64_t{type};
      rows[{id, 5}] = int64_t{-1};
      rows[{id, 7}] = int64_t{-1};
      rows[{id, 9}] = int64_t{-1};
      rows[{id, 11}] = int64_t{3};  // visit map 2 once
      rows[{id, 12}] = int64_t{2};
      rows[{id, 13}] = int64_t{1};
      rows[{id, 14}] = int64_t{-1};
      rows[{id, 21}] = int64_t{-1};
      rows[{id, 24}] = int64_t{town};
      rows[{id, 25}] = int64_t{startedTown};
    };
    quest(kMainQuest, "Awakening", 0, 1, 2);
    quest(kWolves, "Wolves", 1, 1, 2);
    quest(kHerbs, "Herbs", 1, 1, 3);
    quest(kLongQuest, kLongName, 1, 1, 2);
    // Names up to 47 bytes (the sample's column holds 23), so a name can outgrow its box.
    std::vector<uint8_t> types = Columns::Quest();
    types[1] = 10 + 48;
    Bytes("data/XlsQUEST.zt1", Columns::Build(types, kQuestRows, rows).BuildZt1());
    Cells npcs;
    npcs[{kOfferingNpc, 1}] = std::string("Hunter");
    // Links the NPC to the wolves quest. The drop test depends on it: the hunter's mark goes away
    // while the quest is carried and comes back after the drop.
    npcs[{kOfferingNpc, 6}] = int64_t{kWolves};
    Bytes("data/XlsNPC.zt1", Columns::Build(Columns::Npc(), 2, npcs).BuildZt1());
    for (const char* table : {"StrQuestSum", "StrQuestDetail", "StrQuestComplete"}) {
      KstWriter texts;
      for (int id = 1; id < kQuestRows; ++id) texts.Add(std::string(table) + " " + std::to_string(id));
      Bytes(std::string("data/") + table + ".zt1", texts.BuildZt1());
    }
  }

  void SetUp() override {
    MenuPageTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // lines below would go on with a ui that may not exist.
    if (HasFatalFailure()) return;
    quests = std::make_unique<CDvQuestMgr>();
    menu = ui->QuestMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->mode, CDvQuestMenu::kModeList);
  }
  void TearDown() override {
    // Nothing here may end the game.
    EXPECT_FALSE(Down());
    // The objects go before the resource groups their sprites belong to.
    if (objects) objects->ClearAll(true);
    quests.reset();
    MenuPageTest::TearDown();
  }

  // The quest carried in a slot, its objective (visit map 2) open or met.
  void Carry(int slot, int quest, bool met = false) {
    QuestSlot& s = quests->slots[slot];
    s.quest = static_cast<uint32_t>(quest);
    // LoadObjectives fills the slot from the quest table first; the first objective is then
    // replaced, so that its progress depends on nothing but the met argument.
    s.LoadObjectives(quest);
    s.objectives[0] = QuestObjective{};
    s.objectives[0].kind = QuestObjective::kMap;
    s.objectives[0].target = 2;
    s.objectives[0].required = 1;
    s.objectives[0].done = met ? 1 : 0;
    // The state is kept per quest id while the objectives are kept per slot. Carrying one quest in
    // two slots therefore leaves the state of the last call for both, but each slot keeps its own
    // objective progress.
    quests->states[quest] = met ? CQuestSaveData::kStateMet : CQuestSaveData::kStateActive;
  }
  // The QUEST tab opened with its content given the keys.
  void OpenTab() {
    ASSERT_NE(ui->OpenMenu(kQuestTab), nullptr);
    ASSERT_EQ(ui->CurrentTab(), kQuestTab);
    // The first down moves the focus from the tab bar to the content and leaves the list on row 0.
    // A test that then presses down twice stands on slot 2, not 3. The asserts here end only this
    // helper, not the calling test.
    ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
    ASSERT_EQ(menu->focus, 1);
  }
  // The detail page of a slot without going through the list (the list's select needs the
  // quest text), the cursor on a button.
  void ShowDetail(int slot, int button) {
    // The page shows the slot the list cursor stands on, so that cursor has to be placed as well
    // as the mode. The focus is left alone: without OpenTab before it, keys do not reach the page.
    menu->Cursor(0)->SetPos(0, slot);
    menu->mode = CDvQuestMenu::kModeDetail;
    // One row means that the text cannot be scrolled from here. The list's own select sizes the
    // rows by the height of the text, so a test of scrolling has to go through the list.
    menu->Cursor(2)->Init(3, 1, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX, false);
    menu->Cursor(2)->SetPos(button, 0);
  }
  // Pixels of a colour inside a page box (moved by dx, dy).
  int Count(const Box& b, uint16_t pixel, int dx = 0, int dy = 0) const {
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y) {
      for (int x = b.x; x < b.x + b.w; ++x) n += PagePixel(x + dx, y + dy) == pixel;
    }
    return n;
  }
  void DrawMenu() {
    // Clearing the screen and the recorded scrolls ties the checks that follow to this one draw.
    // Recorded sprites are not cleared here; the marker test does that itself.
    ClearScreen();
    Hud().scrolls.clear();
    menu->Draw();
  }

  std::unique_ptr<CDvQuestMgr> quests;
  // Belongs to ui and is not deleted here; it must not be used after the base TearDown.
  CDvQuestMenu* menu = nullptr;

 private:
  void Bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Building the string from iterators keeps zero bytes, where building it from a char pointer
    // would stop at the first one.
    AddResource(path, std::string(bytes.begin(), bytes.end()));
  }
  static drovane::tools::ZeroImage Block(int w, int h, uint16_t colour) {
    drovane::tools::ZeroImage image;
    image.width = static_cast<uint16_t>(w);
    image.height = static_cast<uint16_t>(h);
    image.palette = {0, colour};
    // Each pixel has palette index 1, so the block is one solid colour and any pixel of it
    // identifies the image.
    image.stream = drovane::tools::EncodeZeroImage(w, h, std::vector<int>(static_cast<size_t>(w) * h, 1));
    return image;
  }
  // The menu layout's set: 18 images of 6 x 5, image i in ImageColour(1, i); ten frames.
  static drovane::tools::SpriteSet MenuImages() {
    drovane::tools::SpriteSet set;
    for (int i = 0; i < 18; ++i) set.images.images.push_back(Block(6, 5, ImageColour(1, i)));
    // The ten frames all use image 0. The other images show up only where the menu draws an image
    // by its number, as with the mark of side quests, which is image 9.
    for (int f = 0; f < 10; ++f) {
      drovane::tools::Frame frame;
      frame.boxes = {{0, 0, 6, 5}};
      frame.layers = {{0, 0, 0, {}}};
      set.frames.frames.push_back(frame);
    }
    set.frames.boxLayout = 1;
    return set;
  }
  static drovane::tools::SpriteSet WorldMap() {
    drovane::tools::SpriteSet s;
    s.frames.boxLayout = 1;
    s.images.images.push_back(Block(40, 30, 0x07E0));
    // Frame 0 is the 40 x 30 ground. Frames 1 to 3 each place their own marker image at kTowns[n],
    // so the frame number is the town number and the first entry of kTowns goes unused.
    s.frames.frames.push_back({{}, {}, {{0, 0, 0, {}}}});
    for (uint16_t n = 1; n <= 3; ++n) {
      s.images.images.push_back(Block(4, 4, 0xF800));
      s.frames.frames.push_back(
          {{}, {}, {{n, static_cast<int16_t>(kTowns[n][0]), static_cast<int16_t>(kTowns[n][1]), {}}}});
    }
    return s;
  }
  static drovane::tools::GuiItem Fill(int group, int item, const Box& b) {
    // The colour comes from the group and the item number, so a test can ask for GameUiColour with
    // the same numbers and know which element a pixel belongs to.
    const uint16_t c = GameUiColour(kMenuSlot, group, item);
    return drovane::tools::GuiItem::FillRect(c, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                                             static_cast<int16_t>(b.w), static_cast<int16_t>(b.h), c);
  }
  static std::vector<uint8_t> QuestLayout() {
    drovane::tools::GuiWriter gui;
    // Each group is added, even those the quest tab does not test, because groups and items are
    // found by position: leaving one out would shift the numbers of those after it. The order of
    // the boxes matters for the same reason; in group 4 six small boxes come first so that the row
    // of slot 0 is item 6.
    for (int g = 0; g < kLayoutGroups; ++g) {
      gui.AddGroup();
      std::vector<Box> boxes;
      if (g == 0) {
        boxes = {{0, 0, 3, 3}, {4, 0, 3, 3}, {20, 90, 60, 12}};
      } else if (g == 4) {
        for (int i = 0; i < 6; ++i) boxes.push_back({4 * i, 100, 3, 3});
        for (int slot = 0; slot < 5; ++slot) boxes.push_back(Row(slot));
      } else if (g == 14) {
        boxes = {kDetailName, kButtons[0], kButtons[1], kButtons[2], kDetailText};
      } else if (g == 20) {
        boxes = {{0, 64, 240, 20}, {0, 100, 240, 100}, {0, 100, 240, 100}};
      } else {
        boxes = {{4 * g, 300, 4, 4}};
      }
      for (size_t i = 0; i < boxes.size(); ++i) gui.Add(Fill(g, static_cast<int>(i), boxes[i]));
    }
    return gui.Build();
  }
};

// ---------------------------------------------------------------------------------------------
// The list

struct NameCase {
  // Becomes the suffix of the test's name, so it may hold only letters and digits and must differ
  // between the cases.
  const char* name;
  int slot;
  bool met;
  uint32_t colour;
};

class QuestNameColourTest : public QuestMenuTest, public testing::WithParamInterface<NameCase> {};

TEST_P(QuestNameColourTest, TheNameShowsInItsRowInTheColourOfItsState) {
  const NameCase& c = GetParam();
  Carry(c.slot, c.slot == 0 ? kMainQuest : kWolves, c.met);
  DrawMenu();
  const uint16_t pixel = CKsGraphics::PixelOf(c.colour);
  // The list lies one pixel right of and below the page.
  EXPECT_GT(Count(Row(c.slot), pixel, 1, 1), 0);
  // The other two name colours must be absent, so a name drawn twice or in a mix of colours fails
  // even though the expected colour is found.
  for (uint32_t other : {kYellow, kGrey, kWhite}) {
    if (other == c.colour) continue;
    EXPECT_EQ(Count(Row(c.slot), CKsGraphics::PixelOf(other), 1, 1), 0) << std::hex << other;
  }
  EXPECT_TRUE(Hud().scrolls.empty()) << "a short name stands still";
}

INSTANTIATE_TEST_SUITE_P(
    Slots, QuestNameColourTest,
    testing::Values(NameCase{"MainOpen", 0, false, kWhite}, NameCase{"MainMet", 0, true, kYellow},
                    NameCase{"SideOpen", 2, false, kGrey}, NameCase{"SideMet", 4, true, kYellow}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QuestMenuTest, ANameIsCentredInItsRowAndSideRowsCarryTheirMark) {
  Carry(0, kMainQuest);
  Carry(1, kWolves);
  DrawMenu();
  // The row starts one pixel in; the margins either side of the name differ by a pixel at most.
  int left = -1;
  int right = -1;
  const Box row = Row(0);
  for (int x = row.x; x < row.x + row.w; ++x) {
    for (int y = row.y; y < row.y + row.h; ++y) {
      if (PagePixel(x + 1, y + 1) != kWhitePixel) continue;
      if (left < 0) left = x;
      right = x;
    }
  }
  // Row 0 covers x 20 to 219. A name from 80 to 158 leaves margins of 60 and 61 and passes. If no
  // white pixel is found both ends stay -1, the margins become -21 and 220, and the check fails
  // instead of passing on an empty row.
  EXPECT_LE(std::abs((left - row.x) - (row.x + row.w - 1 - right)), 1) << left << " " << right;
  const uint16_t mark = ImageColour(1, 9);
  // Samples the pixel 3 right of and 3 below the drawn row's corner, (24, 144) on the page, which
  // lies inside a 6 x 5 image placed at that corner.
  EXPECT_EQ(PagePixel(Row(1).x + 1 + 3, Row(1).y + 1 + 3), mark);
  EXPECT_EQ(Count(Row(0), mark, 1, 1), 0) << "the main quest has no mark";
}

TEST_F(QuestMenuTest, ALongNameRunsThroughItsRowAsTheScrollingText) {
  // One quest sits in three slots, so its single state ends as met. The expected texts still
  // differ: slot 3 keeps the grey code, and slot 0 has no code although this is a side quest by
  // type. The colour thus follows the slot and its own objectives, not the state or the type.
  Carry(0, kLongQuest);
  Carry(3, kLongQuest, false);
  Carry(4, kLongQuest, true);
  DrawMenu();
  const auto [x0, y0] = OnScreen(1, 1);
  auto at = [&](int slot, const std::string& text) {
    return QuestRecordingUi::Scroll{text, x0 + Row(slot).x, y0 + Row(slot).y, Row(slot).w, Row(slot).h};
  };
  EXPECT_EQ(Hud().scrolls, (std::vector<QuestRecordingUi::Scroll>{at(0, kLongName),
                                                                  at(3, std::string("!c7F7F7F") + kLongName),
                                                                  at(4, std::string("!cFFFF00") + kLongName)}));
}

TEST_F(QuestMenuTest, TheSelectedRowIsFramedInOrangeOnlyWhileTheListHasTheKeys) {
  Carry(0, kMainQuest);
  OpenTab();
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_EQ(menu->SelectedSlot(), 2);
  DrawMenu();
  const uint16_t orange = CKsGraphics::PixelOf(kOrange);
  // A pixel outside the row all round; the row lies a pixel in, so the frame's corner is the
  // layout's.
  const Box row = Row(2);
  EXPECT_EQ(PagePixel(row.x, row.y), orange);
  // Row 2 is 200 x 16 at (20, 160). Its frame is 202 x 18, so the right edge is at x 221 and the
  // bottom edge at y 177; the checks further down find no orange at x 222, y 178 or (19, 159).
  EXPECT_EQ(PagePixel(row.x + row.w + 1, row.y + 5), orange) << "right edge";
  EXPECT_EQ(PagePixel(row.x + 5, row.y + row.h + 1), orange) << "bottom edge";
  EXPECT_NE(PagePixel(row.x + row.w + 2, row.y + 5), orange);
  EXPECT_NE(PagePixel(row.x + 5, row.y + row.h + 2), orange);
  EXPECT_NE(PagePixel(row.x - 1, row.y - 1), orange);
  EXPECT_NE(PagePixel(row.x + 5, row.y + 1), orange) << "inside the row";
  EXPECT_EQ(Count(Row(0), orange, 1, 1) + Count(Row(1), orange, 1, 1), 0);
  // Takes the keys away without pressing one, so the cursor stays on row 2 and the missing frame
  // can come only from the focus.
  menu->focus = 0;
  DrawMenu();
  EXPECT_NE(PagePixel(row.x, row.y), orange);
}

TEST_F(QuestMenuTest, UpOnTheFirstRowHandsTheKeysBackToTheTabBar) {
  Carry(0, kMainQuest);
  OpenTab();
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_TRUE(Key(KS_KEYIDX_UP));
  EXPECT_EQ(menu->focus, 1) << "row 1 up goes to row 0";
  // Still 0 because this up was spent moving inside the list; only an up pressed on row 0 leaves
  // it.
  EXPECT_EQ(menu->leaveUp, 0);
  ASSERT_TRUE(Key(KS_KEYIDX_UP));
  EXPECT_EQ(menu->focus, 0);
  EXPECT_EQ(menu->SelectedSlot(), 0) << "the menus were reset";
  EXPECT_EQ(ui->CurrentTab(), kQuestTab);
}

TEST_F(QuestMenuTest, SelectOnAnEmptySlotDoesNothing) {
  Carry(0, kMainQuest);
  OpenTab();
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  EXPECT_EQ(menu->SelectedSlot(), 1);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_FALSE(ui->IsWorldMapOpen());
}

// ---------------------------------------------------------------------------------------------
// The detail page

TEST_F(QuestMenuTest, TheDetailPageDrawsItsGroupNameAndButtonsAtThePageOrigin) {
  Carry(2, kWolves);
  ShowDetail(2, CDvQuestMenu::kButtonDrop);
  DrawMenu();
  // The group itself: the text element's corner shows (nothing else covers it).
  EXPECT_EQ(PagePixel(kDetailText.x + kDetailText.w - 1, kDetailText.y + kDetailText.h - 1),
            GameUiColour(kMenuSlot, 14, 4));
  EXPECT_GT(Count(kDetailName, CKsGraphics::PixelOf(kGrey)), 0) << "a side quest's name";
  const uint16_t orange = CKsGraphics::PixelOf(kOrange);
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    const Box& box = kButtons[b];
    const uint16_t fill = b == CDvQuestMenu::kButtonDrop ? orange : kWhitePixel;
    // Radius 1: the corner pixel stays the element's, the next one is the button's.
    EXPECT_EQ(PagePixel(box.x + 1, box.y), fill);
    EXPECT_EQ(PagePixel(box.x, box.y + 1), fill);
    EXPECT_EQ(PagePixel(box.x, box.y), GameUiColour(kMenuSlot, 14, 1 + b));
    // The right edge one pixel above the bottom corner, (79, 264) for the first button. It shows
    // that the fill spans the whole element and not just its upper left part.
    EXPECT_EQ(PagePixel(box.x + box.w - 1, box.y + box.h - 2), fill);
    // The chosen label is white, the others black.
    const uint16_t label = b == CDvQuestMenu::kButtonDrop ? kWhitePixel : 0;
    EXPECT_GT(Count(Box{box.x + 2, box.y + 2, box.w - 4, box.h - 4}, label), 0);
  }
}

TEST_F(QuestMenuTest, TheDetailPageOfAnEmptySlotDrawsNothing) {
  ShowDetail(3, CDvQuestMenu::kButtonOk);
  DrawMenu();
  EXPECT_EQ(Count(kDetailText, GameUiColour(kMenuSlot, 14, 4)), 0);
  // White is the label colour of a chosen button, and OK is the chosen one here, so no white means
  // that neither the button nor its label was drawn.
  EXPECT_EQ(Count(kButtons[1], kWhitePixel), 0);
}

TEST_F(QuestMenuTest, TheDetailNameIsYellowWhenMetWhiteForTheMainQuestAndScrollsWhenLong) {
  Carry(0, kMainQuest);
  ShowDetail(0, CDvQuestMenu::kButtonOk);
  DrawMenu();
  EXPECT_GT(Count(kDetailName, kWhitePixel), 0);
  // Only the slot changes, with no second ShowDetail: the page reads the quest's progress at each
  // draw, so an open page follows it.
  Carry(0, kMainQuest, true);
  DrawMenu();
  EXPECT_GT(Count(kDetailName, CKsGraphics::PixelOf(kYellow)), 0);
  EXPECT_TRUE(Hud().scrolls.empty());
  // 39 bytes at 5 pixels are past 145.
  Carry(1, kLongQuest);
  ShowDetail(1, CDvQuestMenu::kButtonOk);
  DrawMenu();
  // No offset of one pixel here, unlike the list: the detail page lies exactly at the page origin.
  const auto [x, y] = OnScreen(kDetailName.x, kDetailName.y);
  EXPECT_EQ(Hud().scrolls, (std::vector<QuestRecordingUi::Scroll>{{std::string("!c7F7F7F") + kLongName, x, y,
                                                                   kDetailName.w, kDetailName.h}}));
}

TEST_F(QuestMenuTest, DropOnTheMainQuestShowsText74AndDropsNothing) {
  Carry(0, kMainQuest);
  OpenTab();
  ShowDetail(0, CDvQuestMenu::kButtonDrop);
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(uiMgr->PopupCount(), 1);
  EXPECT_EQ(TopTexts().back(), "S74");
  EXPECT_EQ(uiMgr->GetTopPopup()->buttonCount, 1);
  EXPECT_EQ(AskedSound(), 15);
  // Closing the notice must change nothing: the quest stays in its slot, stays active, and the
  // player is back on the detail page.
  Answer(0);
  EXPECT_EQ(quests->slots[0].quest, static_cast<uint32_t>(kMainQuest));
  EXPECT_EQ(quests->states[kMainQuest], CQuestSaveData::kStateActive);
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
}

TEST_F(QuestMenuTest, TheDropQuestionsAnswers) {
  Carry(2, kWolves);
  OpenTab();
  ShowDetail(2, CDvQuestMenu::kButtonDrop);
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(uiMgr->PopupCount(), 1);
  EXPECT_EQ(TopTexts().back(), "S62");
  EXPECT_EQ(uiMgr->GetTopPopup()->buttonCount, 2);
  EXPECT_EQ(AskedSound(), 16);
  // The popup callback is static and receives its menu as an integer. Calling it directly checks
  // its return value for answers the box itself would not easily give; the popup stays open
  // meanwhile and is closed by Answer below.
  const auto context = reinterpret_cast<uintptr_t>(menu);
  EXPECT_EQ(CDvQuestMenu::OnDropConfirm(context, CKsUIPopupUI::kButtonChosen | 1), CKsUIPopupUI::kCancel);
  EXPECT_EQ(CDvQuestMenu::OnDropConfirm(context, CKsUIPopupUI::kCancel), CKsUIPopupUI::kCancel) << "back as NO";
  // A third button, no answer, and the bare numbers 0 and 1 without the kButtonChosen flag are not
  // answers. A bare 0 must not count as YES, or the quest would be dropped without being
  // confirmed.
  for (int result : {CKsUIPopupUI::kButtonChosen | 2, CKsUIPopupUI::kNothing, 0, 1}) {
    EXPECT_EQ(CDvQuestMenu::OnDropConfirm(context, result), CKsUIPopupUI::kNothing) << std::hex << result;
  }
  EXPECT_EQ(quests->slots[2].quest, static_cast<uint32_t>(kWolves));
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  // NO on the box itself closes it and keeps the quest.
  Answer(1);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(quests->slots[2].quest, static_cast<uint32_t>(kWolves));
  EXPECT_EQ(quests->states[kWolves], CQuestSaveData::kStateActive);
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
}

TEST_F(QuestMenuTest, ResetCursorReturnsToTheListWithEveryCursorAtTheStart) {
  Carry(2, kWolves);
  ShowDetail(2, CDvQuestMenu::kButtonDrop);
  ui->ResetMenus();
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  for (int i = 0; i < CDvQuestMenu::kCursorCount; ++i) {
    EXPECT_EQ(menu->Cursor(i)->X(), 0) << i;
    EXPECT_EQ(menu->Cursor(i)->Y(), 0) << i;
  }
}

TEST_F(QuestMenuTest, CreateAgainBuildsFreshCursors) {
  ShowDetail(2, CDvQuestMenu::kButtonDrop);
  menu->Create();
  // Five rows, one for each quest slot.
  EXPECT_EQ(menu->Cursor(0)->Rows(), 5);
  EXPECT_EQ(menu->Cursor(0)->Y(), 0);
  EXPECT_EQ(menu->Cursor(2)->X(), 0);
  EXPECT_EQ(menu->Cursor(1)->CellCount(), 1);
  EXPECT_EQ(menu->Cursor(3)->CellCount(), 1);
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  // The old ones are gone: ASan reports what Create leaves behind.
}

TEST_F(QuestMenuTest, NoPageTouchesTheColumnsOutsideThePage) {
  Carry(0, kLongQuest);
  Carry(1, kWolves, true);
  Carry(2, kHerbs);
  OpenTab();
  // The long name in slot 0 is the hard case, since scrolling text has to be cut at its box and
  // not run past the page.
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "list";
  ShowDetail(0, CDvQuestMenu::kButtonMap);
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "detail";
  ShowDetail(2, CDvQuestMenu::kButtonDrop);
  EXPECT_EQ(TouchedOutsideThePage([this] { menu->Draw(); }), 0) << "detail of a short name";
}

// ---------------------------------------------------------------------------------------------
// The page flow (the list's select lays the quest text out)

TEST_F(QuestMenuTest, ThePagesFollowTheButtonsAndTheBackKey) {
  Carry(1, kWolves);
  OpenTab();
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  EXPECT_EQ(menu->Cursor(2)->X(), CDvQuestMenu::kButtonOk) << "the detail page starts on OK";
  EXPECT_EQ(menu->Cursor(2)->Y(), 0);
  EXPECT_EQ(menu->Cursor(2)->Columns(), 3);
  // Map: the world map over the page; select closes it.
  ASSERT_TRUE(Key(KS_KEYIDX_LEFT));
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeWorldMap);
  EXPECT_TRUE(ui->IsWorldMapOpen());
  // Empties the recorded commands, so the comparison after closing sees only what the closing
  // itself sent.
  TakeCommands();
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  EXPECT_FALSE(ui->IsWorldMapOpen());
  EXPECT_EQ(TakeCommands(), std::vector<std::string>{"changeToGameMenuControl"}) << "the menu keeps the keys";
  // Map again; back closes the world map, the page stays.
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(menu->mode, CDvQuestMenu::kModeWorldMap);
  ASSERT_TRUE(Key(KS_KEYIDX_BACK));
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  EXPECT_FALSE(ui->IsWorldMapOpen());
  EXPECT_TRUE(ui->IsMenuOpen());
  EXPECT_EQ(menu->focus, 1);
  // OK: the list.
  ASSERT_TRUE(Key(KS_KEYIDX_RIGHT));
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  EXPECT_EQ(menu->SelectedSlot(), 1);
  // Back from the detail page goes to the list, spent there: the list keeps the keys.
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  // Calls KeyProcess directly to see its return value and the input index. The key must be
  // consumed here; if it stayed pending, the same press could go on to act on the list and take
  // the focus from it.
  Press(KS_KEYIDX_BACK);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_BACK), -1);
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  EXPECT_EQ(input->Index(), -1) << "the key is used up";
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  // The same step again through the normal key path, where a back key that was not used up would
  // show as a changed focus or a closed menu.
  Key(KS_KEYIDX_BACK);
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  EXPECT_EQ(menu->focus, 1);
  EXPECT_TRUE(ui->IsMenuOpen());
  EXPECT_FALSE(Down());
}

TEST_F(QuestMenuTest, TheProgressTextScrollsByTheDetailCursorsRow) {
  Carry(0, kMainQuest);
  OpenTab();
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  char text[1024];
  const int32_t height = quests->FormatQuestText(quests->slots[0], text, sizeof text, CDvQuestMgr::kDialogProgress);
  ASSERT_GT(height, 0);
  // One row per pixel of scroll, with 6 taken off the height: a text 40 high gives 34 rows, so the
  // cursor runs from 0 to 33. A text of 6 or less gives a single row and does not scroll.
  EXPECT_EQ(menu->Cursor(2)->Rows(), std::max(1, height - 6));
  DrawMenu();
  // The summary's first line at the element's top; a row down moves the text up a pixel, and
  // the element cuts it off.
  auto whiteIn = [this](int y) {
    for (int x = kDetailText.x; x < kDetailText.x + kDetailText.w; ++x) {
      if (PagePixel(x, y) == kWhitePixel) return true;
    }
    return false;
  };
  // Finds the first row without white under the first text line, by passing empty rows and then
  // white ones. Both loops stop at the element's bottom, y 240, so a blank page ends there too.
  // The lower edge is measured because the upper one is cut off when the text moves up: a line
  // ending before y 129 then ends before 128.
  auto gapBelowFirstLine = [&] {
    int y = kDetailText.y;
    while (y < kDetailText.y + kDetailText.h && !whiteIn(y)) ++y;
    while (y < kDetailText.y + kDetailText.h && whiteIn(y)) ++y;
    return y;
  };
  EXPECT_TRUE(whiteIn(kDetailText.y));
  const int gap = gapBelowFirstLine();
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_EQ(menu->Cursor(2)->Y(), 1);
  DrawMenu();
  EXPECT_EQ(gapBelowFirstLine(), gap - 1);
  EXPECT_FALSE(whiteIn(kDetailText.y - 1)) << "nothing above the element";
}

TEST_F(QuestMenuTest, DroppingASideQuestEmptiesItsSlotAndItsNpcOffersItAgain) {
  const std::vector<uint8_t> bytes = drovane::tools::MapWriter(20, 15, 1).Build();
  ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  DvMapNpcRecord record{};
  record.sprite = 1;
  record.tileX = 4;
  record.tileY = 4;
  record.npcFlag = 1;
  record.charId = kOfferingNpc;
  auto* hunter = static_cast<CDvNPC*>(objects->CreateNpcFromRecord(record));
  ASSERT_NE(hunter, nullptr);
  Carry(0, kMainQuest);
  Carry(2, kWolves);
  // Carry writes the slots directly, so the marks have to be refreshed by hand. After the drop the
  // test makes no such call, which proves that dropping refreshes them itself.
  objects->UpdateNpcQuestStates();
  ASSERT_EQ(hunter->questMark, -1) << "the hunter's quest is carried";
  OpenTab();
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_TRUE(Key(KS_KEYIDX_DOWN));
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(menu->mode, CDvQuestMenu::kModeDetail);
  // The page opens on OK, column 1, so one step right is the drop button.
  ASSERT_TRUE(Key(KS_KEYIDX_RIGHT));
  ASSERT_TRUE(Key(KS_KEYIDX_SELECT));
  ASSERT_EQ(uiMgr->PopupCount(), 1);
  ASSERT_EQ(TopTexts().back(), "S62");
  Answer(0);
  EXPECT_EQ(uiMgr->PopupCount(), 0);
  EXPECT_EQ(menu->mode, CDvQuestMenu::kModeList);
  EXPECT_TRUE(quests->slots[2].IsEmpty());
  EXPECT_EQ(quests->states[kWolves], CQuestSaveData::kStateNotStarted);
  EXPECT_EQ(std::string(ui->MessageLine(1).text), "!cFF0000[Wolves] Quest Dropped.");
  EXPECT_EQ(hunter->questMark, 0) << "the hunter offers it again";
  // The main quest in slot 0 must survive: dropping empties the chosen slot and does not clear or
  // shift the others.
  EXPECT_EQ(quests->slots[0].quest, static_cast<uint32_t>(kMainQuest));
  EXPECT_FALSE(Down());
}

// ---------------------------------------------------------------------------------------------
// The world map's markers

TEST_F(QuestMenuTest, TheWorldMapMarksEveryCarriedQuestOrOnTheQuestTabTheOpenOne) {
  map->LoadWorldMap();
  ASSERT_NE(map->WorldMap(), nullptr);
  Carry(0, kMainQuest);  // town 2 once started
  Carry(3, kHerbs);      // town 3
  // A flag of -1 asks for the markers as seen from the quest tab, where an open page narrows them
  // to its quest; 0 asks for those of another tab. The sprites are cleared first, since DrawMenu
  // is not used here.
  auto markers = [this](int32_t flag) {
    Hud().sprites.clear();
    menu->DrawWorldMapMarkers(100, 50, flag);
    std::vector<std::pair<int, int>> out;
    for (const auto& s : Hud().sprites) out.emplace_back(s.x, s.y);
    return out;
  };
  // Town n's marker centre: its frame's place plus half its 4 x 4.
  auto town = [](int n) { return std::make_pair(100 + kTowns[n][0] + 2, 50 + kTowns[n][1] + 2); };
  // With the map at (100, 50), town 2 is marked at (122, 62) and town 3 at (132, 72). The order
  // counts in the comparison and is that of the slots.
  const std::vector<std::pair<int, int>> both = {town(2), town(3)};
  EXPECT_EQ(markers(0), both);
  EXPECT_EQ(markers(-1), both) << "the list is open";
  ShowDetail(3, CDvQuestMenu::kButtonMap);
  EXPECT_EQ(markers(-1), (std::vector<std::pair<int, int>>{town(3)}));
  menu->mode = CDvQuestMenu::kModeWorldMap;
  EXPECT_EQ(markers(-1), (std::vector<std::pair<int, int>>{town(3)}));
  EXPECT_EQ(markers(0), both) << "another tab";
  // An open quest not yet started marks its first town.
  quests->states[kHerbs] = CQuestSaveData::kStateNotStarted;
  EXPECT_EQ(markers(-1), (std::vector<std::pair<int, int>>{town(1)}));
}

}  // namespace
}  // namespace wipi
