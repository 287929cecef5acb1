// libFuzzer entry point for the object manager: every input gives cells of the character, NPC
// and map tables, then map-object and NPC records; the manager makes the hero, the fairy and
// whatever the records name on a 20 x 15 map, and runs 20 frames of updates and drawing before
// it clears everything. Each object sits in a layer 0 to 2 at the index its uid was given when
// it came; records outside the tables or the map are refused and none is made in a fourth
// layer; no frame frees an object still held, and nothing shuts the platform down.
#include "CDvGameState.h"
#include "CDvMap.h"
#include "CDvObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvXlsMgr.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "GameTableColumns.h"
#include "KsRandom.h"
#include "MapWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::GameTableColumns;

constexpr int kCharRows = 9;
constexpr int kNpcRows = 5;
constexpr int kMapRows = 3;
constexpr int kWidth = 20;
constexpr int kHeight = 15;
constexpr int kFrames = 20;
constexpr size_t kMaxRecords = 48;
// Table cells: (kind, size, shape) of XlsChar rows 1 to 8, service kinds of XlsNPC rows 1 to 4,
// the kind of map 1, the hero's alignment.
constexpr size_t kCellBytes = 8 * 3 + 4 + 2;
// A record: a tag byte (odd: a map object in layer (tag >> 1) % 4, even: an NPC), then its bytes.
constexpr size_t kTagBytes = 1;

void WriteTable(const std::filesystem::path& dir, const char* name, const drovane::tools::KxlWriter& table) {
  const std::vector<uint8_t> zt1 = table.BuildZt1();
  wipi::WriteFile(dir / "data" / (std::string(name) + ".zt1"), std::string(zt1.begin(), zt1.end()));
}

int8_t Signed(uint8_t b) { return static_cast<int8_t>(b); }

void WriteTables(const std::filesystem::path& dir, const uint8_t* c) {
  GameTableColumns::Cells chars;
  for (int r = 1; r < kCharRows; ++r, c += 3) {
    chars[{r, 0}] = "Mob" + std::to_string(r);
    chars[{r, 1}] = int64_t{c[0] % 8};
    chars[{r, 3}] = int64_t{c[1]};
    chars[{r, 19}] = int64_t{Signed(c[2])};
    chars[{r, 9}] = int64_t{10};
  }
  WriteTable(dir, "XlsChar", GameTableColumns::Build(GameTableColumns::Char(), kCharRows, chars));
  GameTableColumns::Cells npcs;
  for (int r = 1; r < kNpcRows; ++r, ++c) {
    npcs[{r, 1}] = "Npc" + std::to_string(r);
    npcs[{r, 3}] = int64_t{c[0]};
  }
  WriteTable(dir, "XlsNPC", GameTableColumns::Build(GameTableColumns::Npc(), kNpcRows, npcs));
  const GameTableColumns::Cells maps = {{{1, 0}, std::string("Field")}, {{1, 1}, int64_t{c[0] % 5}}};
  WriteTable(dir, "XlsMap", GameTableColumns::Build(GameTableColumns::Map(), kMapRows, maps));
  WriteTable(dir, "XlsBalance", GameTableColumns::BuildBalance(64, {{3, 50}, {38, 4}}));
}

// Every object of a layer carries the layer, and the first object of each uid is the one found.
void CheckLayers(CDvObjectMgr& objects) {
  for (int32_t l = 0; l < CDvObjectMgr::kLayerCount; ++l) {
    for (int32_t i = 0; i < objects.LayerSize(l); ++i) {
      CDvObject* o = objects.LayerObject(l, i);
      FUZZ_CHECK(o && o->id.layer == l && o->id.type < CDvObjectMgr::kTypeCount);
      CDvObject* found = objects.FindObject(DvObjectId{0xFF, static_cast<uint8_t>(l), o->id.uid}.Word());
      FUZZ_CHECK(found && found->id.uid == o->id.uid);
    }
  }
  FUZZ_CHECK(objects.LayerSize(3) == 0 && objects.FindObject(DvObjectId{0xFF, 3, 1}.Word()) == nullptr);
}

}  // namespace

