// The world played on one 20 x 15 map with the real object manager: a keyed door, chests of
// kinds 3 and 6, a block and its floor switch, a signpost, a shop NPC, two monsters and a kind-7
// boss. Monsters are killed, drop, the drop is picked up and the monster comes back; the boss's
// death marks the map and starts its script; on re-entry the door and the kind-6 chest stay open.
#include "CDvBoss.h"
#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvMob.h"
#include "CDvNPC.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvTimeMgr.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "EffectFixture.h"
#include "ItemTableFixture.h"
#include "KsAssert.h"
#include "MapFixture.h"
#include "MapWriter.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

constexpr int kMap = 10;
constexpr int kWidth = 20;
constexpr int kHeight = 15;

// Items of the scenario beside the fixture's.
constexpr int kItemKey = 540;
constexpr int kChestReward = kItemGem;         // the kind-3 chest
constexpr int kKeptChestReward = kItemHpPotion;  // the kind-6 chest
constexpr int kDrop = kItemSpPotion;

// XlsChar rows.
constexpr int kRowHero = 0;
constexpr int kRowSlime = 3;
constexpr int kRowWolf = 4;
constexpr int kRowKing = 5;  // kind 7
constexpr int kRespawnFrames = 30;
// XlsNPC row of the shop.
constexpr int kRowShop = 1;
constexpr int kSwitchId = 1;

// Where everything stands.
constexpr std::pair<int, int> kDoor{9, 2}, kChest{4, 6}, kKeptChest{6, 6}, kBlock{10, 8}, kSwitch{12, 8},
    kSign{3, 3}, kShop{15, 3}, kSlime{5, 11}, kWolf{12, 12}, kKing{17, 10};

class ScenarioUi : public CDvGameUI {
 public:
  CDvMenuBase* OpenMenu(int32_t tab, int32_t shopKind, int32_t category) override {
    menus.push_back({tab, shopKind * 100 + category});
    return nullptr;
  }
  std::vector<std::pair<int32_t, int32_t>> menus;  // tab, shop kind x 100 + category
};

class WorldScenarioTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    std::filesystem::create_directories(DataDir() / "map");
    WriteMap();
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    time = std::make_unique<CDvTimeMgr>();
    effects = std::make_unique<CDvScreenEffMgr>();
    input = std::make_unique<CKsInputKey>();
    uiMgr = std::make_unique<CKsUIMgr>(0, nullptr);
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    particles = std::make_unique<CKsParticleMgr>();
    scripts = std::make_unique<RecordingScripts>();
    quests = std::make_unique<RecordingQuests>();
    // The fixture's HUD and hero give way to the scenario's; the manager makes the hero.
    ui.reset();
    hud = std::make_unique<ScenarioUi>();
    objects->SetPlayer(nullptr);
    player.reset();
    state = std::make_unique<CDvGameState>();
    map = std::make_unique<CDvMap>();
    items = std::make_unique<CDvItemMgr>();
    objects->InitGrid();
    hero = objects->CreatePlayer(2, 2, kRowHero);
    ASSERT_NE(hero, nullptr);
    hero->abilities.layer[0][AbMaxHp] = 500;
    hero->hp = 500;
    hero->weightLimit = 9999;
    hero->alignment = 49;
    items->InitNewGame(0, false);
  }
  void TearDown() override {
    EXPECT_FALSE(Down());
    EXPECT_FALSE(Asserted()) << ReadDataFile("ks_assert.log");
    objects->ClearAll(true);
    items.reset();
    map.reset();
    state.reset();
    hud.reset();
    quests.reset();
    scripts.reset();
    particles.reset();
    graphics.reset();
    resources.reset();
    if (uiMgr) uiMgr->DeleteAllPopups();
    uiMgr.reset();
    input.reset();
    effects.reset();
    time.reset();
    sound.reset();
    ItemTableTest::TearDown();
  }

  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = ItemTableTest::Balances();
    b[0] = 1000;  // the first drop column always drops
    b[3] = 0;     // no random drop
    b[6] = 2;
    b[7] = 0;
    b[38] = 10;
    return b;
  }

  Cells ItemCells() const override {
    Cells c = ItemTableTest::ItemCells();
    c[{kItemKey, 1}] = std::string("Iron Key");
    c[{kItemKey, 2}] = int64_t{0};
    c[{kItemKey, 5}] = int64_t{3};
    c[{kItemKey, 12}] = int64_t{-1};
    c[{kItemKey, 15}] = int64_t{-1};
    return c;
  }

  void AddResources() override {
    // Every sprite set the world loads: figures, map objects, the common and effect sets.
    AddResource("char/001.pzx", SpriteSetBytes(8, std::vector<int>(24, 2)));
    AddResource("Obj/001.pzx", SpriteSetBytes(9, std::vector<int>(4, 2)));
    for (const char* name : {"GameUI", "MainUI", "Number", "Shadow", "BattleEffect", "StatusEffect", "Emoticon",
                             "ItemIcon", "SkillIcon", "Fairy", "UITime"})
      AddResource(std::string("com/") + name + ".pzx", SpriteSetBytes(3, std::vector<int>(48, 1)));
    for (const char* name : {"ComEffect", "IdentifyEffect", "SkillEffect"})
      AddResource(std::string("dynamic/") + name + ".pzx", SpriteSetBytes(6, std::vector<int>(120, 1)));
    Cells chars;
    auto row = [&chars](int r, const char* name, int kind, int level, int hp) {
      chars[{r, 0}] = std::string(name);
      chars[{r, 1}] = int64_t{kind};
      chars[{r, 6}] = int64_t{level};
      chars[{r, 7}] = int64_t{10};
      chars[{r, 9}] = int64_t{hp};
      chars[{r, 13}] = int64_t{-1};
      chars[{r, 19}] = int64_t{0};
      chars[{r, 20}] = int64_t{-1};
      chars[{r, 21}] = int64_t{-1};
      chars[{r, 22}] = int64_t{-1};
      chars[{r, 26}] = int64_t{kRespawnFrames};
      chars[{r, 27}] = int64_t{1};
      chars[{r, 28}] = int64_t{3};
      chars[{r, 29}] = int64_t{4};  // passive until hit: the scenario drives the fights
      chars[{r, 30}] = int64_t{10};
      chars[{r, 31}] = int64_t{kDrop};
      chars[{r, 32}] = int64_t{-1};
      chars[{r, 33}] = int64_t{-1};
      chars[{r, 34}] = int64_t{-1};
      for (int p = 0; p < 3; ++p) chars[{r, 35 + 3 * p}] = int64_t{-1};
    };
    row(kRowHero, "PALADIN", 0, 1, 500);
    row(kRowSlime, "Slime", 1, 5, 40);
    row(kRowWolf, "Wolf", 1, 6, 60);
    row(kRowKing, "Ogre King", 7, 20, 300);
    AddTable("XlsChar", Columns::Build(Columns::Char(), 6, chars));

    Cells npcs;
    npcs[{kRowShop, 1}] = std::string("Trader");
    npcs[{kRowShop, 2}] = int64_t{0};
    npcs[{kRowShop, 3}] = int64_t{0};
    AddTable("XlsNPC", Columns::Build(Columns::Npc(), 2, npcs));

    Cells maps;
    maps[{kMap, 0}] = std::string("Green Field");
    maps[{12, 0}] = std::string("North Wood");
    maps[{13, 0}] = std::string("West Bank");
    maps[{kMap, 10}] = int64_t{12};
    maps[{kMap, 13}] = int64_t{13};
    AddTable("XlsMap", Columns::Build(Columns::Map(), 14, maps));
  }

  void WriteMap() {
    drovane::tools::MapWriter w(kWidth, kHeight, 1);
    auto object = [&w](std::pair<int, int> at, int kind, int parameter) {
      drovane::tools::MapObject o;
      o.id = 1;
      o.tileX = at.first;
      o.tileY = at.second;
      o.kind = kind;
      o.parameter = parameter;
      w.AddObject(1, o);
    };
    object(kDoor, kMapObjDoor, kItemKey);
    object(kChest, kMapObjChest, kChestReward);
    object(kKeptChest, kMapObjKeptChest, kKeptChestReward);
    object(kBlock, kMapObjPushable, 0);
    object(kSwitch, kMapObjSwitch, kSwitchId);
    object(kSign, kMapObjSignpost, 4);
    auto figure = [&w](std::pair<int, int> at, bool npc, int row) {
      drovane::tools::MapNpc n;
      n.sprite = 1;
      n.tileX = at.first;
      n.tileY = at.second;
      n.facing = 2;
      n.npcFlag = npc ? 1 : 0;
      n.charId = row;
      w.AddNpc(1, n);
    };
    figure(kShop, true, kRowShop);
    figure(kSlime, false, kRowSlime);
    figure(kWolf, false, kRowWolf);
    figure(kKing, false, kRowKing);
    const std::vector<uint8_t> bytes = w.Build();
    WriteDataFile("map/010.map", std::string(bytes.begin(), bytes.end()));
  }

  // The map entered afresh: the objects the file places, made again.
  void Enter() {
    objects->ClearAll(false);
    ASSERT_TRUE(map->LoadMap(kMap, false));
  }

  template <typename T>
  T* Find(uint8_t type, std::pair<int, int> at) {
    for (int32_t l = 0; l < 3; ++l) {
      for (int32_t i = 0; i < objects->LayerSize(l); ++i) {
        CDvObject* o = objects->LayerObject(l, i);
        if (o && o->id.type == type && o->tileX == at.first && o->tileY == at.second) return static_cast<T*>(o);
      }
    }
    return nullptr;
  }
  // The map object of a kind at a tile.
  CDvMapObject* Object(std::pair<int, int> at, int kind) {
    for (int32_t i = 0; i < objects->LayerSize(1); ++i) {
      CDvObject* o = objects->LayerObject(1, i);
      if (!o || o->id.type != DvObjMapObject || o->tileX != at.first || o->tileY != at.second) continue;
      if (static_cast<CDvMapObject*>(o)->kind == kind) return static_cast<CDvMapObject*>(o);
    }
    return nullptr;
  }
  // The monster whose spawn tile is at.
  CDvMob* Monster(std::pair<int, int> at) {
    for (int32_t i = 0; i < objects->LayerSize(1); ++i) {
      CDvObject* o = objects->LayerObject(1, i);
      if (!o || (o->id.type != DvObjMonster && o->id.type != DvObjBoss)) continue;
      auto* m = static_cast<CDvMob*>(o);
      if ((m->spawnTile & 0xFF) == at.first && (m->spawnTile >> 8) == at.second) return m;
    }
    return nullptr;
  }
  int32_t Held(int itemId) {
    int32_t n = 0;
    for (const CDvItem& item : items->items)
      if (item.id == itemId) n += item.quantity;
    return n;
  }
  // One frame as the game runs it: the world's update, then the drawing that marks the grid.
  void Frame() {
    objects->Update();
    objects->ClearGrid();
    for (int32_t l = 0; l < 3; ++l) objects->DrawLayer(l);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until done() or limit.
  template <typename Done>
  int FramesUntil(Done done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frame();
    }
    return -1;
  }

  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CDvTimeMgr> time;
  std::unique_ptr<CDvScreenEffMgr> effects;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CKsUIMgr> uiMgr;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CKsParticleMgr> particles;
  std::unique_ptr<RecordingScripts> scripts;
  std::unique_ptr<RecordingQuests> quests;
  std::unique_ptr<ScenarioUi> hud;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvItemMgr> items;
  CDvPlayer* hero = nullptr;

 private:
  void AddTable(const std::string& name, const drovane::tools::KxlWriter& table) {
    const std::vector<uint8_t> zt1 = table.BuildZt1();
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
};

