// The quest popup: its box and buttons by quest type and mode, its parts, the overlay commands
// and the script-running flag, and the answers (accept, decline, report with its follow-up).
#include "CDvQuestMgr.h"
#include "CGameScriptMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "DlgWriter.h"
#include "DvMessagePopup.h"
#include "KsKeyCode.h"
#include "MlsAssembler.h"
#include "game/interface/QuestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// The expected size of the box. The tests centre it on the screen, and the places of the quest's
// parts are measured from its top left corner.
constexpr int kBoxW = 158;
constexpr int kBoxH = 160;
// The parts the quest adds after the box's own (panel, buttons and their labels).
constexpr int kContentParts = 5;
// Borders, fills and the body text are given as 32-bit colours with alpha in the top byte. The two
// title colours are 16-bit pixels instead, with 5 bits of red, 6 of green and 5 of blue: 0xFBE0 is
// red 31, green 31 of 63 and blue 0.
constexpr uint32_t kGrey127 = 0xFF7F7F7F;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kDark = 0xFF343134;
constexpr uint32_t kWhitePixel = 0xFFFF;
constexpr uint32_t kOrangePixel = 0xFBE0;

using Callback = CKsUIPopupUI::Callback;

// Adds a script manager to the quest world, so that a popup can be shown both outside and inside a
// running script. The helpers open a popup, feed it keys through the UI manager and read its parts
// back.
class QuestDialogTest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the set-up would go on with a half-built world.
    if (HasFatalFailure()) return;
    scripts = std::make_unique<CGameScriptMgr>();
    // Commands sent while the world was set up are dropped, because the tests compare the whole
    // list.
    commands.clear();
  }
  void TearDown() override {
    // The reverse of SetUp: the script manager goes while the base fixture's world still stands.
    // This also runs after a failed SetUp, when the pointer is empty and the reset does nothing.
    scripts.reset();
    QuestTest::TearDown();
  }

  // The offer script of quest 6 (follow-up after NO) runs a frame; a common script waits long.
  void AddResources() override {
    QuestTest::AddResources();
    drovane::tools::DlgWriter texts;
    drovane::tools::MlsAssembler assembler(texts);
    // WAIT 1 keeps the offer script alive past its start, so the follow-up test can see it running
    // before its popup appears.
    const std::vector<uint8_t> offer = assembler.Assemble("WAIT 1\nEND");
    AddResource("script/quest/006_S.mls", std::string(offer.begin(), offer.end()));
    const std::vector<uint8_t> wait = assembler.Assemble("WAIT 100\nEND");
    AddResource("script/com/001.mls", std::string(wait.begin(), wait.end()));
  }

  // Gives back whatever popup is on top after the call, or null if there is none. The pointer must
  // not be used once that popup has closed.
  CKsUIPopupUI* Show(int quest, int mode) {
    quests->ShowQuestDialog(quest, mode);
    return uiMgr->GetTopPopup();
  }
  // The top popup opened (past its opening frames) and answering the keys in turn; the last
  // answer.
  int Answer(std::initializer_list<int> keys) {
    int result = CKsUIPopupUI::kNothing;
    for (const int key : keys) {
      // The top popup is fetched again for each key, since the key before may have closed it or
      // put up another. If none is left, the remaining keys are dropped and the last answer
      // stands.
      CKsUIPopupUI* top = uiMgr->GetTopPopup();
      if (!top) return result;
      // Puts the popup at the end of its opening, so the key counts without running those frames
      // first.
      top->opening = CKsUIPopupUI::kOpenAt;
      result = uiMgr->PopupKey(key);
    }
    return result;
  }
  static const CKsUIPopupObj* Part(const CKsUIPopupUI* popup, int n) { return *popup->objects.At(n); }
  // Counts from the end because the number of parts in front depends on the buttons. With one
  // button there are 1 + 2 + 5 = 8 parts and content 0 is part 3; with two there are 10 and it is
  // part 5.
  static const CKsUIPopupObj* Content(const CKsUIPopupUI* popup, int n) {
    return Part(popup, popup->objects.Count() - kContentParts + n);
  }
  // The kind is checked before the cast. A part that is no text yields a marker that no expected
  // string equals, so a wrong part shows up as a failed comparison.
  static std::string TextOf(const CKsUIPopupObj* part) {
    return part->kind == CKsUIPopupObj::kText ? static_cast<const CKsUIPopupText*>(part)->text : "<not a text>";
  }
  bool Flag() const { return state->IsScriptRunning(); }
  bool KeyWaiting() const { return input->State() == CKsInputKey::kPressed; }
  // Starts the quest and meets its objectives, as the world would.
  void Carry(int quest) {
    // A fatal failure here leaves Carry but not the test that called it.
    ASSERT_TRUE(quests->StartQuest(quest, false));
    QuestSlot* slot = SlotOf(quest);
    ASSERT_NE(slot, nullptr);
    // Writing the counts directly bypasses OnObjectiveEvent, so the state has to be set by hand as
    // well.
    for (QuestObjective& o : slot->objectives) o.done = o.required;
    quests->states[quest] = CQuestSaveData::kStateMet;
  }

  std::unique_ptr<CGameScriptMgr> scripts;
};

