// libFuzzer entry point for the hero's record of a save slot: every input is loaded into the
// hero, which then runs 10 frames of its progression (restore timers, clock advances with the
// hourly hunger, experience and level changes, a stat and a skill reset) and is saved again.
// Exactly 160 bytes are taken, and only of a class 0-2; anything else is refused and leaves the
// hero as it was. A loaded hero keeps its class, a level of 1-99, HP within Max HP, SP within
// its cap, hunger within its maximum and skills of the table in their slots, and what it saves
// loads again and saves byte for byte. Nothing shuts the platform down.
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "GameTableColumns.h"
#include "PlayerRecordWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using drovane::tools::GameTableColumns;
using drovane::tools::PlayerRecordWriter;

constexpr size_t kBytes = CDvPlayer::kRecordSize;
constexpr int kSkillRows = 50;

void WriteTable(const std::filesystem::path& dir, const char* name, const drovane::tools::KxlWriter& table) {
  const std::vector<uint8_t> zt1 = table.BuildZt1();
  wipi::WriteFile(dir / "data" / (std::string(name) + ".zt1"), std::string(zt1.begin(), zt1.end()));
}

// The effect objects of level-ups and hunger need sets this world does not have.
class QuietObjects : public CDvObjectMgr {
 public:
  CDvObject* CreateEffectOnObject(CDvObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t,
                                  int32_t) override {
    return nullptr;
  }
};

// The class rows, a skill table whose stat skills scale HP, SP and attack, the balance rows the
// progression reads and one charge row; quest 0 complete, so hunger ticks.
struct World {
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvObjectMgr> objects;
  std::unique_ptr<CDvQuestMgr> quests;
  std::unique_ptr<CDvPlayer> player;
};

World& TheWorld(wipi::SpriteSetPlatform& platform) {
  static World world = [&platform] {
    const std::filesystem::path dir = platform.DataDir();
    std::filesystem::create_directories(dir / "data");
    GameTableColumns::Cells chars;
    for (int r = 0; r < 3; ++r) {
      chars[{r, 0}] = "Hero" + std::to_string(r);
      chars[{r, 14}] = int64_t{5};
    }
    WriteTable(dir, "XlsChar", GameTableColumns::Build(GameTableColumns::Char(), 3, chars));
    GameTableColumns::Cells skills;
    for (int r = 0; r < kSkillRows; ++r) {
      skills[{r, 0}] = "Skill" + std::to_string(r);
      skills[{r, 4}] = int64_t{5 + r % 5};
      skills[{r, 8}] = int64_t{-1};
      skills[{r, 25}] = int64_t{-1};
      // Every fourth skill passive, on effect kinds 5 to 17.
      if (r % 4 == 0) {
        skills[{r, 2}] = int64_t{1};
        skills[{r, 13}] = int64_t{5 + r % 13};
        skills[{r, 16}] = int64_t{r % 8 == 0};
        skills[{r, 17}] = int64_t{2};
        skills[{r, 22}] = int64_t{1};
      }
    }
    for (int r : {8, 24, 25, 26, 40, 41, 42}) skills[{r, 17}] = int64_t{r == 8 ? 10 : 2};
    WriteTable(dir, "XlsSkill", GameTableColumns::Build(GameTableColumns::Skill(), kSkillRows, skills));
    WriteTable(dir, "XlsBalance",
               GameTableColumns::BuildBalance(64, {{4, 100}, {9, 2}, {10, 3}, {11, 4}, {27, 10}, {54, 5},
                                                   {55, 10}, {56, 5}, {57, 10}}));
    const GameTableColumns::Cells charges = {{{1, 8}, int64_t{60}}, {{1, 9}, int64_t{50}}};
    WriteTable(dir, "XlsChargeItem", GameTableColumns::Build(GameTableColumns::ChargeItem(), 3, charges));
    World w;
    w.xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    for (int t : {XlsChar, XlsSkill, XlsBalance, XlsChargeItem}) w.xls->Load(t, true);
    w.objects = std::make_unique<QuietObjects>();
    w.quests = std::make_unique<CDvQuestMgr>();
    w.quests->states[0] = 3;
    w.player = std::make_unique<CDvPlayer>();
    w.objects->SetPlayer(w.player.get());
    return w;
  }();
  return world;
}

std::vector<uint8_t> Saved(const CDvPlayer& hero) {
  std::vector<uint8_t> b(kBytes);
  hero.Save(b.data());
  return b;
}

