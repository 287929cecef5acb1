// The world with the real quest manager behind the real script manager: an NPC's talk running
// the quest script of its kind, kills counted from a monster's real death, item additions
// counted, a map change counting its visit, the entry quest of a map, the marks of the map's
// NPCs, and a quest played from its offer to its report and follow-up by keys.
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "WorldScriptFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

using namespace world;

class QuestWorldTest : public WorldScriptTest {
 protected:
  // The quest started as the popup starts it, without the message.
  void Start(int quest) { ASSERT_TRUE(quests->StartQuest(quest, false)); }
  QuestSlot* SlotOf(int quest) {
    const int32_t s = quests->FindSlot(quest);
    return s >= 0 ? &quests->slots[s] : nullptr;
  }
  int Done(int quest) {
    const QuestSlot* s = SlotOf(quest);
    return s ? s->objectives[0].done : -1;
  }
  int State(int quest) const { return quests->GetQuestState(quest); }
  // The hero talks to the NPC by the action key, from the tile below it.
  void Talk(std::pair<int, int> npc) {
    StandBefore(npc);
    Key(KS_KEY_SELECT);
  }
  CDvNPC* Elder() { return Npc(kElder); }
  CDvNPC* Guard() { return Npc(kGuard); }
};

// Talking to an NPC runs the quest script of what it has for the hero: the offer (S), the
// progress (M), the report (E), the next offer once a quest is complete, and the talk objective
// met at it (N); the offer and report leave their popups, progress and talk none.
TEST_F(QuestWorldTest, AnNpcsTalkRunsTheQuestScriptOfItsKind) {
  struct Case {
    const char* name;
    std::pair<int, int> npc;
    int started;     // quest started first (0 none)
    int done;        // its first objective's count
    int completed;   // quest complete (0 none)
    int script;      // quest x 10 + kind of the script that ran (0 none)
    bool popup;      // a popup follows the script, or shows at once without one
  };
  const Case cases[] = {
      {"offer", kElder, 0, 0, 0, kQuestHunt * 10 + 1, true},
      {"in progress", kElder, kQuestHunt, 1, 0, kQuestHunt * 10 + 2, false},
      {"all met", kElder, kQuestHunt, kHuntKills, 0, kQuestHunt * 10 + 3, true},
      {"the next offer", kElder, 0, 0, kQuestHunt, kQuestFetch * 10 + 1, true},
      {"a talk objective", kGuard, kQuestTalk, 0, 0, kQuestTalk * 10 + 4, false},
      {"in progress without a script", kElder, kQuestFetch, 0, kQuestHunt, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quests->Reset();
    Enter(kField);
    if (c.completed) quests->states[c.completed] = CQuestSaveData::kStateComplete;
    if (c.started) {
      Start(c.started);
      QuestSlot* slot = SlotOf(c.started);
      ASSERT_NE(slot, nullptr);
      slot->objectives[0].done = static_cast<int8_t>(c.done);
    }
    ScriptVariables.switches[kSwitchQuest] = 0;
    Talk(c.npc);
    EXPECT_EQ(ScriptRuns(), c.script != 0);
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(QuestSwitch(), c.script);
    EXPECT_EQ(PopupOpen(), c.popup);
    if (c.popup) {
      EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(c.script ? c.script / 10 : c.started));
    }
    uiMgr->DeleteAllPopups();
    state->SetScriptRunning(false);
  }
}

