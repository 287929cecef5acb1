/*
 * Checks the quest manager's rules by their effect on the slots, the quest states, the bag, the
 * message line and the NPC marks. A quest starts into one of five slots in state 1, objective
 * events raise its counts until it reaches state 2, and the report pays the rewards and empties
 * the slot. That leaves state 3, or -1 for a quest that can be taken again. Tests that loop over
 * cases share one world, so a pass first clears what would spoil its result. A derived fixture
 * adds quests with different extra rewards.
 */
#include "CDvQuestMgr.h"

#include "DvMessagePopup.h"
#include "QuestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// The colours of the message line by use: white and orange announce the start of a side and of a
// main quest, yellow shows a count or an ending.
constexpr uint32_t kWhiteLine = 0xFFFFFFFF;
constexpr uint32_t kOrangeLine = 0xFFFF7F00;
constexpr uint32_t kYellowLine = 0xFFFFFF00;

// The helpers work on the world of the base fixture: one clears the log of failed assertions, one
// counts an item in the bag, one sends kills as the world would.
class QuestMgrTest : public QuestTest {
 protected:
  // Lets a later Asserted() speak for the current case alone. Removing a log that does not exist
  // is no error.
  void ForgetLog() { std::filesystem::remove(DataDir() / kKsAssertLogName); }
  // Sums all stacks of the item across the bag, so a check does not depend on where or in how many
  // stacks it lies. Empty places are left out whatever id they carry.
  int32_t Held(int id) const {
    int32_t total = 0;
    for (const CDvItem& item : items->items)
      if (item.id == id && !item.IsEmpty()) total += item.quantity;
    return total;
  }
  void Kill(int mob, int times = 1) {
    for (int i = 0; i < times; ++i) quests->OnObjectiveEvent(QuestObjective::kMonster, mob);
  }
};

// Slot 0 is for the main quest and slots 1 to 4 are for side quests, filled from the lowest free
// one. The second argument of StartQuest asks for the announcement on the message line.
TEST_F(QuestMgrTest, StartTakesTheMainSlotOrTheFirstFreeSideSlot) {
  ASSERT_TRUE(quests->StartQuest(kQuestMain, true));
  EXPECT_EQ(quests->FindSlot(kQuestMain), 0);
  EXPECT_EQ(quests->GetQuestState(kQuestMain), 1);
  EXPECT_STREQ(InfoLine().text, "[First Steps] Quest Start.");
  EXPECT_EQ(InfoLine().colour, kOrangeLine);
  EXPECT_EQ(InfoLine().timer, 32);
  const QuestObjective& kill = SlotOf(kQuestMain)->objectives[0];
  EXPECT_EQ(kill.kind, QuestObjective::kMonster);
  EXPECT_EQ(kill.target, kMobSlime);
  EXPECT_EQ(kill.required, 2);
  EXPECT_EQ(kill.done, 0);

  // A second main quest fails without a word while slot 0 is taken.
  EXPECT_FALSE(quests->StartQuest(kQuestFinal, true));
  EXPECT_EQ(quests->GetQuestState(kQuestFinal), -1);
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_STREQ(InfoLine().text, "[First Steps] Quest Start.");

  ASSERT_TRUE(quests->StartQuest(kQuestHunt, true));
  EXPECT_EQ(quests->FindSlot(kQuestHunt), 1);
  EXPECT_STREQ(InfoLine().text, "[Wolf Hunt] Quest Start.");
  EXPECT_EQ(InfoLine().colour, kWhiteLine);
  // A slot freed in the middle is the next one taken.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(quests->StartQuest(kQuestFiller + i, false));
  // EndQuest takes a slot, not a quest id. The hunt is in slot 1 and the fillers in 2 to 4, so
  // this frees the first filler's place and the next start must land there and not at the end.
  quests->EndQuest(2, CDvQuestMgr::kEndDrop);
  ASSERT_TRUE(quests->StartQuest(kQuestSecond, false));
  EXPECT_EQ(quests->FindSlot(kQuestSecond), 2);
  EXPECT_FALSE(Asserted());
}

