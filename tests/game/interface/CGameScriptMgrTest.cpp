// The script manager: which file each start runs, the quest popup that follows a quest script
// (or stands in for one that does not run), the shared variables a script begins with, and the
// opening scene's script in the whole game.
#include "CDvPlayer.h"
#include "CDvTimeMgr.h"
#include "game/core/GameStateFixture.h"
#include "game/interface/GameScriptFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::MlsWriter;

// The quest popups asked for, as (quest, mode).
class PopupQuestMgr : public CDvQuestMgr {
 public:
  // Records the request instead of opening a dialog, so that a test can compare which popups were
  // asked for and in what order.
  void ShowQuestDialog(int32_t quest, int32_t mode) override { popups.emplace_back(quest, mode); }
  std::vector<std::pair<int32_t, int32_t>> popups;
};

class GameScriptMgrTest : public GameScriptTest {
 protected:
  // Popups() casts quests down without a check, so this has to go on returning a PopupQuestMgr.
  std::unique_ptr<CDvQuestMgr> MakeQuests() override { return std::make_unique<PopupQuestMgr>(); }
  std::vector<std::pair<int32_t, int32_t>>& Popups() { return static_cast<PopupQuestMgr*>(quests.get())->popups; }

  // The gaps matter as much as the entries: map 5 has no event 97 or 98, map 6 has nothing, quest
  // 3 has only its "Y" script and quest 4 has none.
  std::vector<std::pair<std::string, std::string>> PackedScripts() override {
    return {
        {"script/map/005_099.mls", "SET_SWITCH 0 7\nEND"},
        {"script/map/005_010.mls", "SET_SWITCH 0 10\nEND"},
        {"script/quest/001_S.mls", "END"},
        {"script/quest/001_M.mls", "END"},
        {"script/quest/001_E.mls", "END"},
        {"script/quest/003_Y.mls", "END"},
    };
  }
  // The damaged script is added as finished bytes, since PackedScripts holds source text.
  void AddResources() override {
    GameScriptTest::AddResources();
    const std::vector<uint8_t> damaged = MlsWriter().Add(60).Build();
    AddResource("script/quest/002_S.mls", std::string(damaged.begin(), damaged.end()));
  }
};

TEST_F(GameScriptMgrTest, MapEvent98WithoutItsFileRunsEvent99) {
  // Event 97 lacks its file too, but does not borrow event 99's.
  EXPECT_FALSE(scripts->StartMapScript(5, 97));
  EXPECT_EQ(scripts->Count(), 0);
  ASSERT_TRUE(scripts->StartMapScript(5, 98));
  EXPECT_EQ(FramesToEnd(), 2);
  // Each map script writes its own number to switch 0, which tells the file that ran.
  EXPECT_EQ(Switch(0), 7);
  ASSERT_TRUE(scripts->StartMapScript(5, 10));
  EXPECT_EQ(FramesToEnd(), 2);
  EXPECT_EQ(Switch(0), 10);
  // Event 99's file is not looked for first.
  EXPECT_FALSE(scripts->StartMapScript(6, 98));
  EXPECT_FALSE(Logged()) << Log();
}

TEST_F(GameScriptMgrTest, QuestScriptsHoldTheirPopupUntilTheLastScriptEnds) {
  using PopupList = std::vector<std::pair<int32_t, int32_t>>;
  // The answer is 1 when a script starts and also when only its popup is shown, so runs is kept
  // apart from it. The two lists are the popups seen right after the start and after the script's
  // last frame.
  struct Case {
    int32_t quest, kind;
    uint32_t answer;
    bool runs;
    PopupList atOnce, after;
  };
  // A popup's mode is the kind less one: quest 4 with kind 3 asks for {4, 2}. Kinds 0 and 4 have
  // no popup, so without a file nothing happens and the answer is 0.
  const Case cases[] = {
      {1, 1, 1, true, {}, {{1, 0}}},   // the offer follows its script
      {1, 2, 1, true, {}, {}},         // no progress popup follows, but the quest is held meanwhile
      {1, 3, 1, true, {}, {{1, 2}}},   // report
      {3, 0, 1, true, {}, {}},         // "Y" carries no popup
      {4, 1, 1, false, {{4, 0}}, {}},  // no file: the popup at once
      {4, 2, 1, false, {{4, 1}}, {}},
      {4, 3, 1, false, {{4, 2}}, {}},
      {4, 0, 0, false, {}, {}},
      {4, 4, 0, false, {}, {}},
      {2, 1, 1, false, {{2, 0}}, {}},  // a damaged file acts as a missing one
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.quest) + "/" + std::to_string(c.kind);
    Popups().clear();
    EXPECT_EQ(scripts->StartQuestScript(c.quest, c.kind), c.answer) << what;
    EXPECT_EQ(scripts->Count(), c.runs ? 1 : 0) << what;
    EXPECT_EQ(Popups(), c.atOnce) << what;
    // Kind 2 is held like 1 and 3 although no popup follows it; the hold is what keeps other quest
    // scripts out until this one ends.
    const bool holds = c.runs && c.kind >= 1 && c.kind <= 3;
    EXPECT_EQ(scripts->PendingQuest(), holds ? static_cast<uint32_t>(c.quest) : 0u) << what;
    if (holds) {
      EXPECT_EQ(scripts->PendingMode(), static_cast<uint32_t>(c.kind - 1)) << what;
    }
    if (!c.runs) continue;
    EXPECT_EQ(FramesToEnd(), 1) << what;
    EXPECT_EQ(Popups(), c.after) << what;
    // The ending frame has to release the quest, or the next case's start would be refused.
    EXPECT_EQ(scripts->PendingQuest(), 0u) << what;
  }
  EXPECT_EQ(Shutdowns(), 0u);
}

