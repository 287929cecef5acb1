#pragma once
// The quest manager's world: the item menu world (tables, hero, item manager, HUD, popups) plus
// a quest table of the quests below, three monsters, five NPCs, the three quest text tables,
// sound 38, balance row 39 naming the final quest, save slot 0 as the current one, and the real
// quest manager (quests). Cells are virtual so a suite can change a quest.
#include "CDvNPC.h"
#include "CDvObjectMgr.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "DvObjectId.h"
#include "ItemMenuFixture.h"
#include "KstWriter.h"
#include "WaveWriter.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wipi {

// XlsChar rows: the hero, two monsters, a boss (kind 6: "Slay").
inline constexpr int kMobSlime = 1;
inline constexpr int kMobWolf = 2;
inline constexpr int kMobOgre = 3;
inline constexpr int kCharRows = 4;

// XlsNPC rows.
inline constexpr int kNpcCaptain = 1;   // reports quests 1, 4, 7, 8
inline constexpr int kNpcHermit = 2;    // offers quest 3; quest 4's talk objective
inline constexpr int kNpcStatue = 3;    // talk kind 6 ("Examine")
inline constexpr int kNpcHunter = 4;    // offers quests 2 and 5; reports 2, 3, 5, 6
inline constexpr int kNpcStranger = 5;  // offers 200 (no quest), then 110 (level 5)
inline constexpr int kNpcRows = 6;

// Quests (table rows = ids 0-127). Unless said, a side quest (type 1) named "Quest<id>", no
// start item, prerequisite or condition, no objectives, reported to nobody, no rewards.
inline constexpr int kQuestMain = 1;     // "First Steps", type 0: kill 2 slimes; Captain
inline constexpr int kQuestHunt = 2;     // "Wolf Hunt": kill 3 wolves; Hunter; follow-up 3, after NO 6;
                                         // 100 exp, 10 points, 20 gold, extra: 150 red potions
inline constexpr int kQuestHerbs = 3;    // "Red Herbs": collect 5 red potions; needs 2; Hunter
inline constexpr int kQuestLetter = 4;   // "A Letter": start item the sword (class variants); talk
                                         // to the Hermit; Captain
inline constexpr int kQuestErrand = 5;   // "Errand", type 2 (repeatable): visit map 2; Hunter
inline constexpr int kQuestSecond = 6;   // "Second Thoughts": Hunter
inline constexpr int kQuestOgre = 7;     // "Ogre Den": slay the ogre, kill 2 wolves; Captain
inline constexpr int kQuestFarCall = 8;  // "Far Call": a network objective; Captain
inline constexpr int kQuestFinal = 9;    // "The End", type 0: balance row 39
inline constexpr int kQuestFiller = 20;  // 20-24: plain side quests
inline constexpr int kFillerCount = 5;
// Prerequisites: quest id -> its column 6.
inline const std::map<int, int> kPrerequisiteQuests = {{100, 10}, {101, 36}, {102, 40}, {103, 37},
                                                        {104, 200}, {105, 0}, {106, -1}};
inline constexpr int kQuestLevel5 = 110;     // condition 1: level >= 5
inline constexpr int kQuestGoodOnly = 111;   // condition 2: alignment 50 or more
inline constexpr int kQuestBadCondition = 112;  // condition 1 of type 4
inline constexpr int kQuestRows = 128;

inline constexpr int kQuestDoneSound = 38;

// The object manager that takes NPCs made by a test.
class QuestObjects : public CDvObjectMgr {
 public:
  using CDvObjectMgr::Insert;
};

class QuestTest : public ItemMenuTest {
 protected:
  using Cells = drovane::tools::GameTableColumns::Cells;

  void SetUp() override {
    ItemMenuTest::SetUp();
    if (HasFatalFailure()) return;
    systemMenu->currentSlot = 0;
    // The world's object manager, one that takes NPCs.
    objects->SetPlayer(nullptr);
    objects.reset();
    auto world = std::make_unique<QuestObjects>();
    world->SetPlayer(player.get());
    npcs = world.get();
    objects = std::move(world);
    quests = MakeQuests();
  }
  void TearDown() override {
    quests.reset();
    ItemMenuTest::TearDown();
  }