// A full set of side slots refuses with a popup, unlike a taken main slot, which fails silently.
// The refusal replaces the popups already open and leaves the message line as it was.
TEST_F(QuestMgrTest, TheFifthSideQuestShowsText86AloneAndDoesNotStart) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(quests->StartQuest(kQuestFiller + i, true)) << i;
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(quests->slots[s].quest, static_cast<uint32_t>(kQuestFiller + s - 1));
  ShowMessagePopupDefault("an older popup", -1);
  ASSERT_EQ(PopupCount(), 1);
  // Copied into a string, because the line's own buffer would change along with any new message
  // and the comparison would then prove nothing.
  const std::string line = InfoLine().text;
  EXPECT_FALSE(quests->StartQuest(kQuestFiller + 4, true));
  EXPECT_EQ(quests->GetQuestState(kQuestFiller + 4), -1);
  EXPECT_EQ(quests->FindSlot(kQuestFiller + 4), -1);
  EXPECT_EQ(PopupCount(), 1);
  EXPECT_TRUE(TopSays("S86"));
  EXPECT_FALSE(TopSays("an older popup"));
  EXPECT_EQ(InfoLine().text, line);
  // The main slot stays free for a main quest.
  EXPECT_TRUE(quests->StartQuest(kQuestMain, true));
}

// Valid ids run from 1 to 127. Of the bad ones, 0x10001 would turn into quest 1 if it were cut to
// 16 bits, so the state of quest 1 is checked at the end.
TEST_F(QuestMgrTest, IdsOutsideTheStatesStartNothing) {
  for (int32_t id : {0, -1, 128, 0x10001}) {
    SCOPED_TRACE(id);
    ForgetLog();
    EXPECT_FALSE(quests->StartQuest(id, true));
    EXPECT_FALSE(quests->CanStartQuest(id));
    // A bad id is logged, but it must not bring the game down.
    EXPECT_TRUE(Asserted());
    EXPECT_FALSE(Down());
  }
  for (const QuestSlot& slot : quests->slots) EXPECT_TRUE(slot.IsEmpty());
  EXPECT_EQ(quests->states[1], 0xFF);
}

// The same quest hands out a sword, an axe or a dagger for class 0, 1 or 2. The item's own message
// is shown even though the start is not announced, since the two go to different places.
TEST_F(QuestMgrTest, TheStartItemIsTheClassVariantWithItsGetMessage) {
  for (int cls : {0, 1, 2}) {
    SCOPED_TRACE(cls);
    // The bag and the notice outlive a quest reset. Left alone, the message of one class would
    // pass for that of the next.
    items->Clear();
    quests->Reset();
    ui->ClearNotice();
    player->playerClass = cls;
    ASSERT_TRUE(quests->StartQuest(kQuestLetter, false));
    const int want = cls == 0 ? kItemSword : cls == 1 ? kItemAxe : kItemDagger;
    EXPECT_EQ(Held(want), 1);
    EXPECT_STRNE(ui->Notice(), "") << "the get message";
    EXPECT_EQ(InfoLine().timer, 0) << "not announced";
  }
}

// The herbs quest wants 5 potions, and 7 held count as 5. Even then the state stays 1, yet the
// hunter already answers 2, so his answer goes by the counts and not by the state.
TEST_F(QuestMgrTest, ItemsHeldAtTheStartCountAtOnceAndTheQuestStaysActive) {
  struct Case {
    int held;
    int done;
    int npcAnswer;
  };
  for (const Case c : {Case{0, 0, 1}, Case{3, 3, 1}, Case{7, 5, 2}}) {
    SCOPED_TRACE(c.held);
    items->Clear();
    quests->Reset();
    if (c.held) Put(kTab2, kItemHpPotion, c.held);
    // The hunt that this quest requires is not complete here, and it starts all the same:
    // prerequisites are the business of CanStartQuest, not of StartQuest.
    ASSERT_TRUE(quests->StartQuest(kQuestHerbs, false));
    EXPECT_EQ(SlotOf(kQuestHerbs)->objectives[0].done, c.done);
    EXPECT_EQ(quests->GetQuestState(kQuestHerbs), 1);
    int32_t quest = 0;
    EXPECT_EQ(quests->GetNpcQuest(AddNpc(kNpcHunter), &quest), c.npcAnswer);
    EXPECT_EQ(quest, kQuestHerbs);
  }
}

