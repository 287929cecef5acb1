// The sample pack's data for play, as the game reads it: the two in-game layouts hold every
// element, group and item the HUD, the talk box and the SYSTEM tab place things at, their sprite
// sets (common entries 1 and 4) the frames and images they draw, the popup texts of the HUD,
// the services and the SYSTEM tab with the format their callers fill in, and the opening scene's
// and the starting town's maps with their tilesets.
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsStringTable.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CletEntry.h"
#include "DvMapArea.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "DvTileAttr.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
// The menu page's origin on this screen: ((320 - 240) / 2, (240 - 320) / 2 - 20).
constexpr int kPageX = 40;
constexpr int kPageY = -60;
// Common entries whose sets the game attaches to display lists 1 and 2.
constexpr int kHudSetEntry = 1;
constexpr int kMenuSetEntry = 4;

class SampleInPlayDataTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    resources = std::make_unique<CDvResourceMgr>();
  }
  void TearDown() override {
    EXPECT_FALSE(Platform().down);
    EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
    resources.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  CTxPZxMgr* CommonSet(int entry) {
    CKsPzxResourceMgr* common = resources->Group(DvResCom);
    CKsPzxResource* resource = common ? common->GetResource(entry, nullptr, true) : nullptr;
    return resource ? resource->set : nullptr;
  }
  // The item's rectangle, counted first (a bad index would be asserted).
  static bool Rect(CKsUIData* page, int group, int item, KsRect* out) {
    return group < page->GroupCount() && item < page->ItemCount(group) && page->GetItemRect(group, item, out);
  }
  static void ExpectOnScreen(const KsRect& r, int dx, int dy, const std::string& what) {
    EXPECT_GE(r.x + dx, 0) << what;
    EXPECT_GE(r.y + dy, 0) << what;
    EXPECT_LE(r.x + dx + r.w, kScreenW) << what;
    EXPECT_LE(r.y + dy + r.h, kScreenH) << what;
    EXPECT_GT(r.w, 0) << what;
    EXPECT_GT(r.h, 0) << what;
  }

  std::unique_ptr<CDvResourceMgr> resources;
};

TEST_F(SampleInPlayDataTest, TheHudLayoutHoldsTheElementsAndPartsThePlayScreenUses) {
  CTxPZxMgr* set = CommonSet(kHudSetEntry);
  ASSERT_NE(set, nullptr);
  std::unique_ptr<CKsUIData> hud(CKsUIMgr::LoadGui("com/GameUI.gui", set));
  ASSERT_NE(hud, nullptr);
  // The game hides groups 3-6 and draws them itself.
  ASSERT_GE(hud->GroupCount(), 7);
  for (int g = 3; g <= 6; ++g) EXPECT_GT(hud->ItemCount(g), 0) << "group " << g;
  // Page 2: gauges 0-2, skill slots 3-6, the item slot's size 7, clock 8, level 9.
  for (int e = 0; e <= 9; ++e) {
    KsRect r{};
    ASSERT_TRUE(Rect(hud.get(), 2, e, &r)) << "element " << e;
    ExpectOnScreen(r, 0, 0, "element " + std::to_string(e));
  }
  // The skill slots land where the item slots are (x = 116 + 34 n) after their shifts.
  const int shifts[4] = {-8, 9, 26, 43};
  for (int n = 0; n < 4; ++n) {
    KsRect r{};
    ASSERT_TRUE(Rect(hud.get(), 2, 3 + n, &r));
    EXPECT_EQ(r.x + shifts[n], 116 + 34 * n) << "skill slot " << n;
  }
  KsRect itemSlot{};
  ASSERT_TRUE(Rect(hud.get(), 2, 7, &itemSlot));
  EXPECT_LE(116 + 34 * 3 + itemSlot.w, kScreenW);

  // Frames: 1 the portrait, 4 the talk box, 5 and 6 the name plates, each the rectangle of its
  // group's first item; images 8-11 the point markers, 15 and 16 the page mark, 17 the gauge end.
  ASSERT_NE(hud->GetFrame(1), nullptr);
  CTxPZxFrame* portrait = hud->GetFrame(1);
  portrait->CalcBounds();
  ExpectOnScreen(KsRect{portrait->left, portrait->top, portrait->width, portrait->height}, 0, 0, "portrait");
  for (int f = 4; f <= 6; ++f) {
    CTxPZxFrame* frame = hud->GetFrame(f);
    ASSERT_NE(frame, nullptr) << "frame " << f;
    frame->CalcBounds();
    KsRect part{};
    ASSERT_TRUE(Rect(hud.get(), f, 0, &part)) << "group " << f;
    EXPECT_EQ(frame->left, part.x) << "frame " << f;
    EXPECT_EQ(frame->top, part.y) << "frame " << f;
    EXPECT_EQ(frame->width, part.w) << "frame " << f;
    EXPECT_EQ(frame->height, part.h) << "frame " << f;
    ExpectOnScreen(part, 0, 0, "frame " + std::to_string(f));
  }
  for (int i : {8, 9, 10, 11, 15, 16, 17}) EXPECT_NE(hud->GetImage(i), nullptr) << "image " << i;
  // The talk box: its text in width - 24 and the page mark 19 left of the right edge.
  KsRect box{};
  ASSERT_TRUE(Rect(hud.get(), 4, 0, &box));
  EXPECT_GE(box.w, 200);
  EXPECT_GE(box.h, 60);
}

