// The world starting the real script manager's scripts: the common refusals of area entry
// (also for a walk blocked at the map's edge), the map's entry scripts on the first and later
// visits, a trigger's map event, a boss's death with its event 99 standing in for 98, and
// scripts that do not exist; each seen through what the script did to the world and through the
// game's script-running state.
#include "WorldScriptFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace wipi {
namespace {

using namespace world;

class ScriptWorldTest : public WorldScriptTest {};

// A portal refused for its quest or the hour runs common script 3 or 4 and keeps the hero on
// the field; one allowed changes the map and runs none.
TEST_F(ScriptWorldTest, AreaEntryRefusalsRunCommonScripts3And4) {
  struct Case {
    const char* name;
    std::pair<int, int> tile;
    int direction;
    int hour;
    bool fetchStarted;
    int map;           // where the hero ends up
    int commonSwitch;  // what the common script left (0: none ran)
  };
  const Case cases[] = {
      {"quest not started", kToGated, 3, 12, false, kField, 3},
      {"quest started", kToGated, 3, 12, true, kGated, 0},
      {"by day only, at night", kToDayOnly, 1, 22, false, kField, 4},
      {"by day only, before 4", kToDayOnly, 1, 3, false, kField, 4},
      {"by day only, at noon", kToDayOnly, 1, 12, false, kDayOnly, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(kField);
    quests->Reset();
    if (c.fetchStarted) quests->states[kQuestFetch] = CQuestSaveData::kStateActive;
    ScriptVariables.switches[kSwitchCommon] = 0;
    time->SetMinute(c.hour * 60 + 30);
    StepOnto(c.tile, c.direction);
    if (c.commonSwitch != 0) {
      EXPECT_TRUE(ScriptRuns());
      EXPECT_TRUE(state->IsScriptRunning());
    }
    ASSERT_GE(FramesUntil([&] { return !ScriptRuns() && map->currentMap == c.map; }, 120), 0)
        << "map " << int{map->currentMap};
    Frames(2);
    EXPECT_FALSE(state->IsScriptRunning());
    EXPECT_EQ(Switch(kSwitchCommon), c.commonSwitch);
    EXPECT_EQ(int{map->currentMap}, c.map);
    if (c.map == kField) {
      EXPECT_EQ(hero->tileX, c.tile.first);
      EXPECT_EQ(hero->tileY, c.tile.second);
    } else {
      EXPECT_EQ(hero->tileX, kArrival.first);
      EXPECT_EQ(hero->tileY, kArrival.second);
    }
  }
}

// Refused on the portal at the map's edge, the hero stays on it; a walk blocked by the edge
// asks the area again, and is refused again.
TEST_F(ScriptWorldTest, AWalkBlockedAtTheEdgeAsksTheAreaAgain) {
  Enter(kField);
  StepOnto(kToGated, 3);
  ASSERT_GE(Settle(), 0);
  ASSERT_EQ(Switch(kSwitchCommon), 3);
  ASSERT_EQ(hero->tileX, kToGated.first);
  ScriptVariables.switches[kSwitchCommon] = 0;
  Walk(3);
  EXPECT_TRUE(ScriptRuns());
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(Switch(kSwitchCommon), 3);
  EXPECT_EQ(int{map->currentMap}, kField);
  EXPECT_EQ(hero->tileX, kToGated.first);
  EXPECT_EQ(hero->tileY, kToGated.second);
}

// The first visit runs event 2, which moves the map's NPC 1 (the figure after the hero, the
// fairy and the map's one object); a later visit runs event 1 and finds the guard at home.
TEST_F(ScriptWorldTest, TheMinesEntryScriptsOnTheFirstAndALaterVisit) {
  Enter(kField);
  StepOnto(kToMine, 0);
  ASSERT_EQ(int{map->currentMap}, kMine);
  EXPECT_TRUE(ScriptRuns());
  EXPECT_TRUE(state->IsScriptRunning());
  ASSERT_GE(Settle(), 0);
  EXPECT_FALSE(state->IsScriptRunning());
  EXPECT_EQ(Switch(kSwitchEntry), 2);
  CDvNPC* guard = Npc(kMineGuard);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->tileX, kMineGuardMoved.first);
  EXPECT_EQ(guard->tileY, kMineGuardMoved.second);
  EXPECT_TRUE(map->IsVisited(kMine));

  // Back to the field (no script of its own), then into the mine again.
  StepOnto({0, 0}, 3);
  ASSERT_GE(FramesUntil([&] { return map->currentMap == kField; }, 60), 0);
  EXPECT_FALSE(ScriptRuns());
  ScriptVariables.switches[kSwitchEntry] = 0;
  StepOnto(kToMine, 0);
  ASSERT_EQ(int{map->currentMap}, kMine);
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(Switch(kSwitchEntry), 1);
  guard = Npc(kMineGuard);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->tileX, kMineGuard.first);
  EXPECT_EQ(guard->tileY, kMineGuard.second);
}

// The action key on a trigger runs the map script of its event once; a trigger whose event has
// no script opens all the same and nothing runs.
TEST_F(ScriptWorldTest, ATriggersEventScriptRunsOnceAndAMissingOneNothing) {
  Enter(kField);
  CDvMapObject* trigger = MapObjectAt(kTrigger);
  CDvMapObject* dead = MapObjectAt(kDeadTrigger);
  ASSERT_TRUE(trigger && dead);
  StandBefore(kTrigger);
  Key(KS_KEY_SELECT);
  EXPECT_EQ(trigger->used, 1);
  EXPECT_TRUE(ScriptRuns());
  EXPECT_TRUE(state->IsScriptRunning());
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(Switch(kSwitchTrigger), kTriggerEvent);
  EXPECT_FALSE(state->IsScriptRunning());

  // Once used it starts nothing (the key would swing the hero's weapon instead).
  ScriptVariables.switches[kSwitchTrigger] = 0;
  EXPECT_FALSE(trigger->Interact());
  Frames(3);
  EXPECT_FALSE(ScriptRuns());
  EXPECT_EQ(Switch(kSwitchTrigger), 0);

  StandBefore(kDeadTrigger);
  Key(KS_KEY_SELECT);
  EXPECT_EQ(dead->used, 1);
  EXPECT_FALSE(ScriptRuns());
  EXPECT_FALSE(state->IsScriptRunning());
  Frames(3);
  EXPECT_EQ(Switch(kSwitchTrigger), 0);
}

// A boss's death asks for event 98 below alignment 50 and 99 from 50: the lair has only 99,
// which stands in for 98.
TEST_F(ScriptWorldTest, ABossDeathRunsTheLairsEvent99ForBothAlignments) {
  for (int alignment : {49, 50}) {
    SCOPED_TRACE(alignment);
    Enter(kLair);
    map->ClearMapFlag(kLair, kDvMapBossDefeated);
    hero->alignment = static_cast<uint8_t>(alignment);
    ScriptVariables.switches[kSwitchBoss] = 0;
    CDvMob* king = Mob(kSlimes[0]);
    ASSERT_NE(king, nullptr);
    ASSERT_EQ(king->id.type, DvObjBoss);
    Kill(king);
    EXPECT_TRUE(map->GetMapFlag(kLair) & kDvMapBossDefeated);
    EXPECT_TRUE(ScriptRuns());
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(Switch(kSwitchBoss), 99);
  }
}

}  // namespace
}  // namespace wipi