// An event counts once, in the lowest slot whose objective still needs it, and the answer is the
// quest that took it. The hunt in slot 1 therefore fills up before the ogre quest in slot 2 gets a
// wolf.
TEST_F(QuestMgrTest, AKillCountsInTheFirstSlotThatStillNeedsIt) {
  ASSERT_TRUE(quests->StartQuest(kQuestHunt, false));  // 3 wolves, slot 1
  ASSERT_TRUE(quests->StartQuest(kQuestOgre, false));  // the ogre and 2 wolves, slot 2
  EXPECT_EQ(quests->OnObjectiveEvent(QuestObjective::kMonster, kMobWolf), kQuestHunt);
  EXPECT_EQ(SlotOf(kQuestHunt)->objectives[0].done, 1);
  EXPECT_EQ(SlotOf(kQuestOgre)->objectives[1].done, 0);
  Kill(kMobWolf, 2);
  EXPECT_EQ(SlotOf(kQuestHunt)->objectives[0].done, 3);
  EXPECT_EQ(quests->GetQuestState(kQuestHunt), 2);
  // A met slot is passed over.
  EXPECT_EQ(quests->OnObjectiveEvent(QuestObjective::kMonster, kMobWolf), kQuestOgre);
  EXPECT_EQ(SlotOf(kQuestHunt)->objectives[0].done, 3);
  EXPECT_EQ(SlotOf(kQuestOgre)->objectives[1].done, 1);
  // The count stands at 1 of 2, so the first of these three kills fills it and the other two count
  // nowhere.
  Kill(kMobWolf, 3);
  EXPECT_EQ(SlotOf(kQuestOgre)->objectives[1].done, 2) << "never above required";
  EXPECT_EQ(quests->GetQuestState(kQuestOgre), 1) << "the ogre still lives";
  // Zero means that no slot took the event.
  EXPECT_EQ(quests->OnObjectiveEvent(QuestObjective::kMonster, kMobWolf), 0);
  EXPECT_EQ(quests->OnObjectiveEvent(QuestObjective::kItem, kMobWolf), 0);
  EXPECT_EQ(quests->OnObjectiveEvent(QuestObjective::kMonster, kMobOgre), kQuestOgre);
  EXPECT_EQ(quests->GetQuestState(kQuestOgre), 2);
}

// AddItem sends the objective event itself, one for each addition, so a stack of 5 raises the
// count by 1. This differs from the count at the start of a quest, which goes by the quantity
// held.
TEST_F(QuestMgrTest, AnItemAdditionCountsOneWhateverItsQuantity) {
  ASSERT_TRUE(quests->StartQuest(kQuestHerbs, false));
  CDvItem potions;
  potions.InitFromTable(kItemHpPotion);
  potions.quantity = 5;
  ASSERT_GE(items->AddItem(potions, 0, false, true), 0);
  EXPECT_EQ(SlotOf(kQuestHerbs)->objectives[0].done, 1);
  EXPECT_EQ(Held(kItemHpPotion), 5);
}

// Marks are refreshed when a quest is met, not at its start or at each count. They are refreshed
// for the NPCs at large: meeting the captain's quest also brings the hunter's mark up to date.
TEST_F(QuestMgrTest, MeetingAQuestPlaysSound38ExceptForQuest1AndRefreshesTheMarks) {
  CDvNPC* captain = AddNpc(kNpcCaptain);
  CDvNPC* hunter = AddNpc(kNpcHunter);
  ASSERT_TRUE(quests->StartQuest(kQuestMain, false));
  ASSERT_TRUE(quests->StartQuest(kQuestHunt, false));
  Kill(kMobSlime);
  // The mark is still -1 although the quest has been started and a kill counted.
  EXPECT_EQ(captain->questMark, -1) << "not refreshed before an objective is met";
  Kill(kMobSlime);
  EXPECT_EQ(quests->GetQuestState(kQuestMain), 2);
  EXPECT_NE(LastSound(), kQuestDoneSound);
  EXPECT_EQ(captain->questMark, 3);
  EXPECT_EQ(hunter->questMark, 1);
  Kill(kMobWolf, 2);
  // Two of three wolves: a count that does not complete the quest makes no such sound.
  EXPECT_NE(LastSound(), kQuestDoneSound);
  Kill(kMobWolf);
  EXPECT_EQ(LastSound(), kQuestDoneSound);
  EXPECT_EQ(hunter->questMark, 3);
}

