// ".gui" layouts: parsing with its bounds, drawing every item type at its pixels, the highlight
// counter, frames of the attached sprite set, and the manager's slots.
#include "CKsDrawDataBase.h"
#include "CKsDrawRect.h"
#include "CKsDrawText.h"
#include "CKsDrawUserDef.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTcxFrame.h"
#include "CTxPZxMgr.h"
#include "GuiWriter.h"
#include "KsAssert.h"
#include "KsPzxLoaders.h"
#include "SpriteSetWriter.h"
#include "UiFixture.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::GuiItem;
using drovane::tools::GuiWriter;

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kYellow = 0xFFE0;
constexpr uint16_t kHighlight = 0xFCE0;
// The position in this list is the slot number, so CreateUI(0, ...) looks for "menu/Title.gui".
const char* const kNames[3] = {"menu/Title", "com/GameUI", "com/MainUI"};

struct UserCall {
  int x, y, w, h;
  uint32_t colour, colourOverride;
  int argument;
};
// The callback is a plain function without a context argument, so its calls have to be collected
// in a global. SetUp empties it for each test.
std::vector<UserCall> g_userCalls;

void RecordUserDraw(int x, int y, int w, int h, uint32_t colour, uint32_t colourOverride, int argument) {
  g_userCalls.push_back({x, y, w, h, colour, colourOverride, argument});
}

// One item of each type, side by side along the top of the screen, and a text below them.
GuiWriter AllTypes() {
  // Tests address these items by position: 3 is a round box, 6 a polygon, 8 the text and 9 the
  // user slot. Inserting or reordering items breaks those numbers as well as the count of 10. In
  // the last item 7 picks the callback slot and 9 is the argument it is given.
  GuiWriter gui;
  gui.AddGroup()
      .Add(GuiItem::Rect(kRed, 10, 10, 20, 10))
      .Add(GuiItem::FillRect(kWhite, 40, 10, 20, 10, kBlue))
      .Add(GuiItem::RoundRect(kGreen, 70, 10, 20, 10, 3))
      .Add(GuiItem::FillRoundRect(kYellow, 100, 10, 20, 10, 4, kBlue, false))
      .Add(GuiItem::Ellipse(kRed, 130, 10, 20, 10))
      .Add(GuiItem::FillEllipse(kWhite, 160, 10, 20, 10, kBlue))
      .Add(GuiItem::Polygon(kRed, {{190, 10}, {210, 10}, {200, 20}}))
      .Add(GuiItem::FillPolygon(kWhite, {{220, 10}, {240, 10}, {230, 20}}, kGreen))
      .Add(GuiItem::Text(kYellow, 10, 40, "AB"))
      .Add(GuiItem::UserDef(0x1234, 250, 10, 20, 10, 7, 9));
  return gui;
}

class LayoutTest : public wipi::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The base may have skipped the test, which does not stop this function.
    if (IsSkipped()) return;
    g_userCalls.clear();
    manager = std::make_unique<CKsUIMgr>(3, kNames);
  }
  void TearDown() override {
    manager.reset();
    // The callback table is static and would otherwise keep the function for the tests that
    // follow.
    CKsDrawUserDef::callbacks[7] = nullptr;
    UiTest::TearDown();
  }
  void PutGui(const std::string& name, const std::vector<uint8_t>& bytes) { live().Put(name + ".gui", bytes); }
  // Writes the file under the name of slot 0 and loads it there. The manager keeps the page, so
  // tests must not delete it; nullptr means that the load failed.
  CKsUIData* Load(const GuiWriter& gui) {
    PutGui("menu/Title", gui.Build());
    return manager->CreateUI(0, nullptr);
  }
  bool AssertLogged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }

  std::unique_ptr<CKsUIMgr> manager;
};