TEST_F(WorldScenarioTest, KillDropPickUpRespawnTheBossAndReEntry) {
  Enter();
  // Layer 1: the hero first, then the map objects, then the figures.
  ASSERT_EQ(objects->LayerObject(1, 0), hero);
  CDvMapObject* door = Object(kDoor, kMapObjDoor);
  CDvMapObject* chest = Object(kChest, kMapObjChest);
  CDvMapObject* kept = Object(kKeptChest, kMapObjKeptChest);
  CDvMapObject* block = Object(kBlock, kMapObjPushable);
  CDvMapObject* sign = Object(kSign, kMapObjSignpost);
  ASSERT_TRUE(door && chest && kept && block && sign && Object(kSwitch, kMapObjSwitch));
  CDvNPC* shop = Find<CDvNPC>(DvObjNPC, kShop);
  CDvMob* slime = Monster(kSlime);
  CDvMob* wolf = Monster(kWolf);
  CDvMob* king = Monster(kKing);
  ASSERT_TRUE(shop && slime && wolf && king);
  EXPECT_EQ(king->id.type, DvObjBoss);
  EXPECT_EQ(objects->CountLiveMobs(), 2);

  // The door wants its key.
  EXPECT_FALSE(door->Interact());
  EXPECT_EQ(door->used, 0);
  CDvItem key;
  key.InitFromTable(kItemKey);
  ASSERT_GE(items->AddItem(key, 0, false, false), 0);
  EXPECT_TRUE(door->Interact());
  EXPECT_EQ(door->used, 1);
  EXPECT_EQ(Held(kItemKey), 0);
  EXPECT_TRUE(map->GetMapFlag(kMap) & kDvMapObjectState8);

  // Both chests pay out once.
  const int32_t gems = Held(kChestReward);
  const int32_t potions = Held(kKeptChestReward);
  EXPECT_TRUE(chest->Interact());
  EXPECT_TRUE(kept->Interact());
  EXPECT_EQ(Held(kChestReward), gems + 1);
  EXPECT_EQ(Held(kKeptChestReward), potions + 1);
  EXPECT_TRUE(map->GetMapFlag(kMap) & kDvMapObjectState2);
  chest->Interact();
  EXPECT_EQ(Held(kChestReward), gems + 1);

  // The block pushed onto the switch presses it.
  EXPECT_FALSE(objects->AllMapObjectsMatch(kSwitchId));
  block->SetTile(kSwitch.first, kSwitch.second, true);
  Frames(1);
  block->PressSwitchBelow();
  EXPECT_TRUE(objects->AllMapObjectsMatch(kSwitchId));

  // The signpost names its two roads and holds the world while its box is up.
  EXPECT_TRUE(sign->Interact());
  EXPECT_TRUE(state->IsWorldHeld());
  uiMgr->DeleteAllPopups();
  state->ReleaseWorld();

  // The shop NPC opens the shop tab with its service kind and the hero's class.
  EXPECT_TRUE(shop->Interact());
  ASSERT_FALSE(hud->menus.empty());
  EXPECT_EQ(hud->menus.back().second, 0 * 100 + 0);

  // A monster killed: it falls, fades, drops, pays its gold and the kill; it comes back.
  const uint32_t gold = items->gold;
  slime->TakeDamage(1000, hero, false, -1, true);
  EXPECT_FALSE(slime->IsAlive());
  ASSERT_GE(FramesUntil([&] { return !slime->visible; }), 0);
  EXPECT_GT(items->gold, gold);
  EXPECT_NE(std::find(quests->events.begin(), quests->events.end(), 4 * 1000 + kRowSlime), quests->events.end());
  CDvObject* drop = nullptr;
  for (int32_t i = 0; i < objects->LayerSize(0) && !drop; ++i) {
    CDvObject* o = objects->LayerObject(0, i);
    if (o->id.type == DvObjFieldItem) drop = o;
  }
  ASSERT_NE(drop, nullptr);
  // Picked up where it lies.
  Frames(12);
  hero->WarpTo(drop->tileX, drop->tileY, 2);
  const int32_t drops = Held(kDrop);
  EXPECT_TRUE(objects->PickUpItem());
  EXPECT_EQ(Held(kDrop), drops + 1);
  Frames(1);
  // Back after its respawn time, at full HP.
  ASSERT_GE(FramesUntil([&] { return slime->IsAlive() && slime->visible && slime->deathStatus.IsEmpty(); }), 0)
      << int{slime->active} << int{slime->visible} << " " << slime->respawnCountdown << " "
      << int{slime->deathStatus.Type()};
  EXPECT_EQ(slime->hp, slime->GetMaxHP());

  // The boss: its death marks the map, switches the monsters off and starts event 98.
  king->action = 4;
  king->TakeDamage(100000, hero, false, -1, true);
  ASSERT_FALSE(king->IsAlive());
  ASSERT_GE(FramesUntil([&] { return (map->GetMapFlag(kMap) & kDvMapBossDefeated) != 0; }), 0);
  EXPECT_NE(std::find(scripts->mapEvents.begin(), scripts->mapEvents.end(), kMap * 1000 + 98), scripts->mapEvents.end());
  EXPECT_FALSE(wolf->active);

  // Entered again: the door and the kind-6 chest stay open, the kind-3 chest is closed.
  Enter();
  EXPECT_EQ(Object(kDoor, kMapObjDoor)->used, 1);
  EXPECT_EQ(Object(kKeptChest, kMapObjKeptChest)->used, 1);
  EXPECT_EQ(Object(kChest, kMapObjChest)->used, 0);
  EXPECT_EQ(objects->LayerObject(1, 0), hero);
}

}  // namespace
}  // namespace wipi
