// The sample pack's item, skill, set, charge and balance tables hold the columns the game reads,
// and their rows fit each other: the named items exist, every item's icon lies in the icon set and
// the paid goods are charge items.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

#include "CDvItem.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CTxPZDMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "GameTableColumns.h"
#include "KsPzxLoaders.h"
#include "PlatformFixture.h"

namespace wipi {
namespace {

namespace fs = std::filesystem;
using drovane::tools::GameTableColumns;

class SampleTableTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start();
  }

  // The column types of a table file as stored after its 10-byte header.
  static std::vector<uint8_t> Types(CKsDataTable& table) {
    const uint8_t* bytes = table.GetBuffer();
    if (!bytes) return {};
    return std::vector<uint8_t>(bytes + 10, bytes + 10 + table.GetColumnCount());
  }
};

TEST_F(SampleTableTest, TheGameTablesHaveExactlyTheGamesColumns) {
  struct Case {
    const char* name;
    const std::vector<uint8_t>& types;
    int minRows;
  };
  const Case cases[] = {
      {"XlsItem", GameTableColumns::Item(), 592},     {"XlsSkill", GameTableColumns::Skill(), 52},
      {"XlsSetItem", GameTableColumns::SetItem(), 10}, {"XlsChargeItem", GameTableColumns::ChargeItem(), 1},
      {"XlsBalance", GameTableColumns::Balance(), 71},
  };
  for (const Case& c : cases) {
    CKsDataTable table;
    const std::string path = std::string("data/") + c.name + ".zt1";
    ASSERT_EQ(table.LoadFile(path.c_str(), false), CKsDataTable::kOk) << path;
    EXPECT_EQ(Types(table), c.types) << c.name;
    EXPECT_GE(table.GetRowCount(), c.minRows) << c.name;
  }
}

TEST_F(SampleTableTest, TheItemsTheGameNamesExist) {
  CDvXlsMgr xls(kDvXlsTableCount);
  // The class start weapons: weapon sprite 0 of their class.
  for (int cls = 0; cls < 3; ++cls) {
    CDvItem weapon;
    weapon.InitFromTable(34 * cls);
    EXPECT_TRUE(weapon.IsWeapon()) << cls;
    EXPECT_EQ(weapon.Column(CDvItem::kColumnClass), cls);
    EXPECT_EQ(weapon.Column(CDvItem::kColumnIcon), 0);
    EXPECT_GT(weapon.maxDurability, 0);
  }
  for (int id : {502, 503, 537, 552, 553, 554, 586, 587, 588, 589, 590, 591}) {
    CDvItem item;
    item.InitFromTable(id);
    EXPECT_STRNE(item.GetName(), "") << id;
  }
  CDvItem combined;
  combined.InitFromTable(502);
  EXPECT_TRUE(combined.IsEquipment());
  for (int id : {503, 537, 552, 553, 554, 586, 587, 588, 589, 590, 591}) {
    EXPECT_EQ(CDvItem::ItemColumn(CDvItem::kColumnKind, id), CDvItem::kKindConsumable) << id;
  }
}

TEST_F(SampleTableTest, EveryItemsIconLiesInTheIconSet) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CTxPZxMgr* icons = LoadTbxPzx("com/ItemIcon.pzx", true, false);
  ASSERT_NE(icons, nullptr);
  ASSERT_NE(icons->images, nullptr);
  ASSERT_EQ(icons->images->cacheCount, 14);
  CKsDataTable* items = xls.Get(XlsItem);
  ASSERT_NE(items, nullptr);
  int named = 0;
  for (int id = 0; id < items->GetRowCount(); ++id) {
    CDvItem item;
    item.InitFromTable(id);
    if (std::string(item.GetName()).empty()) continue;
    ++named;
    const int index = item.GetIconIndex();
    ASSERT_GE(index, 0) << id;
    ASSERT_LT(index, 14) << id;
    CTxPZxBitmap* image = icons->images->GetImage(index, nullptr, 0, 0, 0, 0);
    ASSERT_NE(image, nullptr) << id;
    const int side = image->GetHeight();
    ASSERT_GT(side, 0);
    EXPECT_LT(item.Column(CDvItem::kColumnIcon) * side, image->GetWidth()) << id << " frame of image " << index;
    image->Release();
  }
  EXPECT_GT(named, 20);
  icons->Release();
}

TEST_F(SampleTableTest, PaidGoodsAreChargeItemsAndSkillsFollowTheClassTree) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CKsDataTable* charge = xls.Get(XlsChargeItem);
  ASSERT_NE(charge, nullptr);
  for (int row = 0; row < charge->GetRowCount(); ++row) {
    const int id = charge->GetInt(3, row);
    EXPECT_EQ(CDvItem::ItemColumn(CDvItem::kColumnCharge, id), 1) << "charge row " << row;
    EXPECT_STRNE(charge->GetPtr(10, row), "") << row;
  }
  CKsDataTable* skills = xls.Get(XlsSkill);
  ASSERT_NE(skills, nullptr);
  for (int id = 0; id < 52; ++id) {
    EXPECT_STRNE(skills->GetPtr(0, id), "") << id;
    EXPECT_GE(skills->GetInt(4, id), 1) << id;
    // A prerequisite is an earlier skill of the same class.
    const int pre = skills->GetInt(8, id);
    if (pre != -1 && id < 48) {
      EXPECT_LT(pre, id);
      EXPECT_EQ(pre / 16, id / 16) << id;
    }
  }
}

// The fixtures' builder: cells not given read 0 or "", and a cell outside the table or its type
// is refused rather than dropped.
TEST(GameTableColumnsTest, BuildsRowsFromTheGivenCellsOnly) {
  const std::vector<uint8_t> types = GameTableColumns::SetItem();
  const drovane::tools::KxlWriter table =
      GameTableColumns::Build(types, 3, {{{2, 0}, std::string("Dawn")}, {{2, 2}, int64_t{-7}}});
  EXPECT_EQ(table.RowCount(), 3u);
  drovane::tools::KxlWriter expected(types);
  for (int row = 0; row < 2; ++row) expected.AddRow({std::string(), int64_t{0}, int64_t{0}, int64_t{0}, std::string()});
  expected.AddRow({std::string("Dawn"), int64_t{0}, int64_t{-7}, int64_t{0}, std::string()});
  EXPECT_EQ(table.Build(), expected.Build());
  EXPECT_THROW(GameTableColumns::Build(types, 3, {{{3, 0}, std::string("x")}}), std::invalid_argument);
  EXPECT_THROW(GameTableColumns::Build(types, 3, {{{0, 5}, int64_t{1}}}), std::invalid_argument);
  EXPECT_THROW(GameTableColumns::Build(types, 3, {{{0, 3}, int64_t{300}}}), std::invalid_argument);  // u8
  EXPECT_EQ(GameTableColumns::BuildBalance(60, {{53, 15}}).RowCount(), 60u);
}

}  // namespace
}  // namespace wipi