TEST_F(LayoutTest, EveryItemTypeDrawsAtItsPixels) {
  LoadFont();
  CKsDrawUserDef::callbacks[7] = RecordUserDraw;
  CKsUIData* page = Load(AllTypes());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GroupCount(), 1);
  EXPECT_EQ(page->ItemCount(0), 10);
  // Group -1 stands for the page's current group, which is 0 after loading.
  page->Draw(0, 0, -1, false, false);

  // Rectangle: the platform's outline reaches x + w and y + h.
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(30, 20), kRed);
  EXPECT_FALSE(Lit(20, 15));
  // Filled rectangle: the fill, then the outline.
  EXPECT_EQ(Pixel(50, 15), kBlue);
  EXPECT_EQ(Pixel(40, 10), kWhite);
  EXPECT_EQ(Pixel(60, 20), kWhite);
  // Round rectangle of radius 3: no corner pixel.
  EXPECT_FALSE(Lit(70, 10));
  EXPECT_EQ(Pixel(71, 10), kGreen);
  EXPECT_EQ(Pixel(89, 15), kGreen);
  // Filled round rectangle of radius 4.
  EXPECT_EQ(Pixel(110, 15), kBlue);
  EXPECT_EQ(Pixel(102, 10), kYellow);
  EXPECT_FALSE(Lit(100, 10));
  // Ellipse outline through the top of its box, nothing inside.
  EXPECT_EQ(Pixel(140, 10), kRed);
  EXPECT_FALSE(Lit(140, 15));
  // Filled ellipse: a native fill blends at 255 / 256.
  EXPECT_EQ(Pixel(170, 15), 0x001E);
  // Polygon outline and filled polygon.
  EXPECT_EQ(Pixel(200, 10), kRed);
  EXPECT_FALSE(Lit(200, 15));
  EXPECT_EQ(Pixel(230, 13), kGreen);
  // Text in its colour.
  EXPECT_EQ(Runs(42), (std::vector<std::pair<int, int>>{{10, 13}, {16, 19}}));
  // The text item sets its characters 6 pixels apart, against 5 in DrawItemText below, which is
  // why B starts at 16.
  EXPECT_EQ(Pixel(11, 42), kYellow);
  // The user slot reaches its callback.
  ASSERT_EQ(g_userCalls.size(), 1u);
  EXPECT_EQ(g_userCalls[0].x, 250);
  EXPECT_EQ(g_userCalls[0].w, 20);
  EXPECT_EQ(g_userCalls[0].colour, 0x1234u);
  EXPECT_EQ(g_userCalls[0].argument, 9);
}

// The corner is at 10 + 5 = 15 and 20 + 6 = 26, and the outline reaches 15 + 8 = 23 and 26 + 4 =
// 30. Both ends are drawn, so the lit box is 9 x 5 for an 8 x 4 item.
TEST_F(LayoutTest, FilledRectangleAtAnOffset) {
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::FillRect(kWhite, 5, 6, 8, 4, kBlue));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  page->DrawGroup(10, 20, 0);
  EXPECT_EQ(Pixel(15, 26), kWhite);
  EXPECT_EQ(Pixel(18, 28), kBlue);
  EXPECT_EQ(Pixel(23, 30), kWhite);
  EXPECT_FALSE(LitOutside(15, 26, 9, 5));
}

TEST_F(LayoutTest, ItemsKeepTheirScreenPlaceUnderTheTopOffset) {
  Block().topOffset = 20;
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::Rect(kRed, 10, 50, 4, 4)).Add(GuiItem::Polygon(kRed, {{30, 50}, {35, 50}}));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  KsRect rect{};
  ASSERT_TRUE(page->GetItemRect(0, 0, &rect));
  // The item reports 50 - 20 = 30, yet the pixels below are at 50: drawing adds the top offset
  // back. Polygon points follow the same rule as boxes.
  EXPECT_EQ(rect.y, 30);
  page->DrawGroup(0, 0, 0);
  EXPECT_EQ(Pixel(10, 50), kRed);
  EXPECT_EQ(Pixel(32, 50), kRed);
}

TEST_F(LayoutTest, UnknownItemTypeFailsTheLoad) {
  std::vector<uint8_t> bytes = AllTypes().Build();
  // A group after the first with one item of type 11.
  bytes[4] = 2;
  for (uint8_t b : {1, 0, 11, 0, 0}) bytes.push_back(b);
  PutGui("menu/Title", bytes);
  EXPECT_EQ(manager->CreateUI(0, nullptr), nullptr);
  // The valid first group is not kept either; one bad item leaves the slot empty.
  EXPECT_EQ(manager->GetPage(0), nullptr);
  EXPECT_TRUE(AssertLogged());
}

