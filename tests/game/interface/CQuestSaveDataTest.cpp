/*
 * Pins down the fixed byte block that stores quest progress: one state byte per quest, then the
 * slots with a quest id, an answer and two objectives. The first tests turn a CQuestSaveData into
 * raw bytes with Write, compare or damage those bytes, and give them to Read, which insists on the
 * exact length but repairs bad fields. Later ones search the slots, load objectives from quest
 * table rows, and send the quest manager through a real save and load. Comparing whole blocks
 * catches leftovers that a look at single fields would miss.
 */
#include "CQuestSaveData.h"

#include "QuestFixture.h"
#include "game/core/GameStateFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wipi {
namespace {

using Block = std::array<uint8_t, CQuestSaveData::kBytes>;

Block Bytes(const CQuestSaveData& data) {
  Block b{};
  data.Write(b.data());
  return b;
}

// Byte offset of slot s, and of its objective o.
constexpr int SlotAt(int s) { return CQuestSaveData::kSlotsAt + s * CQuestSaveData::kSlotBytes; }
// The quest id and the answer take the slot's first eight bytes. An objective then has eight of
// its own: kind, reserved, target in two bytes, required, done and two reserved. ObjectiveAt(4, 1)
// is therefore SlotAt(4) + 16.
constexpr int ObjectiveAt(int s, int o) { return SlotAt(s) + 8 + 8 * o; }

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(QuestSaveDataTest, ANewBlockIsNoQuestStartedAndFiveEmptySlots) {
  const Block b = Bytes(CQuestSaveData());
  for (int id = 0; id < CQuestSaveData::kQuestCount; ++id) EXPECT_EQ(b[id], 0xFF) << "state " << id;
  // An empty slot in 24 bytes: quest id 0 and answer 0, then twice a kind of 0xFF followed by
  // seven zeros.
  std::vector<uint8_t> slot(8, 0x00);
  for (int o = 0; o < 2; ++o) {
    slot.push_back(0xFF);
    slot.insert(slot.end(), 7, 0x00);
  }
  for (int s = 0; s < CQuestSaveData::kSlotCount; ++s) {
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + SlotAt(s), b.begin() + SlotAt(s) + 24), slot) << "slot " << s;
  }
}

TEST(QuestSaveDataTest, ClearGivesANewGamesBlockAnswersToo) {
  CQuestSaveData data;
  data.states[4] = 3;
  data.slots[2].quest = 4;
  // Dropping the quest id alone already makes a slot count as empty, so a forgotten answer would
  // show up just in the byte comparison.
  data.slots[2].answer = 2;
  data.slots[2].objectives[1] = {QuestObjective::kItem, 0, 552, 5, 3, {}};
  data.Clear();
  EXPECT_EQ(Bytes(data), Bytes(CQuestSaveData()));
}

TEST(QuestSaveDataTest, WritesFieldByFieldLittleEndianAndReadsItBack) {
  CQuestSaveData data;
  data.states[0] = 1;
  data.states[1] = 3;
  data.states[127] = 2;
  // The answer has four different bytes and the target is negative, so a swapped byte order or a
  // lost sign would be seen.
  data.slots[0] = {1, 0x04030201u, {{QuestObjective::kMonster, 0, -2, 120, 7, {}}, {}}};
  data.slots[4] = {127, 2, {{}, {QuestObjective::kNpc, 0, 0x1234, 1, 0, {}}}};
  const Block b = Bytes(data);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 3);
  EXPECT_EQ(b[127], 2);
  const std::vector<uint8_t> slot0(b.begin() + SlotAt(0), b.begin() + SlotAt(0) + 16);
  // In groups: quest 1, answer 01 02 03 04, kind 4, reserved 0, target -2 as FE FF, required 120,
  // done 7, two reserved zeros.
  EXPECT_EQ(slot0, (std::vector<uint8_t>{1, 0, 0, 0, 1, 2, 3, 4, 4, 0, 0xFE, 0xFF, 120, 7, 0, 0}));
  EXPECT_EQ(b[ObjectiveAt(4, 1)], QuestObjective::kNpc);
  EXPECT_EQ(b[ObjectiveAt(4, 1) + 2], 0x34);
  EXPECT_EQ(b[ObjectiveAt(4, 1) + 3], 0x12);

  CQuestSaveData back;
  ASSERT_TRUE(back.Read(b.data(), static_cast<int32_t>(b.size())));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.slots[0].answer, 0x04030201u);
  EXPECT_EQ(back.slots[0].objectives[0].target, -2);
  EXPECT_EQ(back.slots[0].objectives[0].required, 120);
  EXPECT_EQ(back.slots[0].objectives[0].done, 7);
}