TEST_F(QuestMgrTest, TheCountedObjectivesLineGoesOnTheSecondMessageLine) {
  ASSERT_TRUE(quests->StartQuest(kQuestHunt, false));
  Kill(kMobWolf);
  char want[DvMessageLine::kTextBytes] = {};
  // The expected text comes from the objective itself, in a buffer as large as the line's. If
  // Format writes nothing, the line must stay untouched, with its timer at 0.
  if (SlotOf(kQuestHunt)->objectives[0].Format(want, sizeof want) > 0) {
    EXPECT_STREQ(InfoLine().text, want);
    EXPECT_EQ(InfoLine().colour, kYellowLine);
    EXPECT_EQ(InfoLine().timer, 32);
  } else {
    EXPECT_EQ(InfoLine().timer, 0);
  }
}

// An NPC's answer and mark in a world of quests in given states.
struct NpcCase {
  const char* name;
  int npc;
  std::vector<int> started;  // in slot order
  std::vector<std::pair<int32_t, int32_t>> events;  // kind, target, sent after the starts
  std::set<int> complete;
  int level;
  // Answer and mark use different numbers. An offer is 0 and an open quest 1 in both, but a met
  // quest is answer 2 and mark 3, while mark 2 stands for a talk objective still open. With
  // nothing to do, both are -1.
  int answer, quest, mark;  // quest: GetNpcQuest's out, 0 when it sets none
};

// Quests to report come before quests to offer. The out value can be set even when the answer is
// -1: it then names an offer that cannot start yet.
TEST_F(QuestMgrTest, NpcsAnswerAndMarkByTheirQuests) {
  using Events = std::vector<std::pair<int32_t, int32_t>>;
  // Parentheses, so this is three copies of the one event; the braces on the next line make a list
  // with a single event.
  const Events threeWolves(3, {QuestObjective::kMonster, kMobWolf});
  const Events talkToHermit{{QuestObjective::kNpc, kNpcHermit}};
  const NpcCase cases[] = {
      {"offers a quest that can start", kNpcHunter, {}, {}, {}, 30, 0, kQuestHunt, 0},
      {"the report NPC of an open quest", kNpcHunter, {kQuestHunt}, {}, {}, 30, 1, kQuestHunt, 1},
      {"the report NPC of a met quest", kNpcHunter, {kQuestHunt}, threeWolves, {}, 30, 2, kQuestHunt, 3},
      {"an open talk objective names it", kNpcHermit, {kQuestLetter}, {}, {}, 30, -1, kQuestHerbs, 2},
      {"the talk met, reported elsewhere", kNpcCaptain, {kQuestLetter}, talkToHermit, {}, 30, 2, kQuestLetter, 3},
      {"the talk met, the NPC talked to", kNpcHermit, {kQuestLetter}, talkToHermit, {}, 30, -1, kQuestHerbs, -1},
      {"offers only a quest that cannot start yet", kNpcHermit, {}, {}, {}, 30, -1, kQuestHerbs, -1},
      {"its prerequisite complete", kNpcHermit, {}, {}, {kQuestHunt}, 30, 0, kQuestHerbs, 0},
      {"nothing to offer", kNpcCaptain, {}, {}, {}, 30, -1, 0, -1},
      {"the next offer once the first is complete", kNpcHunter, {}, {}, {kQuestHunt}, 30, 0, kQuestErrand, 0},
      {"no quest past 127, then a level 5 quest at level 4", kNpcStranger, {}, {}, {}, 4, -1, kQuestLevel5, -1},
      {"at level 5", kNpcStranger, {}, {}, {}, 5, 0, kQuestLevel5, 0},
  };
  for (const NpcCase& c : cases) {
    SCOPED_TRACE(c.name);
    quests->Reset();
    player->level = static_cast<uint8_t>(c.level);
    for (int q : c.complete) quests->states[q] = CQuestSaveData::kStateComplete;
    for (int q : c.started) ASSERT_TRUE(quests->StartQuest(q, false));
    // Sent after the starts, because an event counts only for quests already in a slot.
    for (const auto& [kind, target] : c.events) quests->OnObjectiveEvent(kind, target);
    CDvNPC* npc = AddNpc(c.npc);
    // Starts at 0, so a case in which no quest is set can be told apart.
    int32_t quest = 0;
    EXPECT_EQ(quests->GetNpcQuest(npc, &quest), c.answer);
    EXPECT_EQ(quest, c.quest);
    // UpdateNpcMark both returns the mark and stores it in the NPC, and the two must agree.
    EXPECT_EQ(quests->UpdateNpcMark(npc), c.mark);
    EXPECT_EQ(npc->questMark, c.mark);
    EXPECT_FALSE(Down());
  }
  int32_t quest = 5;
  // A null NPC is answered with -1 and the out value is left as it was.
  EXPECT_EQ(quests->GetNpcQuest(nullptr, &quest), -1);
  EXPECT_EQ(quest, 5);
}