// Every cut of the file runs a count or an item past the end; ParseGui refuses each without
// reading beyond the bytes it was given.
TEST_F(LayoutTest, TruncatedFilesAreRefused) {
  const std::vector<uint8_t> full = AllTypes().Build();
  for (size_t n = 0; n < full.size(); ++n) {
    std::unique_ptr<uint8_t[]> cut(new uint8_t[n + 1]);
    std::memcpy(cut.get(), full.data(), n);
    EXPECT_EQ(CKsUIMgr::ParseGui(cut.get(), static_cast<int32_t>(n), 0), nullptr) << n << " bytes";
  }
  // The full file must parse, or a parser that refused everything would pass the loop. Called
  // directly, ParseGui hands the page to the caller, who has to delete it.
  std::unique_ptr<CKsUIData> whole(CKsUIMgr::ParseGui(full.data(), static_cast<int32_t>(full.size()), 0));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->ItemCount(0), 10);
}

TEST_F(LayoutTest, TextWithoutAZeroIsEndedAtItsLength) {
  GuiItem text = GuiItem::Text(kWhite, 1, 2, "HELLO");
  text.unterminated = true;
  GuiWriter gui;
  gui.AddGroup().Add(text);
  const std::vector<uint8_t> bytes = gui.Build();
  std::unique_ptr<CKsUIData> page(CKsUIMgr::ParseGui(bytes.data(), static_cast<int32_t>(bytes.size()), 0));
  ASSERT_NE(page, nullptr);
  // The cast relies on the layout above, whose only item is a text.
  auto* item = static_cast<CKsDrawText*>(page->GetItem(0, 0));
  EXPECT_STREQ(item->text, "HELLO");
}

TEST_F(LayoutTest, PolygonsOfNoneOrOnePointLoadAndDrawNothing) {
  GuiWriter gui;
  gui.AddGroup()
      .Add(GuiItem::Polygon(kRed, {}))
      .Add(GuiItem::FillPolygon(kRed, {{5, 5}}, kRed))
      .Add(GuiItem::Rect(kRed, 50, 50, 2, 2));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  // The rectangle behind the two polygons shows that their points were read with the right length:
  // a wrong step would lose or misplace it.
  EXPECT_EQ(page->ItemCount(0), 3);
  page->DrawGroup(0, 0, 0);
  EXPECT_FALSE(LitOutside(50, 50, 3, 3));
}

TEST_F(LayoutTest, HighlightRunsFromOneTo32AndStays) {
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::FillRect(kWhite, 10, 10, 6, 6, kBlue));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  CKsDrawDataBase* item = page->GetItem(0, 0);
  item->highlight = 1;
  // Each draw uses the current counter and then doubles it: 1 becomes 2 after the first draw, and
  // 32 stays 32. The highlight therefore lasts until something sets it to 0.
  for (int expected : {2, 4, 8, 16, 32, 32, 32}) {
    // Clears the previous round, so the pixels checked come from this draw alone.
    Fill(kBackground);
    page->DrawGroup(0, 0, 0);
    EXPECT_EQ(Pixel(12, 12), kHighlight);
    EXPECT_EQ(Pixel(10, 10), kHighlight);
    EXPECT_EQ(item->highlight, expected);
  }
  item->highlight = 0;
  page->DrawGroup(0, 0, 0);
  EXPECT_EQ(Pixel(12, 12), kBlue);
}

TEST_F(LayoutTest, HideBitKeepsTheHighlight) {
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::FillRect(kWhite, 10, 10, 6, 6, kBlue));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  CKsDrawDataBase* item = page->GetItem(0, 0);
  item->highlight = CKsDrawDataBase::kHidden | 4;
  page->DrawGroup(0, 0, 0);
  // An empty box leaves no pixel out, so the whole screen must be dark.
  EXPECT_FALSE(LitOutside(0, 0, 0, 0));
  // A hidden item does not advance its counter. Once the bit is taken away, the highlight goes on
  // from 4.
  EXPECT_EQ(item->highlight, CKsDrawDataBase::kHidden | 4);
  item->highlight = 4;
  page->DrawGroup(0, 0, 0);
  EXPECT_EQ(Pixel(12, 12), kHighlight);
}

