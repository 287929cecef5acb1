// The sample pack's item, skill, set, charge, balance, character, NPC and map tables hold the
// columns the game reads, and their rows fit each other: the named items exist, every item's icon
// lies in the icon set, the paid goods are charge items, and the monsters' drops and skills and
// the NPCs' quests name rows that exist.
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

// Every test gets its own run of SetUp, so it works on a freshly copied pack and not on files
// another test may have changed.
class SampleTableTest : public PlatformTest {
 protected:
  void SetUp() override {
    // The order matters: the base fixture goes first, then the copy, then Start(), so that Start()
    // already finds the pack's files in LibraryDir().
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    // A fatal failure in SetUp makes gtest skip the test body, so a wrong pack path is reported
    // once here instead of as a row of failed table loads.
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    // With overwrite_existing, the pack's file replaces one of the same name that is already in
    // LibraryDir(); without it fs::copy would throw on the first such name.
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start();
  }

  // The column types of a table file as stored after its 10-byte header.
  static std::vector<uint8_t> Types(CKsDataTable& table) {
    // A table without a buffer yields an empty list, which the comparison with the expected types
    // then reports as a mismatch. Otherwise one byte per column is read, starting at byte 10.
    const uint8_t* bytes = table.GetBuffer();
    if (!bytes) return {};
    return std::vector<uint8_t>(bytes + 10, bytes + 10 + table.GetColumnCount());
  }
};

// The types must match column for column, but the row counts are only lower bounds, so the pack
// may grow. Some of the bounds carry the tests below: 592 items make id 591 readable, and 52
// skills cover the loop over ids 0 to 51.
TEST_F(SampleTableTest, TheGameTablesHaveExactlyTheGamesColumns) {
  struct Case {
    const char* name;
    const std::vector<uint8_t>& types;
    int minRows;
  };
  const Case cases[] = {
      {"XlsItem", GameTableColumns::Item(), 592},     {"XlsSkill", GameTableColumns::Skill(), 52},
      {"XlsSetItem", GameTableColumns::SetItem(), 10}, {"XlsChargeItem", GameTableColumns::ChargeItem(), 1},
      {"XlsBalance", GameTableColumns::Balance(), 71}, {"XlsChar", GameTableColumns::Char(), 10},
      {"XlsNPC", GameTableColumns::Npc(), 10},         {"XlsMap", GameTableColumns::Map(), 2},
      {"XlsPCAction", GameTableColumns::PcAction(), 27},
  };
  for (const Case& c : cases) {
    CKsDataTable table;
    const std::string path = std::string("data/") + c.name + ".zt1";
    // This has to be an ASSERT, because the type and row checks below make no sense on a table
    // that did not load.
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
    // The start weapons lie 34 rows apart, at ids 0, 34 and 68 for classes 0, 1 and 2. Inserting
    // an item row before id 68 would shift at least one of them and break this.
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
  // Of the twelve ids above, 502 alone must be equipment; the list further down repeats the other
  // eleven, which must be consumables. An id added to one list usually belongs in the other too.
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
  // The loop below relies on this count: GetIconIndex() must stay under 14 to name an image of the
  // set. Both numbers have to change together when an image is added.
  ASSERT_EQ(icons->images->cacheCount, 14);
  CKsDataTable* items = xls.Get(XlsItem);
  ASSERT_NE(items, nullptr);
  int named = 0;
  for (int id = 0; id < items->GetRowCount(); ++id) {
    CDvItem item;
    item.InitFromTable(id);
    // Rows with an empty name are passed over, so gaps in the id range need no icon.
    if (std::string(item.GetName()).empty()) continue;
    ++named;
    const int index = item.GetIconIndex();
    ASSERT_GE(index, 0) << id;
    ASSERT_LT(index, 14) << id;
    CTxPZxBitmap* image = icons->images->GetImage(index, nullptr, 0, 0, 0, 0);
    ASSERT_NE(image, nullptr) << id;
    const int side = image->GetHeight();
    ASSERT_GT(side, 0);
    // An image is read as a strip of square frames whose side is the image height, and the icon
    // column is the frame number. The frame's left edge must lie inside the strip: with height 16
    // and width 64, frame 3 starts at 48 and passes, while frame 4 starts at 64 and fails.
    EXPECT_LT(item.Column(CDvItem::kColumnIcon) * side, image->GetWidth()) << id << " frame of image " << index;
    image->Release();
  }
  // Guards against an empty success: if nearly all names were blank, the loop would skip its
  // checks and still pass.
  EXPECT_GT(named, 20);
  icons->Release();
}

TEST_F(SampleTableTest, PaidGoodsAreChargeItemsAndSkillsFollowTheClassTree) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CKsDataTable* charge = xls.Get(XlsChargeItem);
  ASSERT_NE(charge, nullptr);
  for (int row = 0; row < charge->GetRowCount(); ++row) {
    // Column 3 of a charge row holds the item id, which ties the row to an item whose own charge
    // column must be 1.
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
    // Ids 0 to 47 form three class blocks of 16, so dividing by 16 gives the class. Skill 20 may
    // require 17, as both give 1, but not 15, which gives 0. A value of -1 means no prerequisite,
    // and ids 48 to 51 are outside the class blocks and not checked.
    if (pre != -1 && id < 48) {
      EXPECT_LT(pre, id);
      EXPECT_EQ(pre / 16, id / 16) << id;
    }
  }
}

