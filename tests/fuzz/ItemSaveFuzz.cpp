// libFuzzer entry point for the item block of a save slot: every input is read by the item
// manager as its gold, weight and 202 slots, and held against a reading of its own. Exactly a
// block of 5,664 bytes is taken; anything else is refused and changes nothing. A taken block
// keeps every byte but these: gold clamped to 999,999,999; a slot whose id the item table lacks,
// whose quantity is 0 or whose item does not belong where it lies (equipment slot n: equipment
// of type n; bag tab t: kind t) is emptied; quantity clamped to 99, durability to its maximum,
// grade to 4; an option of type above 33 or form above 3 (or of type 255) is the empty option;
// the weight is what the slots weigh. The block then reads again unchanged without a repair,
// and every reader of the slots, their names, prices and descriptions and the manager's
// look-ups answer within their ranges. Nothing shuts the platform down.
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvXlsMgr.h"
#include "CItemSaveData.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "GameTableColumns.h"
#include "KsAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::GameTableColumns;

constexpr size_t kBytes = CItemSaveData::kBytes;
constexpr size_t kRecord = CDvItem::kRecordSize;
constexpr int kItemRows = 600;
constexpr int kSetRows = 10;

// The item table of the target: (kind, type) by row; every other row is all zero (a class 0
// weapon).
struct Row {
  int id;
  const char* name;
  int kind, type, cls, weight, durability, charge;
};
constexpr Row kRows[] = {
    {0, "Sword", 0, 0, 0, 5, 40, 0},        {1, "Helmet", 0, 1, -1, 3, 30, 0},
    {5, "Orb", 1, 5, -1, 1, 0, 0},          {34, "Axe", 0, 0, 1, 7, 40, 0},
    {68, "Dagger", 0, 0, 2, 3, 40, 0},      {502, "Ring", 1, 8, -1, 1, 0, 0},
    {503, "Origin", 2, 16, -1, 1, 0, 0},    {505, "Elixir", 2, 24, -1, 0, 0, 1},
    {537, "Scroll", 2, 13, -1, 1, 0, 0},    {552, "Potion", 2, 10, -1, 1, 0, 0},
    {586, "Gem", 3, 0, -1, 0, 0, 0},        {590, "Odd", 7, 0, -1, 2, 0, 0},
    {591, "Bent Blade", 0, 12, 0, 250, 255, 0},
};