// Ending works on a slot. Completing leaves state 3, dropping leaves -1, and a repeatable quest
// goes to -1 even when completed. The objectives are emptied but the answer stays, which lets the
// follow-up be chosen from it after the slot is cleared.
TEST_F(QuestMgrTest, EndingCompletesOrDropsAndEmptiesTheSlot) {
  struct Case {
    int quest;
    int32_t mode;
    const char* line;
    int state;
  };
  const Case cases[] = {
      {kQuestHunt, CDvQuestMgr::kEndComplete, "!cFFFF00[Wolf Hunt] Quest Complete.", 3},
      {kQuestHunt, CDvQuestMgr::kEndDrop, "!cFF0000[Wolf Hunt] Quest Dropped.", -1},
      {kQuestErrand, CDvQuestMgr::kEndComplete, "!cFFFF00[Errand] Quest Complete.", -1},
      {kQuestMain, CDvQuestMgr::kEndComplete, "!cFFFF00[First Steps] Quest Complete.", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    quests->Reset();
    ASSERT_TRUE(quests->StartQuest(c.quest, false));
    const int32_t s = quests->FindSlot(c.quest);
    quests->slots[s].answer = 2;
    quests->EndQuest(s, c.mode);
    EXPECT_EQ(quests->GetQuestState(c.quest), c.state);
    EXPECT_TRUE(quests->slots[s].IsEmpty());
    EXPECT_EQ(quests->slots[s].objectives[0].kind, QuestObjective::kNone);
    EXPECT_EQ(quests->slots[s].answer, 2u) << "the answer stays";
    EXPECT_STREQ(InfoLine().text, c.line);
    EXPECT_EQ(InfoLine().colour, kYellowLine);
    EXPECT_EQ(InfoLine().timer, 32);
  }
  // An empty slot or one past the five ends nothing.
  quests->Reset();
  quests->EndQuest(3, CDvQuestMgr::kEndComplete);
  // An empty slot names no quest, so the ending must not write a state at index 0 either.
  EXPECT_EQ(quests->states[0], 0xFF);
  // The slots run from 0 to 4, so 5 is the first one past the end.
  quests->EndQuest(5, CDvQuestMgr::kEndComplete);
  EXPECT_FALSE(Down());
}

// Quest rows for the extra rewards.
class QuestRewardTest : public QuestMgrTest {
 protected:
  static constexpr int kLoseSkill = 113;   // skill points -5
  static constexpr int kGainMoral = 114;   // alignment +80
  static constexpr int kTakePotions = 115; // -3 red potions
  static constexpr int kOddExtra = 116;    // extra type 5
  static constexpr int kNoExtra = 117;     // item type, amount 0

  // Takes the base fixture's table and overwrites columns 21 to 23 of five quests with the type,
  // value and amount of the extra reward, so the rest of each row stays as it was.
  Cells QuestCells() const override {
    Cells c = QuestMgrTest::QuestCells();
    auto extra = [&c](int id, int type, int value, int amount) {
      c[{id, 21}] = int64_t{type};
      c[{id, 22}] = int64_t{value};
      c[{id, 23}] = int64_t{amount};
    };
    extra(kLoseSkill, 1, 0, -5);
    extra(kGainMoral, 2, 0, 80);
    extra(kTakePotions, 0, kItemHpPotion, -3);
    extra(kOddExtra, 5, 0, 1);
    extra(kNoExtra, 0, kItemHpPotion, 0);
    return c;
  }
};

// The quest pays 100 experience, 20 gold and 10 completion. Gold goes from 999999990 past its
// limit and stops at 999999999, completion from 65530 stops at 65535, and the pending experience
// becomes 7 + 100 = 107.
TEST_F(QuestRewardTest, TheReportPaysWithinTheLimitsAndCompletes) {
  items->gold = 999999990;
  Summary().completion = 65530;
  player->pendingExp = 7;
  ASSERT_TRUE(quests->StartQuest(kQuestHunt, false));
  Kill(kMobWolf, 3);
  quests->GiveRewards(kQuestHunt);
  EXPECT_EQ(items->gold, 999999999u);
  EXPECT_EQ(Summary().completion, 65535);
  EXPECT_EQ(player->pendingExp, 107u);
  EXPECT_EQ(Held(kItemHpPotion), 99) << "150 pieces are 99";
  EXPECT_EQ(quests->GetQuestState(kQuestHunt), 3);
  EXPECT_EQ(quests->FindSlot(kQuestHunt), -1);
  EXPECT_FALSE(Asserted());
}

// The state alone says met, but no slot holds the quest. The report must then pay nothing, log the
// call and leave the state as it is, or a quest could be paid without being carried.
TEST_F(QuestRewardTest, AQuestNotCarriedPaysNothing) {
  items->gold = 100;
  quests->states[kQuestHunt] = CQuestSaveData::kStateMet;
  quests->GiveRewards(kQuestHunt);
  EXPECT_EQ(items->gold, 100u);
  EXPECT_EQ(Held(kItemHpPotion), 0);
  EXPECT_EQ(quests->GetQuestState(kQuestHunt), 2);
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
}

// The 7 potions meet the objective at the start, and the report takes the 5 required and leaves 2.
TEST_F(QuestRewardTest, ObjectiveItemsAreTakenFromTheBag) {
  Put(kTab2, kItemHpPotion, 7);
  ASSERT_TRUE(quests->StartQuest(kQuestHerbs, false));
  quests->GiveRewards(kQuestHerbs);
  EXPECT_EQ(Held(kItemHpPotion), 2);
  EXPECT_EQ(quests->GetQuestState(kQuestHerbs), 3);
  EXPECT_FALSE(Asserted());
}

TEST_F(QuestRewardTest, ItemsNoLongerHeldAreLoggedAndTheReportGoesOn) {
  Put(kTab2, kItemHpPotion, 5);
  ASSERT_TRUE(quests->StartQuest(kQuestHerbs, false));
  // Taken away after the start has counted them, so the objective is still full while the bag no
  // longer holds the items.
  items->RemoveItem(kTab2, 0);
  // A different item in the next tab shows that the report does not take something else in place
  // of the missing potions.
  Put(kTab2 + 1, kItemSpPotion, 4);
  items->gold = 10;
  quests->GiveRewards(kQuestHerbs);
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
  EXPECT_EQ(Held(kItemSpPotion), 4) << "nothing else is taken";
  EXPECT_EQ(quests->GetQuestState(kQuestHerbs), 3);
}

// The extra reward is kept within limits: 3 skill points less 5 are 0, alignment 40 plus 80 is
// 100, and 10 potions less 3 are 7. An unknown type is logged and an amount of 0 passes silently;
// the quest completes in both cases.
TEST_F(QuestRewardTest, TheExtraRewardByItsType) {
  struct Case {
    int quest;
    const char* name;
    bool logged;
  };
  for (const Case c : {Case{kLoseSkill, "skill points not below 0", false}, Case{kGainMoral, "alignment to 100", false},
                       Case{kTakePotions, "minus the amount taken", false}, Case{kOddExtra, "type 5", true},
                       Case{kNoExtra, "amount 0", false}}) {
    SCOPED_TRACE(c.name);
    ForgetLog();
    // The bag and the player's values are set anew for each case. The quests need no reset, as
    // every case has its own quest and its report frees the slot.
    items->Clear();
    Put(kTab2, kItemHpPotion, 10);
    player->skillPoints = 3;
    player->SetAlignment(40);
    ASSERT_TRUE(quests->StartQuest(c.quest, false));
    quests->GiveRewards(c.quest);
    EXPECT_EQ(player->skillPoints, c.quest == kLoseSkill ? 0 : 3);
    EXPECT_EQ(player->GetAlignment(), c.quest == kGainMoral ? 100 : 40);
    EXPECT_EQ(Held(kItemHpPotion), c.quest == kTakePotions ? 7 : 10);
    EXPECT_EQ(quests->GetQuestState(c.quest), 3);
    EXPECT_EQ(Asserted(), c.logged);
    EXPECT_FALSE(Down());
  }
}

TEST_F(QuestRewardTest, ARepeatableQuestIsOfferedAgainAfterItsReport) {
  // With the hunt complete, the errand is the next quest the hunter can offer.
  Complete({kQuestHunt});
  CDvNPC* hunter = AddNpc(kNpcHunter);
  ASSERT_TRUE(quests->StartQuest(kQuestErrand, false));
  // The errand's objective is of the map kind, met by an event for map 2.
  quests->OnObjectiveEvent(QuestObjective::kMap, 2);
  quests->GiveRewards(kQuestErrand);
  EXPECT_EQ(quests->GetQuestState(kQuestErrand), -1);
  int32_t quest = 0;
  EXPECT_EQ(quests->GetNpcQuest(hunter, &quest), 0);
  EXPECT_EQ(quest, kQuestErrand);
}

struct PrerequisiteCase {
  int prerequisite;
  std::set<int> complete;
  bool starts;
};

// A prerequisite from 7 to 36 is also met by the quest after it: 10 is met by 10 or 11, and 36 by
// 37, but 37 is not met by 38. Values of 0 and -1 ask for nothing, and 200 lies past the states
// and can never be met.
TEST_F(QuestMgrTest, PrerequisitesNeedTheirQuestOrFrom7To36TheNextOne) {
  std::map<int, int> questOf;
  // The table gives the prerequisite of each test quest; this turns it round, so a case can find
  // its quest by the prerequisite.
  for (const auto& [id, p] : kPrerequisiteQuests) questOf[p] = id;
  const PrerequisiteCase cases[] = {
      {10, {10}, true},  {10, {11}, true},  {10, {}, false},   {10, {9}, false},  {36, {37}, true},
      {36, {36}, true},  {40, {41}, false}, {40, {40}, true},  {37, {38}, false}, {37, {37}, true},
      {200, {}, false},  {0, {}, true},     {-1, {}, true},
  };
  for (const PrerequisiteCase& c : cases) {
    SCOPED_TRACE("prerequisite " + std::to_string(c.prerequisite) + ", complete " +
                 std::to_string(c.complete.size()));
    quests->Reset();
    for (int q : c.complete) quests->states[q] = CQuestSaveData::kStateComplete;
    // at() throws for a prerequisite no quest has, so a wrong case fails the test and does not add
    // an entry of quest 0.
    EXPECT_EQ(quests->CanStartQuest(questOf.at(c.prerequisite)), c.starts);
    EXPECT_FALSE(Down());
  }
  // Started, met or complete quests do not start again.
  for (uint8_t st : {1, 2, 3}) {
    quests->states[105] = st;
    // Widened to int for the failure message, because a uint8_t would be printed as a character.
    EXPECT_FALSE(quests->CanStartQuest(105)) << int{st};
  }
}

// Type -1 holds whatever the value. Type 0 wants at least the level; type 1 wants an alignment
// below 50 for value 1 and from 50 up for value 0; type 2 wants the item held and type 3 the
// current map. Any other type fails and is logged.
TEST_F(QuestMgrTest, ConditionsByType) {
  struct Case {
    const char* name;
    int32_t type, value;
    int level, alignment;
    bool potion;
    bool holds, logged;
  };
  const Case cases[] = {
      {"always", -1, 99, 1, 50, false, true, false},
      {"level 4 of 5", 0, 5, 4, 50, false, false, false},
      {"level 5 of 5", 0, 5, 5, 50, false, true, false},
      {"evil at 49", 1, 1, 30, 49, false, true, false},
      {"evil at 50", 1, 1, 30, 50, false, false, false},
      {"good at 49", 1, 0, 30, 49, false, false, false},
      {"good at 50", 1, 0, 30, 50, false, true, false},
      {"item held", 2, kItemHpPotion, 30, 50, true, true, false},
      {"item not held", 2, kItemHpPotion, 30, 50, false, false, false},
      {"on map 1", 3, 1, 30, 50, false, true, false},
      {"not on map 2", 3, 2, 30, 50, false, false, false},
      {"type 4", 4, 0, 30, 50, false, false, true},
      {"type -2", -2, 0, 30, 50, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log would otherwise carry over from the unknown type 4 to the case after it.
    ForgetLog();
    items->Clear();
    if (c.potion) Put(kTab2, kItemHpPotion, 1);
    player->level = static_cast<uint8_t>(c.level);
    player->SetAlignment(c.alignment);
    EXPECT_EQ(quests->CheckCondition(c.type, c.value), c.holds);
    EXPECT_EQ(Asserted(), c.logged);
    EXPECT_FALSE(Down());
  }
}

// A quest can start only if both its conditions hold, so one that fails is enough to refuse it,
// and a condition of unknown type counts as failed.
TEST_F(QuestMgrTest, BothConditionsOfTheTableHold) {
  struct Case {
    int quest, level, alignment;
    bool starts;
  };
  for (const Case c : {Case{kQuestLevel5, 4, 50, false}, Case{kQuestLevel5, 5, 50, true},
                       Case{kQuestGoodOnly, 30, 49, false}, Case{kQuestGoodOnly, 30, 50, true},
                       Case{kQuestBadCondition, 30, 50, false}}) {
    SCOPED_TRACE(c.quest);
    player->level = static_cast<uint8_t>(c.level);
    player->SetAlignment(c.alignment);
    EXPECT_EQ(quests->CanStartQuest(c.quest), c.starts);
  }
  EXPECT_FALSE(Down()) << "type 4 is logged only";
}

TEST_F(QuestMgrTest, TheFinalQuestIsNamedByBalanceRow39) {
  EXPECT_FALSE(quests->IsFinalQuestDone());
  // Met but not yet reported is not done; the answer changes with the complete state.
  quests->states[kQuestFinal] = CQuestSaveData::kStateMet;
  EXPECT_FALSE(quests->IsFinalQuestDone());
  Complete({kQuestFinal});
  EXPECT_TRUE(quests->IsFinalQuestDone());
}

// Compares the bytes that would be saved with those of a new block, so a saved field that Reset
// forgot would show up without being named here.
TEST_F(QuestMgrTest, ResetClearsTheBlockAndTheDialogQuest) {
  ASSERT_TRUE(quests->StartQuest(kQuestHunt, false));
  quests->Reset();
  EXPECT_EQ(CDvQuestMgr::DialogQuest(), 0u);
  uint8_t after[CQuestSaveData::kBytes], fresh[CQuestSaveData::kBytes];
  quests->Write(after);
  CQuestSaveData().Write(fresh);
  EXPECT_EQ(std::vector<uint8_t>(after, after + sizeof after), std::vector<uint8_t>(fresh, fresh + sizeof fresh));
}

}  // namespace
}  // namespace wipi