TEST_F(GameScriptMgrTest, ASecondQuestScriptIsRefusedWhileOneIsPending) {
  ASSERT_EQ(scripts->StartQuestScript(1, 1), 1u);
  EXPECT_EQ(scripts->StartQuestScript(1, 3), 0u);
  // Quest 4 has no script and would otherwise show its popup at once; the pending quest is checked
  // before that.
  EXPECT_EQ(scripts->StartQuestScript(4, 1), 0u) << "not even a popup";
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(scripts->Count(), 1);
  // StopAll keeps the pending quest, and shows no popup.
  scripts->StopAll();
  EXPECT_EQ(scripts->PendingQuest(), 1u);
  // No script is running any more, yet the quest still pending refuses the start.
  EXPECT_EQ(scripts->StartQuestScript(1, 3), 0u);
  EXPECT_TRUE(Popups().empty());
}

TEST_F(GameScriptMgrTest, AFailedQuestStartLeavesLaterQuestScriptsFree) {
  EXPECT_EQ(scripts->StartQuestScript(2, 1), 1u);
  // The start fails after the quest was asked for, so it must not stay pending: no script would
  // ever end to release it.
  EXPECT_EQ(scripts->PendingQuest(), 0u);
  EXPECT_EQ(scripts->StartQuestScript(1, 3), 1u);
  EXPECT_EQ(scripts->Count(), 1);
  EXPECT_EQ(FramesToEnd(), 1);
  EXPECT_EQ(Popups(), (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {1, 2}}));
}

TEST_F(GameScriptMgrTest, AQuestKindPastTheLettersIsLoggedAndStartsNothing) {
  // Kinds 0 to 4 are accepted, so 5 and -1 are the nearest values outside. The log is cleared each
  // time so that every kind has to make its own entry.
  for (int32_t kind : {5, 6, -1, INT32_MIN}) {
    ClearLog();
    EXPECT_EQ(scripts->StartQuestScript(1, kind), 0u) << kind;
    EXPECT_NE(Log().find(kKsOutOfArrayIndex), std::string::npos) << kind;
  }
  EXPECT_EQ(scripts->Count(), 0);
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(Shutdowns(), 0u);
}

TEST_F(GameScriptMgrTest, AStartTakesTheKeyAndTellsTheGameState) {
  Press(16);
  ASSERT_EQ(input->State(), CKsInputKey::kPressed);
  ASSERT_TRUE(StartSource("WAIT 1\nEND"));
  // The press made before the start is used up by it and cannot act on the new script as well.
  EXPECT_NE(input->State(), CKsInputKey::kPressed);
  EXPECT_TRUE(state->IsScriptRunning());
  EXPECT_EQ(scripts->OnKey(16), -1);
  EXPECT_EQ(FramesToEnd(), 3);
  EXPECT_FALSE(state->IsScriptRunning());
}