  // The quest manager of a suite.
  virtual std::unique_ptr<CDvQuestMgr> MakeQuests() { return std::make_unique<CDvQuestMgr>(); }

  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> rows = ItemMenuTest::Balances();
    rows[39] = kQuestFinal;
    return rows;
  }

  // XlsQUEST cells by (id, column).
  virtual Cells QuestCells() const {
    Cells c;
    for (int id = 0; id < kQuestRows; ++id) {
      c[{id, 1}] = "Quest" + std::to_string(id);
      c[{id, 2}] = int64_t{1};
      for (int col : {5, 7, 9, 11, 14, 21}) c[{id, col}] = int64_t{-1};
    }
    auto quest = [&c](int id, const char* name, int type, int report) {
      c[{id, 1}] = std::string(name);
      c[{id, 2}] = int64_t{type};
      c[{id, 17}] = int64_t{report};
    };
    auto objective = [&c](int id, int n, int kind, int target, int required) {
      c[{id, 11 + 3 * n}] = int64_t{kind};
      c[{id, 12 + 3 * n}] = int64_t{target};
      c[{id, 13 + 3 * n}] = int64_t{required};
    };
    quest(kQuestMain, "First Steps", 0, kNpcCaptain);
    objective(kQuestMain, 0, QuestObjective::kMonster, kMobSlime, 2);
    quest(kQuestHunt, "Wolf Hunt", 1, kNpcHunter);
    objective(kQuestHunt, 0, QuestObjective::kMonster, kMobWolf, 3);
    c[{kQuestHunt, 3}] = int64_t{kQuestHerbs};
    c[{kQuestHunt, 4}] = int64_t{kQuestSecond};
    c[{kQuestHunt, 18}] = int64_t{100};
    c[{kQuestHunt, 19}] = int64_t{10};
    c[{kQuestHunt, 20}] = int64_t{20};
    c[{kQuestHunt, 21}] = int64_t{0};
    c[{kQuestHunt, 22}] = int64_t{kItemHpPotion};
    c[{kQuestHunt, 23}] = int64_t{150};
    quest(kQuestHerbs, "Red Herbs", 1, kNpcHunter);
    objective(kQuestHerbs, 0, QuestObjective::kItem, kItemHpPotion, 5);
    c[{kQuestHerbs, 6}] = int64_t{kQuestHunt};
    quest(kQuestLetter, "A Letter", 1, kNpcCaptain);
    c[{kQuestLetter, 5}] = int64_t{kItemSword};
    objective(kQuestLetter, 0, QuestObjective::kNpc, kNpcHermit, 1);
    quest(kQuestErrand, "Errand", 2, kNpcHunter);
    objective(kQuestErrand, 0, QuestObjective::kMap, 2, 1);
    quest(kQuestSecond, "Second Thoughts", 1, kNpcHunter);
    quest(kQuestOgre, "Ogre Den", 1, kNpcCaptain);
    objective(kQuestOgre, 0, QuestObjective::kMonster, kMobOgre, 1);
    objective(kQuestOgre, 1, QuestObjective::kMonster, kMobWolf, 2);
    quest(kQuestFarCall, "Far Call", 1, kNpcCaptain);
    objective(kQuestFarCall, 0, QuestObjective::kNetwork, 0, 1);
    quest(kQuestFinal, "The End", 0, kNpcCaptain);
    for (const auto& [id, p] : kPrerequisiteQuests) c[{id, 6}] = int64_t{p};
    c[{kQuestLevel5, 7}] = int64_t{0};
    c[{kQuestLevel5, 8}] = int64_t{5};
    c[{kQuestGoodOnly, 9}] = int64_t{1};
    c[{kQuestGoodOnly, 10}] = int64_t{0};
    c[{kQuestBadCondition, 7}] = int64_t{4};
    return c;
  }

  // XlsNPC cells by (row, column).
  virtual Cells NpcCells() const {
    Cells c;
    auto npc = [&c](int row, const char* name, int talk, std::initializer_list<int> offers) {
      c[{row, 1}] = std::string(name);
      c[{row, 2}] = int64_t{talk};
      int col = 6;
      for (int q : offers) c[{row, col++}] = int64_t{q};
    };
    npc(kNpcCaptain, "Captain", 1, {});
    npc(kNpcHermit, "Hermit", 1, {kQuestHerbs});
    npc(kNpcStatue, "Statue", 6, {});
    npc(kNpcHunter, "Hunter", 1, {kQuestHunt, kQuestErrand});
    npc(kNpcStranger, "Stranger", 1, {200, kQuestLevel5});
    return c;
  }

  // XlsChar cells by (row, column): name and kind.
  virtual Cells CharCells() const {
    Cells c;
    auto figure = [&c](int row, const char* name, int kind) {
      c[{row, 0}] = std::string(name);
      c[{row, 1}] = int64_t{kind};
      c[{row, 13}] = int64_t{-1};  // no element
    };
    figure(0, "Hero", 0);
    figure(kMobSlime, "Slime", 1);
    figure(kMobWolf, "Wolf", 1);
    figure(kMobOgre, "Ogre", 6);
    return c;
  }

  // The quest texts of id (entry id - 1) in the three tables.
  virtual std::string SummaryText(int id) const { return "Sum" + std::to_string(id); }
  virtual std::string DetailText(int id) const { return "Detail" + std::to_string(id); }
  virtual std::string CompletionText(int id) const { return "Done" + std::to_string(id); }

  void AddResources() override {
    ItemMenuTest::AddResources();
    AddBytes("data/XlsQUEST.zt1", Columns::Build(Columns::Quest(), kQuestRows, QuestCells()).BuildZt1());
    AddBytes("data/XlsNPC.zt1", Columns::Build(Columns::Npc(), kNpcRows, NpcCells()).BuildZt1());
    AddBytes("data/XlsChar.zt1", Columns::Build(Columns::Char(), kCharRows, CharCells()).BuildZt1());
    drovane::tools::KstWriter sums, details, completions;
    for (int id = 1; id < kQuestRows; ++id) {
      sums.Add(SummaryText(id));
      details.Add(DetailText(id));
      completions.Add(CompletionText(id));
    }
    AddBytes("data/StrQuestSum.zt1", sums.BuildZt1());
    AddBytes("data/StrQuestDetail.zt1", details.BuildZt1());
    AddBytes("data/StrQuestComplete.zt1", completions.BuildZt1());
    AddBytes("sound/038.wav", drovane::tools::MakeSilentWave(40));
  }

  // An NPC of the row in layer 1 (the object manager owns it), as the map makes them.
  CDvNPC* AddNpc(int row) {
    auto* npc = new CDvNPC(DvObjNPC, row);
    if (!npcs->Insert(npc, 1)) {
      delete npc;
      return nullptr;
    }
    return npc;
  }

  // The HUD's second message line.
  const DvMessageLine& InfoLine() const { return ui->MessageLine(1); }
  // Quests complete (state 3).
  void Complete(std::initializer_list<int> ids) {
    for (int id : ids) quests->states[id] = CQuestSaveData::kStateComplete;
  }
  // The slot of the quest, or null.
  QuestSlot* SlotOf(int id) {
    const int32_t s = quests->FindSlot(id);
    return s >= 0 ? &quests->slots[s] : nullptr;
  }
  // The current save slot's summary (completion points).
  DvSlotSummary& Summary() { return systemMenu->options.Slot(systemMenu->currentSlot); }
  int PopupCount() const { return uiMgr->PopupCount(); }

  std::unique_ptr<CDvQuestMgr> quests;
  QuestObjects* npcs = nullptr;  // objects, as the NPCs' manager

 private:
  void AddBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    AddResource(path, std::string(bytes.begin(), bytes.end()));
  }
};

}  // namespace wipi