TEST(QuestSaveDataTest, ReadRefusesAnyLengthButTheBlocksAndChangesNothing) {
  CQuestSaveData source;
  source.states[3] = 1;
  source.slots[1].quest = 3;
  const Block b = Bytes(source);
  // One byte longer than the block, so the length kBytes + 1 stays inside the buffer.
  std::vector<uint8_t> longer(b.begin(), b.end());
  longer.push_back(0);
  for (int32_t length : {0, 1, CQuestSaveData::kBytes - 1, CQuestSaveData::kBytes + 1}) {
    CQuestSaveData data;
    // State 2 at id 9 is neither in the source block nor in a cleared one, so a Read that cleared
    // or copied before testing the length would be noticed.
    data.states[9] = 2;
    const Block before = Bytes(data);
    EXPECT_FALSE(data.Read(longer.data(), length)) << length;
    EXPECT_EQ(Bytes(data), before) << length;
  }
  CQuestSaveData data;
  EXPECT_FALSE(data.Read(nullptr, CQuestSaveData::kBytes));
}

// A saved block damaged one way, and what the read block holds.
struct RepairCase {
  const char* name;
  std::function<void(uint8_t*)> damage;
  std::function<void(const CQuestSaveData&)> check;
};

TEST(QuestSaveDataTest, ReadRepairsDamagedFields) {
  // Slot 1 carries quest 5 and slot 2 quest 6, while the states of both quests stay at not
  // started. Read keeps the slots regardless: it does not match them against the states.
  CQuestSaveData good;
  for (int id = 1; id <= 3; ++id) good.states[id] = static_cast<uint8_t>(id);
  good.slots[1] = {5, 1, {{QuestObjective::kItem, 0, 552, 5, 2, {}}, {QuestObjective::kMap, 0, 2, 1, 0, {}}}};
  good.slots[2] = {6, 2, {{QuestObjective::kNetwork, 0, 0, 1, 0, {}}, {}}};
  const Block saved = Bytes(good);
  // Slot 1's first objective, the item one. From here + 4 is required, + 5 done, and + 8 the kind
  // of the second objective.
  const int first = ObjectiveAt(1, 0);
  const RepairCase cases[] = {
      {"states 0, 4, 0x80 and 0xFE read as not started, index 0 too",
       [](uint8_t* b) { b[0] = 0, b[10] = 0, b[11] = 4, b[12] = 0x80, b[13] = 0xFE; },
       [](const CQuestSaveData& d) {
         for (int id : {0, 10, 11, 12, 13}) EXPECT_EQ(d.states[id], 0xFF) << id;
         for (int id = 1; id <= 3; ++id) EXPECT_EQ(d.states[id], id);
       }},
      {"state 3 at index 0 is kept", [](uint8_t* b) { b[0] = 3; },
       [](const CQuestSaveData& d) { EXPECT_EQ(d.states[0], 3); }},
      {"a slot id of 128 empties the slot", [](uint8_t* b) { PutLe32(b + SlotAt(1), 128); },
       [](const CQuestSaveData& d) {
         // Emptying resets the quest id and the objectives although their bytes still say item
         // 552. The answer is left alone: the check after the case still expects 1 in this slot.
         EXPECT_TRUE(d.slots[1].IsEmpty());
         EXPECT_EQ(d.slots[1].quest, 0u);
         EXPECT_EQ(d.slots[1].objectives[0].kind, QuestObjective::kNone);
         EXPECT_EQ(d.slots[1].objectives[0].target, 0);
       }},
      {"an id past 16 bits whose low half is a quest empties it too",
       [](uint8_t* b) { PutLe32(b + SlotAt(1), 0x10005); },
       [](const CQuestSaveData& d) { EXPECT_TRUE(d.slots[1].IsEmpty()); }},
      {"id 127 is kept", [](uint8_t* b) { PutLe32(b + SlotAt(1), 127); },
       [](const CQuestSaveData& d) { EXPECT_EQ(d.slots[1].quest, 127u); }},
      {"kinds 0, 2 and 8 read as none with target, required and done 0",
       [first](uint8_t* b) { b[first] = 2, b[first + 8] = 8, b[ObjectiveAt(2, 0)] = 0; },
       [](const CQuestSaveData& d) {
         // Just the kind bytes were damaged. The old numbers, 552, 5 and 2 in the first of these,
         // are still in the block and have to go with the kind.
         for (const QuestObjective& o : {d.slots[1].objectives[0], d.slots[1].objectives[1], d.slots[2].objectives[0]}) {
           EXPECT_EQ(o.kind, QuestObjective::kNone);
           EXPECT_EQ(o.target, 0);
           EXPECT_EQ(o.required, 0);
           EXPECT_EQ(o.done, 0);
         }
       }},
      {"a none objective's counts read as 0",
       [](uint8_t* b) { b[ObjectiveAt(2, 1) + 2] = 7, b[ObjectiveAt(2, 1) + 4] = 3, b[ObjectiveAt(2, 1) + 5] = 1; },
       [](const CQuestSaveData& d) {
         EXPECT_EQ(d.slots[2].objectives[1].target, 0);
         EXPECT_EQ(d.slots[2].objectives[1].required, 0);
         EXPECT_EQ(d.slots[2].objectives[1].done, 0);
       }},
      {"kinds 3 and 7 are kept", [](uint8_t*) {},
       [](const CQuestSaveData& d) {
         // Nothing is damaged here: the two ends of the accepted range 3 to 7 come from the good
         // block.
         EXPECT_EQ(d.slots[1].objectives[1].kind, QuestObjective::kMap);
         EXPECT_EQ(d.slots[2].objectives[0].kind, QuestObjective::kNetwork);
       }},
      {"done above required is cut to it", [first](uint8_t* b) { b[first + 5] = 9; },
       [](const CQuestSaveData& d) { EXPECT_EQ(d.slots[1].objectives[0].done, 5); }},
      {"a negative done reads 0", [first](uint8_t* b) { b[first + 5] = 0xFD; },
       [](const CQuestSaveData& d) { EXPECT_EQ(d.slots[1].objectives[0].done, 0); }},
      {"with a negative required done reads 0", [first](uint8_t* b) { b[first + 4] = 0xFE, b[first + 5] = 4; },
       [](const CQuestSaveData& d) {
         // Required may stay negative. Cutting done from 4 down to -2 would put it below 0, so the
         // lower limit has to win over the upper one.
         EXPECT_EQ(d.slots[1].objectives[0].required, -2);
         EXPECT_EQ(d.slots[1].objectives[0].done, 0);
       }},
      {"reserved bytes read as 0", [first](uint8_t* b) { b[first + 1] = 1, b[first + 6] = 2, b[first + 7] = 3; },
       [](const CQuestSaveData& d) {
         const QuestObjective& o = d.slots[1].objectives[0];
         EXPECT_EQ(o.reserved, 0);
         EXPECT_EQ(o.reserved2[0], 0);
         EXPECT_EQ(o.reserved2[1], 0);
         EXPECT_EQ(o.kind, QuestObjective::kItem);
       }},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.name);
    Block b = saved;
    c.damage(b.data());
    CQuestSaveData data;
    // Bad fields do not make Read fail; the length and the null pointer tested above do.
    ASSERT_TRUE(data.Read(b.data(), static_cast<int32_t>(b.size())));
    c.check(data);
    // What was not damaged reads as saved.
    EXPECT_EQ(data.slots[1].answer, 1u);
    EXPECT_EQ(data.slots[2].answer, 2u);
  }
}

