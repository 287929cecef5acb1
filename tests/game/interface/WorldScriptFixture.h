#pragma once
// The world with the real script and quest managers: the script fixture's HUD, popups, keys,
// clock, items and managers, with the real object manager (hero, fairy), the character, NPC,
// quest and map tables, the quest texts, and maps whose figures, triggers and portals send the
// world's calls into the script and quest managers. A frame runs as the game state's play
// frame does; keys go to the top popup first, as the application gives them.
//
// Map 10, the field: layer 1 places a trigger (event 7), a trigger without a script (event 8),
// the elder (NPC 1), the guard (NPC 2), the captain, three slimes and a keeper of rubies; its
// portals lead to map 11 (closed until quest 3 has started), 12 (by day only), 13 (open) and 16
// (the entry quest 5).
// Map 13 places one map object and the guard; map 14 is a boss's lair.
#include "CDvMapObject.h"
#include "CDvMob.h"
#include "CDvNPC.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvStrMgr.h"
#include "CKsInputKey.h"
#include "CKsUIPopupUI.h"
#include "GameScriptFixture.h"
#include "KsKeyCode.h"
#include "KstWriter.h"
#include "MapWriter.h"
#include "PlatformHooks.h"
#include "WaitingOs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

namespace world {

// Maps.
inline constexpr int kField = 10;
inline constexpr int kGated = 11;     // needs quest 3 started
inline constexpr int kDayOnly = 12;   // time rule 1
inline constexpr int kMine = 13;      // entry scripts 2 and 1
inline constexpr int kLair = 14;      // the boss; only its event 99 has a script
inline constexpr int kEntryMap = 16;  // entry quest 5
inline constexpr int kMapRows = 17;
inline constexpr int kWidth = 20;
inline constexpr int kHeight = 15;

// XlsChar rows.
inline constexpr int kRowHero = 0;
inline constexpr int kRowSlime = 3;
inline constexpr int kRowKeeper = 4;  // drops a ruby while a quest collects rubies
inline constexpr int kRowKing = 5;    // kind 7
inline constexpr int kCharRows = 6;
inline constexpr int kRespawnFrames = 400;

// XlsNPC rows.
inline constexpr int kNpcCaptain = 3;  // offers quest 9 (level 6)
inline constexpr int kNpcElder = 4;    // offers quests 2 and 3
inline constexpr int kNpcGuard = 5;    // offers quest 4; quest 4 talks to it
inline constexpr int kNpcRows = 6;

// Quests.
inline constexpr int kQuestMain = 1;    // main: visit map 13
inline constexpr int kQuestHunt = 2;    // three slimes, report to the elder; follow-up 3
inline constexpr int kQuestFetch = 3;   // two rubies, needs quest 2; report to the elder
inline constexpr int kQuestTalk = 4;    // talk to the guard, report to the elder
inline constexpr int kQuestEntry = 5;   // offered on entering map 16
inline constexpr int kQuestChoice = 6;  // nothing to do, reported to the guard; 7 after YES, 8 after NO
inline constexpr int kQuestAfterYes = 7;
inline constexpr int kQuestAfterNo = 8;
inline constexpr int kQuestVeteran = 9;  // from level 6; no scripts
inline constexpr int kVeteranLevel = 6;
inline constexpr int kQuestRows = 10;
inline constexpr int kHuntExp = 120;
inline constexpr int kHuntPoints = 10;
inline constexpr int kHuntGold = 500;
inline constexpr int kHuntKills = 3;

// Where everything stands on map 10.
inline constexpr std::pair<int, int> kHeroTile{10, 7};
inline constexpr std::pair<int, int> kTrigger{6, 4}, kDeadTrigger{8, 4};
inline constexpr std::pair<int, int> kElder{12, 5}, kGuard{15, 5}, kCaptain{17, 5};
inline constexpr std::pair<int, int> kSlimes[kHuntKills] = {{4, 11}, {8, 11}, {12, 11}};
inline constexpr std::pair<int, int> kKeeper{16, 11};
inline constexpr int kTriggerEvent = 7;
inline constexpr int kDeadTriggerEvent = 8;
// Portal tiles on map 10 (one-tile areas).
inline constexpr std::pair<int, int> kToGated{0, 7}, kToDayOnly{19, 7}, kToMine{10, 0}, kToEntry{19, 0};
// Arrival on every target map.
inline constexpr std::pair<int, int> kArrival{10, 12};
// The guard on map 13, and where the mine's first-visit script puts it.
inline constexpr std::pair<int, int> kMineGuard{5, 5}, kMineGuardMoved{3, 4};

// Switches the world's scripts set, and the values they leave.
inline constexpr int kSwitchCommon = 10;   // com/003: 3, com/004: 4
inline constexpr int kSwitchEntry = 20;    // map 13 event 2: 2, event 1: 1
inline constexpr int kSwitchTrigger = 30;  // map 10 event 7: 7
inline constexpr int kSwitchBoss = 40;     // map 14 event 99: 99
inline constexpr int kSwitchQuest = 50;    // the quest scripts: quest x 10 + kind

}  // namespace world