// The filled round rectangle flashes white at counters 1, 2, 8 and 16 instead of its fill.
TEST_F(LayoutTest, FilledRoundRectangleFlashes) {
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::FillRoundRect(kYellow, 20, 20, 40, 24, 4, kBlue, true));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  CKsDrawDataBase* item = page->GetItem(0, 0);
  item->highlight = 1;
  // The six draws run at counters 1, 2, 4, 8, 16 and 32, so only the third and the sixth show the
  // plain highlight colour.
  const std::vector<uint16_t> expectedCentre = {kWhite, kWhite, kHighlight, kWhite, kWhite, kHighlight};
  for (uint16_t centre : expectedCentre) {
    Fill(kBackground);
    page->DrawGroup(0, 0, 0);
    EXPECT_EQ(Pixel(40, 32), centre);
    if (centre == kWhite) {
      EXPECT_FALSE(Lit(20, 20));
      // While flashing, the item stays inside its 40 x 24 box, unlike the plain rectangle, whose
      // outline reaches one pixel further.
      EXPECT_FALSE(LitOutside(20, 20, 40, 24));
    }
  }
}

TEST_F(LayoutTest, ItemRectsOnlyForBoxes) {
  CKsUIData* page = Load(AllTypes());
  ASSERT_NE(page, nullptr);
  KsRect rect{};
  ASSERT_TRUE(page->GetItemRect(0, 3, &rect));
  EXPECT_EQ(rect.x, 100);
  EXPECT_EQ(rect.w, 20);
  EXPECT_FALSE(page->GetItemRect(0, 6, &rect));  // polygon
  EXPECT_FALSE(page->GetItemRect(0, 8, &rect));  // text
  EXPECT_FALSE(page->GetItemRect(0, 9, &rect));  // user slot
}

TEST_F(LayoutTest, ItemTextIsPlacedByItsAlignmentBits) {
  LoadFont();
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::Rect(0, 100, 100, 41, 21));
  CKsUIData* page = Load(gui);
  ASSERT_NE(page, nullptr);
  // "AB" is 9 x 6: centred it starts at 101 + 16 and 101 + 7.
  page->DrawItemText(0, 0, "AB", 0xFF00FF00, CKsUIData::kAlignCentreX | CKsUIData::kAlignCentreY, 0, 0);
  EXPECT_EQ(Runs(110), (std::vector<std::pair<int, int>>{{117, 120}, {122, 125}}));
  // The 32-bit value 0xFF00FF00 comes out as the 16-bit green, while the call below passes a
  // 16-bit white directly. Both forms are accepted as the colour.
  EXPECT_EQ(Pixel(117, 108), kGreen);
  EXPECT_FALSE(Lit(117, 107));
  Fill(kBackground);
  page->DrawItemText(0, 0, "AB", kWhite, CKsUIData::kAlignRight | CKsUIData::kAlignBottom, 0, 0);
  // The text ends at column 100 + 41 = 141, the same column the rectangle's outline would reach.
  // Downwards row 115 is still dark, so its six rows start no earlier than 116.
  EXPECT_EQ(Runs(120), (std::vector<std::pair<int, int>>{{133, 136}, {138, 141}}));
  EXPECT_FALSE(Lit(133, 115));
}

TEST_F(LayoutTest, GroupsOutsideTheListDrawNothing) {
  CKsUIData* page = Load(AllTypes());
  ASSERT_NE(page, nullptr);
  // The page has one group, so 3 is out of range. The first Draw picks it up through -1, the
  // second names the group just past the end, and -2 is not taken as the current one.
  page->current = 3;
  page->Draw(0, 0, -1, false, false);
  page->Draw(0, 0, 1, false, false);
  page->DrawGroup(0, 0, -2);
  EXPECT_FALSE(LitOutside(0, 0, 0, 0));
  // This call does not depend on the current group and still draws group 0.
  page->DrawVisibleGroups(0, 0);
  EXPECT_EQ(Pixel(10, 10), kRed);
}

