// The sample pack's data for the in-game menus, as the menus read it: every element of the menu
// layout a tab places things at, inside the page's columns and on the screen, the cells of tabs
// that share the screen apart; the layout set's pictures and the STATS markers' frame; the
// menus' popup texts; the tools, kits, gems and scroll the ITEM and BLACKSMITH tabs name, the
// paid goods of both ITEMS categories, the repair's balance rows, and a cell of its tree for
// every skill a hero holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CDvItem.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsStringTable.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CletEntry.h"
#include "DvGameUtil.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

namespace wipi {
namespace {

namespace fs = std::filesystem;

// The page is 240 wide and shows rows 60-299 on the 320 x 240 screen (origin 40, -60).
constexpr int kPageW = 240;
constexpr int kFirstRow = 60;
constexpr int kLastRow = 300;
constexpr int kMenuSetEntry = 4;

class SampleMenuDataTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    resources = std::make_unique<CDvResourceMgr>();
    CKsPzxResourceMgr* common = resources->Group(DvResCom);
    CKsPzxResource* resource = common ? common->GetResource(kMenuSetEntry, nullptr, true) : nullptr;
    ASSERT_TRUE(resource && resource->set);
    set = resource->set;
    menu.reset(CKsUIMgr::LoadGui("com/MainUI.gui", set));
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    EXPECT_FALSE(Platform().down);
    EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
    menu.reset();
    resources.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
  bool Rect(int group, int item, KsRect* out) const {
    return group < menu->GroupCount() && item < menu->ItemCount(group) && menu->GetItemRect(group, item, out);
  }
  // Inside the page's columns and its rows on the screen.
  static void ExpectOnPage(const KsRect& r, const std::string& what) {
    EXPECT_GT(r.w, 0) << what;
    EXPECT_GT(r.h, 0) << what;
    EXPECT_GE(r.x, 0) << what;
    EXPECT_LE(r.x + r.w, kPageW) << what;
    EXPECT_GE(r.y, kFirstRow) << what;
    EXPECT_LE(r.y + r.h, kLastRow) << what;
  }
  static bool Overlap(const KsRect& a, const KsRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
  std::vector<KsRect> Cells(int group, int first, int count) const {
    std::vector<KsRect> cells;
    for (int e = first; e < first + count; ++e) {
      KsRect r{};
      EXPECT_TRUE(Rect(group, e, &r)) << "group " << group << " element " << e;
      cells.push_back(r);
    }
    return cells;
  }

  std::unique_ptr<CDvResourceMgr> resources;
  CTxPZxMgr* set = nullptr;
  std::unique_ptr<CKsUIData> menu;
};

struct Elements {
  int group;
  int first, last;  // inclusive
  const char* what;
};

TEST_F(SampleMenuDataTest, EveryElementATabPlacesThingsAtLiesOnThePage) {
  const Elements table[] = {
      {1, 1, 1, "STATS figure"},
      {1, 3, 5, "STATS gauges"},
      {1, 8, 9, "alignment and level"},
      {1, 10, 13, "charge effects"},
      {2, 2, 2, "bag page title"},
      {2, 4, 27, "bag cells"},
      {2, 28, 36, "bag tabs, weight, gold, charge"},
      {6, 2, 19, "goods"},
      {6, 22, 22, "category name"},
      {7, 1, 4, "combine button and slots"},
      {9, 5, 5, "unspent points"},
      {9, 7, 7, "page mark"},
      {9, 10, 13, "base stats"},
      {10, 6, 7, "attack and mark"},
      {10, 10, 15, "attack values"},
      {11, 6, 7, "defence and mark"},
      {11, 10, 14, "defence values"},
      {12, 7, 17, "equipment and repair line"},
      {17, 0, 3, "skill tabs, points, information"},
      {18, 0, 14, "first tree"},
      {19, 0, 7, "second tree"},
      {20, 0, 3, "dimmed parts and network box"},
  };
  ASSERT_GE(menu->GroupCount(), 21);
  for (const Elements& e : table) {
    for (int item = e.first; item <= e.last; ++item) {
      const std::string what =
          std::string(e.what) + ": group " + std::to_string(e.group) + " element " + std::to_string(item);
      KsRect r{};
      ASSERT_TRUE(Rect(e.group, item, &r)) << what;
      ExpectOnPage(r, what);
    }
  }
  // The gauges as the status bars draw them: HP and SP 9 wider, EXP 2 left and 43 wider.
  KsRect hp{}, exp{};
  ASSERT_TRUE(Rect(1, 3, &hp));
  ASSERT_TRUE(Rect(1, 5, &exp));
  EXPECT_LE(hp.x + hp.w + 9, kPageW);
  EXPECT_GE(exp.x - 2, 0);
  EXPECT_LE(exp.x - 2 + exp.w + 43, kPageW);
  // The network box is drawn 16 rows higher.
  KsRect box{};
  ASSERT_TRUE(Rect(20, 3, &box));
  EXPECT_GE(box.y - 16, kFirstRow);
}

// Tabs draw several groups at once: the cells a cursor walks must not cover each other.
TEST_F(SampleMenuDataTest, CellsOfGroupsDrawnTogetherStayApart) {
  const std::vector<KsRect> bag = Cells(2, 4, 24);
  struct Together {
    const char* tab;
    std::vector<KsRect> cells;
  };
  const Together others[] = {{"ITEM equipment", Cells(12, 7, 10)},
                             {"STORE goods", Cells(6, 2, 18)},
                             {"BLACKSMITH slots", Cells(7, 2, 3)},
                             {"bag tabs", Cells(2, 29, 4)}};
  for (const Together& t : others) {
    for (size_t i = 0; i < t.cells.size(); ++i) {
      for (size_t k = 0; k < bag.size(); ++k)
        EXPECT_FALSE(Overlap(t.cells[i], bag[k])) << t.tab << " " << i << " bag " << k;
    }
  }
  for (const auto& [group, cells] :
       {std::pair{2, bag}, std::pair{18, Cells(18, 0, 15)}, std::pair{19, Cells(19, 0, 8)}}) {
    for (size_t i = 0; i < cells.size(); ++i) {
      for (size_t k = i + 1; k < cells.size(); ++k)
        EXPECT_FALSE(Overlap(cells[i], cells[k])) << group << ": " << i << ", " << k;
    }
  }
}

TEST_F(SampleMenuDataTest, TheSetHoldsTheMenusPicturesAndTheStatMarkers) {
  // 0-3 the bag's page tabs, inside their elements 2 pixels in.
  for (int t = 0; t < 4; ++t) {
    CTxPZxBitmap* image = menu->GetImage(t);
    ASSERT_NE(image, nullptr) << t;
    KsRect tab{};
    ASSERT_TRUE(Rect(2, 29 + t, &tab));
    EXPECT_LE(image->GetWidth() + 2, tab.w) << t;
    EXPECT_LE(image->GetHeight() + 2, tab.h) << t;
  }
  for (int i : {5, 7, 18, 19}) EXPECT_NE(menu->GetImage(i), nullptr) << "image " << i;
  // 6 is drawn at the page's origin: it stays within the page.
  CTxPZxBitmap* ready = menu->GetImage(6);
  ASSERT_NE(ready, nullptr);
  EXPECT_LE(ready->GetWidth(), kPageW);
  EXPECT_LE(ready->GetHeight(), kLastRow);
  // The combine button's arrow fits its element.
  KsRect button{};
  ASSERT_TRUE(Rect(7, 1, &button));
  EXPECT_LE(menu->GetImage(5)->GetWidth() + 6, button.w);
  EXPECT_LE(menu->GetImage(5)->GetHeight(), button.h);
  // Twenty turns of a charge effect stay on the page.
  KsRect charge{};
  ASSERT_TRUE(Rect(2, 36, &charge));
  EXPECT_LE(charge.x + 20 * (menu->GetImage(18)->GetWidth() + 1), kPageW);
  // Frame 9: one marker per stat, on its stat's row and right of its value.
  CTxPZxFrame* markers = menu->GetFrame(9);
  ASSERT_NE(markers, nullptr);
  ASSERT_EQ(markers->layerCount, 4);
  for (int stat = 0; stat < 4; ++stat) {
    const TxPZxLayer& layer = markers->layers[stat];
    ASSERT_NE(layer.bitmap, nullptr) << stat;
    KsRect value{};
    ASSERT_TRUE(Rect(9, 10 + stat, &value));
    EXPECT_GE(layer.x, value.x + value.w) << stat;
    EXPECT_LE(layer.x + layer.bitmap->GetWidth(), kPageW) << stat;
    EXPECT_GE(layer.y + layer.bitmap->GetHeight(), value.y) << stat;
    EXPECT_LE(layer.y, value.y + value.h) << stat;
  }
}

TEST_F(SampleMenuDataTest, TheMenusTextsAreWrittenWithTheFormatsTheirCallersFill) {
  CKsStringTable popup;
  popup.LoadFile("data/StrPopup.zt1", false);
  std::vector<int> numbers{11, 106};
  for (int n = 53; n <= 89; ++n) numbers.push_back(n);
  for (int n = 109; n <= 113; ++n) numbers.push_back(n);
  // The name goes into these; the others are shown as they stand (81 takes the load percent).
  const std::set<int> named{63, 64, 85, 109};
  for (int n : numbers) {
    SCOPED_TRACE(n);
    const char* text = popup.GetString(n);
    ASSERT_NE(text, nullptr);
    const std::string s(text);
    EXPECT_GE(s.size(), 4u) << s;
    EXPECT_EQ(s.rfind("Message ", 0), std::string::npos) << s;
    std::string found;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] != '%') continue;
      if (s[i + 1] != '%') found += s[i + 1];
      ++i;
    }
    EXPECT_EQ(found, named.count(n) ? "s" : n == 81 ? "d" : "") << s;
  }
}

