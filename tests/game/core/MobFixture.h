#pragma once
// A started game on a 20 x 15 map with the character, skill, item and balance tables, the item
// manager's purse, the system menu's slot summaries, a hero that records its hit reactions, and
// recording stand-ins of the object manager's attack area and effects, the quest manager, the
// script manager and the HUD's UI sprites: what monsters and bosses read and call.
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMob.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsSound.h"
#include "CTxPZxAni.h"
#include "CletEntry.h"
#include "DvMapNpcRecord.h"
#include "GameTableColumns.h"
#include "KsRandom.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wipi::mob {

// XlsChar rows (level 10, attack 100, Max HP 200, shape 2, cool-down 12, respawn 5, range 3,
// sight 5, move type 1, experience 100, no drops and no skills unless said).
inline constexpr int kRowSlime = 1;
inline constexpr int kRowWeak = 2;       // attack 5
inline constexpr int kRowStays = 3;      // move type 0, shape 1
inline constexpr int kRowTurret = 4;     // move type 3, range 9
inline constexpr int kRowPassive = 5;    // move type 4, range 0
inline constexpr int kRowLooter = 6;     // drops the potion (column 31)
inline constexpr int kRowQuester = 7;    // the quest item (column 34), and the potion
inline constexpr int kRowPoor = 8;       // the potion only in column 32
inline constexpr int kRowHand = 9;       // "Hand of Osiris", with the potion
inline constexpr int kRowCaster = 10;    // patterns: Bolt 100 %, Blast 100 %, Call 100 %
inline constexpr int kRowShy = 11;       // patterns of chance 0
inline constexpr int kRowPicky = 12;     // patterns: no skill, Bolt at level 0, Blast 100 %
inline constexpr int kRowDragon = 13;    // a kind-7 boss
inline constexpr int kRowOsiris = 14;    // "Osiris", kind 7
inline constexpr int kRowOgre = 15;      // a kind-6 boss of height 12, with the potion
inline constexpr int kRowOdd = 16;       // element 7, size class 5, drops and skills past the tables
inline constexpr int kRowBlade = 17;     // drops the blade (kind 0, slot 1)
inline constexpr int kRowSummoner = 18;  // pattern: Call 100 %
inline constexpr int kCharRows = 19;

// XlsSkill rows.
inline constexpr int kSkillBolt = 1;    // shape 2, cool-down 30
inline constexpr int kSkillBlast = 2;   // shape 0
inline constexpr int kSkillCall = 3;    // summons (kind 27)
inline constexpr int kSkillMirror = 4;  // kind 28: blows come back to the hero
inline constexpr int kSkillRage = 71;
inline constexpr int kSkillRows = 72;

// XlsItem rows.
inline constexpr int kItemBlade = 10;    // kind 0, slot 1: four grades 75 apart
inline constexpr int kItemRelic = 540;   // a quest item
inline constexpr int kItemPotion = 552;  // a consumable
inline constexpr int kItemRows = 600;

inline constexpr int kMap = 5;
inline constexpr int kMapWidth = 20;
inline constexpr int kMapHeight = 15;

class MobObjects : public CDvObjectMgr {
 public:
  using CDvObjectMgr::Insert;
  // Every area holds what area holds, unless realAreas.
  int32_t ApplyAttack(int32_t shape, CDvCharacter* attacker, int32_t direction, bool stopAtFirst) override {
    attacks.emplace_back(shape, direction);
    if (realAreas) return CDvObjectMgr::ApplyAttack(shape, attacker, direction, stopAtFirst);
    for (CDvCharacter*& t : attacker->targets) t = nullptr;
    for (CDvCharacter* t : area) attacker->AddTarget(t);
    return static_cast<int32_t>(area.size());
  }
  CDvObject* CreateEffect(int32_t, int32_t, int32_t effectSet, int32_t action, int32_t, int32_t, bool,
                          int32_t) override {
    effects.push_back(effectSet * 100 + action);
    return nullptr;
  }
  CDvObject* CreateEffectOnObject(CDvObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t,
                                  int32_t) override {
    return nullptr;
  }
  CDvObject* CreateLineEffect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t) override {
    return nullptr;
  }
  void SpawnSmallHitEffect(CDvCharacter*) override { ++smallHits; }
  void AddDamageNumber(CDvCharacter*, int32_t, bool, int) override {}

  bool realAreas = false;
  std::vector<CDvCharacter*> area;
  std::vector<std::pair<int, int>> attacks;  // shape, direction
  std::vector<int> effects;                  // set x 100 + action
  int smallHits = 0;
};