// A side quest's offer declined (NO, or the back key) starts nothing and releases the world;
// the elder offers it again.
TEST_F(QuestWorldTest, ADeclinedOfferIsMadeAgain) {
  struct Case {
    const char* name;
    std::vector<int32_t> keys;
  };
  const Case cases[] = {
      {"NO", {KS_KEY_RIGHT, KS_KEY_SELECT}},
      {"back", {KS_KEY_BACK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quests->Reset();
    Enter(kField);
    Talk(kElder);
    ASSERT_GE(Settle(), 0);
    ASSERT_TRUE(PopupOpens());
    for (int32_t key : c.keys) uiMgr->PopupKey(key);
    EXPECT_FALSE(PopupOpen());
    EXPECT_FALSE(state->IsScriptRunning());
    EXPECT_EQ(State(kQuestHunt), -1);
    EXPECT_EQ(quests->FindSlot(kQuestHunt), -1);
    EXPECT_EQ(Elder()->questMark, 0);
    ScriptVariables.switches[kSwitchQuest] = 0;
    Talk(kElder);
    EXPECT_TRUE(ScriptRuns());
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(QuestSwitch(), kQuestHunt * 10 + 1);
    uiMgr->DeleteAllPopups();
    state->SetScriptRunning(false);
  }
}

// The NPCs' marks as the map makes them and as quest changes refresh them.
TEST_F(QuestWorldTest, TheMarksOfTheMapsNpcs) {
  Enter(kField);
  EXPECT_EQ(Elder()->questMark, 0) << "quest 2 can start";
  EXPECT_EQ(Guard()->questMark, 0) << "quest 4 can start";
  Start(kQuestTalk);
  objects->UpdateNpcQuestStates();
  EXPECT_EQ(Guard()->questMark, 2) << "its talk objective";
  EXPECT_EQ(Elder()->questMark, 1) << "quest 4 reports here";
  // The talk counts, and the quest reports at the elder.
  Talk(kGuard);
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(State(kQuestTalk), CQuestSaveData::kStateMet);
  EXPECT_EQ(Elder()->questMark, 3) << "quest 4 reports here, all met";
  EXPECT_EQ(Guard()->questMark, -1) << "its quest is no longer to start";
}

// The hero's level is a quest's condition: a level gained refreshes the marks, and the captain's
// quest, which has no scripts, is offered by its popup at once.
TEST_F(QuestWorldTest, ALevelGainedOpensAQuestOfThatLevel) {
  hero->level = kVeteranLevel - 1;
  Enter(kField);
  CDvNPC* captain = Npc(kCaptain);
  ASSERT_NE(captain, nullptr);
  EXPECT_EQ(captain->questMark, -1);
  // Nothing to talk about (the action key would swing the hero's weapon instead).
  int32_t quest = 0;
  EXPECT_EQ(quests->GetNpcQuest(captain, &quest), -1);
  EXPECT_FALSE(captain->CheckQuest());
  EXPECT_FALSE(ScriptRuns());
  EXPECT_FALSE(PopupOpen());
  hero->LevelUp(1, 0);
  ASSERT_EQ(hero->level, kVeteranLevel);
  // The world's hero has no class rows: the level's rebuild leaves it no Max HP of its own.
  hero->abilities.layer[0][AbMaxHp] = 500;
  hero->hp = 500;
  EXPECT_EQ(captain->questMark, 0);
  Talk(kCaptain);
  EXPECT_FALSE(ScriptRuns());
  ASSERT_TRUE(PopupOpen());
  EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestVeteran));
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(State(kQuestVeteran), CQuestSaveData::kStateActive);
  EXPECT_EQ(captain->questMark, 3) << "nothing to do: it reports here";
}

// Kills count from the monster's own death, one each, in the first slot that wants them; the
// third meets the objective, which the elder's mark shows.
TEST_F(QuestWorldTest, KillsCountFromTheMonstersDeath) {
  Enter(kField);
  Start(kQuestHunt);
  objects->UpdateNpcQuestStates();
  EXPECT_EQ(Elder()->questMark, 1);
  for (int k = 0; k < kHuntKills; ++k) {
    SCOPED_TRACE(k);
    Kill(Mob(kSlimes[k]));
    EXPECT_EQ(Done(kQuestHunt), k + 1);
    // The objective's line on the HUD's second line, green once met.
    const std::string line = std::string("!C!c") + (k + 1 < kHuntKills ? "FFFF00" : "00FF00") + "Hunt!NSlime " +
                             std::to_string(k + 1) + "/" + std::to_string(kHuntKills);
    EXPECT_EQ(std::string(ui->MessageLine(1).text), line);
    EXPECT_EQ(State(kQuestHunt), k + 1 < kHuntKills ? CQuestSaveData::kStateActive : CQuestSaveData::kStateMet);
    EXPECT_EQ(Elder()->questMark, k + 1 < kHuntKills ? 1 : 3);
  }
  int32_t quest = 0;
  EXPECT_EQ(quests->GetNpcQuest(Elder(), &quest), 2);
  EXPECT_EQ(quest, kQuestHunt);
}

