// libFuzzer entry point for a whole save slot: every input is the payload of a valid container
// (tick and identity of the game) with a summary whose check byte matches, loaded by the game
// state into a world of the hero, items, map, quests, HUD and clock. A payload of at least
// 6,268 bytes whose hero is of a class 0-2 and whose current map is a map number (0-139) loads;
// anything else is refused. A loaded world holds a hero of class 0-2 and level 1-99, a minute
// of the day, quick slots that name what can be and a selected slot 0-3; it saves again, that
// save loads, and saving it once more gives the same payload. Nothing shuts the platform down.
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CEncryptFile.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "GameTableColumns.h"
#include "SaveSlotWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::GameTableColumns;
using drovane::tools::SaveSlotWriter;

constexpr uint32_t kTick = 0x00C0FFEE;
constexpr size_t kRecord = CDvGameState::kRecordBytes;
constexpr size_t kClassAt = 1;
constexpr size_t kMapAt = 5824;
constexpr int kItemRows = 300;

void WriteTable(const std::filesystem::path& dir, const char* name, const drovane::tools::KxlWriter& table) {
  const std::vector<uint8_t> zt1 = table.BuildZt1();
  wipi::WriteFile(dir / "data" / (std::string(name) + ".zt1"), std::string(zt1.begin(), zt1.end()));
}

struct World {
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvTimeMgr> time;
  std::unique_ptr<CDvSystemMenu> menu;
  std::unique_ptr<CDvObjectMgr> objects;
  std::unique_ptr<CDvPlayer> player;
  std::unique_ptr<CDvItemMgr> items;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvQuestMgr> quests;
  std::unique_ptr<CDvGameUI> hud;
  std::unique_ptr<CDvGameState> game;
};

World& TheWorld(wipi::SpriteSetPlatform& platform) {
  static World world = [&platform] {
    const std::filesystem::path dir = platform.DataDir();
    std::filesystem::create_directories(dir / "data");
    GameTableColumns::Cells chars;
    for (int r = 0; r < 3; ++r) chars[{r, 0}] = "Hero" + std::to_string(r);
    WriteTable(dir, "XlsChar", GameTableColumns::Build(GameTableColumns::Char(), 3, chars));
    GameTableColumns::Cells items;
    for (int r = 0; r < kItemRows; ++r) {
      items[{r, 1}] = "Item" + std::to_string(r);
      items[{r, 5}] = int64_t{r % 4};
      items[{r, 6}] = int64_t{r % 10};
      items[{r, 8}] = int64_t{1};
      items[{r, 10}] = int64_t{30};
      items[{r, 12}] = int64_t{-1};
      items[{r, 15}] = int64_t{-1};
    }
    WriteTable(dir, "XlsItem", GameTableColumns::Build(GameTableColumns::Item(), kItemRows, items));
    WriteTable(dir, "XlsSkill", GameTableColumns::Build(GameTableColumns::Skill(), 20, {}));
    WriteTable(dir, "XlsBalance", GameTableColumns::BuildBalance(64, {{8, 5}}));
    World w;
    w.xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    for (int t : {XlsChar, XlsItem, XlsSkill, XlsBalance}) w.xls->Load(t, true);
    w.time = std::make_unique<CDvTimeMgr>();
    w.menu = std::make_unique<CDvSystemMenu>();
    w.objects = std::make_unique<CDvObjectMgr>();
    w.player = std::make_unique<CDvPlayer>();
    w.objects->SetPlayer(w.player.get());
    w.items = std::make_unique<CDvItemMgr>();
    w.map = std::make_unique<CDvMap>();
    w.quests = std::make_unique<CDvQuestMgr>();
    w.hud = std::make_unique<CDvGameUI>();
    w.game = std::make_unique<CDvGameState>();
    w.menu->currentSlot = 0;
    return w;
  }();
  return world;
}

// The summary the slot's file needs: its check byte; level 0 never fails the level test.
void PutSummary(World& w, uint32_t tick) {
  DvSlotSummary& s = w.menu->options.Slot(0);
  s = DvSlotSummary();
  s.check = CDvGameState::CheckByte(tick);
  s.classBits = 4;
}

std::vector<uint8_t> SavedPayload() {
  CEncryptFile file;
  if (!file.LoadBegin("Save0.dat")) return {};
  std::vector<uint8_t> out(kRecord);
  return file.Read(out.data(), static_cast<uint32_t>(kRecord)) ? out : std::vector<uint8_t>{};
}

