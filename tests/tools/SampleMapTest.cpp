// The sample pack's first map, as the game loads it: map 1 of the pack's map table, its file and
// its tileset from the resource library.
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZxMgr.h"
#include "CKsDataTable.h"
#include "CletEntry.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "DvTileAttr.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace wipi {
namespace {

namespace fs = std::filesystem;

class SampleMapTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
  }
  void TearDown() override {
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
};

TEST_F(SampleMapTest, Map1LoadsWithItsTilesetAreaAndRecords) {
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  auto resources = std::make_unique<CDvResourceMgr>();
  auto map = std::make_unique<CDvMap>();
  ASSERT_TRUE(map->LoadMap(1, false));
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
  EXPECT_EQ(map->LayerCount(), 3);
  EXPECT_EQ(map->Width(), 20);
  EXPECT_EQ(map->Height(), 15);
  EXPECT_EQ(map->TilesetNumber(), 1);
  ASSERT_NE(map->Tileset(), nullptr);
  ASSERT_NE(map->Tileset()->images, nullptr);
  EXPECT_EQ(map->Tileset()->images->cacheCount, 7);
  EXPECT_EQ(map->GetMapType(1), 0);
  // Every picture a tile names lies in the tileset.
  for (int l = 0; l < 3; ++l) {
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 20; ++x) EXPECT_LE(map->GetTileWord(x, y, l) & 0xFF, 7);
    }
  }
  EXPECT_EQ(map->GetTileAttr(0, 0, 0), kDvTileWall);
  EXPECT_EQ(map->GetTileAttr(5, 4, 0), kDvTileWater);
  EXPECT_EQ(map->GetTileAttr(4, 2, 0), kDvTileFootprint);
  // The path crosses the map on row 7 to the area on the east edge, which leads back in.
  for (int x = 0; x < 20; ++x) EXPECT_FALSE(IsTileBlocked(map->GetTileAttr(x, 7, 0))) << x;
  const DvMapArea* area = map->FindArea(19, 7);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->target, 1);
  EXPECT_FALSE(IsTileBlocked(map->GetTileAttr(area->arrivalX, area->arrivalY, 0)));
  // The signpost, the chest and the shed door; the elder and four slimes.
  EXPECT_EQ(map->Layer(0)->objectCount, 3);
  EXPECT_EQ(map->Layer(0)->npcCount, 5);
  EXPECT_FALSE(IsTileBlocked(map->GetTileAttr(map->Layer(0)->npcs[0].tileX, map->Layer(0)->npcs[0].tileY, 0)));
}

// Every map of the pack places only what the tables hold: NPCs of named XlsNPC rows past row 0,
// monsters and bosses of named XlsChar rows that are not classes, sprites and objects within their
// resource groups.
TEST_F(SampleMapTest, EveryMapsRecordsNameRowsThatExist) {
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  auto resources = std::make_unique<CDvResourceMgr>();
  CKsDataTable* npcs = xls->Get(XlsNPC);
  CKsDataTable* chars = xls->Get(XlsChar);
  ASSERT_NE(npcs, nullptr);
  ASSERT_NE(chars, nullptr);
  int maps = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(DROVANE_SAMPLE_PACK_DIR) / "map")) {
    if (e.path().extension() != ".map") continue;
    const int number = std::atoi(e.path().stem().string().c_str());
    SCOPED_TRACE("map " + std::to_string(number));
    auto map = std::make_unique<CDvMap>();
    ASSERT_TRUE(map->LoadMap(number, false));
    ++maps;
    for (int l = 0; l < map->LayerCount(); ++l) {
      const CDvLayer* layer = map->Layer(l);
      ASSERT_NE(layer, nullptr);
      for (int i = 0; i < layer->npcCount; ++i) {
        const DvMapNpcRecord& r = layer->npcs[i];
        SCOPED_TRACE("layer " + std::to_string(l) + " record " + std::to_string(i));
        EXPECT_LT(r.sprite, DvMapNpcRecord::kSpriteCount);
        if (static_cast<int32_t>(r.npcFlag) > 0) {
          EXPECT_GE(r.charId, 1);
          ASSERT_LT(r.charId, npcs->GetRowCount());
          EXPECT_STRNE(npcs->GetPtr(1, r.charId), "");
        } else {
          ASSERT_LT(r.charId, chars->GetRowCount());
          EXPECT_NE(chars->GetInt(1, r.charId), 0) << "a class placed as a monster";
          EXPECT_STRNE(chars->GetPtr(0, r.charId), "");
        }
      }
      for (int i = 0; i < layer->objectCount; ++i) EXPECT_LT(layer->objects[i].id, DvMapObjectRecord::kIdCount);
    }
  }
  EXPECT_GE(maps, 1);
  EXPECT_FALSE(Platform().down);
}

}  // namespace
}  // namespace wipi