// The mode picks the callback, while the quest's type matters for the offer: a main quest gets one
// button, a side quest two, YES and NO. Progress and report popups have a single button for either
// type.
TEST_F(QuestDialogTest, BoxAndButtonsByQuestTypeAndMode) {
  struct Case {
    int quest;
    int mode;
    int buttons;
    Callback callback;
  };
  const Case cases[] = {
      {kQuestMain, CDvQuestMgr::kDialogOffer, 1, &CDvQuestMgr::OnAcceptQuest},
      {kQuestMain, CDvQuestMgr::kDialogProgress, 1, &CDvQuestMgr::OnCancelQuestDialog},
      {kQuestMain, CDvQuestMgr::kDialogReport, 1, &CDvQuestMgr::OnReportQuest},
      {kQuestHunt, CDvQuestMgr::kDialogOffer, 2, &CDvQuestMgr::OnAcceptQuest},
      {kQuestHunt, CDvQuestMgr::kDialogProgress, 1, &CDvQuestMgr::OnCancelQuestDialog},
      {kQuestHunt, CDvQuestMgr::kDialogReport, 1, &CDvQuestMgr::OnReportQuest},
      {kQuestErrand, CDvQuestMgr::kDialogOffer, 2, &CDvQuestMgr::OnAcceptQuest},  // repeatable
  };
  const CKsGraphics* g = CKsGraphics::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quest " << c.quest << " mode " << c.mode);
    // Whatever was open closes first.
    ShowMessagePopupDefault("other", -1);
    const CKsUIPopupUI* popup = Show(c.quest, c.mode);
    ASSERT_NE(popup, nullptr);
    // One popup, not two, shows that the message popup opened just before was closed and not
    // covered.
    EXPECT_EQ(PopupCount(), 1);
    EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(c.quest));
    EXPECT_EQ(popup->buttonCount, c.buttons);
    EXPECT_EQ(popup->callback, c.callback);
    EXPECT_EQ(popup->focus, 0);
    EXPECT_EQ(popup->dim, 1);
    const CKsUIPopupObj* box = Part(popup, 0);
    EXPECT_EQ(box->kind, CKsUIPopupObj::kPlane);
    EXPECT_EQ(box->w, kBoxW);
    EXPECT_EQ(box->h, kBoxH);
    // Integer division, so an odd remainder puts the spare pixel on the far side: on a screen 241
    // wide, (241 - 158) / 2 gives x = 41, with 42 pixels left on the right.
    EXPECT_EQ(box->x, (g->ScreenWidth() - kBoxW) / 2);
    EXPECT_EQ(box->y, (g->ScreenHeight() - kBoxH) / 2);
    // The box's panel, a button and its label each, then the quest's parts.
    EXPECT_EQ(popup->objects.Count(), 1 + 2 * c.buttons + kContentParts);
    uiMgr->DeleteAllPopups();
  }
}

