// The ".map" file as the map reads it and refuses it, the map block of the save slot, and the
// questions about tiles.
#include "CDvLayer.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "DvTileAttr.h"
#include "KsRandom.h"
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::MapArea;
using drovane::tools::MapNpc;
using drovane::tools::MapObject;
using drovane::tools::MapWriter;

// 12 x 10, two areas, one object and one NPC in layer 0: 827 bytes.
MapWriter SmallMap() {
  // Column 11 and row 9 are the last ones of a 12 x 10 map, and 101 is the highest object id the
  // parser takes, since 102 is refused further down.
  MapObject object{};
  object.id = 101;
  object.action = 2;
  object.tileX = 11;
  object.tileY = 9;
  object.subX = 3;
  object.subY = 4;
  object.kind = 6;
  object.parameter = 40;
  object.drawOffset = 5;
  object.shadow = 6;
  object.hidden = 1;
  // Sprite 159 is likewise the highest accepted, with 160 refused below. The braces zero the
  // record first, so a field left out here would be written as 0.
  MapNpc npc{};
  npc.sprite = 159;
  npc.facing = 3;
  npc.tileX = 4;
  npc.tileY = 5;
  npc.npcFlag = 1;
  npc.coolDown = 30;
  npc.charId = 77;
  npc.drawOffset = 8;
  npc.hidden = 1;
  // Width, height and tileset number. With no fourth argument the writer makes three layers, the
  // fewest a map may have.
  MapWriter w(12, 10, 2);
  // An area is given as x, y, w, h, target, facing, closed, arrivalX, arrivalY. A tile is given as
  // layer, x, y, tile number, attribute, so the first one reads back as the word 0x0209.
  w.SetWord0(0xABCD)
      .AddArea({0, 0, 1, 2, 0, 2, 0, 5, 6})
      .AddArea({11, 9, 0, 0, 139, 1, 1, 7, 8})
      .AddObject(0, object)
      .AddNpc(0, npc)
      .SetTile(0, 3, 2, 9, 0x02)
      .SetTile(1, 11, 9, 255, 0x01)
      .SetTile(2, 0, 0, 1, 0xC1);
  return w;
}