TEST_F(LayoutTest, SlotsOutsideTheTableChangeNothing) {
  ASSERT_NE(Load(AllTypes()), nullptr);
  manager->SetCurrent(0);
  // Numbers outside the three slots are ignored, and the earlier choice of 0 stays.
  manager->SetCurrent(5);
  manager->SetCurrent(-1);
  EXPECT_EQ(manager->current, 0);
  EXPECT_EQ(manager->GetCurrent(), manager->GetPage(0));
  // CreateUI refuses a slot past the end quietly, whereas GetPage logs an assert for the same
  // number. The log is checked between the two calls to tell them apart.
  EXPECT_EQ(manager->CreateUI(3, nullptr), nullptr);
  EXPECT_FALSE(AssertLogged());
  EXPECT_EQ(manager->GetPage(3), nullptr);
  EXPECT_TRUE(AssertLogged());
}

TEST_F(LayoutTest, MissingLayoutLeavesTheSlotEmpty) {
  ASSERT_NE(Load(AllTypes()), nullptr);
  // No file was stored under the second name, so the load fails; slot 0 is emptied only by the
  // DeleteGui below.
  EXPECT_EQ(manager->CreateUI(1, nullptr), nullptr);
  EXPECT_EQ(manager->GetPage(1), nullptr);
  manager->DeleteGui(0);
  EXPECT_EQ(manager->GetPage(0), nullptr);
}

// A sprite set whose frame 0 is a green 4 x 4 block at its origin.
std::vector<uint8_t> GreenBlockSet() {
  using namespace drovane::tools;
  SpriteSet set;
  ZeroImage image;
  image.width = 4;
  image.height = 4;
  // All 16 pixels use palette entry 1, which is the green.
  image.stream = EncodeZeroImage(4, 4, std::vector<int>(16, 1));
  image.palette = {0, kGreen};
  set.images.images = {image};
  Frame frame;
  frame.layers = {{0, 0, 0, {}}};
  set.frames.frames = {frame};
  return MakePzx(set);
}

// onTop is the colour expected where the frame and the item overlap; the one drawn later wins.
struct FrameOrderCase {
  const char* name;
  bool frameFirst;
  uint16_t onTop;
};

class LayoutFrameTest : public LayoutTest, public testing::WithParamInterface<FrameOrderCase> {};

TEST_P(LayoutFrameTest, FrameOfTheGroupIsDrawnBeforeOrAfterTheItems) {
  RegisterEffects();
  Block().topOffset = 10;
  live().Put("menu/Title.pzx", GreenBlockSet());
  CTxPZxMgr* set = LoadTbxPzx("menu/Title.pzx", true, false);
  ASSERT_NE(set, nullptr);
  GuiWriter gui;
  gui.AddGroup().Add(GuiItem::FillRect(kRed, 0, 0, 10, 10, kRed));
  PutGui("menu/Title", gui.Build());
  CKsUIData* page = manager->CreateUI(0, set);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetFrame(0), nullptr);
  EXPECT_EQ(page->GetFrame(1), nullptr);
  EXPECT_NE(page->GetImage(0), nullptr);
  page->Draw(52, 62, 0, true, GetParam().frameFirst);
  // The frame covers columns 52 to 55 and rows 62 to 65, so this pixel lies in both the frame and
  // the rectangle. The next one, at 57 and 67, lies only in the rectangle and is red in either
  // order.
  EXPECT_EQ(Pixel(53, 63), GetParam().onTop);
  EXPECT_EQ(Pixel(57, 67), kRed);
  // The page was given the sprite set, so it is deleted while the set is still held, and the set
  // is released last.
  manager->DeleteGui(0);
  set->Release();
}

INSTANTIATE_TEST_SUITE_P(Orders, LayoutFrameTest,
                         testing::Values(FrameOrderCase{"FrameFirstUnderTheItems", true, kRed},
                                         FrameOrderCase{"FrameAfterOverTheItems", false, kGreen}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