// Every id a drop can turn into (the varied ids of equipment, for each class).
std::vector<int> DropVariants(int id) {
  const int kind = CDvItem::ItemColumn(CDvItem::kColumnKind, id);
  const int slot = CDvItem::ItemColumn(CDvItem::kColumnType, id);
  std::vector<int> ids;
  // This kind has five variants 20 ids apart, so an id turns into id, id + 20, id + 40, id + 60
  // and id + 80.
  if (kind == CDvItem::kKindEquipment2) {
    for (int k = 0; k < 5; ++k) ids.push_back(id + k * 20);
  } else if (kind == CDvItem::kKindEquipment && slot >= 1 && slot <= 4) {
    // Twelve variants: four steps of 75, each made of three class blocks of 25. The furthest is id
    // + 3 * 75 + 2 * 25 = id + 275, so a drop id near the end of the equipment rows can run into
    // rows of another sort.
    for (int k = 0; k < 4; ++k) {
      for (int cls = 0; cls < 3; ++cls) ids.push_back(id + k * 75 + cls * 25);
    }
  } else {
    ids.push_back(id);
  }
  return ids;
}

TEST_F(SampleTableTest, MonstersDropAndCastWhatTheTablesHold) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CKsDataTable* chars = xls.Get(XlsChar);
  CKsDataTable* items = xls.Get(XlsItem);
  CKsDataTable* skills = xls.Get(XlsSkill);
  ASSERT_NE(chars, nullptr);
  ASSERT_NE(items, nullptr);
  ASSERT_NE(skills, nullptr);
  // The hero's row is its class.
  for (int cls = 0; cls < 3; ++cls) EXPECT_EQ(chars->GetInt(1, cls), 0) << cls;
  int bosses = 0;
  int monsters = 0;
  // Rows 0 to 2 are the hero's classes and have kind 0; each later row must have another kind.
  for (int row = 3; row < chars->GetRowCount(); ++row) {
    // Adds the row's name to every failure message in this pass, since most checks below print
    // only a column's meaning.
    SCOPED_TRACE(chars->GetPtr(0, row));
    const int kind = chars->GetInt(1, row);
    EXPECT_NE(kind, 0) << row;
    EXPECT_STRNE(chars->GetPtr(0, row), "") << row;
    if (kind == 7) ++bosses;
    ++monsters;
    EXPECT_GE(chars->GetInt(6, row), 1) << "level";
    EXPECT_GE(chars->GetInt(9, row), 1) << "Max HP";
    EXPECT_LE(chars->GetInt(3, row), 2) << "size class";
    EXPECT_LE(chars->GetInt(4, row), 7) << "speed class";
    EXPECT_GE(chars->GetInt(13, row), -1) << "element";
    EXPECT_LE(chars->GetInt(13, row), 3) << "element";
    EXPECT_GE(chars->GetInt(19, row), 0) << "attack shape";
    EXPECT_LE(chars->GetInt(19, row), 48) << "attack shape";
    EXPECT_GE(chars->GetInt(20, row), 0) << "an attack without a hit frame never lands";
    EXPECT_LE(chars->GetInt(29, row), 4) << "move type";
    for (int c = 31; c <= 34; ++c) {
      const int id = chars->GetInt(c, row);
      if (id == -1) continue;
      EXPECT_FALSE(kind == 6 || kind == 7) << "bosses drop nothing, column " << c;
      // -1 was let through above as an empty drop slot. Any other negative id stops the test here,
      // before DropVariants looks it up.
      ASSERT_GE(id, 0) << c;
      for (int variant : DropVariants(id)) {
        ASSERT_LT(variant, items->GetRowCount()) << "drop " << id << " column " << c;
        EXPECT_STRNE(items->GetPtr(CDvItem::kColumnName, variant), "") << "drop " << id << " as " << variant;
      }
    }
    // Three patterns of three columns each start at 35: skill id, skill level and a number that
    // must be at least 1 for the pattern to be chosen. Pattern 1, for example, uses columns 38, 39
    // and 40.
    for (int i = 0; i < 3; ++i) {
      const int id = chars->GetInt(35 + 3 * i, row);
      if (id == -1) continue;
      ASSERT_GE(id, 0) << "pattern " << i;
      // Fatal, because the id is used as a row of the skill table in the next checks.
      ASSERT_LT(id, skills->GetRowCount()) << "pattern " << i;
      EXPECT_STRNE(skills->GetPtr(0, id), "") << "pattern " << i;
      const int level = chars->GetInt(36 + 3 * i, row);
      EXPECT_GE(level, 1) << "pattern " << i;
      EXPECT_LE(level, skills->GetInt(4, id)) << "pattern " << i << " past the skill's highest level";
      EXPECT_GE(chars->GetInt(37 + 3 * i, row), 1) << "pattern " << i << " is never chosen";
    }
  }
  // Without these minimums a table holding just the three hero rows would pass, as the loop would
  // not run.
  EXPECT_GE(monsters, 4);
  EXPECT_GE(bosses, 1);
}