TEST_F(GameScriptMgrTest, BeginSetsTheFlagsFromThePlayerTheClockAndTheSlot) {
  struct Case {
    int alignment, hour;
    uint8_t classBits;
    uint8_t flag1, flag2, flag3;
  };
  // The rows sit on both sides of each limit. Flag 1 is set for alignments 0 and 49 but not 50;
  // flag 2 for hours 4 and 19 but not 3 or 20; flag 3 for class bits 4 and 0x84 but not 2 or 3.
  const Case cases[] = {
      {49, 3, 3, 1, 0, 0},
      {50, 4, 4, 0, 1, 1},
      {0, 19, 0x84, 1, 1, 1},
      {100, 20, 2, 0, 0, 0},
  };
  systemMenu->currentSlot = 0;
  for (const Case& c : cases) {
    player->SetAlignment(c.alignment);
    ASSERT_TRUE(time->SetMinute(c.hour * 60));
    systemMenu->options.Slot(0).classBits = c.classBits;
    // A stale value, to show that a start clears flag 0 rather than leaving it.
    ScriptVariables.flags[0] = 9;
    // No Update follows: the flags are already set when the start returns.
    ASSERT_TRUE(StartSource("END"));
    EXPECT_EQ(ScriptVariables.flags[0], 0) << c.alignment;
    EXPECT_EQ(ScriptVariables.flags[1], c.flag1) << c.alignment;
    EXPECT_EQ(ScriptVariables.flags[2], c.flag2) << c.hour;
    EXPECT_EQ(ScriptVariables.flags[3], c.flag3) << int{c.classBits};
    scripts->StopAll();
  }
}

TEST_F(GameScriptMgrTest, BeginSetsTheSwitchesFromTheQuestBlock) {
  quests->states[5] = 2;
  quests->slots[0].quest = 77;
  ScriptVariables.switches[0] = 9;
  // Switch 4 is -1 here, so the comparison has to be signed: read as a byte, 255 would not be less
  // than 1 and the block would be skipped.
  ASSERT_TRUE(StartSource("IF_SWITCH_LESS 4 1\nSET_SWITCH 0 1\nENDIF\nEND"));
  EXPECT_EQ(Switch(0), 0);
  EXPECT_EQ(Switch(4), -1) << "a quest not started";
  EXPECT_EQ(Switch(5), 2);
  // Switch 127 still reads as a quest not started, while 128 takes its value from the first quest
  // slot.
  EXPECT_EQ(Switch(127), -1);
  EXPECT_EQ(Switch(128), 77);
  EXPECT_EQ(FramesToEnd(), 2);
  EXPECT_EQ(Switch(0), 1);
}

TEST_F(GameScriptMgrTest, TextsComeFromTheDialogueFile) {
  const uint32_t hello = texts.Add("Hello");
  WriteTexts();
  EXPECT_STREQ(scripts->GetText(static_cast<int32_t>(hello)), "Hello");
  // One past the last text gives an empty string and a log entry, not a null pointer or a
  // shutdown.
  EXPECT_STREQ(scripts->GetText(static_cast<int32_t>(hello) + 1), "");
  EXPECT_NE(Log().find(kKsOutOfArrayIndex), std::string::npos);
  EXPECT_EQ(Shutdowns(), 0u);
}

// The whole game: the opening scene on map 73 ends with its script, and at once when the
// script cannot run.
class GameScriptOpeningTest : public GameStateTest {
 protected:
  // To be called before Play, which already starts common script 0 as it opens the scene.
  void WriteOpening(const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(DataDir() / "script/com");
    WriteDataFile("script/com/000.mls", std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(GameScriptOpeningTest, ADamagedOpeningScriptEndsTheSceneAtOnce) {
  // A WAIT without its argument makes the file unusable.
  WriteOpening(MlsWriter().Add(SCRIPT_WAIT, {}).Build());
  CDvGameState* game = Play(0, 1);
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->IsPrologue());
  // The scene counts as finished at once, but the prologue is left only in the frames that follow.
  EXPECT_TRUE(game->IsSceneFinished());
  RunFrames(20);
  // Fetched again, since the scene change may have replaced the state that Play returned.
  game = Game();
  ASSERT_NE(game, nullptr) << AssertLog();
  EXPECT_FALSE(game->IsPrologue());
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
  EXPECT_EQ(CountMessages(WM_CLET_DESTROYED), 0u);
}

TEST_F(GameScriptOpeningTest, TheSceneEndsWithItsScript) {
  // WAIT 30 and END need 32 script frames: the look after 10 falls within the wait, the one after
  // 70 well past it.
  WriteOpening(MlsWriter().Add(SCRIPT_WAIT, {30}).Add(SCRIPT_END).Build());
  CDvGameState* game = Play(0, 1);
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->IsSceneFinished());
  ASSERT_NE(CGameScriptMgr::Instance(), nullptr);
  EXPECT_EQ(CGameScriptMgr::Instance()->Count(), 1);
  RunFrames(10);
  game = Game();
  ASSERT_NE(game, nullptr) << AssertLog();
  EXPECT_TRUE(game->IsPrologue()) << "the script still waits";
  RunFrames(60);
  game = Game();
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->IsPrologue());
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
