// libFuzzer entry point for ".map" files: every input is "map/001.map" of the data folder, read
// by the map as its current map and held against a reading of its own: the map takes the file
// exactly when it has three layers or more, sides of 1 to 255, counts that fit, records and
// area origins inside the map, object ids below 102, NPC sprites below 160, area targets 0 to
// 139 and no byte behind the last layer; then every header word, area, tile word and record is
// the file's, and the entries the records name are marked used; otherwise nothing is kept and
// every tile reads as a wall. Neither way shuts the platform down.
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvResourceMgr.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "MapWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::MapArea;
using drovane::tools::MapNpc;
using drovane::tools::MapObject;
using drovane::tools::MapWriter;

uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Whether the game may use the file, read the plain way with 64-bit offsets.
bool Acceptable(const uint8_t* d, size_t size) {
  if (size < 24) return false;
  const uint64_t layers = Le32(d + 4), w = Le32(d + 8), h = Le32(d + 12), areas = Le32(d + 20);
  if (layers < 3 || w < 1 || w > 255 || h < 1 || h > 255) return false;
  uint64_t at = 24;
  if (areas * 10 > size - at) return false;
  for (uint64_t i = 0; i < areas; ++i, at += 10) {
    const int16_t target = static_cast<int16_t>(Le16(d + at + 4));
    if (d[at] >= w || d[at + 1] >= h || target < 0 || target > 139) return false;
  }
  for (uint64_t l = 0; l < layers; ++l) {
    if (size - at < 8) return false;
    const uint64_t m = Le32(d + at), n = Le32(d + at + 4);
    at += 8;
    if (2 * w * h + 19 * m + 20 * n > size - at) return false;
    at += 2 * w * h;
    for (uint64_t i = 0; i < m; ++i, at += 19) {
      if (Le16(d + at) >= 102 || d[at + 4] >= w || d[at + 5] >= h) return false;
    }
    for (uint64_t i = 0; i < n; ++i, at += 20) {
      if (Le16(d + at) >= 160 || d[at + 4] >= w || d[at + 5] >= h) return false;
    }
  }
  return at == size;
}

void CheckLoaded(const CDvMap& map, const uint8_t* d) {
  const int32_t w = static_cast<int32_t>(Le32(d + 8)), h = static_cast<int32_t>(Le32(d + 12));
  FUZZ_CHECK(map.IsLoaded());
  FUZZ_CHECK(map.Word0() == static_cast<int32_t>(Le32(d)));
  FUZZ_CHECK(map.LayerCount() == static_cast<int32_t>(Le32(d + 4)));
  FUZZ_CHECK(map.Width() == w && map.Height() == h);
  FUZZ_CHECK(map.TilesetNumber() == static_cast<int32_t>(Le32(d + 16)));
  FUZZ_CHECK(map.AreaCount() == static_cast<int32_t>(Le32(d + 20)));
  size_t at = 24;
  for (int32_t i = 0; i < map.AreaCount(); ++i, at += 10) {
    const DvMapArea& a = *map.Area(i);
    FUZZ_CHECK(a.x == d[at] && a.y == d[at + 1] && a.w == d[at + 2] && a.h == d[at + 3]);
    FUZZ_CHECK(a.target == static_cast<int16_t>(Le16(d + at + 4)) && a.facing == d[at + 6]);
    FUZZ_CHECK(a.arrivalX == d[at + 8] && a.arrivalY == d[at + 9]);
  }
  CDvResourceMgr* res = CDvResourceMgr::Instance();
  for (int32_t l = 0; l < map.LayerCount(); ++l) {
    const CDvLayer* layer = map.Layer(l);
    FUZZ_CHECK(layer && layer->objectCount == static_cast<int32_t>(Le32(d + at)));
    FUZZ_CHECK(layer->npcCount == static_cast<int32_t>(Le32(d + at + 4)));
    at += 8;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x, at += 2) {
        FUZZ_CHECK(map.GetTileWord(x, y, l) == Le16(d + at));
        FUZZ_CHECK(map.GetTileAttr(x, y, l) == d[at + 1]);
      }
    }
    for (int32_t i = 0; i < layer->objectCount; ++i, at += 19) {
      const DvMapObjectRecord& o = layer->objects[i];
      FUZZ_CHECK(o.id == Le16(d + at) && o.tileX == d[at + 4] && o.tileY == d[at + 5]);
      FUZZ_CHECK(o.kind == static_cast<int32_t>(Le32(d + at + 8)) && o.parameter == Le32(d + at + 12));
      FUZZ_CHECK(o.hidden == d[at + 18]);
      if (res) FUZZ_CHECK(res->Group(DvResObj)->Entry(o.id)->flags & CKsPzxResourceInfo::kMapMark);
    }
    for (int32_t i = 0; i < layer->npcCount; ++i, at += 20) {
      const DvMapNpcRecord& n = layer->npcs[i];
      FUZZ_CHECK(n.sprite == Le16(d + at) && n.tileX == d[at + 4] && n.tileY == d[at + 5]);
      FUZZ_CHECK(n.npcFlag == Le32(d + at + 6) && n.charId == Le16(d + at + 14) && n.hidden == d[at + 19]);
      if (res) FUZZ_CHECK(res->Group(DvResChar)->Entry(n.sprite)->flags & CKsPzxResourceInfo::kMapMark);
    }
  }
  // Outside the map, and past the layers, a wall.
  FUZZ_CHECK(map.GetTileAttr(-1, 0, 0) == 0x01 && map.GetTileAttr(w, 0, 0) == 0x01);
  FUZZ_CHECK(map.GetTileAttr(0, h, 0) == 0x01 && map.GetTileAttr(0, 0, map.LayerCount()) == 0x01);
}

}  // namespace