TEST(QuestSaveDataTest, FindSlotNamesTheSlotCarryingAQuestId) {
  CQuestSaveData data;
  data.slots[0].quest = 1;
  data.slots[3].quest = 7;
  EXPECT_EQ(data.FindSlot(1), 0);
  EXPECT_EQ(data.FindSlot(7), 3);
  // 0 is what the empty slots hold, and it still must not find them. 0x10007 has 7 in its low 16
  // bits, so a comparison after narrowing would give slot 3.
  for (int32_t id : {0, 2, -1, 127, 128, 0x10007}) EXPECT_EQ(data.FindSlot(id), -1) << id;
}

TEST(QuestSaveDataTest, FindObjectiveTakesTheFirstCarriedSlotInOrder) {
  CQuestSaveData data;
  // An empty slot's objective is not looked at.
  data.slots[0].objectives[0] = {QuestObjective::kMonster, 0, 2, 3, 0, {}};
  // Monster 2 is wanted by two carried slots: finished in slot 1 with 3 of 3, open in slot 3 with
  // 1 of 3. A plain search gives slot 1; one for open objectives passes over it to slot 3, where
  // the second objective matches.
  data.slots[1] = {4, 0, {{QuestObjective::kMonster, 0, 2, 3, 3, {}}, {}}};
  data.slots[3] = {5, 0, {{}, {QuestObjective::kMonster, 0, 2, 3, 1, {}}}};
  data.slots[4] = {6, 0, {{QuestObjective::kItem, 0, 552, 5, 0, {}}, {}}};
  const CQuestSaveData& constData = data;
  struct Case {
    int32_t kind, target;
    bool open;
    int slot;  // -1 none
  };
  // Kind none with target 0 equals the blank second objective of slot 1 and still finds nothing. 2
  // + 65536 has the stored target in its low 16 bits, so narrowing it would give a false match.
  const Case cases[] = {
      {QuestObjective::kMonster, 2, false, 1},  {QuestObjective::kMonster, 2, true, 3},
      {QuestObjective::kItem, 552, true, 4},    {QuestObjective::kItem, 553, false, -1},
      {QuestObjective::kMonster, 552, false, -1}, {QuestObjective::kNone, 0, false, -1},
      {0xFF, 0, false, -1},                     {QuestObjective::kMonster, 2 + 65536, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.target) + (c.open ? " open" : ""));
    const QuestSlot* expected = c.slot >= 0 ? &data.slots[c.slot] : nullptr;
    EXPECT_EQ(data.FindObjective(c.kind, c.target, c.open), expected);
    EXPECT_EQ(constData.FindObjective(c.kind, c.target, c.open), expected);
  }
}