// Every item addition counts one, whatever its quantity; items held when the quest starts
// count at once, and the quest reports all the same in state 1.
TEST_F(QuestWorldTest, ItemAdditionsCountAndItemsHeldAtTheStart) {
  struct Case {
    const char* name;
    int heldFirst;                // rubies held before the start
    std::vector<int> additions;   // quantities added after it
    int done;
    int state;
  };
  const Case cases[] = {
      {"one by one", 0, {1, 1}, 2, CQuestSaveData::kStateMet},
      {"five at once", 0, {5}, 1, CQuestSaveData::kStateActive},
      {"held at the start", 3, {}, 2, CQuestSaveData::kStateActive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quests->Reset();
    items->InitNewGame(0, false);
    Enter(kField);
    auto add = [&](int quantity) {
      CDvItem ruby;
      ruby.InitFromTable(kItemGem);
      ruby.quantity = static_cast<uint8_t>(quantity);
      ASSERT_GE(items->AddItem(ruby, 0, false, false), 0);
    };
    if (c.heldFirst) add(c.heldFirst);
    Start(kQuestFetch);
    objects->UpdateNpcQuestStates();
    for (int q : c.additions) add(q);
    EXPECT_EQ(Done(kQuestFetch), c.done);
    EXPECT_EQ(State(kQuestFetch), c.state);
    int32_t quest = 0;
    EXPECT_EQ(quests->GetNpcQuest(Elder(), &quest), c.done >= 2 ? 2 : 1);
    EXPECT_EQ(Elder()->questMark, c.done >= 2 ? 3 : 1);
  }
}

// A monster's quest drop falls only while an open quest collects it; picked up by the action
// key, it counts for that quest.
TEST_F(QuestWorldTest, AQuestDropFallsWhileAQuestCollectsItAndCountsWhenPickedUp) {
  for (bool collecting : {false, true}) {
    SCOPED_TRACE(collecting);
    quests->Reset();
    items->InitNewGame(0, false);
    Enter(kField);
    if (collecting) Start(kQuestFetch);
    Kill(Mob(kKeeper));
    CDvObject* drop = nullptr;
    for (int32_t i = 0; i < objects->LayerSize(0); ++i) {
      CDvObject* o = objects->LayerObject(0, i);
      if (o->id.type == DvObjFieldItem && o->IsAlive()) drop = o;
    }
    if (!collecting) {
      EXPECT_EQ(drop, nullptr);
      continue;
    }
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->tableRow, kItemGem);
    EXPECT_EQ(Done(kQuestFetch), 0);
    hero->WarpTo(drop->tileX, drop->tileY, 2);
    Frames(1);
    Key(KS_KEY_SELECT);
    EXPECT_EQ(Held(kItemGem), 1);
    EXPECT_EQ(Done(kQuestFetch), 1);
    EXPECT_EQ(State(kQuestFetch), CQuestSaveData::kStateActive);
  }
}

// A map change counts its visit: the main quest's objective of map 13 is met by walking in.
TEST_F(QuestWorldTest, AMapChangeCountsItsVisit) {
  Enter(kField);
  Start(kQuestMain);
  EXPECT_EQ(Done(kQuestMain), 0);
  StepOnto(kToMine, 0);
  ASSERT_EQ(int{map->currentMap}, kMine);
  EXPECT_EQ(Done(kQuestMain), 1);
  EXPECT_EQ(State(kQuestMain), CQuestSaveData::kStateMet);
  ASSERT_GE(Settle(), 0);
}