// Compares the five parts in their order: title panel, title shadow, title, body panel, body text.
// The shadow is the same text as the title, one pixel further right at the same height.
TEST_F(QuestDialogTest, PartsAtTheirPlacesInTheirColours) {
  struct Case {
    int quest;
    uint32_t title;
  };
  // The main quest's title is orange, a side quest's white; the shadow is at half brightness.
  for (const Case& c : {Case{kQuestMain, kOrangePixel}, Case{kQuestHunt, kWhitePixel}}) {
    SCOPED_TRACE(c.quest);
    const CKsUIPopupUI* popup = Show(c.quest, CDvQuestMgr::kDialogOffer);
    ASSERT_NE(popup, nullptr);
    const int left = Part(popup, 0)->x;
    const int top = Part(popup, 0)->y;
    struct Expected {
      uint8_t kind;
      int x, y, w, h;
      uint32_t border, fill;
    };
    // Halves the three channels at once. The shift moves the lowest bit of red and of green into
    // the channel below, and the mask clears those bits. Orange 0xFBE0 becomes 0x7DF0 and then
    // 0x79E0, which is red 15, green 15, blue 0.
    const uint32_t shadow = (c.title >> 1) & 0x7BEF;
    const Expected expected[kContentParts] = {
        {CKsUIPopupObj::kPlane, left + 6, top + 4, 146, 16, kGrey127, kBlack},
        {CKsUIPopupObj::kText, left + 11, top + 7, 138, 12, shadow, kDark},
        {CKsUIPopupObj::kText, left + 10, top + 7, 138, 12, c.title, kDark},
        {CKsUIPopupObj::kPlane, left + 6, top + 27, 146, 108, kGrey127, kDark},
        {CKsUIPopupObj::kText, left + 10, top + 32, 135, 103, kBlack, kDark},
    };
    for (int n = 0; n < kContentParts; ++n) {
      const CKsUIPopupObj* part = Content(popup, n);
      const Expected& e = expected[n];
      EXPECT_EQ(part->kind, e.kind) << n;
      EXPECT_EQ(part->x, e.x) << n;
      EXPECT_EQ(part->y, e.y) << n;
      EXPECT_EQ(part->w, e.w) << n;
      EXPECT_EQ(part->h, e.h) << n;
      EXPECT_EQ(part->border, e.border) << n;
      EXPECT_EQ(part->fill, e.fill) << n;
    }
    const std::string name = c.quest == kQuestMain ? "First Steps" : "Wolf Hunt";
    EXPECT_EQ(TextOf(Content(popup, 1)), name);
    EXPECT_EQ(TextOf(Content(popup, 2)), name);
    const std::string id = std::to_string(c.quest);
    // An offer puts the detail before the summary; the progress text in the next test has them the
    // other way round, with the objectives between.
    EXPECT_EQ(TextOf(Content(popup, 4)), "!cFFFFFFDetail" + id + "!N!N!cFFFF00Sum" + id);
    uiMgr->DeleteAllPopups();
  }
}

// The progress text names the objectives with their counts. They come from the slot if the quest
// is carried, and otherwise from the quest itself with the counts at 0.
TEST_F(QuestDialogTest, TextShowsTheCarriedSlotsObjectivesElseTheQuestsFirst) {
  // Not carried: the objectives the quest would start with.
  const CKsUIPopupUI* popup = Show(kQuestOgre, CDvQuestMgr::kDialogProgress);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(Content(popup, 4)),
            "!cFFFFFFSum7!N!c7FFF00!C!cFFFF00Slay!NOgre 0/1!C!cFFFF00Hunt!NWolf 0/2!N!N!L!cFFFFFFDetail7");
  // Carried: the slot's counts.
  ASSERT_TRUE(quests->StartQuest(kQuestOgre, false));
  // Objective 1 is the wolves and objective 0 the ogre, so only the second count may change, from
  // 0/2 to 1/2.
  SlotOf(kQuestOgre)->objectives[1].done = 1;
  popup = Show(kQuestOgre, CDvQuestMgr::kDialogProgress);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(Content(popup, 4)),
            "!cFFFFFFSum7!N!c7FFF00!C!cFFFF00Slay!NOgre 0/1!C!cFFFF00Hunt!NWolf 1/2!N!N!L!cFFFFFFDetail7");
  // This quest was not started here, so the report text does not depend on a slot. It lists the
  // pay, with the potions already cut to the 99 that can be received.
  popup = Show(kQuestHunt, CDvQuestMgr::kDialogReport);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextOf(Content(popup, 4)),
            "!cFFFFFFDone2!N!N!c00FF00Experience 100!NReward 20!NCompletion 10!NRed Potion 99 Obtained");
}

