// The sample pack's town and field as the game loads them: what the main road needs on each (the
// portals both ways, the field's monsters, chest and keyed door, the town's inn, shop, quest giver
// and signpost), every placement naming rows and pictures the pack holds.
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CletEntry.h"
#include "DvMapArea.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "DvTileAttr.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

namespace fs = std::filesystem;

constexpr int kSlimeRow = 3;
constexpr int kBreadItem = 586;
// XlsChar columns: sight range and the three drops; XlsNPC columns: talk kind, service kind, quests.
constexpr int kCharSight = 28;
constexpr int kCharFirstDrop = 31;
constexpr int kNpcTalk = 2;
constexpr int kNpcService = 3;
constexpr int kNpcFirstQuest = 6;
// Map object kinds.
constexpr int kDoor = 2;
constexpr int kChest = 3;
constexpr int kSignpost = 8;

// "<group>/<id, three digits>.<ext>" in the built pack.
std::string PackFile(const char* group, int id, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "%s/%03d.%s", group, id, ext);
  return (fs::path(DROVANE_SAMPLE_PACK_DIR) / name).string();
}

class SampleRoadMapsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    xls_ = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    resources_ = std::make_unique<CDvResourceMgr>();
  }
  void TearDown() override {
    resources_.reset();
    xls_.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  std::unique_ptr<CDvMap> Load(int number) {
    auto map = std::make_unique<CDvMap>();
    EXPECT_TRUE(map->LoadMap(number, false)) << "map " << number;
    return map;
  }

  // An area on (x, y) leading to a map of the pack whose arrival tile is open ground there.
  void ExpectPortal(const CDvMap& from, int x, int y, int target) {
    SCOPED_TRACE("portal " + std::to_string(x) + ", " + std::to_string(y));
    EXPECT_FALSE(IsTileBlocked(from.GetTileAttr(x, y, 0)));
    const DvMapArea* area = from.FindArea(x, y);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->target, target);
    ASSERT_TRUE(fs::exists(PackFile("map", target, "map")));
    EXPECT_STRNE(xls_->Get(XlsMap)->GetPtr(0, target), "-");
    auto there = Load(target);
    EXPECT_LT(area->arrivalX, there->Width());
    EXPECT_LT(area->arrivalY, there->Height());
    EXPECT_FALSE(IsTileBlocked(there->GetTileAttr(area->arrivalX, area->arrivalY, 0)));
    EXPECT_EQ(there->FindArea(area->arrivalX, area->arrivalY), nullptr) << "arrives on a portal";
  }

  static std::vector<DvMapNpcRecord> Npcs(const CDvMap& map, bool npcs) {
    std::vector<DvMapNpcRecord> out;
    for (int l = 0; l < map.LayerCount(); ++l) {
      const CDvLayer* layer = map.Layer(l);
      for (int i = 0; i < layer->npcCount; ++i) {
        if ((layer->npcs[i].npcFlag != 0) == npcs) out.push_back(layer->npcs[i]);
      }
    }
    return out;
  }
  static std::vector<DvMapObjectRecord> Objects(const CDvMap& map, int kind) {
    std::vector<DvMapObjectRecord> out;
    for (int l = 0; l < map.LayerCount(); ++l) {
      const CDvLayer* layer = map.Layer(l);
      for (int i = 0; i < layer->objectCount; ++i) {
        if (layer->objects[i].kind == kind) out.push_back(layer->objects[i]);
      }
    }
    return out;
  }
  // Every object and figure a map places has its picture in the pack.
  static void ExpectPictures(const CDvMap& map) {
    for (int l = 0; l < map.LayerCount(); ++l) {
      const CDvLayer* layer = map.Layer(l);
      for (int i = 0; i < layer->objectCount; ++i) {
        EXPECT_TRUE(fs::exists(PackFile("Obj", layer->objects[i].id, "pzx"))) << layer->objects[i].id;
      }
      for (int i = 0; i < layer->npcCount; ++i) {
        EXPECT_TRUE(fs::exists(PackFile("char", layer->npcs[i].sprite, "pzx"))) << layer->npcs[i].sprite;
      }
    }
  }

  std::unique_ptr<CDvXlsMgr> xls_;
  std::unique_ptr<CDvResourceMgr> resources_;
};