// Entering map 16 offers its entry quest while it can start: its offer script, then the popup;
// once the quest has started, entering runs nothing.
TEST_F(QuestWorldTest, AMapsEntryQuestIsOfferedWhileItCanStart) {
  Enter(kField);
  StepOnto(kToEntry, 0);
  ASSERT_EQ(int{map->currentMap}, kEntryMap);
  EXPECT_TRUE(ScriptRuns());
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(QuestSwitch(), kQuestEntry * 10 + 1);
  EXPECT_TRUE(PopupOpen());
  EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestEntry));
  uiMgr->DeleteAllPopups();
  state->SetScriptRunning(false);

  Start(kQuestEntry);
  ScriptVariables.switches[kSwitchQuest] = 0;
  StepOnto({0, 0}, 3);
  ASSERT_GE(FramesUntil([&] { return map->currentMap == kField; }, 60), 0);
  EXPECT_EQ(Done(kQuestEntry), 1) << "its objective is the field";
  StepOnto(kToEntry, 0);
  ASSERT_EQ(int{map->currentMap}, kEntryMap);
  EXPECT_FALSE(ScriptRuns());
  EXPECT_EQ(QuestSwitch(), 0);
}

// The elder offers quest 2; YES on its popup starts it; three slimes die; the report pays the
// rewards and the follow-up's offer script starts, then its popup.
TEST_F(QuestWorldTest, AQuestFromItsOfferToItsFollowUp) {
  systemMenu->currentSlot = 0;
  systemMenu->options.Slot(0).completion = 0;
  Enter(kField);
  ASSERT_EQ(Elder()->questMark, 0);

  // The offer: the script, then the popup once it has ended.
  Talk(kElder);
  ASSERT_TRUE(ScriptRuns());
  EXPECT_EQ(scripts->PendingQuest(), static_cast<uint32_t>(kQuestHunt));
  EXPECT_FALSE(PopupOpen());
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(QuestSwitch(), kQuestHunt * 10 + 1);
  ASSERT_TRUE(PopupOpen());
  EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestHunt));
  EXPECT_TRUE(state->IsScriptRunning()) << "the world waits for the popup";
  EXPECT_EQ(State(kQuestHunt), -1);

  // YES.
  Answer(KS_KEY_SELECT);
  EXPECT_FALSE(PopupOpen());
  EXPECT_FALSE(state->IsScriptRunning());
  EXPECT_EQ(State(kQuestHunt), CQuestSaveData::kStateActive);
  ASSERT_EQ(quests->FindSlot(kQuestHunt), 1) << "a side quest's slot";
  ASSERT_NE(SlotOf(kQuestHunt), nullptr);
  EXPECT_EQ(SlotOf(kQuestHunt)->objectives[0].kind, QuestObjective::kMonster);
  EXPECT_EQ(SlotOf(kQuestHunt)->objectives[0].required, kHuntKills);
  EXPECT_EQ(std::string(ui->MessageLine(1).text), "[Slimes] Quest Start.");
  EXPECT_EQ(Elder()->questMark, 1);

  // Three kills.
  for (int k = 0; k < kHuntKills; ++k) Kill(Mob(kSlimes[k]));
  EXPECT_EQ(Done(kQuestHunt), kHuntKills);
  EXPECT_EQ(State(kQuestHunt), CQuestSaveData::kStateMet);
  EXPECT_EQ(Elder()->questMark, 3);

  // The report: its script, then the popup; OK pays.
  const uint32_t gold = items->gold;
  ScriptVariables.switches[kSwitchQuest] = 0;
  Talk(kElder);
  ASSERT_TRUE(ScriptRuns());
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(QuestSwitch(), kQuestHunt * 10 + 3);
  ASSERT_TRUE(PopupOpen());
  EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestHunt));
  ASSERT_TRUE(PopupOpens());
  const uint32_t exp = hero->pendingExp;
  uiMgr->PopupKey(KS_KEY_SELECT);
  EXPECT_EQ(State(kQuestHunt), CQuestSaveData::kStateComplete);
  EXPECT_EQ(quests->FindSlot(kQuestHunt), -1);
  EXPECT_EQ(items->gold, gold + kHuntGold);
  EXPECT_EQ(hero->pendingExp, exp + kHuntExp);
  EXPECT_EQ(systemMenu->options.Slot(0).completion, kHuntPoints);

  // The follow-up's offer script runs at once, then its popup.
  EXPECT_TRUE(ScriptRuns());
  EXPECT_EQ(scripts->PendingQuest(), static_cast<uint32_t>(kQuestFetch));
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(QuestSwitch(), kQuestFetch * 10 + 1);
  ASSERT_TRUE(PopupOpen());
  EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestFetch));
  EXPECT_EQ(Elder()->questMark, 0) << "quest 3 can start now";
}