// Outside a script the popup holds the world by itself. Opening sends the menu command, sets the
// flag and drops a waiting key; the answer sends the game command, clears the flag and drops the
// key again.
TEST_F(QuestDialogTest, OverlayCommandsKeyAndScriptRunningFlagOutsideAScript) {
  struct Case {
    int quest;
    int mode;
  };
  // Each answer: the progress popup's, the main quest's offer, a report of a carried quest.
  for (const Case& c : {Case{kQuestHunt, CDvQuestMgr::kDialogProgress}, Case{kQuestMain, CDvQuestMgr::kDialogOffer},
                        Case{kQuestLetter, CDvQuestMgr::kDialogReport}}) {
    SCOPED_TRACE(testing::Message() << "quest " << c.quest << " mode " << c.mode);
    // A report pays for a carried quest, so the quest must be started and met first. The commands
    // are cleared after that, so that only the popup's own remain.
    if (c.mode == CDvQuestMgr::kDialogReport) Carry(c.quest);
    commands.clear();
    Press(KS_KEYIDX_SELECT);
    ASSERT_NE(Show(c.quest, c.mode), nullptr);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"changeToGameMenuControl"});
    EXPECT_TRUE(Flag());
    EXPECT_FALSE(KeyWaiting());
    // Pressed a second time to see that closing drops the key too. Answer hands its key straight
    // to the UI manager, so this press is not the one that answers.
    Press(KS_KEYIDX_SELECT);
    EXPECT_NE(Answer({KS_KEY_SELECT}), CKsUIPopupUI::kNothing);
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"changeToGameControl"});
    EXPECT_FALSE(Flag());
    EXPECT_FALSE(KeyWaiting());
  }
}

// A running script already owns the flag and the key, so the popup may change neither, or it would
// release the world in the middle of the script. The overlay commands are still sent. Nothing
// updates the script here, so it stays in its wait throughout.
TEST_F(QuestDialogTest, InsideAScriptTheFlagAndKeyAreTheScriptsOwn) {
  ASSERT_TRUE(scripts->StartCommonScript(1));
  ASSERT_TRUE(Flag());
  for (const int mode : {CDvQuestMgr::kDialogOffer, CDvQuestMgr::kDialogProgress, CDvQuestMgr::kDialogReport}) {
    SCOPED_TRACE(mode);
    // Cleared here to see that the popup leaves it alone.
    state->SetScriptRunning(false);
    commands.clear();
    Press(KS_KEYIDX_SELECT);
    ASSERT_NE(Show(kQuestErrand, mode), nullptr);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"changeToGameMenuControl"});
    EXPECT_FALSE(Flag());
    EXPECT_TRUE(KeyWaiting());
    // Set again before the answer, so that a popup clearing the flag on closing would be noticed,
    // just as one setting it on opening was.
    state->SetScriptRunning(true);
    // NO for the offer, so nothing starts.
    Answer(mode == CDvQuestMgr::kDialogOffer ? std::initializer_list<int>{KS_KEY_RIGHT, KS_KEY_SELECT}
                                             : std::initializer_list<int>{KS_KEY_SELECT});
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"changeToGameControl"});
    EXPECT_TRUE(Flag());
    EXPECT_TRUE(KeyWaiting());
  }
}