class MobQuests : public CDvQuestMgr {
 public:
  int32_t OnObjectiveEvent(int32_t kind, int32_t target) override {
    events.emplace_back(kind, target);
    return 0;
  }
  bool FindObjective(int32_t kind, int32_t target, bool openOnly) const override {
    return kind == 5 && openOnly && collects.count(target) != 0;
  }
  std::vector<std::pair<int32_t, int32_t>> events;
  std::set<int32_t> collects;
};

class MobScripts : public CGameScriptMgr {
 public:
  bool StartMapScript(int32_t map, int32_t event) override {
    starts.emplace_back(map, event);
    return true;
  }
  std::vector<std::pair<int32_t, int32_t>> starts;
};

class MobUI : public CDvGameUI {
 public:
  struct Sprite {
    int32_t x, y, n;
  };
  void DrawUiSprite(int32_t x, int32_t y, int32_t n, bool) override { sprites.push_back({x, y, n}); }
  std::vector<Sprite> sprites;
};

class MobHero : public CDvPlayer {
 public:
  MobHero() : CDvPlayer(0) {}
  void OnHit(int kind, CDvCharacter* attacker, int) override { hits.emplace_back(kind, attacker); }
  std::vector<std::pair<int, CDvCharacter*>> hits;
};

class MobTest : public PlatformTest {
 protected:
  using Cells = drovane::tools::GameTableColumns::Cells;
  using Columns = drovane::tools::GameTableColumns;

