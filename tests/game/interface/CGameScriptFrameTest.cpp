// The interpreter's frames: one command a frame, blocks inside their IF's frame, waits, the end
// with or without SCRIPT_END, SCRIPT_CALL's stack and the skip key.
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "game/interface/GameScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace wipi {
namespace {

using drovane::tools::MlsWriter;

// Starts short scripts and steps them with Update, one call a frame, to pin down on which frame a
// script ends and what it leaves in the switches, the wait counter, the overlay and the camera.
// Scripts come as source text through StartSource or as bytes through StartWritten. Frame counts
// add up command by command, and FramesToEnd counts just the frames still left when a test has
// already stepped some by hand. The switches are shared by the whole script stack and loaded from
// the quest states, which SetUp therefore zeroes.
class GameScriptFrameTest : public GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // loop would go on to use quests that may not be set.
    if (HasFatalFailure()) return;
    // Every quest state 0: the switches the scripts set start at 0.
    for (uint8_t& quest : quests->states) quest = 0;
  }
  // Hand-made files, which the assembler would refuse.
  bool StartWritten(const MlsWriter& writer) {
    AddMls("script/com/001.mls", writer.Build());
    return scripts->StartCommonScript(1);
  }
};

TEST_F(GameScriptFrameTest, ScriptsEndOnTheFrameTheirLastCommandRuns) {
  struct Case {
    const char* source;
    int frames;
  };
  // WAIT n takes n + 1 frames, so WAIT 5 and END make 6 + 1 = 7. The loop takes LABEL, the failed
  // IF, SET_SWITCH and GOTO, then the IF again with END in its block: 5, as the label is not
  // stepped a second time. A GOTO without its label ends the script on that frame.
  const Case cases[] = {
      {"", 1},
      {"SET_SWITCH 0 4", 1},
      {"SET_SWITCH 0 4\nEND", 2},
      {"WAIT 0\nEND", 2},
      {"WAIT 5\nEND", 7},
      {"LABEL 3\nIF_SWITCH 0 1\nEND\nENDIF\nSET_SWITCH 0 1\nGOTO 3", 5},
      {"GOTO 4\nLABEL 3\nEND", 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StartSource(c.source)) << c.source;
    EXPECT_EQ(FramesToEnd(), c.frames) << c.source;
    EXPECT_EQ(scripts->Count(), 0) << c.source;
  }
  EXPECT_FALSE(Logged()) << Log();
}

TEST_F(GameScriptFrameTest, AnEmptyFileIsAScriptThatEndsOnItsFirstFrame) {
  AddMls("script/com/001.mls", MlsWriter().Add(SCRIPT_END).DeclareCount(0).Build());
  ASSERT_TRUE(scripts->StartCommonScript(1));
  EXPECT_EQ(scripts->Count(), 1);
  EXPECT_TRUE(state->IsScriptRunning());
  EXPECT_TRUE(scripts->Update());
  EXPECT_FALSE(state->IsScriptRunning());
  // True marks the frame on which the last script ends; with nothing running Update answers false
  // again.
  EXPECT_FALSE(scripts->Update());
}

TEST_F(GameScriptFrameTest, EndingWithoutScriptEndPutsTheCameraBackOnThePlayer) {
  CDvPlayer other;
  // Four ways to run out of commands: after a plain command, inside a block that holds, while
  // skipping a block that does not, and by a jump to a missing label.
  const MlsWriter endings[] = {
      MlsWriter().Add(SCRIPT_SET_SWITCH, {0, 4}),
      MlsWriter().Add(SCRIPT_IF_FLAG, {0, 0}).Add(SCRIPT_SET_SWITCH, {1, 1}),
      MlsWriter().Add(SCRIPT_IF_FLAG, {0, 1}).Add(SCRIPT_SET_SWITCH, {1, 1}),
      MlsWriter().Add(SCRIPT_GOTO, {9}),
  };
  for (size_t i = 0; i < std::size(endings); ++i) {
    objects->SetCameraTarget(&other);
    ASSERT_TRUE(StartWritten(endings[i]));
    EXPECT_EQ(FramesToEnd(), 1) << i;
    EXPECT_EQ(objects->GetCameraTarget(), player.get()) << i;
  }
  // After a failed check the camera could still point at other, which dies with this function.
  objects->SetCameraTarget(nullptr);
}