TEST_F(SampleRoadMapsTest, FieldHasSlimesAChestWithTheShedKeyAndPortalsToTownAndDungeon) {
  auto field = Load(1);
  ASSERT_EQ(field->Width(), 20);
  ExpectPortal(*field, 0, 7, 100);
  ExpectPortal(*field, 19, 10, 50);
  ExpectPictures(*field);

  // At least four slimes, all out of sight of the tile the town's gate brings the hero to.
  CKsDataTable* chars = xls_->Get(XlsChar);
  const int sight = chars->GetInt(kCharSight, kSlimeRow);
  const std::vector<DvMapNpcRecord> monsters = Npcs(*field, false);
  EXPECT_GE(monsters.size(), 4u);
  for (const DvMapNpcRecord& m : monsters) {
    SCOPED_TRACE("monster at " + std::to_string(m.tileX) + ", " + std::to_string(m.tileY));
    EXPECT_EQ(m.charId, kSlimeRow);
    EXPECT_FALSE(IsTileBlocked(field->GetTileAttr(m.tileX, m.tileY, 0)));
    EXPECT_GT(std::abs(m.tileX - 1) + std::abs(m.tileY - 7), sight + 2);
  }
  bool dropsBread = false;
  for (int c = 0; c < 3; ++c) dropsBread |= chars->GetInt(kCharFirstDrop + c, kSlimeRow) == kBreadItem;
  EXPECT_TRUE(dropsBread);

  // The chest holds the very key the shed door asks for, an item the table names.
  const std::vector<DvMapObjectRecord> chests = Objects(*field, kChest);
  const std::vector<DvMapObjectRecord> doors = Objects(*field, kDoor);
  ASSERT_EQ(chests.size(), 1u);
  ASSERT_EQ(doors.size(), 1u);
  const uint32_t key = doors[0].parameter;
  ASSERT_GT(key, 0u);
  EXPECT_EQ(chests[0].parameter, key);
  CKsDataTable* items = xls_->Get(XlsItem);
  ASSERT_LT(static_cast<int>(key), items->GetRowCount());
  EXPECT_STRNE(items->GetPtr(1, static_cast<int>(key)), "");
  // The hero reaches the chest: the tile below it is open ground.
  EXPECT_FALSE(IsTileBlocked(field->GetTileAttr(chests[0].tileX, chests[0].tileY + 1, 0)));
  EXPECT_FALSE(IsTileBlocked(field->GetTileAttr(doors[0].tileX, doors[0].tileY + 1, 0)));
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
}

TEST_F(SampleRoadMapsTest, TownHasAnInnAShopTheQuestGiverASignpostAndTheGateToTheField) {
  auto town = Load(100);
  ExpectPortal(*town, 23, 9, 1);
  ExpectPictures(*town);

  CKsDataTable* npcs = xls_->Get(XlsNPC);
  bool inn = false, shop = false, quests = false;
  for (const DvMapNpcRecord& n : Npcs(*town, true)) {
    SCOPED_TRACE("npc " + std::to_string(n.charId));
    ASSERT_LT(n.charId, npcs->GetRowCount());
    EXPECT_FALSE(IsTileBlocked(town->GetTileAttr(n.tileX, n.tileY, 0)));
    const int service = npcs->GetInt(kNpcService, n.charId);
    if (npcs->GetInt(kNpcTalk, n.charId) == 0) {
      inn |= service == 4;
      shop |= service <= 2 || (service >= 7 && service <= 9);
    }
    quests |= npcs->GetInt(kNpcFirstQuest, n.charId) != 0;
  }
  EXPECT_TRUE(inn);
  EXPECT_TRUE(shop);
  EXPECT_TRUE(quests);
  EXPECT_TRUE(Npcs(*town, false).empty()) << "no monsters in town";

  // The signpost names the field beyond the gate.
  const std::vector<DvMapObjectRecord> signs = Objects(*town, kSignpost);
  ASSERT_EQ(signs.size(), 1u);
  EXPECT_FALSE(IsTileBlocked(town->GetTileAttr(signs[0].tileX, signs[0].tileY + 1, 0)));
  bool namesField = false;
  for (int d = 0; d < 4; ++d) namesField |= CDvMap::MapColumn(10 + d, 100) == 1;
  EXPECT_TRUE(namesField);
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
}

}  // namespace
}  // namespace wipi