  void SetUp() override {
    PlatformTest::SetUp();
    AddTable("XlsBalance", Columns::BuildBalance(64, Balances()));
    AddTable("XlsChar", Columns::Build(Columns::Char(), kCharRows, CharCells()));
    AddTable("XlsSkill", Columns::Build(Columns::Skill(), kSkillRows, SkillCells()));
    AddTable("XlsItem", Columns::Build(Columns::Item(), kItemRows, ItemCells()));
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    state = std::make_unique<CDvGameState>();
    map = std::make_unique<CDvMap>();
    const std::vector<uint8_t> bytes = drovane::tools::MapWriter(kMapWidth, kMapHeight, 1).Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    map->currentMap = kMap;
    objects = std::make_unique<MobObjects>();
    items = std::make_unique<CDvItemMgr>();
    quests = std::make_unique<MobQuests>();
    scripts = std::make_unique<MobScripts>();
    ui = std::make_unique<MobUI>();
    menu = std::make_unique<CDvSystemMenu>();
    hero = std::make_unique<MobHero>();
    hero->abilities.layer[0][AbMaxHp] = 1000;
    hero->hp = 1000;
    hero->level = 10;
    hero->SetTile(5, 5, true);
    hero->direction = 1;
    objects->SetPlayer(hero.get());
    objects->area = {hero.get()};
  }
  void TearDown() override {
    EXPECT_FALSE(Platform().down);
    EXPECT_EQ(std::filesystem::exists(DataDir() / "ks_assert.log"), expectLog);
    owned.clear();
    objects->SetPlayer(nullptr);
    objects.reset();
    hero.reset();
    menu.reset();
    ui.reset();
    scripts.reset();
    quests.reset();
    items.reset();
    map.reset();
    state.reset();
    xls.reset();
    sound.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Balance rows: the drop chances of columns 31 to 33 (per mille), the random drop (percent),
  // the gold base and spread, a sure counter-attack, a critical's factor, the spawn limit and the
  // difficulty bonus.
  virtual std::map<int, int64_t> Balances() const {
    return {{0, 1000}, {1, 0}, {2, 0}, {3, 0}, {6, 2}, {7, 0}, {34, 100}, {35, 2}, {38, 2}, {60, 20}};
  }

  static Cells CharCells() {
    Cells c;
    auto row = [&c](int r, const char* name, int kind) {
      c[{r, 0}] = std::string(name);
      c[{r, 1}] = int64_t{kind};
      c[{r, 6}] = int64_t{10};
      c[{r, 7}] = int64_t{100};
      c[{r, 9}] = int64_t{200};
      c[{r, 13}] = int64_t{-1};
      c[{r, 19}] = int64_t{2};
      for (int f = 20; f <= 22; ++f) c[{r, f}] = int64_t{-1};
      c[{r, 25}] = int64_t{12};
      c[{r, 26}] = int64_t{5};
      c[{r, 27}] = int64_t{3};
      c[{r, 28}] = int64_t{5};
      c[{r, 29}] = int64_t{1};
      c[{r, 30}] = int64_t{100};
      for (int d = 31; d <= 34; ++d) c[{r, d}] = int64_t{-1};
      for (int p = 0; p < 3; ++p) c[{r, 35 + 3 * p}] = int64_t{-1};
    };
    auto patterns = [&c](int r, std::vector<std::pair<int, int>> skillChance) {
      for (int p = 0; p < static_cast<int>(skillChance.size()); ++p) {
        c[{r, 35 + 3 * p}] = int64_t{skillChance[p].first};
        c[{r, 36 + 3 * p}] = int64_t{1};
        c[{r, 37 + 3 * p}] = int64_t{skillChance[p].second};
      }
    };
    row(0, "none", 0);
    row(kRowSlime, "Slime", 1);
    row(kRowWeak, "Weakling", 1);
    c[{kRowWeak, 7}] = int64_t{5};
    row(kRowStays, "Sentry", 1);
    c[{kRowStays, 29}] = int64_t{0};
    c[{kRowStays, 19}] = int64_t{1};
    row(kRowTurret, "Turret", 1);
    c[{kRowTurret, 29}] = int64_t{3};
    c[{kRowTurret, 27}] = int64_t{9};
    c[{kRowTurret, 19}] = int64_t{5};
    row(kRowPassive, "Sleeper", 1);
    c[{kRowPassive, 29}] = int64_t{4};
    c[{kRowPassive, 27}] = int64_t{0};
    row(kRowLooter, "Looter", 1);
    c[{kRowLooter, 31}] = int64_t{kItemPotion};
    row(kRowQuester, "Keeper", 1);
    c[{kRowQuester, 31}] = int64_t{kItemPotion};
    c[{kRowQuester, 34}] = int64_t{kItemRelic};
    row(kRowPoor, "Pauper", 1);
    c[{kRowPoor, 32}] = int64_t{kItemPotion};
    row(kRowHand, "Hand of Osiris", 1);
    c[{kRowHand, 31}] = int64_t{kItemPotion};
    row(kRowCaster, "Caster", 1);
    patterns(kRowCaster, {{kSkillBolt, 100}, {kSkillBlast, 100}, {kSkillCall, 100}});
    row(kRowShy, "Shy", 1);
    patterns(kRowShy, {{kSkillBolt, 0}, {kSkillBlast, 0}, {kSkillCall, 0}});
    row(kRowPicky, "Picky", 1);
    patterns(kRowPicky, {{-1, 100}, {kSkillBolt, 100}, {kSkillBlast, 100}});
    c[{kRowPicky, 39}] = int64_t{0};
    row(kRowDragon, "Dragon", 7);
    row(kRowOsiris, "Osiris", 7);
    row(kRowOgre, "Ogre", 6);
    c[{kRowOgre, 23}] = int64_t{12};
    c[{kRowOgre, 31}] = int64_t{kItemPotion};
    row(kRowOdd, "Oddity", 1);
    c[{kRowOdd, 13}] = int64_t{7};
    c[{kRowOdd, 14}] = int64_t{50};
    c[{kRowOdd, 3}] = int64_t{5};
    c[{kRowOdd, 31}] = int64_t{kItemRows + 3};
    patterns(kRowOdd, {{kSkillRows + 1, 100}});
    row(kRowBlade, "Smith", 1);
    c[{kRowBlade, 31}] = int64_t{kItemBlade};
    row(kRowSummoner, "Summoner", 1);
    patterns(kRowSummoner, {{kSkillCall, 100}});
    return c;
  }
  static Cells SkillCells() {
    Cells c;
    for (int r = 0; r < kSkillRows; ++r) {
      c[{r, 0}] = "Skill" + std::to_string(r);
      c[{r, 4}] = int64_t{5};
      for (int col : {8, 11, 24, 25, 26, 29}) c[{r, col}] = int64_t{-1};
    }
    c[{kSkillBolt, 3}] = int64_t{2};
    c[{kSkillBolt, 6}] = int64_t{30};
    c[{kSkillCall, 13}] = int64_t{27};
    c[{kSkillCall, 3}] = int64_t{2};
    c[{kSkillMirror, 13}] = int64_t{28};
    return c;
  }
  static Cells ItemCells() {
    Cells c;
    for (int r = 0; r < kItemRows; ++r) {
      c[{r, 1}] = "Item" + std::to_string(r);
      c[{r, 5}] = int64_t{2};
      c[{r, 7}] = int64_t{-1};
    }
    c[{kItemBlade, 5}] = int64_t{0};
    c[{kItemBlade, 6}] = int64_t{1};
    c[{kItemRelic, 5}] = int64_t{3};
    return c;
  }

  // A monster or boss of the row on the tile, set up from a record as the map places it; owned
  // by the object manager when inLayer.
  template <typename T = CDvMob>
  T* Make(int32_t row, int x, int y, int facing = 3, bool inLayer = true) {
    DvMapNpcRecord record;
    record.tileX = static_cast<uint8_t>(x);
    record.tileY = static_cast<uint8_t>(y);
    record.facing = static_cast<uint8_t>(facing);
    record.charId = static_cast<uint16_t>(row);
    auto* m = new T(row);
    m->spawnTile = static_cast<uint16_t>(x | y << 8);
    m->Setup(&record, 1);
    m->UpdateMoveTarget(-1, -1, 0);
    if (inLayer) objects->Insert(m, 1);
    else owned.emplace_back(m);
    return m;
  }

  // Field items lying in layer 0: their item ids.
  std::vector<int32_t> Drops() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < objects->LayerSize(0); ++i) {
      const CDvObject* o = objects->LayerObject(0, i);
      if (o->id.type == DvObjFieldItem) out.push_back(o->tableRow);
    }
    return out;
  }

  // An animation of frames entries of one tick each, owned by the object.
  static void GiveAnimation(CDvObject& o, int frames) {
    auto* ani = new CTxPZxAni;
    ani->SetEntries(new TxPZxAniEntry[frames](), frames);
    o.ownAnimation = ani;
  }

  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<MobObjects> objects;
  std::unique_ptr<CDvItemMgr> items;
  std::unique_ptr<MobQuests> quests;
  std::unique_ptr<MobScripts> scripts;
  std::unique_ptr<MobUI> ui;
  std::unique_ptr<CDvSystemMenu> menu;
  std::unique_ptr<MobHero> hero;
  std::vector<std::unique_ptr<CDvObject>> owned;
  // A refused data cell is logged.
  bool expectLog = false;

 private:
  void AddTable(const std::string& name, const drovane::tools::KxlWriter& table) {
    const std::vector<uint8_t> zt1 = table.BuildZt1();
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
};

}  // namespace wipi::mob