// The small map of the tests, the smallest map, one of four layers with records in each, and
// one at the widest side.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  MapObject object{};
  object.id = 101;
  object.tileX = 11;
  object.tileY = 9;
  object.kind = 6;
  MapNpc npc{};
  npc.sprite = 159;
  npc.tileX = 4;
  npc.tileY = 5;
  npc.npcFlag = 1;
  npc.charId = 7;
  MapWriter small(12, 10, 2);
  small.AddArea({0, 0, 1, 2, 0, 2, 0, 5, 6}).AddArea({11, 9, 0, 0, 139, 1, 1, 7, 8}).AddObject(0, object).AddNpc(0, npc);
  small.SetTile(0, 3, 2, 9, 0x02).SetTile(1, 11, 9, 255, 0x01);
  MapWriter four(3, 2, 1, 4);
  for (int l = 0; l < 4; ++l) {
    MapObject o{};
    o.id = l;
    o.tileX = 2;
    four.AddObject(l, o);
    MapNpc n{};
    n.sprite = 100 + l;
    n.tileY = 1;
    four.AddNpc(l, n);
    four.FillLayer(l, l + 1, 0x08);
  }
  return {small.Build(), MapWriter(1, 1, 1).Build(), four.Build(), MapWriter(255, 1, 100).Build()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  static std::unique_ptr<CDvResourceMgr> resources = std::make_unique<CDvResourceMgr>();
  namespace fs = std::filesystem;
  const fs::path dir = platform.DataDir();
  fs::create_directories(dir / "map");
  wipi::WriteFile(dir / "map" / "001.map", wipi::Bytes(data, size));

  CDvMap map;
  map.currentMap = 1;
  const bool loaded = map.ReadMap();
  FUZZ_CHECK(loaded == Acceptable(data, size));
  if (loaded) {
    CheckLoaded(map, data);
  } else {
    FUZZ_CHECK(!map.IsLoaded() && map.AreaCount() == 0 && map.Layer(0) == nullptr);
    FUZZ_CHECK(map.GetTileAttr(0, 0, 0) == 0x01 && map.FindArea(0, 0) == nullptr);
  }
  // A refusal is logged, never a shutdown.
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