// SaveSlot leaves the slot pending; the commit and the summary as the autosave makes them.
bool SaveAndCommit(World& w) {
  if (!w.game->SaveSlot(0) || !CEncryptFile::CommitPending("Save0.dat")) return false;
  PutSummary(w, w.game->SaveFile().Tick());
  return true;
}

void CheckWorld(const World& w) {
  const CDvPlayer& hero = *w.player;
  FUZZ_CHECK(hero.GetClass() >= 0 && hero.GetClass() <= 2);
  FUZZ_CHECK(hero.level >= 1 && hero.level <= 99);
  FUZZ_CHECK(w.time->Minute() >= 0 && w.time->Minute() < CDvTimeMgr::kMinutesPerDay);
  FUZZ_CHECK(CMapSaveData::IsFlaggedMap(w.map->currentMap));
  for (int slot = 0; slot < CDvGameUI::kQuickSlotCount; ++slot) {
    const uint8_t kind = w.hud->QuickSlotKind(slot);
    const uint8_t id = w.hud->QuickSlotId(slot);
    if (slot < 4) FUZZ_CHECK(kind == 0 || (kind == CDvGameUI::kQuickSkill && id < CDvPlayer::kSkillSlotCount));
    else FUZZ_CHECK(kind == 0 || (kind == CDvGameUI::kQuickItem && id < CItemSaveData::kSlotCount));
  }
  FUZZ_CHECK(w.hud->SelectedItemSlot() <= 3);
}

}  // namespace

// A new character, one in the middle of the game, one with records the loader repairs, and
// payloads a byte short and longer.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  SaveSlotWriter fresh;
  SaveSlotWriter mid;
  mid.player.level = 12;
  mid.player.playerClass = 1;
  mid.player.tileX = 12;
  mid.player.tileY = 7;
  mid.player.hp = 80;
  mid.gold = 1234;
  mid.items[0] = {};
  mid.items[10].id = 40;
  mid.items[10].quantity = 1;
  mid.items[10].durability = 30;
  mid.items[10].maxDurability = 30;
  mid.items[106].id = 102;
  mid.items[106].quantity = 5;
  mid.currentMap = 11;
  mid.mapFlags[11] = 1;
  mid.questStates[1] = 1;
  mid.questSlots[0].quest = 1;
  mid.questSlots[0].objectives[0] = {4, 0, 12, 5, 2, {}};
  mid.quick[1] = {CDvGameUI::kQuickSkill, 3, {0xAA, 0xBB}};
  mid.quick[5] = {CDvGameUI::kQuickItem, 106, {}};
  mid.quick[8] = {1, 2, {3, 4}};
  mid.selectedSlot = 2;
  mid.minute = 777;
  SaveSlotWriter odd = mid;
  odd.player.playerClass = 2;
  odd.quick[2] = {CDvGameUI::kQuickItem, 5, {}};
  odd.quick[4] = {CDvGameUI::kQuickItem, 250, {}};
  odd.quick[0] = {CDvGameUI::kQuickSkill, 17, {}};
  odd.quick[6] = {7, 1, {}};
  odd.selectedSlot = 9;
  odd.minute = 1440;
  std::vector<uint8_t> shorter = mid.BuildRecord();
  shorter.pop_back();
  std::vector<uint8_t> longer = mid.BuildRecord();
  longer.resize(longer.size() + 16, 0x77);
  return {fresh.BuildRecord(), mid.BuildRecord(), odd.BuildRecord(), shorter, longer};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  World& w = TheWorld(platform);
  if (size > 4 * kRecord) return 0;
  const std::vector<uint8_t> payload(data, data + size);
  const std::vector<uint8_t> file = SaveSlotWriter::Wrap(payload, kTick, kDvSaveIdentity);
  wipi::WriteFile(platform.DataDir() / "Save0.dat", std::string(file.begin(), file.end()));
  std::filesystem::remove(platform.DataDir() / "Save0.dat.tmp");
  PutSummary(w, kTick);

  const bool loaded = w.game->LoadSlot(0);
  const bool loadable = size >= kRecord && data[kClassAt] <= 2 && data[kMapAt] < CMapSaveData::kMapFlagCount;
  FUZZ_CHECK(loaded == loadable);
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  if (!loaded) return 0;
  CheckWorld(w);

  FUZZ_CHECK(SaveAndCommit(w));
  const std::vector<uint8_t> first = SavedPayload();
  FUZZ_CHECK(first.size() == kRecord);
  FUZZ_CHECK(w.game->LoadSlot(0));
  CheckWorld(w);
  FUZZ_CHECK(SaveAndCommit(w));
  FUZZ_CHECK(SavedPayload() == first);
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