// The quest table with objective cells out of the block's ranges.
class QuestObjectiveLoadTest : public QuestTest {
 protected:
  static constexpr int kWide = 120;     // monster 40,000 x 200, item -40,000 x -129
  static constexpr int kOddKind = 121;  // kind 2, then kind 8
  static constexpr int kHalf = 122;     // objective 1 none, objective 2 NPC 3 x 1

  Cells QuestCells() const override {
    Cells c = QuestTest::QuestCells();
    // Objective n, counted from 0, takes three columns: 11 to 13 for the first and 14 to 16 for
    // the second.
    auto objective = [&c](int id, int n, int kind, int target, int required) {
      c[{id, 11 + 3 * n}] = int64_t{kind};
      c[{id, 12 + 3 * n}] = int64_t{target};
      c[{id, 13 + 3 * n}] = int64_t{required};
    };
    objective(kWide, 0, QuestObjective::kMonster, 40000, 200);
    objective(kWide, 1, QuestObjective::kItem, -40000, -129);
    objective(kOddKind, 0, 2, 1, 1);
    objective(kOddKind, 1, 8, 1, 1);
    objective(kHalf, 1, QuestObjective::kNpc, 3, 1);
    c[{kHalf, 12}] = int64_t{9};  // the none objective's target is not taken
    c[{kHalf, 13}] = int64_t{9};
    return c;
  }
};