// The report script of quest 6 asks YES or NO; the answer goes into the quest's slot, and the
// report's follow-up is column 3's after YES and column 4's after NO.
class QuestChoiceTest : public QuestWorldTest {
 protected:
  std::vector<std::pair<int, char>> QuestScripts() const override {
    std::vector<std::pair<int, char>> out = QuestWorldTest::QuestScripts();
    out.insert(out.end(), {{kQuestChoice, 'E'}, {kQuestAfterYes, 'S'}, {kQuestAfterNo, 'S'}});
    return out;
  }
  std::string QuestScriptSource(int quest, int kind) const override {
    if (quest == kQuestChoice) return "SET_SPEAKER 0\nSAY_YESNO \"Which road?\"\nEND\n";
    return QuestWorldTest::QuestScriptSource(quest, kind);
  }
};

TEST_F(QuestChoiceTest, TheReportsAnswerPicksTheFollowUp) {
  struct Case {
    const char* name;
    bool no;
    int answer;     // the slot's answer
    int flag0;
    int followUp;
  };
  const Case cases[] = {
      {"YES", false, 1, 1, kQuestAfterYes},
      {"NO", true, 2, 0, kQuestAfterNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quests->Reset();
    Enter(kField);
    Start(kQuestChoice);
    objects->UpdateNpcQuestStates();
    EXPECT_EQ(Guard()->questMark, 3) << "nothing to do: it reports at once";
    Talk(kGuard);
    ASSERT_TRUE(ScriptRuns());
    EXPECT_EQ(scripts->PendingQuest(), static_cast<uint32_t>(kQuestChoice));
    // The question ignores keys for its first 30 frames; then a key shows the whole text (or
    // chooses YES), left or right chooses, select confirms.
    Frames(31);
    Key(KS_KEY_LEFT);
    Key(c.no ? KS_KEY_RIGHT : KS_KEY_LEFT);
    Key(KS_KEY_SELECT);
    ASSERT_GE(Settle(), 0);
    QuestSlot* slot = SlotOf(kQuestChoice);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->answer, static_cast<uint32_t>(c.answer));
    EXPECT_EQ(ScriptVariables.flags[0], c.flag0);
    // The report's popup; OK starts the follow-up's offer script.
    ASSERT_TRUE(PopupOpen());
    ScriptVariables.switches[kSwitchQuest] = 0;
    Answer(KS_KEY_SELECT);
    EXPECT_EQ(State(kQuestChoice), CQuestSaveData::kStateComplete);
    EXPECT_TRUE(ScriptRuns());
    EXPECT_EQ(scripts->PendingQuest(), static_cast<uint32_t>(c.followUp));
    ASSERT_GE(Settle(), 0);
    EXPECT_EQ(QuestSwitch(), c.followUp * 10 + 1);
    uiMgr->DeleteAllPopups();
    state->SetScriptRunning(false);
  }
}

}  // namespace
}  // namespace wipi