// Hands the bytes straight to ParseMap, so tests that use this need neither a stored map file nor
// a row in the map table.
bool Parse(CDvMap& map, const std::vector<uint8_t>& bytes) {
  return map.ParseMap(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// What a refused read must leave behind: no layers, no areas, and a tile query that answers 0x01,
// the wall value, even for (0, 0). A caller that asks about tiles after a failed load therefore
// meets walls.
void ExpectUnloaded(const CDvMap& map) {
  EXPECT_FALSE(map.IsLoaded());
  EXPECT_EQ(map.AreaCount(), 0);
  EXPECT_EQ(map.Layer(0), nullptr);
  EXPECT_EQ(map.GetTileAttr(0, 0, 0), 0x01);
  EXPECT_EQ(map.FindArea(0, 0), nullptr);
}

// SmallMap gives most fields values that differ from their neighbours', so two fields read in the
// wrong order show up as a wrong number.
TEST_F(MapTest, ReadsASmallMapFieldForField) {
  const std::vector<uint8_t> bytes = SmallMap().Build();
  // 24 bytes of header, 2 areas of 10, two 4-byte counts for each of 3 layers, 19 for the object,
  // 20 for the NPC and 12 * 10 * 3 tiles of 2 bytes: 24 + 20 + 24 + 19 + 20 + 720 = 827.
  ASSERT_EQ(bytes.size(), 827u);
  ASSERT_TRUE(Parse(*map, bytes));
  EXPECT_EQ(map->Word0(), 0xABCD);
  EXPECT_EQ(map->LayerCount(), 3);
  EXPECT_EQ(map->Width(), 12);
  EXPECT_EQ(map->Height(), 10);
  EXPECT_EQ(map->TilesetNumber(), 2);
  ASSERT_EQ(map->AreaCount(), 2);
  const DvMapArea& a = *map->Area(1);
  EXPECT_EQ(a.x, 11);
  EXPECT_EQ(a.y, 9);
  EXPECT_EQ(a.target, 139);
  EXPECT_EQ(a.facing, 1);
  EXPECT_EQ(a.closed, 1);
  EXPECT_EQ(a.arrivalX, 7);
  EXPECT_EQ(a.arrivalY, 8);
  EXPECT_EQ(map->Area(0)->h, 2);
  // An index equal to the count gives null, so code that walks the areas can stop on it.
  EXPECT_EQ(map->Area(2), nullptr);

  const CDvLayer* l0 = map->Layer(0);
  // These have to be ASSERTs: the lines below dereference the layer and its first records, which
  // would crash the run if one were missing.
  ASSERT_NE(l0, nullptr);
  ASSERT_EQ(l0->objectCount, 1);
  ASSERT_EQ(l0->npcCount, 1);
  const DvMapObjectRecord& o = l0->objects[0];
  EXPECT_EQ(o.id, 101);
  EXPECT_EQ(o.action, 2);
  EXPECT_EQ(o.tileX, 11);
  EXPECT_EQ(o.tileY, 9);
  EXPECT_EQ(o.subX, 3);
  EXPECT_EQ(o.subY, 4);
  EXPECT_EQ(o.kind, 6);
  EXPECT_EQ(o.parameter, 40u);
  EXPECT_EQ(o.drawOffset, 5);
  EXPECT_EQ(o.shadow, 6);
  EXPECT_EQ(o.hidden, 1);
  const DvMapNpcRecord& n = l0->npcs[0];
  EXPECT_EQ(n.sprite, 159);
  EXPECT_EQ(n.facing, 3);
  EXPECT_EQ(n.tileX, 4);
  EXPECT_EQ(n.tileY, 5);
  EXPECT_EQ(n.npcFlag, 1u);
  EXPECT_EQ(n.turretCoolDown, 30u);
  EXPECT_EQ(n.charId, 77);
  EXPECT_EQ(n.drawOffset, 8);
  EXPECT_EQ(n.hidden, 1);
  EXPECT_EQ(map->Layer(1)->objectCount, 0);

  // A tile word holds the attribute in the high byte and the tile number in the low one, so tile
  // 255 with attribute 0x01 gives 0x01FF.
  EXPECT_EQ(map->GetTileWord(3, 2, 0), 0x0209);
  EXPECT_EQ(map->GetTileWord(11, 9, 1), 0x01FF);
  EXPECT_EQ(map->GetTileWord(0, 0, 2), 0xC101);
  // Only layer 0 carries what blocks; other layers' attributes are read as they are.
  EXPECT_EQ(map->GetTileAttr(11, 9, 0), 0);
  EXPECT_EQ(map->GetTileAttr(11, 9, 1), 0x01);
  EXPECT_EQ(map->CloudLimit(), 2);
  EXPECT_FALSE(Logged());
}

// The mark and the hold are separate states of a resource entry: parsing a record sets the mark on
// exactly the entry it names, and entry 100 next to it stays clear.
TEST_F(MapTest, RecordsMarkTheirResourceEntriesAsUsedWithoutHoldingThem) {
  ASSERT_TRUE(Parse(*map, SmallMap().Build()));
  CKsPzxResourceInfo* obj = resources->Group(DvResObj)->Entry(101);
  CKsPzxResourceInfo* chr = resources->Group(DvResChar)->Entry(159);
  EXPECT_TRUE(obj->flags & CKsPzxResourceInfo::kMapMark);
  EXPECT_TRUE(chr->flags & CKsPzxResourceInfo::kMapMark);
  EXPECT_FALSE(obj->IsHeld());
  EXPECT_FALSE(resources->Group(DvResObj)->Entry(100)->flags & CKsPzxResourceInfo::kMapMark);
  // The next read clears the marks of the last map first.
  WriteMapTable({{1, MapRow{"One"}}});
  // This map has no objects or NPCs, so no record of its own can set the two marks again after
  // they are cleared.
  WriteMap(1, MapWriter(4, 4, 1));
  // ReadMap takes the number from currentMap, so it must be set before the call.
  map->currentMap = 1;
  ASSERT_TRUE(map->ReadMap());
  EXPECT_FALSE(obj->flags & CKsPzxResourceInfo::kMapMark);
  EXPECT_FALSE(chr->flags & CKsPzxResourceInfo::kMapMark);
}

// Parses each prefix of the file from 0 to 826 bytes. A count or record that is cut at any place
// must be noticed before it is used, and the map must end up unloaded each time.
TEST_F(MapTest, RefusesEveryCutAndEveryLongerFile) {
  const std::vector<uint8_t> bytes = SmallMap().Build();
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // An exact copy of the short part, so the sanitizers see a read past it.
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    // The empty prefix is passed as null with length 0, so the parser has to look at the length
    // before it touches the pointer.
    ASSERT_FALSE(map->ParseMap(part.empty() ? nullptr : part.data(), static_cast<int32_t>(cut))) << cut;
    ExpectUnloaded(*map);
  }
  std::vector<uint8_t> longer = bytes;
  // One spare byte at the end is enough for a refusal: the sizes worked out from the counts must
  // match the file length exactly.
  longer.push_back(0);
  EXPECT_FALSE(Parse(*map, longer));
  ExpectUnloaded(*map);
  EXPECT_TRUE(Logged());
  // A bad file is an ordinary failure. It is logged and reported by the return value, and the game
  // keeps running.
  EXPECT_FALSE(Down());
}

// Each case builds a well-formed file in which one value lies just outside its range, so a refusal
// can be put down to that value.
TEST_F(MapTest, RefusesWhatTheGameCannotUse) {
  struct Case {
    const char* name;
    std::function<MapWriter()> make;
  };
  // The object goes into layer 2 and the NPC below into layer 1, which shows that records are
  // checked in the other layers too and not just in layer 0.
  auto withObject = [](int64_t id, int64_t x) {
    MapObject o{};
    o.id = id;
    o.tileX = x;
    return MapWriter(12, 10, 1).AddObject(2, o);
  };
  auto withNpc = [](int64_t sprite, int64_t y) {
    MapNpc n{};
    n.sprite = sprite;
    n.tileY = y;
    return MapWriter(12, 10, 1).AddNpc(1, n);
  };
  // Width and height of the area are 0, so its x alone decides whether it lies on the map.
  auto withArea = [](int64_t x, int64_t target) {
    return MapWriter(12, 10, 1).AddArea({x, 0, 0, 0, target, 0, 0, 0, 0});
  };
  // Sizes run from 1 to 255 and targets from 0 to 139. On a map 12 wide and 10 high, column 12 and
  // row 10 are the first outside. The lambdas capture the helpers above by reference, which is
  // fine as they are called in this same scope.
  const Case cases[] = {
      {"two layers", [] { return MapWriter(12, 10, 1, 2); }},
      {"no layers", [] { return MapWriter(12, 10, 1, 0); }},
      {"width 0", [] { return MapWriter(0, 10, 1); }},
      {"height 0", [] { return MapWriter(12, 0, 1); }},
      {"width 256", [] { return MapWriter(256, 1, 1); }},
      {"height 256", [] { return MapWriter(1, 256, 1); }},
      {"object id 102", [&] { return withObject(102, 0); }},
      {"object outside", [&] { return withObject(1, 12); }},
      {"sprite 160", [&] { return withNpc(160, 0); }},
      {"npc outside", [&] { return withNpc(1, 10); }},
      {"target 140", [&] { return withArea(0, 140); }},
      {"target -1", [&] { return withArea(0, -1); }},
      {"area outside", [&] { return withArea(12, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the message of an earlier case would satisfy the Logged check of the next one.
    ClearLog();
    EXPECT_FALSE(Parse(*map, c.make().Build()));
    ExpectUnloaded(*map);
    EXPECT_TRUE(Logged());
    EXPECT_FALSE(Down());
  }
  // The edges themselves are read.
  for (const MapWriter& w : {MapWriter(255, 1, 1), MapWriter(1, 255, 1, 4), withObject(101, 11), withNpc(159, 9),
                             withArea(11, 139)}) {
    // Four layers pass here, so three is a minimum and not a fixed count.
    EXPECT_TRUE(Parse(*map, w.Build()));
  }
}

// Each count is picked so that count times record size wraps in 32 bits to a small number.
// 0x1999999A areas of 10 bytes come to 2^32 + 4, which a 32-bit product would see as 4 bytes and
// accept. The sizes must be worked out wider or the count bounded first.
TEST_F(MapTest, CountsThatOverflowThirtyTwoBitsAreRefused) {
  // The smallest valid map: 24 bytes of header, 24 of layer counts and 6 of tiles. With no areas,
  // the counts of layer 0 start right at offset 24.
  std::vector<uint8_t> bytes = MapWriter(1, 1, 1).Build();
  struct Case {
    size_t at;
    uint32_t value;
  };
  // Layer count, area count, layer 0's object and NPC counts.
  for (const Case c : {Case{4, 0xFFFFFFFF}, Case{20, 0x1999999A}, Case{24, 0x0D79435F}, Case{28, 0x0CCCCCCD}}) {
    // A fresh copy for each case keeps the other three counts valid.
    std::vector<uint8_t> b = bytes;
    // Counts are stored with the low byte first.
    for (int i = 0; i < 4; ++i) b[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(Parse(*map, b)) << c.at;
    ExpectUnloaded(*map);
  }
}

TEST_F(MapTest, AMissingFileOrANumberOutsideTheFlagsIsRefusedWithoutShutdown) {
  WriteMapTable({{2, MapRow{"Two"}}});
  // A map is loaded beforehand so that the failed load has something to drop: the old map must not
  // stay in place under the new number.
  ASSERT_TRUE(Parse(*map, SmallMap().Build()));
  EXPECT_FALSE(map->LoadMap(2, false));
  ExpectUnloaded(*map);
  // The number is taken over before the file is read and is kept on failure. The call with -1
  // below relies on this.
  EXPECT_EQ(map->currentMap, 2);
  EXPECT_TRUE(Logged());
  EXPECT_FALSE(Down());
  WriteMap(2, MapWriter(5, 6, 1));
  // -1 means the map already in currentMap. Now that file 2 exists, its width of 5 proves that it
  // was the one read.
  EXPECT_TRUE(map->LoadMap(-1, false));
  EXPECT_EQ(map->Width(), 5);
  // A number outside the flags changes nothing.
  for (int n : {140, 255, -2}) {
    // The number is checked before the loaded map is freed, so map 2 stays usable after the
    // refusal.
    EXPECT_FALSE(map->LoadMap(n, false));
    EXPECT_EQ(map->currentMap, 2);
    EXPECT_EQ(map->Width(), 5);
  }
}

// The block is 152 bytes: 12 of numbers, then one flag byte for each of the 140 maps, so the flags
// of map m lie at byte 12 + m.
TEST(MapSaveData, NewRecordRoundTripAndFlagBounds) {
  CMapSaveData fresh;
  uint8_t b[CMapSaveData::kBytes];
  fresh.Encode(b);
  // A new record starts with current map 100 and previous map 11, and the other bytes are 0.
  EXPECT_EQ(b[0], 100);
  EXPECT_EQ(b[1], 11);
  for (int i = 2; i < CMapSaveData::kBytes; ++i) EXPECT_EQ(b[i], 0) << i;

  // Multiplying by the odd number 7 gives each of the 152 bytes a different value, so a field read
  // from the wrong offset cannot pass by chance.
  for (int i = 0; i < CMapSaveData::kBytes; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  CMapSaveData d;
  ASSERT_TRUE(d.Decode(b, CMapSaveData::kBytes));
  EXPECT_EQ(d.currentMap, 1);
  EXPECT_EQ(d.previousMap, 8);
  EXPECT_EQ(d.returnX, 15);
  EXPECT_EQ(d.returnY, 22);
  EXPECT_EQ(d.arrivalX, 29);
  EXPECT_EQ(d.arrivalY, 36);
  // 57 is 8 * 7 + 1, so savedX is byte 8. Bytes 6, 7 and 11 are not looked up by name here; the
  // round trip below covers them.
  EXPECT_EQ(d.savedX, 57);
  EXPECT_EQ(d.savedY, 64);
  EXPECT_EQ(d.savedTown, 71);
  EXPECT_EQ(d.GetMapFlag(0), static_cast<uint8_t>(12 * 7 + 1));
  EXPECT_EQ(d.GetMapFlag(139), static_cast<uint8_t>(151 * 7 + 1));
  uint8_t again[CMapSaveData::kBytes];
  d.Encode(again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + CMapSaveData::kBytes), std::vector<uint8_t>(b, b + CMapSaveData::kBytes));
  // The length must match exactly, and a refused block leaves the fields as they were.
  EXPECT_FALSE(d.Decode(b, CMapSaveData::kBytes - 1));
  EXPECT_FALSE(d.Decode(b, CMapSaveData::kBytes + 1));
  EXPECT_EQ(d.currentMap, 1);

  CMapSaveData f;
  for (int m : {-1, 140, 255}) {
    // Writes for a map outside 0 to 139 are dropped and reads give 0. The byte check at the end
    // would also show a write for map -1, which would fall on byte 11, just before the flags.
    f.SetMapFlag(m, 0xFF);
    EXPECT_EQ(f.GetMapFlag(m), 0);
  }
  f.SetMapFlag(139, kDvMapVisited | kDvMapBossDefeated);
  // Clearing takes away just the bits it is given, so the boss flag survives.
  f.ClearMapFlag(139, kDvMapVisited);
  EXPECT_EQ(f.GetMapFlag(139), kDvMapBossDefeated);
  f.Encode(b);
  for (int i = 0; i < CMapSaveData::kBytes - 1; ++i) EXPECT_EQ(b[i], i == 0 ? 100 : i == 1 ? 11 : 0) << i;
  EXPECT_EQ(b[CMapSaveData::kBytes - 1], kDvMapBossDefeated);
}

TEST_F(MapTest, TilesOutsideTheMapAreWallsAndOnlyWallsAndMarksBlock) {
  MapWriter w(3, 3, 1);
  // The four neighbours of the centre (1, 1) carry every attribute bit from 1 to 5 between them.
  // None of these bits may stop the hero.
  w.SetTile(0, 1, 0, 1, 0x02).SetTile(0, 2, 1, 1, 0x04).SetTile(0, 1, 2, 1, 0x08).SetTile(0, 0, 1, 1, 0x3E);
  ASSERT_TRUE(Parse(*map, w.Build()));
  // A layer number outside 0 to 2 counts as outside the map just as a coordinate does.
  for (auto [x, y, layer] : {std::tuple{-1, 0, 0}, {3, 0, 0}, {0, -1, 0}, {0, 3, 0}, {0, 0, 3}, {0, 0, -1}}) {
    EXPECT_EQ(map->GetTileAttr(x, y, layer), 0x01);
  }
  // From the centre: water up, second ground right, footprints down, bits 1-5 left all pass.
  for (int d = 0; d < 4; ++d) EXPECT_EQ(map->FindPassableDir(d, 1, 1, d, 0), d) << d;
  // The two marks block like a wall but are laid over the attribute: 0x02 | 0x80 reads 0x82, and
  // taking the mark off gives 0x02 back.
  for (uint8_t mark : {uint8_t{0x40}, uint8_t{0x80}, uint8_t{0x01}}) {
    map->SetTileFlagOn(1, 0, mark);
    EXPECT_EQ(map->GetTileAttr(1, 0, 0), 0x02 | mark);
    EXPECT_EQ(map->FindPassableDir(0, 1, 1, 0, 0), -1) << int{mark};
    map->SetTileFlagOff(1, 0, mark);
    EXPECT_EQ(map->GetTileAttr(1, 0, 0), 0x02);
  }
  // Clearing the hero's mark keeps another object's.
  map->SetTileFlagOn(2, 2, 0xC0);
  map->SetTileFlagOff(2, 2, 0x40);
  EXPECT_EQ(map->GetTileAttr(2, 2, 0), 0x80);
  // Outside the map nothing is written, and the neighbours stay.
  const std::vector<uint8_t> before = {map->GetTileAttr(2, 0, 0), map->GetTileAttr(0, 1, 0)};
  // If tiles are counted row by row at width 3, (3, 0) shares index 3 with (0, 1), and (-1, 1)
  // shares index 2 with (2, 0). Those two tiles are compared because an index check alone would
  // let the writes through to them.
  map->SetTileFlagOn(3, 0, 0x80);
  map->SetTileFlagOn(-1, 1, 0x80);
  map->SetTileFlagOff(0, -1, 0xFF);
  EXPECT_EQ(before, (std::vector<uint8_t>{map->GetTileAttr(2, 0, 0), map->GetTileAttr(0, 1, 0)}));
  // Tiles in a direction and the edge.
  EXPECT_EQ(map->GetAttrInDir(1, 0, 0, 2), map->GetTileAttr(2, 0, 0));
  // The arguments are direction, x, y and distance. One step left of (0, 0) is off the map, and
  // direction 4 does not exist; both answer as wall.
  EXPECT_EQ(map->GetAttrInDir(3, 0, 0, 1), 0x01);
  EXPECT_EQ(map->GetAttrInDir(4, 1, 1, 1), 0x01);
  // A position is packed with y in the high byte and x in the low one: one step down from (1, 1)
  // is (1, 2), or 0x0201.
  EXPECT_EQ(map->GetTileInDir(2, 1, 1, 1), 0x0201);
  // The tile tested is the one a step away: up from (1, 0) leaves the map, down from it does not.
  // An unknown direction counts as outside.
  EXPECT_TRUE(map->IsOutOfBounds(0, 1, 0));
  EXPECT_FALSE(map->IsOutOfBounds(2, 1, 0));
  EXPECT_TRUE(map->IsOutOfBounds(-1, 1, 1));
  // Without layers nothing is written at all.
  CDvMap::Instance()->FreeMap();
  // With the layers freed the write is dropped, so the read gives the wall value 0x01 and not
  // 0x80.
  map->SetTileFlagOn(0, 0, 0x80);
  EXPECT_EQ(map->GetTileAttr(0, 0, 0), 0x01);
}

// When the way ahead is walled, two probes move sideways from the hero, one tile a try, and look
// ahead from there. The first to find a gap gives the direction to walk. For up, left is asked
// before right; for right, up before down.
TEST_F(MapTest, FindPassableDirSlidesAlongWalls) {
  // . = free, # = wall. The hero stands at S (2, 2) and walks up (0) or right (1).
  struct Case {
    const char* name;
    // Row 0 is the top of the map, and rows[y][x] is the tile at (x, y).
    std::vector<const char*> rows;
    int direction;
    // How many tiles aside the probes may go; 0 looks straight ahead and no further.
    int tries;
    int expected;
  };
  // In the third case the tiles ahead at x 1 to 3 are walls. At the second try the left probe
  // stands at (0, 2) and finds (0, 1) free, so 3 is returned although the right side is open as
  // well. A wall beside the hero stops the probe on that side.
  const Case cases[] = {
      {"free ahead", {".....", ".....", "..S..", ".....", "....."}, 0, 0, 0},
      {"wall, no tries", {".....", "..#..", "..S..", ".....", "....."}, 0, 0, -1},
      {"slide left first", {".....", ".###.", "..S..", ".....", "....."}, 0, 2, 3},
      {"slide right when left is walled", {"#....", "####.", "..S..", ".....", "....."}, 0, 2, 1},
      {"two tries reach two tiles aside", {".....", "####.", "..S..", ".....", "....."}, 0, 2, 1},
      {"one try does not", {".....", "####.", "..S..", ".....", "....."}, 0, 1, -1},
      {"probes blocked after one step", {".....", "#####", ".#S#.", ".....", "....."}, 0, 2, -1},
      {"a blocked probe stays stopped", {"#.#.#", "#####", "##S#.", ".....", "....."}, 0, 3, -1},
      {"right: up first", {".....", "...#.", "..S#.", "...#.", "....."}, 1, 2, 0},
      {"right: then down", {"...#.", "...#.", "..S#.", ".....", "....."}, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapWriter w(5, 5, 1);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (c.rows[y][x] == '#') w.SetTile(0, x, y, 1, 0x01);
      }
    }
    ASSERT_TRUE(Parse(*map, w.Build()));
    EXPECT_EQ(map->FindPassableDir(c.direction, 2, 2, c.direction, c.tries), c.expected);
  }
  // An unknown direction is refused even on a map with free tiles around the hero.
  EXPECT_EQ(map->FindPassableDir(5, 2, 2, 0, 2), -1);
}

TEST_F(MapTest, FindFreeTileNearKeepsToTheMapAndFallsBackToTheCentre) {
  MapWriter w(4, 4, 1);
  // Walls everywhere but at (3, 3), so there is a single right answer.
  w.FillLayer(0, 1, 0x01).SetTile(0, 3, 3, 1, 0);
  ASSERT_TRUE(Parse(*map, w.Build()));
  SetRandomSeed(5);
  // The centre itself may be returned. A radius of 2 around (3, 3) reaches past the map's edges,
  // and those places must not be picked.
  EXPECT_EQ(map->FindFreeTileNear(0x0303, 2), 0x0303);
  EXPECT_EQ(map->FindFreeTileNear(0x0202, 1), 0x0303);
  MapWriter walls(4, 4, 1);
  walls.FillLayer(0, 1, 0x80);
  ASSERT_TRUE(Parse(*map, walls.Build()));
  // With nothing free the centre comes back although it is blocked, so a caller cannot take the
  // result as proof of a free tile.
  EXPECT_EQ(map->FindFreeTileNear(0x0101, 3), 0x0101);
}

TEST_F(MapTest, CloudLimitFollowsTheMapSize) {
  struct Case {
    int w, h, limit;
  };
  // The figures fit 2 clouds plus one for each full 400 tiles, held at 16: 40 * 50 is 2000 tiles,
  // which gives 2 + 5 = 7.
  for (const Case c : {Case{20, 20, 3}, Case{200, 200, 16}, Case{1, 1, 2}, Case{40, 50, 7}, Case{255, 255, 16}}) {
    ASSERT_TRUE(Parse(*map, MapWriter(c.w, c.h, 1).Build()));
    EXPECT_EQ(map->CloudLimit(), c.limit) << c.w << " x " << c.h;
  }
}

TEST_F(MapTest, RainAndSnowComeOnAboutOneLoadInThree) {
  // The last value of a row is the weather and the one before it the darkness.
  WriteMapTable({{1, MapRow{"Rain", 0, 0, 0, 1}}, {2, MapRow{"Snow", 0, 0, 0, 2}}, {3, MapRow{"Flash", 0, 0, 0, 4}},
                 {4, MapRow{"Dark", 0, 0, 9, 0}}});
  for (int n = 1; n <= 4; ++n) WriteMap(n, MapWriter(2, 2, 1));
  int wet = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    for (int n : {1, 2}) {
      // The seed is set twice: the first time to draw the number ReadMap is going to draw, the
      // second to put the sequence back so that it really gets that number.
      SetRandomSeed(seed);
      const bool expected = Random(100) + 1 <= 33;
      SetRandomSeed(seed);
      map->currentMap = static_cast<uint8_t>(n);
      ASSERT_TRUE(map->ReadMap());
      EXPECT_EQ(map->Weather(), expected ? n : 0) << seed;
      wet += expected;
    }
  }
  // 30 seeds on two maps make 60 loads. Both a wet and a dry one must occur, or the loop would
  // have checked one branch alone.
  EXPECT_GT(wet, 0);
  EXPECT_LT(wet, 60);
  // Other weathers draw nothing.
  SetRandomSeed(9);
  map->currentMap = 3;
  ASSERT_TRUE(map->ReadMap());
  EXPECT_EQ(map->Weather(), 4);
  // An unchanged seed shows that the load drew no random number.
  EXPECT_EQ(GetRandomSeed(), 9u);
  map->currentMap = 4;
  ASSERT_TRUE(map->ReadMap());
  EXPECT_EQ(map->Darkness(), 9);
  EXPECT_EQ(map->Weather(), 0);
}

TEST_F(MapTest, ShakeOffsetsRunThroughTheTable) {
  const int xs[] = {0, -1, 1, -2, 2, 0, 0};
  const int ys[] = {0, -3, 3, -4, 4, -2, 2};
  // 21 counts go through the seven entries three times, which shows that the table repeats.
  for (int c = 0; c < 21; ++c) {
    map->SetShake(c);
    EXPECT_EQ(map->GetShakeOffsetX(), xs[c % 7]) << c;
    EXPECT_EQ(map->GetShakeOffsetY(), ys[c % 7]) << c;
  }
  // In C++ -1 % 7 is -1, so a negative count needs its own handling; it lands on the last entry.
  // The y offset is compared because x is 0 in three entries.
  map->SetShake(-1);
  EXPECT_EQ(map->GetShakeOffsetY(), 2);
}

TEST_F(MapTest, AreaClosedBytesByIndexAreChecked) {
  ASSERT_TRUE(Parse(*map, SmallMap().Build()));
  // Area 0 starts open and area 1 closed in SmallMap, so both calls change something.
  EXPECT_TRUE(map->SetAreaClosed(0, true));
  EXPECT_EQ(map->AreaClosed(0), 1);
  EXPECT_TRUE(map->SetAreaClosed(1, false));
  EXPECT_EQ(map->AreaClosed(1), 0);
  // -1 tells a missing area from an open (0) or closed (1) one.
  EXPECT_EQ(map->AreaClosed(2), -1);
  // Writing to an area that does not exist is treated as a fatal error, unlike reading it, so the
  // shutdown is announced before the call.
  expectShutdown = true;
  EXPECT_FALSE(map->SetAreaClosed(2, true));
  EXPECT_TRUE(Logged());
}

}  // namespace
}  // namespace wipi
