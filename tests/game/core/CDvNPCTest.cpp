// NPCs: what the action key asks of the quests, the HUD and the host by talk and service kind,
// the talk tables by personality and alignment, the night shops' hours, hit reactions and
// resistance, the glitter of two rows, and the quest marks.
#include "CDvNPC.h"

#include "CKsGraphics.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "DvMapNpcRecord.h"
#include "MCGraphics.h"
#include "DvGameUtil.h"
#include "KsRandom.h"
#include "NpcFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wipi::npc {
namespace {

// The tile bit that a shown NPC sets. Hidden NPCs and closed night shops must leave it clear.
constexpr uint8_t kObjectMark = 0x80;
constexpr int kPtcDirection = 0;  // the writer's default

// The NPCs made here belong to the test through a unique_ptr, so a loop can make a fresh one per
// case and drop it at the end of the round.
class NpcBehaviourTest : public NpcTest {
 protected:
  // An NPC of the row set up from a record on (x, y), facing down.
  std::unique_ptr<CDvNPC> Make(int32_t row, int x = 8, int y = 5, uint8_t type = DvObjNPC, uint8_t hidden = 0) {
    auto npc = std::make_unique<CDvNPC>(type, row);
    // Setup takes the sprite from this field, so it must be set beforehand. The test of sprites
    // past the group relies on the same order.
    npc->spriteId = 1;
    DvMapNpcRecord record;
    record.sprite = 1;
    record.facing = 2;
    record.tileX = static_cast<uint8_t>(x);
    record.tileY = static_cast<uint8_t>(y);
    record.npcFlag = 1;
    record.charId = static_cast<uint16_t>(row);
    // A height other than 0, so that the value checked after Setup must have come from the record.
    record.drawOffset = 3;
    record.hidden = hidden;
    // Called last, when the record is complete. Activity, visibility and the tile mark are decided
    // in here, so clock, map and script state have to be set before Make.
    npc->Setup(&record, 1);
    return npc;
  }
  bool Marked(int x, int y) const { return (map->GetTileAttr(x, y, 0) & kObjectMark) != 0; }
};

TEST_F(NpcBehaviourTest, SetupTakesTheRecordAndTheTable) {
  const auto npc = Make(kRowTalker1, 8, 6);
  EXPECT_EQ(npc->direction, 2);
  EXPECT_EQ(npc->height, 3);
  EXPECT_STREQ(npc->name, "Npc");
  EXPECT_EQ(npc->action, 0);
  EXPECT_EQ(npc->tileX, 8);
  EXPECT_EQ(npc->tileY, 6);
  EXPECT_TRUE(npc->active && npc->visible);
  EXPECT_TRUE(Marked(8, 6));
  const auto hidden = Make(kRowTalker1, 9, 6, DvObjNPC, 1);
  EXPECT_FALSE(hidden->active || hidden->visible);
  EXPECT_FALSE(Marked(9, 6));
}

// The sprite count itself is the first index past the group. It must give an NPC without resource
// and animation rather than a read beyond the table, while the ordinary NPC above it shows that
// sprites do load.
TEST_F(NpcBehaviourTest, SpritesPastTheCharacterGroupAreNone) {
  EXPECT_NE(Make(kRowTalker1)->resource, nullptr);
  auto npc = std::make_unique<CDvNPC>(DvObjNPC, kRowTalker1);
  npc->spriteId = DvMapNpcRecord::kSpriteCount;
  DvMapNpcRecord record;
  record.tileX = record.tileY = 3;
  npc->Setup(&record, 1);
  EXPECT_EQ(npc->resource, nullptr);
  EXPECT_EQ(npc->BoundAnimation(), nullptr);
}

// The name is left empty instead of being cut short, and the NPC still comes up active and
// visible.
TEST_F(NpcBehaviourTest, ANameTooLongIsRefusedAndLogged) {
  const auto npc = Make(kRowLongName);
  EXPECT_STREQ(npc->name, "");
  EXPECT_TRUE(npc->active && npc->visible);
  const std::filesystem::path log = DataDir() / kKsAssertLogName;
  EXPECT_TRUE(std::filesystem::exists(log));
  // The refusal is written to the log but must not bring the platform down.
  EXPECT_FALSE(Platform().down);
  // The log is expected here and is removed, so that it cannot be taken for the trace of another
  // failure.
  std::filesystem::remove(log);
}

// One row of the service table. The answer is what Interact returns: true when something was
// opened or said.
struct ServiceCase {
  const char* name;
  int32_t row;
  std::vector<std::string> calls;     // of the HUD
  std::vector<std::string> commands;  // to the host
  bool answer;
};

class NpcServiceTest : public NpcBehaviourTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(NpcServiceTest, TheActionKeyOpensTheService) {
  const ServiceCase& c = GetParam();
  // A class other than 0 makes it visible which shops pass it on. The weapon shops of kinds 0 and
  // 7 end in 3, the other shops in 0.
  hero->playerClass = 3;
  const auto npc = Make(c.row);
  EXPECT_EQ(npc->Interact(), c.answer);
  EXPECT_EQ(ui->calls, c.calls);
  EXPECT_EQ(commands, c.commands);
  // The talk is counted for the quests first, whatever the NPC does.
  EXPECT_EQ(quests->events, (std::vector<std::pair<int32_t, int32_t>>{{6, c.row}}));
}

// The blacksmith, the inn and the travel service send this to the host. The cases that open a
// "menu" send nothing from here.
const std::string kMenuControl = "changeToGameMenuControl";

// Rows follow the service kinds in order from kRowService0, and for shops the kind is the second
// number of the call. Kind 7 with class 3 therefore gives "menu 5 7 3".
INSTANTIATE_TEST_SUITE_P(
    TalkAndServiceKinds, NpcServiceTest,
    ::testing::Values(ServiceCase{"WeaponShopByClass", kRowService0 + 0, {"menu 5 0 3"}, {}, true},
                      ServiceCase{"ArmourShop", kRowService0 + 1, {"menu 5 1 0"}, {}, true},
                      ServiceCase{"GoodsShop", kRowService0 + 2, {"menu 5 2 0"}, {}, true},
                      ServiceCase{"Blacksmith", kRowService0 + 3, {"blacksmith"}, {kMenuControl}, true},
                      ServiceCase{"InnAsksOneHundred", kRowService0 + 4, {"pay 100"}, {kMenuControl}, true},
                      ServiceCase{"Storage", kRowService0 + 5, {"menu 7 5 5"}, {}, true},
                      ServiceCase{"TownTravel", kRowService0 + 6, {"travel"}, {kMenuControl}, true},
                      ServiceCase{"NightWeaponShopByClass", kRowService0 + 7, {"menu 5 7 3"}, {}, true},
                      ServiceCase{"NightArmourShop", kRowService0 + 8, {"menu 5 8 0"}, {}, true},
                      ServiceCase{"NightGoodsShop", kRowService0 + 9, {"menu 5 9 0"}, {}, true},
                      ServiceCase{"ServiceKind11DoesNothing", kRowService11, {}, {}, false},
                      ServiceCase{"TalkKind6DoesNothing", kRowTalk6, {}, {}, false},
                      ServiceCase{"TalkerSays", kRowTalker1, {"talk StrNomal_G"}, {"changeToSayControl"}, true}),
    [](const ::testing::TestParamInfo<ServiceCase>& i) { return std::string(i.param.name); });

// For quest 5 the script kind is the answer plus one: 0, 1 and 2 start kinds 1, 2 and 3, and -1
// starts nothing. A met talk objective uses kind 4.
struct QuestCase {
  const char* name;
  int32_t talkMet;  // the quest whose talk objective counted
  int32_t answer;   // of GetNpcQuest, for quest 5
  bool starts;      // the script starts
  std::vector<std::pair<int32_t, int32_t>> started;  // quest, kind
  bool marked;      // the NPC's mark refreshed
  bool served;      // the shop opened after all
};

class NpcQuestTest : public NpcBehaviourTest, public ::testing::WithParamInterface<QuestCase> {};

// A met talk objective goes before the offered quest: with both present, only quest 12 is tried.
// If its script does not start, quest 5 is not tried either and the shop opens.
TEST_P(NpcQuestTest, AQuestScriptComesBeforeTheService) {
  const QuestCase& c = GetParam();
  quests->talkMet = c.talkMet;
  quests->answer = c.answer;
  quests->offered = 5;
  // This sets whether a start succeeds. The attempt is recorded in either case, so a missing
  // script still appears in the list while the service follows.
  scripts->starts = c.starts;
  const auto npc = Make(kRowService0 + 1);
  EXPECT_TRUE(npc->Interact());
  EXPECT_EQ(scripts->started, c.started);
  // The mark is refreshed when a talk objective was met, even if its script is missing, and in no
  // other case.
  EXPECT_EQ(quests->marked, c.marked ? std::vector<CDvNPC*>{npc.get()} : std::vector<CDvNPC*>{});
  EXPECT_EQ(ui->calls, c.served ? std::vector<std::string>{"menu 5 1 0"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Quests, NpcQuestTest,
    ::testing::Values(QuestCase{"TalkObjectiveMet", 12, 0, true, {{12, 4}}, true, false},
                      QuestCase{"NewQuest", 0, 0, true, {{5, 1}}, false, false},
                      QuestCase{"QuestInProgress", 0, 1, true, {{5, 2}}, false, false},
                      QuestCase{"QuestReported", 0, 2, true, {{5, 3}}, false, false},
                      QuestCase{"NoQuest", 0, -1, true, {}, false, true},
                      QuestCase{"ScriptMissing", 0, 0, false, {{5, 1}}, false, true},
                      QuestCase{"TalkScriptMissing", 12, 0, false, {{12, 4}}, true, true}),
    [](const ::testing::TestParamInfo<QuestCase>& i) { return std::string(i.param.name); });

// A step is 10 minutes, so 2 to 4 steps give 20, 30 or 40. The NPC of service kind 11 opens
// nothing, which leaves the clock as the effect to look at.
TEST_F(NpcBehaviourTest, TalkAdvancesTheClockTwoToFourSteps) {
  const auto npc = Make(kRowService11);
  std::set<int32_t> advanced;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SetRandomSeed(seed);
    // The clock is set back for each seed, because the advance is measured from 360 and would
    // otherwise add up.
    ASSERT_TRUE(clock->SetMinute(360));
    npc->Interact();
    advanced.insert(clock->Minute() - 360);
  }
  EXPECT_EQ(advanced, (std::set<int32_t>{20, 30, 40}));
}

// Directions count clockwise from up: 0 up, 1 right, 2 down, 3 left. An NPC on (8, 5) has the hero
// to its left and turns to 3.
TEST_F(NpcBehaviourTest, TalkTurnsTowardTheHero) {
  // The hero stands on (5, 5).
  const std::vector<std::pair<std::pair<int, int>, int>> cases = {
      {{8, 5}, 3}, {{2, 5}, 1}, {{5, 9}, 0}, {{5, 2}, 2}};
  for (const auto& [tile, facing] : cases) {
    const auto npc = Make(kRowService11, tile.first, tile.second);
    // Another action is started first, so that the return to action 0 is a change the talk has
    // made.
    npc->SetAction(1, 0, true);
    npc->Interact();
    EXPECT_EQ(npc->direction, facing) << tile.first << "," << tile.second;
    EXPECT_EQ(npc->action, 0);
  }
}

struct TalkCase {
  const char* name;
  int32_t row;
  uint8_t alignment;
  const char* text;
};

class NpcTalkTest : public NpcBehaviourTest, public ::testing::WithParamInterface<TalkCase> {};

// Say picks the table by the NPC's personality and the hero's alignment, hands the text and itself
// to the HUD, and asks the host to switch its controls.
TEST_P(NpcTalkTest, SaysALineOfItsTable) {
  const TalkCase& c = GetParam();
  hero->alignment = c.alignment;
  const auto npc = Make(c.row);
  EXPECT_TRUE(npc->Say());
  EXPECT_EQ(ui->calls, std::vector<std::string>{std::string("talk ") + c.text});
  EXPECT_EQ(ui->speakers, std::vector<CDvCharacter*>{npc.get()});
  EXPECT_EQ(commands, std::vector<std::string>{"changeToSayControl"});
}

// 50 still counts as good and 49 as evil. An NPC with its own line says it at either alignment.
INSTANTIATE_TEST_SUITE_P(
    Personalities, NpcTalkTest,
    ::testing::Values(TalkCase{"NomalGood", kRowTalker1, 50, "StrNomal_G"},
                      TalkCase{"NomalEvil", kRowTalker1, 49, "StrNomal_E"},
                      TalkCase{"GuardGood", kRowTalker1 + 1, 50, "StrGuard_G"},
                      TalkCase{"GuardEvil", kRowTalker1 + 1, 0, "StrGuard_E"},
                      TalkCase{"ChildGood", kRowTalker1 + 2, 100, "StrChild_G"},
                      TalkCase{"ChildEvil", kRowTalker1 + 2, 49, "StrChild_E"},
                      // Tables 14 and 15.
                      TalkCase{"PoetAt50", kRowTalker1 + 3, 50, "StrPoet_G"},
                      TalkCase{"PoetAt49", kRowTalker1 + 3, 49, "StrPoet_E"},
                      TalkCase{"OwnLineGood", kRowOwnLine, 50, "line 18"},
                      TalkCase{"OwnLineEvil", kRowOwnLine, 10, "line 18"}),
    [](const ::testing::TestParamInfo<TalkCase>& i) { return std::string(i.param.name); });

// An empty table, a missing one and a missing own line must all end the same way: false, with
// neither the HUD nor the host told. A switch of controls without a text would leave the player
// facing no talk box.
TEST_F(NpcBehaviourTest, WithoutALineNothingIsSaid) {
  // The animals' "_G" table is empty, their "_E" table missing; NPC 19 has no own line.
  const std::vector<std::pair<int32_t, uint8_t>> cases = {
      {kRowTalker1 + 4, 50}, {kRowTalker1 + 4, 49}, {kRowNoOwnLine, 50}};
  for (const auto& [row, alignment] : cases) {
    hero->alignment = alignment;
    const auto npc = Make(row);
    EXPECT_FALSE(npc->Say()) << row;
    EXPECT_FALSE(npc->Interact()) << row;
  }
  // A service NPC has no personality to talk from.
  EXPECT_FALSE(Make(kRowService0)->Say());
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(ui->calls.empty());
}

// Say still answers true and sends the host command, so its result does not tell whether the box
// was opened.
TEST_F(NpcBehaviourTest, AModalHudKeepsTheTalkBoxShut) {
  ui->modal = true;
  const auto npc = Make(kRowTalker1);
  EXPECT_TRUE(npc->Say());
  EXPECT_EQ(commands, std::vector<std::string>{"changeToSayControl"});
  EXPECT_TRUE(ui->calls.empty());
}

// The half hour shows that the whole hour counts and not just its first minute. The decision is
// made in Setup, since no frame is processed here.
TEST_F(NpcBehaviourTest, ANightShopOfKind9OnMap10OpensAtHour23Only) {
  map->currentMap = 10;
  for (int hour = 0; hour < 24; ++hour) {
    ASSERT_TRUE(clock->SetMinute(hour * 60 + 30));
    const auto npc = Make(kRowService0 + 9, 8, 5);
    const bool open = hour == 23;
    EXPECT_EQ(npc->active != 0, open) << hour;
    EXPECT_EQ(npc->visible != 0, open) << hour;
    EXPECT_EQ(Marked(8, 5), open) << hour;
  }
}

// One shop placed on a map at an hour. The map the hero came from is part of the case, because map
// 105 takes its hours from it.
struct ShopHourCase {
  const char* name;
  int32_t row;
  uint8_t currentMap, previousMap;
  int hour;
  bool scriptRuns;
  bool shown;
};

class NightShopTest : public NpcBehaviourTest, public ::testing::WithParamInterface<ShopHourCase> {};

// Each kind opens one hour after the kind before it: on map 10, kind 7 at 21 and kind 9 at 21 + 2
// = 23. On map 11 the hour does not matter, although the previous map has hours of its own.
TEST_P(NightShopTest, ShowsByTheMapsBaseHour) {
  const ShopHourCase& c = GetParam();
  map->currentMap = c.currentMap;
  map->previousMap = c.previousMap;
  ASSERT_TRUE(clock->SetMinute(c.hour * 60));
  // A running script shows the shop outside its hour, as the case at 12 on map 10 expects.
  state->SetScriptRunning(c.scriptRuns);
  const auto npc = Make(c.row);
  EXPECT_EQ(npc->visible != 0, c.shown);
  EXPECT_EQ(npc->active != 0, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Hours, NightShopTest,
    ::testing::Values(ShopHourCase{"Kind7OnMap10At21", kRowService0 + 7, 10, 11, 21, false, true},
                      ShopHourCase{"Kind7OnMap10At22", kRowService0 + 7, 10, 11, 22, false, false},
                      ShopHourCase{"Kind8OnMap86At2", kRowService0 + 8, 86, 11, 2, false, true},
                      ShopHourCase{"Kind8OnMap24At1", kRowService0 + 8, 24, 11, 1, false, true},
                      ShopHourCase{"Kind9OnMap1At4", kRowService0 + 9, 1, 11, 4, false, true},
                      ShopHourCase{"Kind9OnMap1At3", kRowService0 + 9, 1, 11, 3, false, false},
                      ShopHourCase{"CameFromMap10At23", kRowService0 + 9, 105, 10, 23, false, true},
                      ShopHourCase{"CameFromMap10At22", kRowService0 + 9, 105, 10, 22, false, false},
                      ShopHourCase{"OtherMapAnyHour", kRowService0 + 9, 11, 1, 12, false, true},
                      ShopHourCase{"DayShopAnyHour", kRowService0 + 1, 10, 11, 12, false, true},
                      ShopHourCase{"WhileAScriptRuns", kRowService0 + 9, 10, 11, 12, true, true}),
    [](const ::testing::TestParamInfo<ShopHourCase>& i) { return std::string(i.param.name); });

// One hit and what it should lead to. The type decides how the row is read, as a monster or as an
// NPC.
struct HitCase {
  const char* name;
  uint8_t type;
  int32_t row;
  int kind;
  int status;    // -1 none
  int moveType;  // -1 the table's
  int action;    // shown, -1 no reaction
};

class NpcHitTest : public NpcBehaviourTest, public ::testing::WithParamInterface<HitCase> {};

// Twenty seeds per case make sure that resisting or reacting does not depend on a roll.
TEST_P(NpcHitTest, ReactsUnlessItResists) {
  const HitCase& c = GetParam();
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomSeed(seed);
    const auto npc = Make(c.row, 8, 5, c.type);
    if (c.status >= 0) {
      // The status is applied before the hit, because it has to be in force when OnHit decides
      // whether to react.
      ASSERT_TRUE(npc->ApplyStatus(c.status, 0, 0, 0, 0));
    }
    npc->moveTypeOverride = c.moveType;
    npc->OnHit(c.kind, hero.get(), 0);
    if (c.action < 0) {
      EXPECT_EQ(npc->action, 0) << seed;
      // Without a reaction the hit kind must stay at -1 as well, not just the action at 0.
      EXPECT_EQ(npc->hitKind, -1) << seed;
    } else {
      EXPECT_EQ(npc->action, c.action) << seed;
      // It faces the hero on its left.
      EXPECT_EQ(npc->direction, 3) << seed;
      EXPECT_EQ(npc->hitKind, c.kind) << seed;
    }
  }
}

// Kind 1 leads to action 3, kinds 3 and 4 to action 4. The resisting monster shrugs off kinds 1
// and 2 but not 3, while statuses 11 and 12 and move type 3 block even hits that would otherwise
// show.
INSTANTIATE_TEST_SUITE_P(
    Hits, NpcHitTest,
    ::testing::Values(
        // XlsNPC column 5 is the sight range, not a resistance.
        HitCase{"NpcWithSight100Reacts", DvObjNPC, kRowSighted, 1, -1, -1, 3},
        HitCase{"NpcHeavyHit", DvObjNPC, kRowSighted, 3, -1, -1, 4},
        HitCase{"NpcThrown", DvObjNPC, kRowTalker1, 4, -1, -1, 4},
        HitCase{"ResistingMonsterLightHit", DvObjMonster, kRowStone, 1, -1, -1, -1},
        HitCase{"ResistingMonsterHit", DvObjMonster, kRowStone, 2, -1, -1, -1},
        HitCase{"ResistingMonsterHeavyHit", DvObjMonster, kRowStone, 3, -1, -1, 4},
        HitCase{"SoftMonster", DvObjMonster, kRowSoft, 1, -1, -1, 3},
        HitCase{"Frozen", DvObjNPC, kRowTalker1, 3, 11, -1, -1},
        HitCase{"Stunned", DvObjNPC, kRowTalker1, 1, 12, -1, -1},
        HitCase{"Turret", DvObjNPC, kRowTalker1, 3, -1, 3, -1}),
    [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

// The odd frame is processed first, so the empty list cannot be upset by what the even frame
// starts. Row 2 uses definition 2, row 3 definition 1, and other rows start nothing.
TEST_F(NpcBehaviourTest, RowsTwoAndThreeGlitterOnEvenFrames) {
  // Row: the definition on frame 0 (0: none).
  const std::vector<std::pair<int32_t, int>> cases = {{2, 2}, {3, 1}, {4, 0}, {kRowTalker1, 0}};
  for (const auto& [row, definition] : cases) {
    const auto npc = Make(row);
    particles->RemoveAll();
    SetFrame(1);
    npc->Process();
    EXPECT_TRUE(Emitters().empty()) << row;
    SetFrame(0);
    npc->Process();
    std::vector<Started> want;
    // The emitter sits at the NPC's pixel position, raised by the sprite's top to the level of its
    // head.
    if (definition) want.push_back({definition, 13, 64, npc->pixelX, npc->pixelY - npc->GetSpriteTop(), kPtcDirection});
    EXPECT_EQ(Emitters(), want) << row;
  }
}

// Kinds 7 and 8 get a colour each, and kind 9 stays plain although it is a night shop too. The
// tint is read after drawing, since DrawAt is the step under test.
TEST_F(NpcBehaviourTest, NightShopsAreTinted) {
  const std::vector<std::pair<int32_t, uint32_t>> cases = {{kRowService0 + 7, 0xFF800000},
                                                           {kRowService0 + 8, 0xFF000080}};
  for (const auto& [row, colour] : cases) {
    const auto npc = Make(row);
    npc->DrawAt(100, 100);
    EXPECT_EQ(npc->tintMode, 13) << row;
    EXPECT_EQ(npc->tintColour, colour) << row;
  }
  const auto plain = Make(kRowService0 + 9);
  plain->DrawAt(100, 100);
  EXPECT_EQ(plain->tintMode, 0);
}

// The minimap sprite is the head sprite plus 3. Marks 2 and 3 share a picture, and -1 draws
// nothing.
TEST_F(NpcBehaviourTest, QuestMarksOverTheHeadAndOnTheMinimap) {
  // Mark: the sprite over the head and on the minimap (-1 none).
  const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> cases = {
      {-1, {-1, -1}}, {0, {0, 3}}, {1, {1, 4}}, {2, {2, 5}}, {3, {2, 5}}, {4, {-1, -1}}};
  for (const auto& [mark, sprites] : cases) {
    // Far from the hero: no name box, so the mark is not raised.
    const auto npc = Make(kRowTalker1, 12, 9);
    npc->questMark = mark;
    ui->sprites.clear();
    npc->DrawAt(100, 90);
    // The drawing position is the NPC's feet, so both its height offset and its sprite top are
    // taken off to reach the head.
    const int top = 90 - npc->height - npc->GetSpriteTop();
    std::vector<RecordingUi::Sprite> head;
    if (sprites.first >= 0) head.push_back({100, top, sprites.first, true});
    EXPECT_EQ(ui->sprites, head) << mark;
    // Cleared between the two calls, so the sprites over the head do not count as minimap sprites.
    ui->sprites.clear();
    npc->DrawQuestMarkOnMap();
    if (mark != 4) {
      std::vector<RecordingUi::Sprite> minimap;
      // The NPC on tile (12, 9) appears at (14, 11), two further in each direction.
      if (sprites.second >= 0) minimap.push_back({14, 11, sprites.second, false});
      EXPECT_EQ(ui->sprites, minimap) << mark;
    }
  }
  // Not while a script runs; not on the minimap while hidden.
  const auto npc = Make(kRowTalker1, 12, 9);
  npc->questMark = 0;
  ui->sprites.clear();
  state->SetScriptRunning(true);
  // Drawn while the NPC is still visible, so it is the running script that suppresses the mark
  // over the head. The single check at the end covers this call and the minimap call.
  npc->DrawAt(100, 90);
  npc->SetActiveVisible(false, false);
  npc->DrawQuestMarkOnMap();
  EXPECT_TRUE(ui->sprites.empty());
}

// The name box is checked by a pixel of the real screen, which needs a loaded font, because the
// box is as large as the measured name.
TEST_F(NpcBehaviourTest, NearTheHeroTheNameBoxShowsAndTheMarkRises) {
  ASSERT_TRUE(CKsGraphics::Instance()->InitFont(nullptr, "font/ascii.ft2", nullptr));
  CTxBftFont* font = CKsGraphics::Instance()->GetFont();
  ASSERT_NE(font, nullptr);
  int w = 0, h = 0;
  font->MeasureText("Npc", -1, &w, &h, 0, false, true);
  // The hero on (5, 5): two tiles is near, three is not.
  for (const auto& [x, near] : std::vector<std::pair<int, bool>>{{7, true}, {8, false}}) {
    const auto npc = Make(kRowTalker1, x, 5);
    npc->questMark = 1;
    ui->sprites.clear();
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    // The screen is blanked in each round, so a white corner must come from this draw and a
    // missing box reads as 0. The row length is halved because pixels take two bytes.
    std::fill_n(static_cast<uint16_t*>(screen->pixels), screen->bytesPerLine / 2 * screen->height, uint16_t{0});
    npc->DrawAt(100, 90);
    const int head = 90 - npc->height - npc->GetSpriteTop();
    ASSERT_EQ(ui->sprites.size(), 1u);
    EXPECT_EQ(ui->sprites[0].y, near ? head - 10 : head) << x;
    // The box's top-left corner, 10 above the head, in white.
    const int left = 100 - (w + 5) / 2, top = head - 10 - (h + 5);
    // The box is 5 larger than the text each way and centred on x = 100: a text 15 wide gives a
    // box of 20 starting at 90. The pitch is in pixels, to match the 16-bit pointer.
    const int pitch = screen->bytesPerLine / 2;
    // The box is given in drawing coordinates, which start TopOffset rows down in the frame
    // buffer.
    const int row = top + CKsGraphics::Instance()->TopOffset();
    const uint16_t corner = static_cast<const uint16_t*>(screen->pixels)[row * pitch + left];
    EXPECT_EQ(corner, near ? 0xFFFF : 0) << x;
  }
}

// The home tile packs x in the low byte and y above it. An argument of -1 keeps that coordinate of
// the spawn tile, so (-1, 7) around (8, 5) means (8, 7), and (10, -1) means (10, 5).
TEST_F(NpcBehaviourTest, HomeAroundTheSpawnTile) {
  // Without a sight range the centre is home.
  const auto still = Make(kRowTalker1);
  still->spawnTile = 8 | 5 << 8;
  // The radius of 4 has no effect here, since an NPC without sight does not roam.
  still->UpdateMoveTarget(-1, 7, 4);
  EXPECT_EQ(still->homeTile, 8 | 7 << 8);
  // With one, a free tile within the radius.
  const auto roamer = Make(kRowSighted);
  roamer->spawnTile = 8 | 5 << 8;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomSeed(seed);
    roamer->UpdateMoveTarget(10, -1, 2);
    const int x = roamer->homeTile & 0xFF, y = roamer->homeTile >> 8;
    // Chebyshev distance is the larger of the x and y differences, so radius 2 allows the 5 x 5
    // square around (10, 5).
    EXPECT_LE(ChebyshevDistance(x, y, 10, 5), 2) << seed;
  }
}

// Quest number 0 means no quest and must be denied for either NPC, so that it cannot match a
// column without a quest.
TEST_F(NpcBehaviourTest, QuestGiverOfItsColumns) {
  const auto npc = Make(kRowOwnLine);
  EXPECT_TRUE(npc->IsQuestGiver(kOwnQuest));
  EXPECT_FALSE(npc->IsQuestGiver(kOwnQuest + 1));
  EXPECT_FALSE(npc->IsQuestGiver(0));
  EXPECT_FALSE(Make(kRowTalker1)->IsQuestGiver(0));
}

// The same column must not be read as a service for a monster: its kind is -1, and the action key
// gets false from it.
TEST_F(NpcBehaviourTest, MonstersHaveNoServiceKind) {
  EXPECT_EQ(Make(kRowService0 + 6)->GetKind(), 6);
  EXPECT_EQ(Make(kRowStone, 8, 5, DvObjMonster)->GetKind(), -1);
  EXPECT_FALSE(Make(kRowSoft, 8, 5, DvObjMonster)->Interact());
}

}  // namespace
}  // namespace wipi::npc
