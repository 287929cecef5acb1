#pragma once
// A started game with the character, NPC, map and balance tables, a 20 x 15 map, and an object
// manager that can take figures of the test's own and record the tiles of attack areas.
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvXlsMgr.h"
#include "CletEntry.h"
#include "GameTableColumns.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wipi::objmgr {

using Tile = std::pair<int, int>;
using TileSet = std::set<Tile>;

// XlsChar rows: 1 size 0, 2 size 1, 3 size 2, 4 a kind-7 boss, 5 size 7, 6 size -1; rows 7 to 72
// plain monsters (56 to 72 have evil variants).
inline constexpr int kRowSmall = 1;
inline constexpr int kRowWide = 2;
inline constexpr int kRowBig = 3;
inline constexpr int kRowBoss = 4;
inline constexpr int kRowHuge = 5;
inline constexpr int kRowNegative = 6;
inline constexpr int kCharRows = 73;
// XlsNPC rows: 1 a talker, 2 the town-travel NPC.
inline constexpr int kNpcTalker = 1;
inline constexpr int kNpcWarp = 2;
inline constexpr int kNpcRows = 3;
// XlsMap: map 1 a field, map 2 a dungeon.
inline constexpr int kFieldMap = 1;
inline constexpr int kDungeonMap = 2;
inline constexpr int kMapWidth = 20;
inline constexpr int kMapHeight = 15;
inline constexpr int kSpawnLimit = 2;
// XlsItem: every drop of the random table is a row.
inline constexpr int kItemRows = 600;

// A figure of the test: its step runs the hook and counts.
class Figure : public CDvCharacter {
 public:
  explicit Figure(uint8_t type = DvObjMonster, int32_t row = kRowSmall) : CDvCharacter(type, row) { hp = 1; }
  void Process() override {
    ++steps;
    if (step) step();
  }
  void DrawAt(int, int) override {}
  std::function<void()> step;
  int steps = 0;
};

class TestObjects : public CDvObjectMgr {
 public:
  using CDvObjectMgr::Insert;
  bool HitTile(int32_t x, int32_t y, int32_t shape, CDvCharacter* attacker) override {
    if (!recordTiles) return CDvObjectMgr::HitTile(x, y, shape, attacker);
    tiles.emplace_back(x, y);
    return false;
  }
  bool recordTiles = false;
  std::vector<Tile> tiles;
};

class ObjectMgrTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    AddTable("XlsChar", CharTable());
    AddTable("XlsNPC", NpcTable());
    AddTable("XlsMap", MapTable());
    AddTable("XlsItem", drovane::tools::GameTableColumns::Build(drovane::tools::GameTableColumns::Item(), kItemRows,
                                                                 {{{552, 1}, std::string("Potion")}})
                            .BuildZt1());
    AddTable("XlsBalance", drovane::tools::GameTableColumns::BuildBalance(64, {{38, kSpawnLimit}}).BuildZt1());
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    state = std::make_unique<CDvGameState>();
    map = std::make_unique<CDvMap>();
    const std::vector<uint8_t> bytes = drovane::tools::MapWriter(kMapWidth, kMapHeight, 1).Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    map->currentMap = kFieldMap;
    objects = std::make_unique<TestObjects>();
  }
  void TearDown() override {
    EXPECT_EQ(Platform().down, expectDown);
    objects.reset();
    map.reset();
    state.reset();
    xls.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // A figure of the test in a layer, on the tile's anchor facing up.
  Figure* Add(int layer, int x, int y, uint8_t type = DvObjMonster, int32_t row = kRowSmall) {
    auto* f = new Figure(type, row);
    f->SetTile(x, y, true);
    f->direction = 0;
    if (!objects->Insert(f, layer)) {
      delete f;
      return nullptr;
    }
    return f;
  }
  std::vector<CDvObject*> Layer(int layer) const {
    std::vector<CDvObject*> out;
    for (int32_t i = 0; i < objects->LayerSize(layer); ++i) out.push_back(objects->LayerObject(layer, i));
    return out;
  }
  // The tiles the area of shape visits from the attacker.
  TileSet Area(int shape, CDvCharacter& attacker, int direction) {
    objects->recordTiles = true;
    objects->tiles.clear();
    objects->ApplyAttack(shape, &attacker, direction, false);
    objects->recordTiles = false;
    return TileSet(objects->tiles.begin(), objects->tiles.end());
  }
  static TileSet Rect(int x0, int y0, int x1, int y1) {
    TileSet out;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) out.insert({x, y});
    return out;
  }

  bool expectDown = false;
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<TestObjects> objects;

 private:
  void AddTable(const std::string& name, const std::vector<uint8_t>& zt1) {
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
  // Name, kind, assist, size.
  static std::vector<uint8_t> CharTable() {
    drovane::tools::KxlWriter writer({30, 4, 4, 4});
    auto row = [&](const std::string& n, int64_t kind, int64_t size) { writer.AddRow({n, kind, int64_t{0}, size}); };
    row("Hero", 0, 0);
    row("Slime", 1, 0);
    row("Wolf", 1, 1);
    row("Golem", 1, 2);
    row("Dragon", 7, 2);
    row("Huge", 1, 7);
    row("Odd", 1, -1);
    for (int r = 7; r < kCharRows; ++r) row("Mob" + std::to_string(r), 1, 0);
    return writer.BuildZt1();
  }
  // Id, name, talk kind, service kind.
  static std::vector<uint8_t> NpcTable() {
    drovane::tools::KxlWriter writer({4, 30, 4, 4});
    writer.AddRow({int64_t{0}, std::string("none"), int64_t{0}, int64_t{0}});
    writer.AddRow({int64_t{1}, std::string("Talker"), int64_t{1}, int64_t{0}});
    writer.AddRow({int64_t{2}, std::string("Guide"), int64_t{0}, int64_t{6}});
    return writer.BuildZt1();
  }
  // Name, kind.
  static std::vector<uint8_t> MapTable() {
    drovane::tools::KxlWriter writer({30, 4});
    writer.AddRow({std::string("none"), int64_t{0}});
    writer.AddRow({std::string("Field"), int64_t{0}});
    writer.AddRow({std::string("Cave"), int64_t{2}});
    return writer.BuildZt1();
  }
};

}  // namespace wipi::objmgr