// A main quest cannot be refused: BACK starts it as OK does. For a side quest BACK counts as NO,
// and with two buttons a second RIGHT comes round to YES.
TEST_F(QuestDialogTest, OffersStartTheQuestUnlessASideQuestIsDeclined) {
  struct Case {
    const char* what;
    int quest;
    std::vector<int> keys;
    bool starts;
  };
  const Case cases[] = {
      {"main quest, OK", kQuestMain, {KS_KEY_SELECT}, true},
      {"main quest, cancelled", kQuestMain, {KS_KEY_BACK}, true},
      {"side quest, YES", kQuestHunt, {KS_KEY_SELECT}, true},
      {"side quest, NO", kQuestHunt, {KS_KEY_RIGHT, KS_KEY_SELECT}, false},
      {"side quest, cancelled", kQuestHunt, {KS_KEY_BACK}, false},
      {"side quest, NO then back to YES", kQuestHunt, {KS_KEY_RIGHT, KS_KEY_RIGHT, KS_KEY_SELECT}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quests->Reset();
    // Empties the line that carries the announcement, or the text of an earlier case would pass
    // for this one's.
    ui->SetMessageLine(1, "", 0, 0);
    CDvNPC* reporter = AddNpc(c.quest == kQuestMain ? kNpcCaptain : kNpcHunter);
    ASSERT_NE(reporter, nullptr);
    // No mark has the value -7, so finding it later proves that a declined offer does not touch
    // the marks.
    reporter->questMark = -7;
    ASSERT_NE(Show(c.quest, CDvQuestMgr::kDialogOffer), nullptr);
    int result = CKsUIPopupUI::kNothing;
    // Keys go in one at a time and the result is overwritten, so the check below is on the answer
    // to the last key, the one that decides.
    for (const int key : c.keys) result = Answer({key});
    EXPECT_NE(result, CKsUIPopupUI::kNothing);
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_EQ(quests->GetQuestState(c.quest), c.starts ? 1 : -1);
    // A main quest takes slot 0, and the first side quest after a reset takes slot 1. A declined
    // quest is in no slot, which is -1.
    EXPECT_EQ(quests->FindSlot(c.quest), c.starts ? (c.quest == kQuestMain ? 0 : 1) : -1);
    // Announced on the HUD's second line, and the reporting NPC marked as in progress.
    EXPECT_EQ(std::string(InfoLine().text).find("Quest Start.") != std::string::npos, c.starts);
    EXPECT_EQ(reporter->questMark, c.starts ? 1 : -7);
  }
}

// The four filler quests take slots 1 to 4, so accepting a fifth side quest must fail and leave
// the refusal text as the one popup.
TEST_F(QuestDialogTest, YesWithEverySideSlotTakenLeavesOnlyTheRefusal) {
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(quests->StartQuest(kQuestFiller + n, false));
  ASSERT_NE(Show(kQuestHunt, CDvQuestMgr::kDialogOffer), nullptr);
  // The refusal closes every popup, the answering one too, from inside its answer.
  Answer({KS_KEY_SELECT});
  EXPECT_EQ(quests->GetQuestState(kQuestHunt), -1);
  ASSERT_EQ(PopupCount(), 1);
  const CKsUIPopupUI* refusal = uiMgr->GetTopPopup();
  bool names86 = false;
  for (int i = 0; i < refusal->objects.Count(); ++i) names86 = names86 || TextOf(Part(refusal, i)) == "S86";
  EXPECT_TRUE(names86);
  // With the accept callback, closing the refusal would try to start the quest again.
  EXPECT_NE(refusal->callback, &CDvQuestMgr::OnAcceptQuest);
}

// Follows the chain from the report: the quest completes and leaves its slot, the gold is paid,
// the marks are refreshed, and then the follow-up is offered, at once or after its offer script.
TEST_F(QuestDialogTest, ReportPaysAndOffersTheFollowUp) {
  // Quest 2: follow-up 3, or 6 after a NO in its script; 6's offer script runs before its popup.
  struct Case {
    uint32_t answer;
    int followUp;
  };
  for (const Case& c : {Case{0, kQuestHerbs}, Case{1, kQuestHerbs}, Case{2, kQuestSecond}}) {
    SCOPED_TRACE(c.answer);
    quests->Reset();
    CDvNPC* hunter = AddNpc(kNpcHunter);
    ASSERT_NE(hunter, nullptr);
    Carry(kQuestHunt);
    SlotOf(kQuestHunt)->answer = c.answer;
    // Gold is not reset between the cases, so the 20 paid is measured from the amount held before.
    const uint32_t gold = items->gold;
    hunter->questMark = -7;
    ASSERT_NE(Show(kQuestHunt, CDvQuestMgr::kDialogReport), nullptr);
    // Cleared after the popup opened, so the list holds its closing and then, if there is one at
    // once, the follow-up's opening.
    commands.clear();
    Answer({KS_KEY_SELECT});
    EXPECT_EQ(quests->GetQuestState(kQuestHunt), CQuestSaveData::kStateComplete);
    EXPECT_EQ(quests->FindSlot(kQuestHunt), -1);
    EXPECT_EQ(items->gold, gold + 20);
    // The hunter's marks refreshed: he offers the errand now.
    EXPECT_EQ(hunter->questMark, 0);
    if (c.followUp == kQuestHerbs) {
      // No offer script: the offer popup at once, holding the world again.
      ASSERT_EQ(PopupCount(), 1);
      EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestHerbs));
      EXPECT_EQ(uiMgr->GetTopPopup()->callback, &CDvQuestMgr::OnAcceptQuest);
      EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"changeToGameControl", "changeToGameMenuControl"}));
      EXPECT_TRUE(Flag());
    } else {
      EXPECT_EQ(PopupCount(), 0);
      EXPECT_TRUE(scripts->IsRunning());
      EXPECT_EQ(scripts->PendingQuest(), static_cast<uint32_t>(kQuestSecond));
      int frames = 0;
      // Runs frames until Update says the script is over, ten at most, so a script that never ends
      // fails the popup check below and does not hang the test.
      while (!scripts->Update() && ++frames < 10) {
      }
      ASSERT_EQ(PopupCount(), 1);
      EXPECT_EQ(CDvQuestMgr::DialogQuest(), static_cast<uint32_t>(kQuestSecond));
      EXPECT_TRUE(Flag());
    }
    uiMgr->DeleteAllPopups();
    // Ends what the case left running, so the next one starts with no script and no pending quest.
    scripts->StopAll();
  }
}