TEST_F(SampleTableTest, NpcsOfferServicesTalkAndGiveQuestsThatExist) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CKsDataTable* npcs = xls.Get(XlsNPC);
  CKsDataTable* quests = xls.Get(XlsQUEST);
  ASSERT_NE(npcs, nullptr);
  ASSERT_NE(quests, nullptr);
  bool shop = false, talker = false, warp = false;
  // Row 0 is left out, so it need not describe a usable NPC.
  for (int row = 1; row < npcs->GetRowCount(); ++row) {
    SCOPED_TRACE(npcs->GetPtr(1, row));
    EXPECT_STRNE(npcs->GetPtr(1, row), "") << row;
    const int talk = npcs->GetInt(2, row);
    const int service = npcs->GetInt(3, row);
    EXPECT_LE(talk, 5) << row;
    if (talk == 0) {
      EXPECT_LE(service, 9) << row;
    }
    // The service column counts only when talk is 0: service 0 is then a shop and 6 a warp. Talk
    // values 1 to 5 mark a talker. The flags gather over all rows, so one NPC of each sort is
    // enough.
    shop |= talk == 0 && service == 0;
    talker |= talk >= 1 && talk <= 5;
    warp |= talk == 0 && service == 6;
    // Only the upper bound is tested, so a negative entry passes as an NPC without a quest in that
    // column.
    for (int c = 6; c <= 8; ++c) EXPECT_LT(npcs->GetInt(c, row), quests->GetRowCount()) << "quest column " << c;
  }
  EXPECT_TRUE(shop);
  EXPECT_TRUE(talker);
  EXPECT_TRUE(warp);
}

// The fixtures' builder: cells not given read 0 or "", and a cell outside the table or its type
// is refused rather than dropped.
TEST(GameTableColumnsTest, BuildsRowsFromTheGivenCellsOnly) {
  const std::vector<uint8_t> types = GameTableColumns::SetItem();
  // Cells are keyed by row and column: {2, 0} is the text of the last row and {2, 2} its third
  // column. Rows 0 and 1 get no cells and must come out as defaults.
  const drovane::tools::KxlWriter table =
      GameTableColumns::Build(types, 3, {{{2, 0}, std::string("Dawn")}, {{2, 2}, int64_t{-7}}});
  EXPECT_EQ(table.RowCount(), 3u);
  // The same table written row by row; comparing the built bytes also covers the header and the
  // text storage, not just the cell values.
  drovane::tools::KxlWriter expected(types);
  for (int row = 0; row < 2; ++row) expected.AddRow({std::string(), int64_t{0}, int64_t{0}, int64_t{0}, std::string()});
  expected.AddRow({std::string("Dawn"), int64_t{0}, int64_t{-7}, int64_t{0}, std::string()});
  EXPECT_EQ(table.Build(), expected.Build());
  // Each call breaks one limit: row 3 where the rows are 0 to 2, column 5 where the columns are 0
  // to 4, and 300 where a byte ends at 255.
  EXPECT_THROW(GameTableColumns::Build(types, 3, {{{3, 0}, std::string("x")}}), std::invalid_argument);
  EXPECT_THROW(GameTableColumns::Build(types, 3, {{{0, 5}, int64_t{1}}}), std::invalid_argument);
  EXPECT_THROW(GameTableColumns::Build(types, 3, {{{0, 3}, int64_t{300}}}), std::invalid_argument);  // u8
  EXPECT_EQ(GameTableColumns::BuildBalance(60, {{53, 15}}).RowCount(), 60u);
}

// The character columns that mean "none" with -1 hold it, and a name as long as the character's
// 24-byte name buffer fits where one byte more is refused.
TEST(GameTableColumnsTest, CharacterColumnsHoldNoneAndFullNames) {
  GameTableColumns::Cells none;
  // Since a value outside its column's type throws, this passes only while each of these columns
  // has a type that can hold -1.
  for (int c : {13, 19, 20, 21, 22, 31, 32, 33, 34, 35, 38, 41}) none[{0, c}] = int64_t{-1};
  EXPECT_NO_THROW(GameTableColumns::Build(GameTableColumns::Char(), 1, none));
  const std::string name(24, 'n');
  struct Case {
    const std::vector<uint8_t>& types;
    int column;
  };
  for (const Case& c : {Case{GameTableColumns::Char(), 0}, Case{GameTableColumns::Npc(), 1},
                        Case{GameTableColumns::Map(), 0}}) {
    EXPECT_NO_THROW(GameTableColumns::Build(c.types, 1, {{{0, c.column}, name}}));
    EXPECT_THROW(GameTableColumns::Build(c.types, 1, {{{0, c.column}, name + "n"}}), std::invalid_argument);
  }
}

}  // namespace
}  // namespace wipi