const Row* FindRow(int id) {
  for (const Row& r : kRows) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

GameTableColumns::Cells ItemCells() {
  GameTableColumns::Cells c;
  for (const Row& r : kRows) {
    c[{r.id, 1}] = std::string(r.name);
    c[{r.id, 2}] = int64_t{1};
    c[{r.id, 4}] = int64_t{r.charge};
    c[{r.id, 5}] = int64_t{r.kind};
    c[{r.id, 6}] = int64_t{r.type};
    c[{r.id, 7}] = int64_t{r.cls};
    c[{r.id, 8}] = int64_t{r.weight};
    c[{r.id, 9}] = int64_t{1000};
    c[{r.id, 10}] = int64_t{r.durability};
    c[{r.id, 11}] = int64_t{r.id % 60};
    c[{r.id, 12}] = int64_t{r.kind == 2 ? 23 : 4};
    c[{r.id, 13}] = int64_t{10};
    c[{r.id, 14}] = int64_t{0};
    c[{r.id, 15}] = int64_t{-1};
  }
  return c;
}

void WriteTable(const std::filesystem::path& dir, const char* name, const drovane::tools::KxlWriter& table) {
  const std::vector<uint8_t> zt1 = table.BuildZt1();
  wipi::WriteFile(dir / "data" / (std::string(name) + ".zt1"), std::string(zt1.begin(), zt1.end()));
}

// The game's table manager with the target's tables, and a hero to ask about class and level.
struct World {
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvObjectMgr> objects;
  std::unique_ptr<CDvPlayer> player;
};

World& TheWorld(wipi::SpriteSetPlatform& platform) {
  static World world = [&platform] {
    const std::filesystem::path dir = platform.DataDir();
    std::filesystem::create_directories(dir / "data");
    WriteTable(dir, "XlsItem", GameTableColumns::Build(GameTableColumns::Item(), kItemRows, ItemCells()));
    GameTableColumns::Cells sets;
    for (int r = 0; r < kSetRows; ++r) sets[{r, 0}] = "Set" + std::to_string(r);
    WriteTable(dir, "XlsSetItem", GameTableColumns::Build(GameTableColumns::SetItem(), kSetRows, sets));
    const GameTableColumns::Cells charges = {{{1, 3}, int64_t{505}}, {{1, 9}, int64_t{50}}};
    WriteTable(dir, "XlsChargeItem", GameTableColumns::Build(GameTableColumns::ChargeItem(), 3, charges));
    WriteTable(dir, "XlsBalance", GameTableColumns::BuildBalance(64, {{8, 5}}));
    World w;
    w.xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    for (int t : {XlsItem, XlsSetItem, XlsChargeItem, XlsBalance}) w.xls->Load(t, true);
    w.objects = std::make_unique<CDvObjectMgr>();
    w.player = std::make_unique<CDvPlayer>();
    w.objects->SetPlayer(w.player.get());
    return w;
  }();
  return world;
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool Fits(const Row& row, int slot) {
  if (slot < CItemSaveData::kEquipSlotCount) return (row.kind == 0 || row.kind == 1) && row.type == slot;
  return row.kind == (slot - CItemSaveData::kBagFirst) / CItemSaveData::kTabSlotCount;
}

// id -1, no set, every option 0xFF 0xFF -1.
const uint8_t kEmptyRecord[kRecord] = {0xFF, 0xFF, 0,    0,    0,    0xFF, 0,    0,    0,    0,
                                       0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The block the reading must give, worked out byte by byte.
std::vector<uint8_t> Expected(const uint8_t* d) {
  std::vector<uint8_t> b(d, d + kBytes);
  Put32(b.data(), std::min<uint32_t>(Le32(d), 999999999));
  uint64_t weight = 0;
  for (int slot = 0; slot < CItemSaveData::kSlotCount; ++slot) {
    uint8_t* r = b.data() + CItemSaveData::kSlotsAt + kRecord * slot;
    const int id = static_cast<int16_t>(r[0] | r[1] << 8);
    const Row zero{id, "", 0, 0, 0, 0, 0, 0};
    const Row* row = FindRow(id);
    if (!row) row = &zero;
    if (id < 0 || id >= kItemRows || r[4] == 0 || !Fits(*row, slot)) {
      std::memcpy(r, kEmptyRecord, kRecord);
      continue;
    }
    r[4] = std::min<uint8_t>(r[4], 99);
    r[2] = std::min(r[2], r[3]);
    if (Le32(r + 8) > 4) Put32(r + 8, 4);
    for (int o = 0; o < 4; ++o) {
      uint8_t* option = r + 12 + 4 * o;
      if (option[0] > 33 || option[1] > 3) std::memset(option, 0xFF, 4);
    }
    weight += uint64_t{r[4]} * static_cast<uint64_t>(row->weight);
  }
  Put32(b.data() + 4, static_cast<uint32_t>(weight));
  return b;
}

std::vector<uint8_t> Written(const CItemSaveData& d) {
  std::vector<uint8_t> b(kBytes);
  d.Write(b.data());
  return b;
}

// Every question the game asks of a slot, answered within its range.
void AskAbout(CDvItemMgr& mgr, int slot) {
  CDvItem& item = mgr.items[slot];
  FUZZ_CHECK(mgr.GetListItem(slot + CDvItemMgr::kShopCount - CItemSaveData::kBagFirst) == &item ||
             slot < CItemSaveData::kBagFirst);
  if (item.IsEmpty()) {
    FUZZ_CHECK(item.id == CDvItem::kNoId);
    return;
  }
  FUZZ_CHECK(item.quantity >= 1 && item.quantity <= 99 && item.durability <= item.maxDurability && item.grade <= 4);
  const int32_t tab = CDvItemMgr::GetTabOf(item);
  FUZZ_CHECK(tab >= 0 && tab < CItemSaveData::kTabCount);
  FUZZ_CHECK(slot < CItemSaveData::kBagFirst ? item.IsEquipment() && item.GetEquipType() == slot
                                             : CItemSaveData::TabOfSlot(slot) == tab);
  int32_t found = -1;
  FUZZ_CHECK(mgr.FindItem(item.id, &found) && found >= 0 && found <= slot && mgr.items[found].id == item.id);
  const int32_t stack = mgr.FindStack(item, false);
  FUZZ_CHECK(stack == -1 || (CItemSaveData::TabOfSlot(stack) == tab && mgr.items[stack].id == item.id &&
                             mgr.items[stack].quantity + item.quantity <= 99));
  int32_t into = -5;
  const int32_t stored = mgr.StoreItem(item, &into, false);
  FUZZ_CHECK(stored == -1 ? into == -1 : (stored == into || stored == -2) && CItemSaveData::TabOfSlot(into) == tab);
  FUZZ_CHECK(mgr.CanStore(item) == (stored != -1));
  mgr.CanEquip(item, false);
  FUZZ_CHECK(CDvItemMgr::GetClassItemId(item.id) >= item.id);

  item.GetKind();
  item.GetPrice();
  item.IsWeapon();
  item.IsUnidentified();
  item.IsQuickUsable();
  item.IsChargeItem();
  item.IsBroken();
  item.IsDurabilityLow();
  FUZZ_CHECK(item.GetRepairCost() >= 0 && item.GetRepairCost() <= 300);
  item.GetAttackBonus();
  const int32_t element = item.GetMainElement();
  FUZZ_CHECK(element >= -1 && element <= 3);
  const CDvItem& worn = mgr.items[std::clamp(item.GetEquipType(), 0, 9)];
  item.CompareWithEquipped(worn.IsEmpty() ? nullptr : &worn);
  item.IsSetMatch();
  const char* name = item.GetName();
  FUZZ_CHECK(name != nullptr);
  wipi::TouchAll(name, std::strlen(name));
  item.GetSellPrice();
  item.GetGradeColor();
  const int32_t icon = item.GetIconIndex();
  FUZZ_CHECK(icon >= -1 && icon <= 13);
  const int32_t quick = item.GetQuickKind();
  FUZZ_CHECK(quick == -1 || (quick >= 1 && quick <= 4));
  char text[128];
  for (int i = 0; i < CDvItem::kOptionCount; ++i) {
    const CDvItem::Option o = item.GetOption(i);
    FUZZ_CHECK(!o.IsSet() || (o.type <= 33 && o.form <= 3));
    item.GetOptionDiff(i, worn);
    item.FormatOption(i, text, sizeof text);
    FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr);
    item.OptionColor(i);
  }
  for (bool setName : {false, true}) {
    CDvItem::Description description;
    CDvItem::BuildDescriptionLines(item, setName, description);
    FUZZ_CHECK(description.count >= 0 && description.count <= CDvItem::kDescriptionLineCount);
    for (int l = 0; l < description.count; ++l) {
      FUZZ_CHECK(std::memchr(description.lines[l].text, 0, CDvItem::kDescriptionLineBytes) != nullptr);
    }
  }
}

CDvItem Record(int id, int quantity, int durability, int grade) {
  CDvItem item;
  item.id = static_cast<int16_t>(id);
  item.quantity = static_cast<uint8_t>(quantity);
  item.durability = static_cast<uint8_t>(durability);
  item.maxDurability = static_cast<uint8_t>(durability);
  item.grade = static_cast<uint32_t>(grade);
  item.options[0] = {4, 0, 10};
  return item;
}

}  // namespace

// The start inventory, a block with every tab in use and a set, one at every edge of its
// ranges, one of 0xFF bytes and one a byte short.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  CItemSaveData start;
  start.gold = 3000;
  start.items[0] = Record(0, 1, 40, 0);
  start.items[10] = Record(0, 1, 40, 0);
  start.items[10].options[2] = {11, 0, 10};
  start.items[106] = Record(552, 10, 0, 0);
  start.items[107] = Record(537, 5, 0, 0);
  start.items[108] = Record(503, 3, 0, 0);
  start.weight = 28;
  CItemSaveData full = start;
  full.items[1] = Record(1, 1, 30, 2);
  full.items[1].setId = 3;
  full.items[5] = Record(5, 1, 0, 4);
  full.items[5].setId = 3;
  full.items[58] = Record(502, 1, 0, 1);
  full.items[58].unidentified = 1;
  full.items[109] = Record(505, 2, 0, 0);
  full.items[109].setId = 1;
  full.items[154] = Record(586, 99, 0, 0);
  full.items[201] = Record(586, 1, 0, 3);
  CItemSaveData edges = full;
  edges.gold = 1000000000;
  edges.items[12] = Record(591, 255, 255, 9);
  edges.items[12].durability = 0;
  edges.items[13] = Record(590, 1, 0, 0);
  edges.items[14] = Record(599, 1, 0, 0);
  edges.items[15] = Record(600, 1, 0, 0);
  edges.items[16] = Record(1, 7, 9, 1);
  edges.items[16].options[1] = {33, 3, -32768};
  edges.items[16].options[2] = {34, 0, 1};
  edges.items[16].options[3] = {7, 4, 32767};
  std::vector<uint8_t> wild(kBytes, 0xFF);
  std::vector<uint8_t> shorter = Written(start);
  shorter.pop_back();
  return {Written(start), Written(full), Written(edges), wild, shorter};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  World& world = TheWorld(platform);
  world.player->playerClass = size > 0 ? data[0] % 3 : 0;
  world.player->level = static_cast<uint8_t>(size > 1 ? data[1] % 100 : 1);
  const std::filesystem::path log = platform.DataDir() / kKsAssertLogName;

  CDvItemMgr mgr;
  mgr.gold = 77;
  mgr.items[20] = Record(0, 1, 40, 0);
  const std::vector<uint8_t> before = Written(mgr);
  const int32_t length = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
  const bool read = mgr.Read(data, length);
  FUZZ_CHECK(read == (size == kBytes));
  if (!read) {
    FUZZ_CHECK(Written(mgr) == before);
    FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
    return 0;
  }
  const std::vector<uint8_t> got = Written(mgr);
  FUZZ_CHECK(got == Expected(data));

  // What the reading made of it reads again unchanged and without a repair.
  std::filesystem::remove(log);
  CItemSaveData again;
  FUZZ_CHECK(again.Read(got.data(), static_cast<int32_t>(got.size())) && Written(again) == got);
  FUZZ_CHECK(!std::filesystem::exists(log));

  for (int slot = 0; slot < CItemSaveData::kSlotCount; ++slot) AskAbout(mgr, slot);
  for (int tab = -1; tab <= CItemSaveData::kTabCount; ++tab) {
    const int32_t free = mgr.FindFreeSlot(tab);
    FUZZ_CHECK(free == -1 || (CItemSaveData::TabOfSlot(free) == tab && mgr.items[free].IsEmpty()));
  }
  for (int index = -1; index <= 210; ++index) {
    const CDvItem* listed = mgr.GetListItem(index);
    FUZZ_CHECK((listed != nullptr) == (index >= 0 && index < 210));
  }
  mgr.IsEquipmentWorn();
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