TEST_F(GameScriptFrameTest, BlocksRunInsideTheirIfsFrame) {
  for (int flag : {0, 1}) {
    ASSERT_TRUE(StartSource("IF_FLAG 0 " + std::to_string(flag) + "\nSET_SWITCH 2 1\nELSE\nSET_SWITCH 2 2\nENDIF\nEND"));
    EXPECT_EQ(FramesToEnd(), 2) << flag;
    // Flag 0 is 0 at the start: the first IF holds, the second does not.
    EXPECT_EQ(Switch(2), flag == 0 ? 1 : 2) << flag;
  }
  // Skipping, the first ENDIF of any depth closes the block: the outer ENDIF is stepped alone.
  ASSERT_TRUE(StartSource("IF_FLAG 0 1\nIF_FLAG 0 0\nSET_SWITCH 1 1\nENDIF\nSET_SWITCH 2 1\nENDIF\nEND"));
  // The outer IF skips to the inner ENDIF in frame 1, then SET_SWITCH 2, the outer ENDIF and END
  // take one each.
  EXPECT_EQ(FramesToEnd(), 4);
  EXPECT_EQ(Switch(1), 0);
  EXPECT_EQ(Switch(2), 1);
}

TEST_F(GameScriptFrameTest, AnIfWithoutEndifEndsTheScript) {
  ASSERT_TRUE(StartWritten(MlsWriter().Add(SCRIPT_IF_FLAG, {0, 1}).Add(SCRIPT_SET_SWITCH, {1, 1}).Add(SCRIPT_END)));
  // The skip looks for an ENDIF and passes over SCRIPT_END too, so it reaches the end of the file
  // within the IF's frame.
  EXPECT_EQ(FramesToEnd(), 1);
  EXPECT_EQ(Switch(1), 0);
}

TEST_F(GameScriptFrameTest, AWaitingCommandInABlockIsLoggedAndWaitedOn) {
  // The assembler refuses this; a damaged or hand-made file can hold it.
  ASSERT_TRUE(StartWritten(
      MlsWriter().Add(SCRIPT_IF_FLAG, {0, 0}).Add(SCRIPT_WAIT, {2}).Add(SCRIPT_ENDIF).Add(SCRIPT_END)));
  EXPECT_EQ(FramesToEnd(20), 5);
  EXPECT_NE(Log().find("DvGameScript"), std::string::npos);
  EXPECT_EQ(Shutdowns(), 0u);
  EXPECT_EQ(ScriptVariables.waitFrames, 0);
}

TEST_F(GameScriptFrameTest, TheOverlayStaysInSayControlWhileTheScriptRuns) {
  ASSERT_TRUE(StartSource("WAIT 2\nEND"));
  commands.clear();
  EXPECT_FALSE(scripts->Update());
  EXPECT_FALSE(ui->IsHudVisible());
  EXPECT_FALSE(scripts->Update());
  EXPECT_FALSE(scripts->Update());
  EXPECT_TRUE(scripts->Update());
  // WAIT 2 takes three frames and END one. The last frame also sends the say command, so
  // changeToGameControl has to come after it to win.
  EXPECT_EQ(Count("changeToSayControl"), 4);
  EXPECT_EQ(Count("changeToGameControl"), 1);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "changeToGameControl");
  EXPECT_TRUE(ui->IsHudVisible());
}

TEST_F(GameScriptFrameTest, AScriptThatDoesNotStartSendsNothing) {
  AddMls("script/com/002.mls", MlsWriter().Add(60).Build());
  EXPECT_FALSE(scripts->StartCommonScript(2));
  EXPECT_FALSE(scripts->StartCommonScript(3));
  EXPECT_EQ(scripts->Count(), 0);
  EXPECT_FALSE(state->IsScriptRunning());
  EXPECT_TRUE(commands.empty());
  // With no script running the key comes back unchanged, where a running script answers -1.
  EXPECT_EQ(scripts->OnKey(16), 16);
}

TEST_F(GameScriptFrameTest, TheCalleesBeginResetsTheCallersSwitches) {
  AddScript("script/001.mls", "END");
  ASSERT_TRUE(StartSource("SET_SWITCH 0 5\nCALL 1\nSET_SWITCH 1 9\nEND"));
  EXPECT_FALSE(scripts->Update());
  EXPECT_EQ(Switch(0), 5);
  // CALL starts the callee in its own frame, and that start reloads the shared switches, so the
  // caller's 5 is lost.
  EXPECT_FALSE(scripts->Update());
  EXPECT_EQ(scripts->Count(), 2);
  EXPECT_EQ(Switch(0), 0);
  EXPECT_FALSE(scripts->Update());  // the callee's END
  EXPECT_EQ(scripts->Count(), 1);
  EXPECT_EQ(Switch(1), 0);
  EXPECT_FALSE(scripts->Update());  // the caller goes on a frame after
  EXPECT_EQ(Switch(1), 9);
  EXPECT_TRUE(scripts->Update());
}

TEST_F(GameScriptFrameTest, ACallAsTheLastCommandLeavesTheCalleeRunning) {
  AddScript("script/001.mls", "SET_SWITCH 0 3\nEND");
  ASSERT_TRUE(StartSource("CALL 1"));
  // CALL, SET_SWITCH and the callee's END: a caller with nothing left to run adds no frame of its
  // own.
  EXPECT_EQ(FramesToEnd(), 3);
  EXPECT_EQ(Switch(0), 3);
}