// A shop, a warp NPC, two monsters and a boss with a door, chests, a block on a switch and a
// signpost; the same records with refused rows, sprites, ids, tiles and layers; no records.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  std::vector<uint8_t> cells(kCellBytes, 0);
  const uint8_t rows[8][3] = {{1, 0, 2}, {1, 1, 3}, {1, 2, 21}, {7, 2, 48}, {6, 1, 31}, {1, 0, 41}, {1, 0, 0},
                              {1, 0, 1}};
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 3; ++k) cells[r * 3 + k] = rows[r][k];
  cells[24] = 0;
  cells[25] = 6;
  cells[26] = 9;
  cells[27] = 3;
  cells[28] = 0;
  cells[29] = 40;
  auto npc = [](int sprite, int x, int y, int flag, int row) {
    DvMapNpcRecord r{};
    r.sprite = static_cast<uint16_t>(sprite);
    r.tileX = static_cast<uint8_t>(x);
    r.tileY = static_cast<uint8_t>(y);
    r.npcFlag = static_cast<uint32_t>(flag);
    r.charId = static_cast<uint16_t>(row);
    std::vector<uint8_t> b(1 + DvMapNpcRecord::kBytes, 0);
    r.Write(b.data() + 1);
    return b;
  };
  auto object = [](int layer, int id, int x, int y, int kind, int parameter) {
    DvMapObjectRecord r{};
    r.id = static_cast<uint16_t>(id);
    r.tileX = static_cast<uint8_t>(x);
    r.tileY = static_cast<uint8_t>(y);
    r.kind = kind;
    r.parameter = static_cast<uint32_t>(parameter);
    std::vector<uint8_t> b(1 + DvMapObjectRecord::kBytes, 0);
    b[0] = static_cast<uint8_t>(1 | layer << 1);
    r.Write(b.data() + 1);
    return b;
  };
  std::vector<uint8_t> town = cells;
  for (const std::vector<uint8_t>& r :
       {object(1, 3, 4, 4, 2, 0), object(1, 4, 6, 4, 3, 552), object(1, 4, 8, 4, 6, 553), object(1, 5, 10, 6, 9, 1),
        object(1, 6, 10, 6, 5, 0), object(1, 7, 12, 6, 8, 4), object(0, 8, 2, 12, 1, 0), object(2, 9, 3, 12, 4, 0),
        npc(5, 5, 8, 1, 1), npc(6, 7, 8, 1, 2), npc(7, 9, 10, 0, 1), npc(8, 11, 10, 0, 2), npc(9, 15, 10, 0, 4)}) {
    town.insert(town.end(), r.begin(), r.end());
  }
  std::vector<uint8_t> refused = cells;
  for (const std::vector<uint8_t>& r :
       {object(3, 3, 4, 4, 2, 0), object(1, 150, 4, 4, 2, 0), object(0, 3, 30, 4, 12, 0), npc(200, 5, 5, 1, 1),
        npc(5, 5, 5, 1, 0), npc(5, 5, 5, 0, 99), npc(5, 40, 5, 0, 1), npc(5, 5, 5, -1, 3)}) {
    refused.insert(refused.end(), r.begin(), r.end());
  }
  return {town, refused, cells, std::vector<uint8_t>(3, 0xFF)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  const std::filesystem::path dir = platform.DataDir();
  std::filesystem::create_directories(dir / "data");
  std::vector<uint8_t> cells(data, data + (size < kCellBytes ? size : kCellBytes));
  cells.resize(kCellBytes, 0);
  // The tables are written and read again only when the cells change.
  static std::unique_ptr<CDvXlsMgr> xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  static std::vector<uint8_t> lastCells;
  if (cells != lastCells) {
    WriteTables(dir, cells.data());
    for (int t : {XlsChar, XlsNPC, XlsMap, XlsBalance}) xls->Load(t, true);
    lastCells = cells;
  }
  SetRandomSeed(1);
  auto state = std::make_unique<CDvGameState>();
  auto map = std::make_unique<CDvMap>();
  const std::vector<uint8_t> bytes = drovane::tools::MapWriter(kWidth, kHeight, 1).Build();
  FUZZ_CHECK(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  map->currentMap = 1;
  auto objects = std::make_unique<CDvObjectMgr>();

  CDvPlayer* hero = objects->CreatePlayer(8, 9, 0);
  FUZZ_CHECK(hero != nullptr);
  hero->alignment = static_cast<uint8_t>(cells[kCellBytes - 1] % 101);
  hero->hp = 100;
  FUZZ_CHECK(objects->CreateFairy(hero->pixelX, hero->pixelY) != nullptr);
  size_t at = kCellBytes;
  for (size_t n = 0; n < kMaxRecords && at + kTagBytes <= size; ++n) {
    const uint8_t tag = data[at];
    at += kTagBytes;
    if (tag & 1) {
      if (size - at < static_cast<size_t>(DvMapObjectRecord::kBytes)) break;
      const DvMapObjectRecord r = DvMapObjectRecord::Read(data + at);
      at += DvMapObjectRecord::kBytes;
      const int32_t layer = (tag >> 1) % 4;
      CDvObject* o = objects->CreateMapObject(layer, r);
      FUZZ_CHECK(!o || (layer < 3 && r.tileX < kWidth && r.tileY < kHeight && o->id.type == DvObjMapObject));
    } else {
      if (size - at < static_cast<size_t>(DvMapNpcRecord::kBytes)) break;
      const DvMapNpcRecord r = DvMapNpcRecord::Read(data + at);
      at += DvMapNpcRecord::kBytes;
      CDvObject* o = objects->CreateNpcFromRecord(r);
      const bool npc = static_cast<int32_t>(r.npcFlag) > 0;
      FUZZ_CHECK(!o || (r.charId >= 1 && r.charId < (npc ? kNpcRows : kCharRows) && r.tileX < kWidth &&
                        r.tileY < kHeight && o->id.layer == 1));
      FUZZ_CHECK(!o || o->spriteId < DvMapNpcRecord::kSpriteCount);
      if (o && !npc && (tag & 2)) objects->SpawnMonster(o->tableRow, static_cast<uint16_t>(r.tileX | r.tileY << 8), 2);
      if (o && (tag & 4)) objects->DropRandomItem(r.tileX, r.tileY);
    }
  }
  CheckLayers(*objects);

  for (int frame = 0; frame < kFrames; ++frame) {
    objects->Update();
    objects->ClearGrid();
    for (int32_t l = 0; l < CDvObjectMgr::kLayerCount; ++l) objects->DrawLayer(l);
    if (hero->IsAlive()) objects->ApplyAttack(frame % CDvObjectMgr::kShapeCount, hero, frame % 4, false);
    objects->PickUpItem();
  }
  CheckLayers(*objects);
  objects->ClearAll(true);
  for (int32_t l = 0; l < CDvObjectMgr::kLayerCount; ++l) FUZZ_CHECK(objects->LayerSize(l) == 0);
  FUZZ_CHECK(objects->GetPlayer() == nullptr && objects->GetFairy() == nullptr && objects->GetTypeCount(0) == 0);
  objects.reset();
  map.reset();
  state.reset();
  // A refusal is logged, never a shutdown.
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