class WorldScriptTest : public GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    if (HasFatalFailure()) return;
    using namespace world;
    WriteTexts();
    WriteMaps();
    // The world's own hero and fairy: the object manager makes them, as the game state does.
    objects->SetPlayer(nullptr);
    player.reset();
    objects->InitGrid();
    hero = objects->CreatePlayer(kHeroTile.first, kHeroTile.second, kRowHero);
    ASSERT_NE(hero, nullptr);
    hero->Setup(nullptr, true);
    objects->CreateFairy(hero->pixelX, hero->pixelY);
    hero->abilities.layer[0][AbMaxHp] = 500;
    hero->hp = 500;
    hero->level = 5;
    hero->weightLimit = 9999;
    hero->alignment = 50;
    items->InitNewGame(0, false);
    time->SetMinute(12 * 60);
    state->SetScriptRunning(false);
    ASSERT_FALSE(Down()) << Log();
    ClearLog();
  }
  void TearDown() override {
    EXPECT_FALSE(Down()) << Log();
    EXPECT_FALSE(Logged()) << Log();
    scripts.reset();
    if (uiMgr) uiMgr->DeleteAllPopups();
    if (objects) objects->ClearAll(true);
    GameScriptTest::TearDown();
  }

  // Map changes show a loading tip that waits on the clock: a clock a busy wait moves, in
  // place before the platform starts.
  void AddResources() override {
    auto waiting = std::make_unique<WaitingOs>(temp_.path());
    SetOsDriver(waiting.get());
    ResetPlatformForTest();
    os = std::move(waiting);
    window = os->AddWindow();
    std::filesystem::create_directories(LibraryDir());
    os->SetClock(1000000);
    GameScriptTest::AddResources();
    AddWorldResources();
  }

  // The world's scripts: the common refusals, the mine's entry scripts, the trigger, the lair's
  // event 99 and the quest scripts. Each leaves a switch that tells it ran.
  std::vector<std::pair<std::string, std::string>> PackedScripts() override {
    using namespace world;
    auto sets = [](int n, int value) {
      return "SET_SWITCH " + std::to_string(n) + " " + std::to_string(value) + "\nEND\n";
    };
    std::vector<std::pair<std::string, std::string>> out = {
        {"script/com/003.mls", sets(kSwitchCommon, 3)},
        {"script/com/004.mls", sets(kSwitchCommon, 4)},
        {"script/map/013_002.mls", "SET_SPEAKER 1\nPLACE_SPEAKER 3 4 2\n" + sets(kSwitchEntry, 2)},
        {"script/map/013_001.mls", sets(kSwitchEntry, 1)},
        {"script/map/010_007.mls", sets(kSwitchTrigger, kTriggerEvent)},
        {"script/map/014_099.mls", sets(kSwitchBoss, 99)},
    };
    for (const auto& [quest, letter] : QuestScripts()) {
      const int kind = static_cast<int>(std::string("YSMEN").find(letter));
      char name[40];
      std::snprintf(name, sizeof name, "script/quest/%03d_%c.mls", quest, letter);
      out.emplace_back(name, QuestScriptSource(quest, kind));
    }
    return out;
  }
  // The quest scripts packed (quest, letter); a suite may change them.
  virtual std::vector<std::pair<int, char>> QuestScripts() const {
    using namespace world;
    return {{kQuestHunt, 'S'}, {kQuestHunt, 'M'}, {kQuestHunt, 'E'}, {kQuestFetch, 'S'},
            {kQuestTalk, 'S'}, {kQuestTalk, 'N'}, {kQuestEntry, 'S'}};
  }
  // A quest script: a frame's wait, then switch 50 := quest x 10 + kind.
  virtual std::string QuestScriptSource(int quest, int kind) const {
    return "WAIT 1\nSET_SWITCH " + std::to_string(world::kSwitchQuest) + " " + std::to_string(quest * 10 + kind) +
           "\nEND\n";
  }

  // --- frames and keys ---

  // One frame of play as the game state and the application run it: the drawing (the map's
  // figure layers marking the grid, the HUD, the script step, the top popup), then the key
  // step, the world's update and the key tracker's end of frame.
  void Frame() {
    objects->ClearGrid();
    for (int32_t l = 0; l < 3; ++l) objects->DrawLayer(l);
    ui->Draw();
    scripts->Update();
    uiMgr->DrawTopPopup();
    PlayKey();
    time->Tick();
    objects->Update();
    map->Update();
    ui->Update(state->IsWorldHeld());
    input->Update();
  }
  // The play key step: a new press goes to the script manager, and what it leaves to the HUD.
  void PlayKey() {
    if (!hero->IsAlive() || ui->WorldMapKey()) return;
    if (input->State() != CKsInputKey::kPressed) return;
    const int32_t key = scripts->OnKey(input->Index());
    if (key != -1) ui->OnKey(key);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until done() holds (the frames run), or -1 after limit.
  template <typename Done>
  int FramesUntil(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frame();
    }
    return done() ? limit : -1;
  }
  // A key pressed as the host sends it: the top popup takes it, else the key tracker; then a
  // frame, and the release.
  void Key(int32_t code) {
    if (uiMgr->GetTopPopup()) {
      uiMgr->PopupKey(code);
    } else {
      input->OnKeyCode(code);
    }
    Frame();
    input->ClearKey(false);
  }
  // The top popup run until open, then answered with a key as the application hands it over
  // (the answer's callback runs at once; no frame follows).
  void Answer(int32_t code) {
    ASSERT_TRUE(PopupOpens());
    uiMgr->PopupKey(code);
  }
  // Frames until the top popup has opened; false when none does.
  bool PopupOpens() {
    return FramesUntil([&] {
      const CKsUIPopupUI* top = uiMgr->GetTopPopup();
      return top && top->IsOpen();
    }, 20) >= 0;
  }
  bool ScriptRuns() const { return scripts->IsRunning(); }
  bool PopupOpen() const { return uiMgr->GetTopPopup() != nullptr; }
  // Frames until no script runs.
  int Settle(int limit = 200) {
    return FramesUntil([&] { return !ScriptRuns(); }, limit);
  }

  // --- the world ---

  // The map entered afresh (as a loaded save enters it: no entry scripts), the hero on a tile.
  void Enter(int n, std::pair<int, int> at = world::kHeroTile) {
    scripts->StopAll();
    objects->ClearAll(false);
    ASSERT_TRUE(map->LoadMap(n, false));
    map->SetMapFlag(n, kDvMapVisited);
    hero->WarpTo(at.first, at.second, 2);
    map->SetCamera(hero->pixelX, hero->pixelY);
    Frames(1);
  }
  // The hero stands on the tile next to at, facing it, once its current action is over.
  void StandBefore(std::pair<int, int> at, int facing = 0) {
    const int dx = facing == 1 ? -1 : facing == 3 ? 1 : 0;
    const int dy = facing == 0 ? 1 : facing == 2 ? -1 : 0;
    FramesUntil([&] { return hero->action == 0 && !hero->attacking; }, 120);
    hero->WarpTo(at.first + dx, at.second + dy, facing);
    Frames(1);
  }
  // The hero walks one step in the direction, as the direction key moves it (the step's end
  // enters the area there).
  void Walk(int direction) {
    static constexpr int32_t kCodes[4] = {KS_KEY_UP, KS_KEY_RIGHT, KS_KEY_DOWN, KS_KEY_LEFT};
    input->OnKeyCode(kCodes[direction]);
    Frame();
    input->ClearKey(false);
    FramesUntil([&] { return hero->action != 1; }, 60);
  }
  // Takes the hero onto a portal tile's area: placed beside it, one step in.
  void StepOnto(std::pair<int, int> tile, int direction) {
    const int dx = direction == 1 ? -1 : direction == 3 ? 1 : 0;
    const int dy = direction == 0 ? 1 : direction == 2 ? -1 : 0;
    hero->WarpTo(tile.first + dx, tile.second + dy, direction);
    Frames(1);
    Walk(direction);
  }

  template <typename T>
  T* FigureAt(uint8_t type, std::pair<int, int> spawn) {
    for (int32_t i = 0; i < objects->LayerSize(1); ++i) {
      CDvObject* o = objects->LayerObject(1, i);
      if (!o || o->id.type != type) continue;
      auto* c = static_cast<CDvCharacter*>(o);
      if ((c->spawnTile & 0xFF) == spawn.first && (c->spawnTile >> 8) == spawn.second) return static_cast<T*>(o);
    }
    return nullptr;
  }
  CDvNPC* Npc(std::pair<int, int> spawn) { return FigureAt<CDvNPC>(DvObjNPC, spawn); }
  CDvMob* Mob(std::pair<int, int> spawn) {
    CDvMob* m = FigureAt<CDvMob>(DvObjMonster, spawn);
    return m ? m : FigureAt<CDvMob>(DvObjBoss, spawn);
  }
  CDvMapObject* MapObjectAt(std::pair<int, int> at) {
    for (int32_t i = 0; i < objects->LayerSize(1); ++i) {
      CDvObject* o = objects->LayerObject(1, i);
      if (o && o->id.type == DvObjMapObject && o->tileX == at.first && o->tileY == at.second)
        return static_cast<CDvMapObject*>(o);
    }
    return nullptr;
  }
  // A monster killed by the hero, and the frames of its death run until it has faded (the
  // death's quest event is sent then).
  void Kill(CDvMob* mob) {
    ASSERT_NE(mob, nullptr);
    mob->TakeDamage(100000, hero, false, -1, true);
    ASSERT_FALSE(mob->IsAlive());
    ASSERT_GE(FramesUntil([&] { return !mob->visible; }), 0);
  }
  int32_t Held(int itemId) const {
    int32_t n = 0;
    for (const CDvItem& item : items->items)
      if (item.id == itemId) n += item.quantity;
    return n;
  }
  int QuestSwitch() const { return Switch(world::kSwitchQuest); }

 private:
  void AddWorldResources() {
    using namespace world;
    AddBytes("char/001.pzx", FigureSet(24));
    AddBytes("Obj/001.pzx", FigureSet(4));
    for (const char* name : {"Shadow", "StatusEffect", "Emoticon", "ItemIcon", "SkillIcon", "Fairy"})
      AddBytes(std::string("com/") + name + ".pzx", FigureSet(48));
    // The talk box's portraits.
    for (int n = 0; n < 10; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "face/%03d.pzx", n);
      AddBytes(name, FigureSet(4));
    }
    for (const char* name : {"ComEffect", "IdentifyEffect", "SkillEffect"})
      AddBytes(std::string("dynamic/") + name + ".pzx", FigureSet(120));

    Cells chars;
    auto row = [&chars](int r, const char* name, int kind, int level) {
      chars[{r, 0}] = std::string(name);
      chars[{r, 1}] = int64_t{kind};
      chars[{r, 6}] = int64_t{level};
      chars[{r, 7}] = int64_t{10};
      chars[{r, 9}] = int64_t{40};
      chars[{r, 13}] = int64_t{-1};
      for (int c = 20; c <= 22; ++c) chars[{r, c}] = int64_t{-1};
      chars[{r, 26}] = int64_t{kRespawnFrames};
      chars[{r, 27}] = int64_t{1};
      chars[{r, 28}] = int64_t{3};
      chars[{r, 29}] = int64_t{4};  // passive: the tests do the fighting
      chars[{r, 30}] = int64_t{10};
      for (int c = 31; c <= 34; ++c) chars[{r, c}] = int64_t{-1};
      for (int p = 0; p < 3; ++p) chars[{r, 35 + 3 * p}] = int64_t{-1};
    };
    row(kRowHero, "PALADIN", 0, 1);
    row(kRowSlime, "Slime", 1, 5);
    row(kRowKeeper, "Keeper", 1, 5);
    chars[{kRowKeeper, 34}] = int64_t{kItemGem};
    row(kRowKing, "Ogre King", 7, 20);
    AddTable("XlsChar", Columns::Build(Columns::Char(), kCharRows, chars));

    Cells npcs;
    npcs[{kNpcElder, 1}] = std::string("Elder");
    npcs[{kNpcElder, 2}] = int64_t{1};
    npcs[{kNpcElder, 6}] = int64_t{kQuestHunt};
    npcs[{kNpcElder, 7}] = int64_t{kQuestFetch};
    npcs[{kNpcGuard, 1}] = std::string("Guard");
    npcs[{kNpcGuard, 2}] = int64_t{2};
    npcs[{kNpcGuard, 6}] = int64_t{kQuestTalk};
    npcs[{kNpcCaptain, 1}] = std::string("Captain");
    npcs[{kNpcCaptain, 2}] = int64_t{2};
    npcs[{kNpcCaptain, 6}] = int64_t{kQuestVeteran};
    AddTable("XlsNPC", Columns::Build(Columns::Npc(), kNpcRows, npcs));

    Cells questCells;
    auto quest = [&questCells](int id, const char* name, int type, int followUp, int prerequisite) {
      questCells[{id, 1}] = std::string(name);
      questCells[{id, 2}] = int64_t{type};
      questCells[{id, 3}] = int64_t{followUp};
      questCells[{id, 5}] = int64_t{-1};
      questCells[{id, 6}] = int64_t{prerequisite};
      questCells[{id, 7}] = int64_t{-1};
      questCells[{id, 9}] = int64_t{-1};
      questCells[{id, 11}] = int64_t{-1};
      questCells[{id, 14}] = int64_t{-1};
      questCells[{id, 21}] = int64_t{-1};
    };
    auto objective = [&questCells](int id, int n, int kind, int target, int required) {
      questCells[{id, 11 + 3 * n}] = int64_t{kind};
      questCells[{id, 12 + 3 * n}] = int64_t{target};
      questCells[{id, 13 + 3 * n}] = int64_t{required};
    };
    quest(kQuestMain, "Road", 0, 0, 0);
    objective(kQuestMain, 0, 3, kMine, 1);
    questCells[{kQuestMain, 17}] = int64_t{kNpcElder};
    quest(kQuestHunt, "Slimes", 1, kQuestFetch, 0);
    objective(kQuestHunt, 0, 4, kRowSlime, kHuntKills);
    questCells[{kQuestHunt, 17}] = int64_t{kNpcElder};
    questCells[{kQuestHunt, 18}] = int64_t{kHuntExp};
    questCells[{kQuestHunt, 19}] = int64_t{kHuntPoints};
    questCells[{kQuestHunt, 20}] = int64_t{kHuntGold};
    quest(kQuestFetch, "Rubies", 1, 0, kQuestHunt);
    objective(kQuestFetch, 0, 5, kItemGem, 2);
    questCells[{kQuestFetch, 17}] = int64_t{kNpcElder};
    quest(kQuestTalk, "Word", 1, 0, 0);
    objective(kQuestTalk, 0, 6, kNpcGuard, 1);
    questCells[{kQuestTalk, 17}] = int64_t{kNpcElder};
    quest(kQuestEntry, "Gate", 1, 0, 0);
    objective(kQuestEntry, 0, 3, kField, 1);
    questCells[{kQuestEntry, 17}] = int64_t{kNpcElder};
    quest(kQuestChoice, "Choice", 1, kQuestAfterYes, 0);
    questCells[{kQuestChoice, 4}] = int64_t{kQuestAfterNo};
    questCells[{kQuestChoice, 17}] = int64_t{kNpcGuard};
    quest(kQuestAfterYes, "Left Road", 1, 0, 0);
    quest(kQuestAfterNo, "Right Road", 1, 0, 0);
    quest(kQuestVeteran, "Veteran", 1, 0, 0);
    questCells[{kQuestVeteran, 7}] = int64_t{0};
    questCells[{kQuestVeteran, 8}] = int64_t{kVeteranLevel};
    questCells[{kQuestVeteran, 17}] = int64_t{kNpcCaptain};
    AddTable("XlsQUEST", Columns::Build(Columns::Quest(), kQuestRows, questCells));

    Cells maps;
    for (int m = 0; m < kMapRows; ++m) maps[{m, 0}] = "Map" + std::to_string(m);
    maps[{kGated, 5}] = int64_t{kQuestFetch};
    maps[{kGated, 6}] = int64_t{kQuestFetch};
    maps[{kDayOnly, 7}] = int64_t{1};
    maps[{kEntryMap, 8}] = int64_t{kQuestEntry};
    maps[{kEntryMap, 9}] = int64_t{kQuestEntry};
    AddTable("XlsMap", Columns::Build(Columns::Map(), kMapRows, maps));

    for (const char* name : {"StrQuestSum", "StrQuestDetail", "StrQuestComplete"}) {
      drovane::tools::KstWriter writer;
      for (int id = 1; id < kQuestRows; ++id) writer.Add(std::string(name + 8) + " " + std::to_string(id));
      const std::vector<uint8_t> zt1 = writer.BuildZt1();
      AddBytes(std::string("data/") + name + ".zt1", zt1);
    }
    const std::vector<uint8_t> wave = drovane::tools::MakeSilentWave(40);
    for (const char* s : {"011", "020", "036", "038"}) AddBytes(std::string("sound/") + s + ".wav", wave);
  }

  void WriteMaps() {
    using namespace world;
    using drovane::tools::MapArea;
    using drovane::tools::MapNpc;
    using drovane::tools::MapObject;
    auto object = [](drovane::tools::MapWriter& w, std::pair<int, int> at, int kind, int parameter) {
      MapObject o;
      o.id = 1;
      o.tileX = at.first;
      o.tileY = at.second;
      o.kind = kind;
      o.parameter = parameter;
      w.AddObject(1, o);
    };
    auto figure = [](drovane::tools::MapWriter& w, std::pair<int, int> at, bool npc, int row) {
      MapNpc n;
      n.sprite = 1;
      n.tileX = at.first;
      n.tileY = at.second;
      n.facing = 2;
      n.npcFlag = npc ? 1 : 0;
      n.charId = row;
      w.AddNpc(1, n);
    };
    auto portal = [](drovane::tools::MapWriter& w, std::pair<int, int> at, int target) {
      w.AddArea(MapArea{at.first, at.second, 0, 0, target, 2, 0, kArrival.first, kArrival.second});
    };
    drovane::tools::MapWriter field(kWidth, kHeight, 1);
    portal(field, kToGated, kGated);
    portal(field, kToDayOnly, kDayOnly);
    portal(field, kToMine, kMine);
    portal(field, kToEntry, kEntryMap);
    object(field, kTrigger, kMapObjTrigger, kTriggerEvent);
    object(field, kDeadTrigger, kMapObjTrigger, kDeadTriggerEvent);
    // NPC 1 and NPC 2: their table rows are the records' character ids.
    figure(field, kElder, true, kNpcElder);
    figure(field, kGuard, true, kNpcGuard);
    figure(field, kCaptain, true, kNpcCaptain);
    for (const auto& at : kSlimes) figure(field, at, false, kRowSlime);
    figure(field, kKeeper, false, kRowKeeper);
    WriteMapFile(kField, field);

    drovane::tools::MapWriter mine(kWidth, kHeight, 1);
    portal(mine, {0, 0}, kField);
    object(mine, {15, 2}, kMapObjSignpost, 0);
    figure(mine, kMineGuard, true, kNpcGuard);
    WriteMapFile(kMine, mine);

    drovane::tools::MapWriter lair(kWidth, kHeight, 1);
    figure(lair, kSlimes[0], false, kRowKing);
    WriteMapFile(kLair, lair);

    for (int m : {kGated, kDayOnly, kEntryMap}) {
      drovane::tools::MapWriter plain(kWidth, kHeight, 1);
      portal(plain, {0, 0}, kField);
      WriteMapFile(m, plain);
    }
  }
  void WriteMapFile(int n, const drovane::tools::MapWriter& w) {
    const std::vector<uint8_t> bytes = w.Build();
    char name[32];
    std::snprintf(name, sizeof name, "map/%03d.map", n);
    std::filesystem::create_directories(DataDir() / "map");
    WriteDataFile(name, std::string(bytes.begin(), bytes.end()));
  }
  // Animations of two frames each.
  static std::vector<uint8_t> FigureSet(int animations) {
    using namespace drovane::tools;
    SpriteSet s;
    s.frames.boxLayout = 1;
    uint16_t index = 0;
    for (int a = 0; a < animations; ++a) {
      Animation ani;
      for (int f = 0; f < 2; ++f, ++index) {
        ZeroImage image;
        image.width = 2;
        image.height = 2;
        image.palette = {0x0000, 0x1234};
        image.stream = EncodeZeroImage(2, 2, std::vector<int>(4, 1));
        s.images.images.push_back(image);
        drovane::tools::Frame frame;
        frame.layers.push_back({index, 0, 0, {}});
        s.frames.frames.push_back(frame);
        ani.entries.push_back({index, 1, 0, 0, {}});
      }
      s.animations.animations.push_back(ani);
    }
    return MakePzx(s);
  }
  void AddBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    AddResource(path, std::string(bytes.begin(), bytes.end()));
  }
  void AddTable(const std::string& name, const drovane::tools::KxlWriter& table) {
    AddBytes("data/" + name + ".zt1", table.BuildZt1());
  }

 protected:
  CDvPlayer* hero = nullptr;
};

}  // namespace wipi