TEST_F(GameScriptFrameTest, TenNestedCallsStackElevenScripts) {
  for (int n = 1; n < 10; ++n) AddScript("script/00" + std::to_string(n) + ".mls", "CALL " + std::to_string(n + 1) + "\nEND");
  AddScript("script/010.mls", "END");
  ASSERT_TRUE(StartSource("CALL 1\nEND"));
  int deepest = 0;
  int frames = 0;
  // Stepped by hand because the depth has to be read before each Update; the limit of 100 stops a
  // chain that never ends.
  for (; frames < 100; ++frames) {
    deepest = std::max(deepest, scripts->Count());
    if (scripts->Update()) break;
  }
  EXPECT_EQ(deepest, 11);
  // Ten CALLs and eleven ENDs.
  EXPECT_EQ(frames + 1, 21);
}

TEST_F(GameScriptFrameTest, AMissingCalleeIsIgnored) {
  ASSERT_TRUE(StartSource("CALL 7\nSET_SWITCH 0 1\nEND"));
  EXPECT_EQ(FramesToEnd(), 3);
  EXPECT_EQ(Switch(0), 1);
}

TEST_F(GameScriptFrameTest, TheSkipKeyJumpsToItsLabelAheadAndZeroesTheWait) {
  ASSERT_TRUE(StartSource("SET_SKIP_LABEL 5\nWAIT 100\nSET_SWITCH 0 1\nLABEL 5\nSET_SWITCH 1 1\nWAIT 3\nEND"));
  // One frame for SET_SKIP_LABEL and 50 of the wait, so the key arrives in the middle of it.
  for (int i = 0; i < 51; ++i) ASSERT_FALSE(scripts->Update());
  EXPECT_GT(ScriptVariables.waitFrames, 0);
  EXPECT_EQ(scripts->OnKey(11), -1);
  EXPECT_EQ(ScriptVariables.waitFrames, 0);
  // LABEL, SET_SWITCH, WAIT 3 for 4 frames, END.
  EXPECT_EQ(FramesToEnd(), 7);
  EXPECT_EQ(Switch(0), 0);
  EXPECT_EQ(Switch(1), 1);
}

TEST_F(GameScriptFrameTest, TheSkipKeyDoesNothingWithoutALabelAhead) {
  // The label lies behind, the label does not exist, and no skip label was set: the last must not
  // be taken for label 0.
  for (const char* source : {"LABEL 5\nSET_SKIP_LABEL 5\nWAIT 3\nEND", "SET_SKIP_LABEL 6\nWAIT 3\nLABEL 5\nEND",
                             "SET_SWITCH 0 0\nWAIT 3\nLABEL 0\nEND"}) {
    ASSERT_TRUE(StartSource(source));
    ASSERT_FALSE(scripts->Update());
    ASSERT_FALSE(scripts->Update());
    ASSERT_FALSE(scripts->Update());
    EXPECT_EQ(scripts->OnKey(11), -1) << source;
    EXPECT_EQ(scripts->OnKey(16), -1) << source;
    // The key changes nothing: each script has four frames left after its first three, such as
    // three of WAIT and END in the first one.
    EXPECT_EQ(FramesToEnd(), 4) << source;
  }
}

TEST_F(GameScriptFrameTest, TheSkipKeyClosesTheTalkBox) {
  ASSERT_TRUE(StartSource("SET_SPEAKER 0\nSET_SKIP_LABEL 5\nSAY \"Hello\"\nSET_SWITCH 0 1\nLABEL 5\nEND"));
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(scripts->Update());
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_EQ(scripts->OnKey(11), -1);
  EXPECT_FALSE(ui->IsTalkUp());
  EXPECT_EQ(FramesToEnd(), 2);
  EXPECT_EQ(Switch(0), 0);
}

TEST_F(GameScriptFrameTest, StopAllEndsEveryScriptAndItsWait) {
  AddScript("script/001.mls", "WAIT 100\nEND");
  ASSERT_TRUE(StartSource("CALL 1\nEND"));
  for (int i = 0; i < 51; ++i) ASSERT_FALSE(scripts->Update());
  ASSERT_EQ(scripts->Count(), 2);
  commands.clear();
  scripts->StopAll();
  EXPECT_EQ(scripts->Count(), 0);
  // One for each script stopped, the waiting callee and its caller.
  EXPECT_EQ(Count("changeToGameControl"), 2);
  EXPECT_FALSE(state->IsScriptRunning());
  EXPECT_EQ(ScriptVariables.waitFrames, 0);
  // A later WAIT 3 runs its 4 frames.
  ASSERT_TRUE(StartSource("WAIT 3\nEND"));
  EXPECT_EQ(FramesToEnd(), 5);
}

}  // namespace
}  // namespace wipi