TEST_F(SampleInPlayDataTest, TheMenuLayoutHoldsTheTabsAndTheSystemTabsPlaces) {
  CTxPZxMgr* set = CommonSet(kMenuSetEntry);
  ASSERT_NE(set, nullptr);
  std::unique_ptr<CKsUIData> menu(CKsUIMgr::LoadGui("com/MainUI.gui", set));
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->GroupCount(), 21);
  KsRect title{};
  ASSERT_TRUE(Rect(menu.get(), 0, 2, &title));
  ExpectOnScreen(title, kPageX, kPageY, "tab title");
  // One group per tab, and the item page for the store and the blacksmith.
  for (int g = 1; g <= 8; ++g) EXPECT_GT(menu->ItemCount(g), 0) << "tab group " << g;
  // SYSTEM: rows 1-4 framing text boxes 5-8, with room for the marks (12 wide, at x - 11 and
  // x + 71) inside the frame.
  for (int row = 0; row < 4; ++row) {
    KsRect frame{}, text{};
    ASSERT_TRUE(Rect(menu.get(), 5, 1 + row, &frame)) << row;
    ASSERT_TRUE(Rect(menu.get(), 5, 5 + row, &text)) << row;
    ExpectOnScreen(frame, kPageX, kPageY, "entry row " + std::to_string(row));
    EXPECT_GE(text.x - 11, frame.x) << row;
    EXPECT_LE(text.x + 71 + 12, frame.x + frame.w) << row;
    EXPECT_GE(text.y, frame.y) << row;
    EXPECT_LE(text.y + text.h, frame.y + frame.h) << row;
  }
  // The options and help body, with the help text's room for a page counter below.
  KsRect body{};
  ASSERT_TRUE(Rect(menu.get(), 13, 0, &body));
  ExpectOnScreen(body, kPageX, kPageY, "system page body");
  EXPECT_GE(body.w - 13, 150);
  // The dimmed parts.
  for (int e = 0; e <= 2; ++e) {
    KsRect r{};
    ASSERT_TRUE(Rect(menu.get(), 20, e, &r)) << e;
    ExpectOnScreen(r, kPageX, kPageY, "dimmed part " + std::to_string(e));
  }
  // Image 9 marks the chosen entry; 10-17 are the UI sprites.
  for (int i = 9; i <= 17; ++i) EXPECT_NE(menu->GetImage(i), nullptr) << "image " << i;
}