void CheckHero(const CDvPlayer& hero) {
  FUZZ_CHECK(hero.GetClass() >= 0 && hero.GetClass() <= 2);
  FUZZ_CHECK(hero.level >= 1 && hero.level <= 99);
  FUZZ_CHECK(hero.hp >= 0 && hero.hp <= hero.GetMaxHP());
  FUZZ_CHECK(hero.sp >= 0 && hero.sp <= hero.GetMaxSP());
  FUZZ_CHECK(hero.hunger <= (hero.GetMaxHunger() > 0 ? hero.GetMaxHunger() : 0));
  FUZZ_CHECK(hero.GetHungerLevel() >= 0 && hero.GetHungerLevel() <= 2);
  FUZZ_CHECK(hero.statPoints >= 0 && hero.skillPoints >= 0 && hero.alignment <= 100);
  FUZZ_CHECK(hero.weightLimit <= CDvPlayer::kMaxWeightLimit);
  for (int i = 0; i < 4; ++i) FUZZ_CHECK(hero.GetBaseStat(i) >= 0 && hero.GetBaseStat(i) <= CDvPlayer::kMaxBaseStat);
  for (int i = 0; i < CDvPlayer::kSkillSlotCount; ++i) {
    const CDvSkill& s = hero.skills[i];
    FUZZ_CHECK(!s.IsValid() || (s.id < kSkillRows && s.level <= s.GetMaxLevel()));
    FUZZ_CHECK(!(s.id == 48 || s.id == 49) || i == 16);
  }
}

}  // namespace

// A warrior in the middle of the game, one at every edge of the fields, one of 0xFF bytes and
// one a byte short.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  PlayerRecordWriter mid;
  mid.level = 7;
  mid.playerClass = 1;
  mid.alignment = 30;
  mid.experience = 123;
  mid.statPoints = 2;
  mid.skillPoints = 1;
  mid.baseStats = {12, 11, 15, 10};
  mid.itemEffects[1] = (1 << 16) | 30;
  mid.itemEffects[2] = (1 << 16) | 90;
  mid.itemEffects[3] = (1 << 16) | 40;
  mid.hp = 120;
  mid.sp = 20;
  mid.tileX = 8;
  mid.tileY = 9;
  mid.hunger = 25;
  for (int i = 0; i < 16; ++i) {
    mid.skillIds[i] = 16 + i;
    mid.skillLevels[i] = i % 3;
  }
  mid.skillIds[16] = 48;
  mid.skillLevels[16] = 1;
  PlayerRecordWriter edges = mid;
  edges.level = 255;
  edges.playerClass = 2;
  edges.alignment = 255;
  edges.experience = 0xFFFFFFFFll;
  edges.statPoints = -32768;
  edges.skillPoints = 32767;
  edges.baseStats = {0xFFFFFFFFll, 0, 9999, 0};
  edges.itemEffects[3] = 0xFFFFFFFFll;
  edges.hp = 0xFFFFFFFFll;
  edges.sp = 0xFFFFFFFFll;
  edges.hunger = 0xFFFF;
  edges.skillIds[3] = 49;
  edges.skillIds[4] = 127;
  edges.skillLevels[5] = 255;
  std::vector<uint8_t> shorter = mid.Build();
  shorter.pop_back();
  return {mid.Build(), edges.Build(), std::vector<uint8_t>(kBytes, 0xFF), shorter};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  World& world = TheWorld(platform);
  CDvPlayer& hero = *world.player;

  // A known hero first, so that a refusal can be seen to leave it.
  PlayerRecordWriter start;
  start.hp = 50;
  start.hunger = 60;
  const std::vector<uint8_t> known = start.Build();
  FUZZ_CHECK(hero.Load(known.data(), static_cast<int32_t>(known.size())));
  const std::vector<uint8_t> before = Saved(hero);

  const int32_t length = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
  const bool loaded = hero.Load(data, length);
  FUZZ_CHECK(loaded == (size == kBytes && data[1] <= 2));
  if (!loaded) {
    FUZZ_CHECK(Saved(hero) == before);
    FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
    return 0;
  }
  CheckHero(hero);
  const int cls = hero.GetClass();
  // The hero in play always faces somewhere (eating starts an action toward it).
  hero.direction = 2;

  for (int frame = 0; frame < 10; ++frame) {
    const uint8_t b = data[(frame * 17) % kBytes];
    hero.ProcessRestore();
    hero.TickItemEffects(b % 3 == 0, (b % 4) * 10);
    if (hero.AddExp(b * 50, b % 7 == 0)) hero.LevelUp(1, 0);
    switch (b % 9) {
      case 0: hero.LevelUp(static_cast<int8_t>(b) / 4, b % 101); break;
      case 1: hero.Eat(b % 5, b % 2 == 0); break;
      case 2: hero.AddHunger(static_cast<int8_t>(b)); break;
      case 3: hero.SetHungerLevel(b % 5 - 1, true); break;
      case 4: hero.RemoveStatPoints(b % 6 - 1, b); break;
      case 5: hero.ResetStats(); break;
      case 6: hero.ResetSkills(); break;
      case 7: hero.SetChargeEffect(b, b * 3, b % 2 ? -1 : 1); break;
      default: hero.SetSkillSlot(b % 60, b % 12, b % 19 - 1); break;
    }
    hero.SetSP(hero.sp + static_cast<int8_t>(b), b % 2 == 0);
    hero.AddHP(static_cast<int8_t>(b));
    CheckHero(hero);
    FUZZ_CHECK(hero.GetClass() == cls);
  }

  // What it saves loads again into the same record.
  const std::vector<uint8_t> saved = Saved(hero);
  FUZZ_CHECK(saved[1] == cls);
  FUZZ_CHECK(hero.Load(saved.data(), static_cast<int32_t>(saved.size())));
  CheckHero(hero);
  FUZZ_CHECK(Saved(hero) == saved);
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