TEST_F(QuestObjectiveLoadTest, ObjectivesComeFromTheQuestRow) {
  struct Case {
    const char* name;
    int quest;
    QuestObjective first, second;
    // Clamped numbers and kinds outside the range go to the assert log; kind -1, id 0 and a row
    // that is not there give none silently.
    bool logged;
  };
  const QuestObjective none;
  const Case cases[] = {
      {"kill 3 wolves", kQuestHunt, {QuestObjective::kMonster, 0, kMobWolf, 3, 0, {}}, none, false},
      {"two objectives", kQuestOgre, {4, 0, kMobOgre, 1, 0, {}}, {4, 0, kMobWolf, 2, 0, {}}, false},
      {"kind -1 is none", kQuestSecond, none, none, false},
      {"only the second", kHalf, none, {QuestObjective::kNpc, 0, 3, 1, 0, {}}, false},
      {"cells past the block's ranges are clamped", kWide, {4, 0, INT16_MAX, INT8_MAX, 0, {}},
       {5, 0, INT16_MIN, INT8_MIN, 0, {}}, true},
      {"kinds outside 3-7 are none", kOddKind, none, none, true},
      {"a row past the table", kQuestRows, none, none, false},
      {"id 0", 0, none, none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(DataDir() / kKsAssertLogName);
    QuestSlot slot;
    // Leftovers of an earlier quest. LoadObjectives has to overwrite both objectives, done counts
    // included, even when the row gives none.
    slot.objectives[0] = {QuestObjective::kMap, 0, 1, 1, 1, {}};
    slot.objectives[1].done = 5;
    slot.LoadObjectives(c.quest);
    for (int n = 0; n < 2; ++n) {
      const QuestObjective& want = n == 0 ? c.first : c.second;
      const QuestObjective& got = slot.objectives[n];
      EXPECT_EQ(got.kind, want.kind) << n;
      EXPECT_EQ(got.target, want.target) << n;
      EXPECT_EQ(got.required, want.required) << n;
      EXPECT_EQ(got.done, 0) << n;
    }
    EXPECT_EQ(Asserted(), c.logged);
    EXPECT_FALSE(Down());
  }
}

using QuestSaveSlotTest = GameStateTest;

TEST_F(QuestSaveSlotTest, ASaveSlotKeepsTheBlockWhole) {
  ASSERT_NE(Play(0, 1), nullptr);
  // Saved in play, not while the opening scene hands over to the first map.
  RunFrames(20);
  CDvGameState* game = Game();
  ASSERT_NE(game, nullptr) << AssertLog();
  ASSERT_FALSE(game->IsPrologue());
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  ASSERT_NE(quests, nullptr);
  quests->states[5] = CQuestSaveData::kStateComplete;
  quests->states[127] = CQuestSaveData::kStateMet;
  // Values that Read leaves as they are: the id is below 128, done equals required, and the
  // targets fit 16 bits. A repair would make the final comparison fail.
  quests->slots[4] = {127, 2, {{QuestObjective::kMonster, 0, -3, 4, 4, {}}, {QuestObjective::kNpc, 0, 300, 1, 0, {}}}};
  const Block saved = Bytes(*quests);
  ASSERT_TRUE(game->AutoSave(false));
  // Wipes the live quests after the block was taken; without this the comparison would hold even
  // if LoadSlot restored nothing.
  quests->Reset();
  ASSERT_TRUE(game->LoadSlot(0)) << AssertLog();
  EXPECT_EQ(Bytes(*quests), saved);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