// The counterpart of the case above: with no follow-up, nothing takes hold of the world again and
// the flag stays cleared.
TEST_F(QuestDialogTest, ReportWithoutFollowUpLeavesNoPopup) {
  Carry(kQuestLetter);
  ASSERT_NE(Show(kQuestLetter, CDvQuestMgr::kDialogReport), nullptr);
  Answer({KS_KEY_SELECT});
  EXPECT_EQ(quests->GetQuestState(kQuestLetter), CQuestSaveData::kStateComplete);
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_FALSE(scripts->IsRunning());
  EXPECT_FALSE(Flag());
}

TEST_F(QuestDialogTest, RepeatableQuestIsOfferedAgainAfterItsReport) {
  CDvNPC* hunter = AddNpc(kNpcHunter);
  ASSERT_NE(hunter, nullptr);
  // The hunter offers the wolf hunt before the errand, so the hunt has to be complete for the
  // errand to be his offer.
  quests->states[kQuestHunt] = CQuestSaveData::kStateComplete;
  Carry(kQuestErrand);
  ASSERT_NE(Show(kQuestErrand, CDvQuestMgr::kDialogReport), nullptr);
  Answer({KS_KEY_SELECT});
  // A repeatable quest goes back to -1, not to the complete state, and that is why it can be
  // offered and accepted a second time.
  EXPECT_EQ(quests->GetQuestState(kQuestErrand), -1);
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_EQ(hunter->questMark, 0);
  int32_t offered = 0;
  EXPECT_EQ(quests->GetNpcQuest(hunter, &offered), 0);
  EXPECT_EQ(offered, kQuestErrand);
  ASSERT_NE(Show(kQuestErrand, CDvQuestMgr::kDialogOffer), nullptr);
  Answer({KS_KEY_SELECT});
  EXPECT_EQ(quests->GetQuestState(kQuestErrand), 1);
  EXPECT_GE(quests->FindSlot(kQuestErrand), 1);
}

// The callbacks are called directly with an answer that decides nothing. They must hand it back
// and leave the world held, with the popup still open and no quest started.
TEST_F(QuestDialogTest, AnswersWithoutADecisionDoNothing) {
  ASSERT_NE(Show(kQuestHunt, CDvQuestMgr::kDialogOffer), nullptr);
  commands.clear();
  for (Callback callback : {&CDvQuestMgr::OnAcceptQuest, &CDvQuestMgr::OnReportQuest,
                            &CDvQuestMgr::OnCancelQuestDialog}) {
    EXPECT_EQ(callback(0, CKsUIPopupUI::kNothing), CKsUIPopupUI::kNothing);
  }
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(Flag());
  EXPECT_EQ(quests->GetQuestState(kQuestHunt), -1);
}

}  // namespace
}  // namespace wipi