TEST_F(SampleInPlayDataTest, PopupTextsCarryTheFormatsTheirCallersFillIn) {
  CKsStringTable popup;
  popup.LoadFile("data/StrPopup.zt1", false);
  struct Expected {
    int n;
    const char* specifiers;  // in order
  };
  const Expected texts[] = {{39, ""},   {40, ""},   {42, ""}, {46, ""}, {47, "d"}, {48, "s"}, {49, "s"},
                            {50, ""},   {51, "ss"}, {52, ""}, {53, ""}, {54, ""},  {55, ""},  {56, ""},
                            {106, ""}};
  for (const Expected& e : texts) {
    SCOPED_TRACE(e.n);
    const char* text = popup.GetString(e.n);
    ASSERT_NE(text, nullptr);
    std::string found;
    for (const char* p = text; *p; ++p) {
      if (*p != '%') continue;
      ++p;
      ASSERT_NE(*p, '\0');
      if (*p != '%') found += *p;
    }
    EXPECT_EQ(found, e.specifiers) << text;
    EXPECT_GE(std::string(text).size(), 4u) << text;
  }
}

struct SampleMapCase {
  const char* name;
  int number;
  int tileset;
  int startX, startY;  // a tile that must be free
};

class SampleInPlayMapTest : public SampleInPlayDataTest, public testing::WithParamInterface<SampleMapCase> {};

// The opening scene (map 73) and the starting town (map 100, the hero on tile 8, 9) load with
// their tilesets, every tile's picture in the set and the start tile free.
TEST_P(SampleInPlayMapTest, LoadsWithItsTilesetAndAFreeStart) {
  const SampleMapCase& c = GetParam();
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  auto map = std::make_unique<CDvMap>();
  ASSERT_TRUE(map->LoadMap(c.number, false));
  EXPECT_EQ(map->TilesetNumber(), c.tileset);
  CTxPZxMgr* tiles = nullptr;
  if (CDvMap::IsHighNumberedMap(c.number)) {
    ASSERT_TRUE(map->LoadSpecialTileset());
    tiles = map->SpecialTileset();
  } else {
    tiles = map->Tileset();
  }
  ASSERT_NE(tiles, nullptr);
  ASSERT_NE(tiles->images, nullptr);
  const int images = tiles->images->cacheCount;
  for (int l = 0; l < map->LayerCount(); ++l) {
    for (int y = 0; y < map->Height(); ++y) {
      for (int x = 0; x < map->Width(); ++x) EXPECT_LE(map->GetTileWord(x, y, l) & 0xFF, images) << x << "," << y;
    }
  }
  EXPECT_FALSE(IsTileBlocked(map->GetTileAttr(c.startX, c.startY, 0)));
  for (int l = 0; l < map->LayerCount(); ++l) {
    const CDvLayer* layer = map->Layer(l);
    for (int i = 0; i < layer->npcCount; ++i) {
      EXPECT_FALSE(layer->npcs[i].tileX == c.startX && layer->npcs[i].tileY == c.startY) << "an NPC on the start";
    }
    for (int i = 0; i < layer->objectCount; ++i) {
      EXPECT_FALSE(layer->objects[i].tileX == c.startX && layer->objects[i].tileY == c.startY)
          << "an object on the start";
    }
  }
  // Every way out arrives on a free tile of a map that loads (one map at a time: it is the
  // game's one current map).
  std::vector<DvMapArea> exits;
  for (int i = 0; i < map->AreaCount(); ++i) {
    ASSERT_NE(map->Area(i), nullptr);
    exits.push_back(*map->Area(i));
  }
  map.reset();
  for (const DvMapArea& area : exits) {
    auto target = std::make_unique<CDvMap>();
    ASSERT_TRUE(target->LoadMap(area.target, false)) << "to map " << area.target;
    EXPECT_FALSE(IsTileBlocked(target->GetTileAttr(area.arrivalX, area.arrivalY, 0))) << "to map " << area.target;
  }
  CKsDataTable* table = xls->Get(XlsMap);
  ASSERT_NE(table, nullptr);
  ASSERT_LT(c.number, table->GetRowCount());
  EXPECT_STRNE(table->GetPtr(0, c.number), "") << "the map's name";
  EXPECT_STRNE(table->GetPtr(0, c.number), "-") << "the map's name";
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleInPlayMapTest,
                         testing::Values(SampleMapCase{"OpeningScene", 73, 73, 8, 9},
                                         SampleMapCase{"StartingTown", 100, 100, 8, 9}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wipi