TEST_F(SampleMenuDataTest, TheItemsTheMenusNameAreInTheTables) {
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  CKsDataTable* items = xls->Get(XlsItem);
  CKsDataTable* charges = xls->Get(XlsChargeItem);
  ASSERT_TRUE(items && charges);
  auto column = [&](int id, int c) { return CDvItem::ItemColumn(c, id); };
  auto named = [&](int id) {
    const char* name = items->GetPtr(CDvItem::kColumnName, id);
    return std::string(name ? name : "");
  };
  // The combining result is equipment; the tools are kept in the bag (no use of their own).
  EXPECT_NE(named(502), "");
  EXPECT_LE(column(502, CDvItem::kColumnKind), 1);
  for (int tool : {504, 558, 559}) {
    EXPECT_NE(named(tool), "") << tool;
    EXPECT_EQ(column(tool, CDvItem::kColumnUsable), 0) << tool;
  }
  // By use type: the combine scroll (12), a durability kit (18) whose charge row raises the
  // maximum, gems (19) whose first options fit armour (29) and helmets (32).
  bool scroll = false, kit = false;
  std::set<int> gemCodes;
  for (int id = 0; id < items->GetRowCount(); ++id) {
    if (named(id).empty() || column(id, CDvItem::kColumnKind) < 2) continue;
    const int use = column(id, CDvItem::kColumnType);
    if (use == 12) scroll = scroll || column(id, CDvItem::kColumnKind) == 2;
    if (use == 19) {
      EXPECT_NE(column(id, CDvItem::kColumnUsable), 0) << id;
      gemCodes.insert(column(id, CDvItem::kColumnOption0Type));
    }
    if (use != 18) continue;
    ASSERT_EQ(column(id, CDvItem::kColumnCharge), 1) << id;
    for (int row = 0; row < charges->GetRowCount(); ++row) {
      if (charges->GetInt(3, row) == id) kit = kit || charges->GetInt(9, row) > 0;
    }
  }
  EXPECT_TRUE(scroll);
  EXPECT_TRUE(kit);
  EXPECT_TRUE(gemCodes.count(29));
  EXPECT_TRUE(gemCodes.count(32));
  // Both ITEMS categories have goods: charge kinds 2 (special items) and 3 (gems); a row's number
  // goes into the item's set byte.
  std::set<int> kinds;
  for (int row = 0; row < charges->GetRowCount(); ++row) {
    EXPECT_LE(row, 127);
    const int id = charges->GetInt(3, row);
    ASSERT_LT(id, items->GetRowCount()) << row;
    EXPECT_EQ(charges->GetInt(5, row), column(id, CDvItem::kColumnKind)) << row;
    kinds.insert(charges->GetInt(5, row));
  }
  EXPECT_TRUE(kinds.count(2));
  EXPECT_TRUE(kinds.count(3));
  // The repair's chance and loss are percentages.
  for (int row : {21, 70}) {
    EXPECT_GE(Balance(row), 0) << row;
    EXPECT_LE(Balance(row), 100) << row;
  }
}

// Each skill a hero can hold (its class's 16, one of the alignment pair, one special) has a
// cell of its page of its own.
TEST_F(SampleMenuDataTest, EverySkillAHeroHoldsHasACellOfItsOwn) {
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  CKsDataTable* skills = xls->Get(XlsSkill);
  ASSERT_NE(skills, nullptr);
  ASSERT_GE(skills->GetRowCount(), 52);
  constexpr int kCells[2] = {15, 8};
  for (int cls = 0; cls < 3; ++cls) {
    for (const auto& [pair, special] : {std::pair{48, 50}, std::pair{49, 51}}) {
      std::vector<int> ids{pair, special};
      for (int k = 0; k < 16; ++k) ids.push_back(16 * cls + k);
      std::set<std::pair<int, int>> taken;
      for (int id : ids) {
        const int page = skills->GetInt(2, id) == 1 ? 1 : 0;
        const int cell = skills->GetInt(24, id);
        EXPECT_GE(cell, 0) << id;
        EXPECT_LT(cell, kCells[page]) << id;
        EXPECT_TRUE(taken.insert({page, cell}).second) << "class " << cls << " skill " << id;
      }
    }
  }
}

}  // namespace
}  // namespace wipi
