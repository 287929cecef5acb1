/*
 * Steps script commands one frame at a time and checks how long they hold the script and what they
 * leave behind. A test loads a short list of commands and passes a node to Frame or Execute: the
 * same node back means the command still waits, another node means it is finished, and null ends
 * the script. Waits, borders and scrolling texts count in shared script variables, which have to
 * be back at 0 at the end, or the next such command would start midway.
 */
#include "DvScriptCommands.h"

#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvScreenEffMgr.h"
#include "CGameScript.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "DvObjectId.h"
#include "DvScriptOpcode.h"
#include "DvScriptVariables.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "KsPzxLoaders.h"
#include "ScriptCommandsFixture.h"
#include "ScriptNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Commands that wait, frame by frame.
class ScriptFrameTest : public ScriptCommandsTest {
 protected:
  static constexpr uint16_t kWhite = 0xFFFF;
  int Sw() const { return CKsGraphics::Instance()->ScreenWidth(); }
  int Sh() const { return CKsGraphics::Instance()->ScreenHeight(); }
  // The frames a lone command takes.
  int Frames(const ScriptCmd& cmd, int limit = 1000) {
    // The LABEL gives the command a node to go on to, so finishing can be told from the null that
    // ends a script.
    ScriptNode* node = Load({cmd, {SCRIPT_LABEL, {99}}});
    return FramesUntilDone(node, limit);
  }
};

TEST_F(ScriptFrameTest, WaitRunsOneFrameMoreThanItsCount) {
  // A count of 0 still takes the frame that reads it, so 5 gives 6 frames. Negative counts end
  // like 0.
  const struct {
    int32_t count;
    int frames;
  } cases[] = {{0, 1}, {1, 2}, {5, 6}, {-5, 1}, {INT32_MIN, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Frames({SCRIPT_WAIT, {c.count}}), c.frames);
    EXPECT_EQ(Vars().waitFrames, 0);
  }
}

TEST_F(ScriptFrameTest, WaitKeyWaitsForAFreshPressAndLeavesIt) {
  ScriptNode* node = Load({{SCRIPT_WAIT_KEY, {}}, {SCRIPT_LABEL, {99}}});
  for (int f = 0; f < 5; ++f) ASSERT_EQ(Frame(node), node);
  Press(KS_KEYIDX_SELECT);
  // Execute is called directly, so the key is looked at right after the command. WAIT_KEY does not
  // consume the press, and a later command can still react to it.
  EXPECT_EQ(script->Execute(node), At(1));
  EXPECT_TRUE(input->IsPressed());
}

TEST_F(ScriptFrameTest, DrawBorderDrawsItsOutlineForOneFrameMoreThanItsCount) {
  // (100, 150) in the 240 x 320 design space, 20 x 12, white.
  const int x = (Sw() - 240) / 2 + 100;
  // The design space is centred on the screen, and a script y of 150 lands 40 pixels higher, at
  // 110 within it.
  const int y = (Sh() - 320) / 2 + 150 - 40;
  ScriptNode* node = Load({{SCRIPT_DRAW_BORDER, {100, 150, 20, 12, 1, 255, 255, 255, 3}}, {SCRIPT_LABEL, {99}}});
  int frames = 0;
  for (ScriptNode* n = node; n == node && frames < 10; ++frames) {
    // Cleared before the frame, so the outline has to be drawn anew and cannot be a leftover.
    ClearScreen();
    n = Frame(node);
    EXPECT_EQ(Pixel(x, y), kWhite);
    // The platform's outline covers x to x + w.
    EXPECT_EQ(Pixel(x + 20, y + 12), kWhite);
    EXPECT_NE(Pixel(x + 1, y + 1), kWhite);
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(Vars().borderFrames, 0);
}

TEST_F(ScriptFrameTest, DrawBorderOfThicknessZeroDrawsNothingAndStillWaits) {
  const int x = (Sw() - 240) / 2 + 100;
  const int y = (Sh() - 320) / 2 + 150 - 40;
  ClearScreen();
  // Thickness 0 skips the drawing but not the count: 2 gives 3 frames.
  EXPECT_EQ(Frames({SCRIPT_DRAW_BORDER, {100, 150, 20, 12, 0, 255, 255, 255, 2}}), 3);
  EXPECT_NE(Pixel(x, y), kWhite);
}

TEST_F(ScriptFrameTest, DrawBorderStopsAtTheFirstEmptyRectangle) {
  const int x = (Sw() - 240) / 2 + 100;
  const int y = (Sh() - 320) / 2 + 150 - 40;
  ClearScreen();
  // 20 x 12 is filled by its first six outlines; the count would run for ever.
  EXPECT_EQ(Frames({SCRIPT_DRAW_BORDER, {100, 150, 20, 12, INT32_MAX, 255, 255, 255, 0}}), 1);
  // The outlines shrink by one pixel per side: 20 x 12, 18 x 10, down to 10 x 2, after which the
  // height is 0. The sixth has its top edge at y + 5 and covers this pixel.
  EXPECT_EQ(Pixel(x + 10, y + 5), kWhite);
  EXPECT_NE(Pixel(x + 21, y + 5), kWhite);
  // Every extreme at once ends too.
  EXPECT_EQ(Frames({SCRIPT_DRAW_BORDER, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 1, 1, 1, 0}}), 1);
  // INT32_MAX plus a width does not fit in 32 bits; the command has to end on such sums as well.
  EXPECT_EQ(Frames({SCRIPT_DRAW_BORDER, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1, 1, 1, 0}}), 1);
}

TEST_F(ScriptFrameTest, ScrollTextRunsUntilTheTextHasLeftTheBoxAndIsTripledByAHeldKey) {
  const ScriptCmd slow{SCRIPT_SCROLL_TEXT, {100, 120, 30, 0, 255, 255, 255, 1}};
  const ScriptCmd fast{SCRIPT_SCROLL_TEXT, {100, 120, 30, 0, 255, 255, 255, 3}};
  const int slowFrames = Frames(slow);
  EXPECT_EQ(Vars().scrollOffset, 0);
  // The box is 30 high: the offset passes it after 31 frames at the least.
  EXPECT_GT(slowFrames, 31);
  // Measured before a key goes down, so it stands for speed 3 alone and can be compared with speed
  // 1 tripled.
  const int fastFrames = Frames(fast);
  EXPECT_LT(fastFrames, slowFrames);
  // A held key (any raw code) triples the speed.
  input->OnKeyCode(KsKeyIndexToCode(KS_KEYIDX_UP));
  ASSERT_NE(input->Code(), 0);
  EXPECT_EQ(Frames(slow), fastFrames);
  EXPECT_EQ(Vars().scrollOffset, 0);
}

TEST_F(ScriptFrameTest, ScrollTextAtTheLargestSpeedEndsOnItsSecondFrame) {
  input->OnKeyCode(KsKeyIndexToCode(KS_KEYIDX_UP));
  // Three times INT32_MAX does not fit in 32 bits. An offset that wrapped to a negative number
  // would push the text back and keep the command waiting.
  EXPECT_EQ(Frames({SCRIPT_SCROLL_TEXT, {100, 120, 30, 0, 255, 255, 255, INT32_MAX}}), 2);
  EXPECT_EQ(Vars().scrollOffset, 0);
}

TEST_F(ScriptFrameTest, SayOpensTheSpeakersBoxAndGoesOnWhenAKeyClosesIt) {
  ScriptNode* node = Load({{SCRIPT_SET_SPEAKER, {1}},
                           {SCRIPT_SET_DIALOG_STYLE, {3}},
                           {SCRIPT_SAY, {0}},
                           {SCRIPT_LABEL, {99}}});
  node = Frame(Frame(node));
  ASSERT_EQ(node, At(2));
  // The first frame of SAY opens the box and stays on the node; later frames wait for a key to
  // close it.
  EXPECT_EQ(Frame(node), node);
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_EQ(ui->Talk().speaker, npcs[0]);
  EXPECT_EQ(ui->Talk().portraitFrame, 3);
  EXPECT_FALSE(ui->Talk().yesNo);
  for (int f = 0; f < 5; ++f) ASSERT_EQ(Frame(node), node);
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(script->Execute(node), At(3));
  EXPECT_FALSE(ui->IsTalkUp());
  // The key is taken; "#" would be left for the skip jump.
  EXPECT_FALSE(input->IsPressed());
}

TEST_F(ScriptFrameTest, SayLeavesTheHashKeyForTheSkipJump) {
  ScriptNode* node = Load({{SCRIPT_SAY, {0}}, {SCRIPT_LABEL, {99}}});
  ASSERT_EQ(Frame(node), node);
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_EQ(ui->Talk().speaker, player.get());
  Press(KS_KEYIDX_HASH);
  EXPECT_EQ(script->Execute(node), At(1));
  EXPECT_TRUE(input->IsPressed());
}

TEST_F(ScriptFrameTest, SayAndSayYesNoWithoutASpeakerAreLoggedAndGoOn) {
  for (uint32_t op : {static_cast<uint32_t>(SCRIPT_SAY), static_cast<uint32_t>(SCRIPT_SAY_YESNO)}) {
    SCOPED_TRACE(op);
    ClearLog();
    ScriptNode* node = Load({{op, {0}}, {SCRIPT_LABEL, {99}}});
    // An id that no object carries. Without a speaker no box opens, so waiting for one to close
    // would hold the script for ever.
    script->speakerId = DvObjectId{0xFF, 1, 500};
    EXPECT_EQ(Frame(node), At(1));
    EXPECT_FALSE(ui->IsTalkUp());
    EXPECT_NE(LastAssert().find(kKsNullPointer), std::string::npos) << LastAssert();
  }
}

TEST_F(ScriptFrameTest, SayYesNoIgnoresKeysFor30FramesAndNoClearsFlag0) {
  // Set beforehand, so the 0 at the end shows that the answer no cleared the flag.
  Vars().flags[0] = 1;
  ScriptNode* node = Load({{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_SAY_YESNO, {0}}, {SCRIPT_LABEL, {99}}});
  node = Frame(node);
  ASSERT_EQ(Frame(node), node);
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_TRUE(ui->Talk().yesNo);
  // These 30 frames come after the one that opened the box. RIGHT and SELECT take turns; a key let
  // through would move the choice or close the box.
  for (int f = 0; f < 30; ++f) {
    Press(f % 2 ? KS_KEYIDX_SELECT : KS_KEYIDX_RIGHT);
    ASSERT_EQ(Frame(node), node) << "frame " << f;
    ASSERT_TRUE(ui->IsTalkUp());
    EXPECT_EQ(ui->Talk().choice, 0);
  }
  Press(KS_KEYIDX_RIGHT);
  ASSERT_EQ(Frame(node), node);
  EXPECT_EQ(ui->Talk().choice, 1);
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(Frame(node), At(2));
  EXPECT_FALSE(ui->IsTalkUp());
  EXPECT_EQ(Vars().flags[0], 0);
}

TEST_F(ScriptFrameTest, SayYesNoAnsweredYesSetsFlag0) {
  ScriptNode* node = Load({{SCRIPT_SAY_YESNO, {0}}, {SCRIPT_LABEL, {99}}});
  ASSERT_EQ(Frame(node), node);
  for (int f = 0; f < 30; ++f) ASSERT_EQ(Frame(node), node);
  // The choice starts at 0, which is yes, so SELECT alone gives that answer.
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(Vars().flags[0], 1);
}

TEST_F(ScriptFrameTest, NpcsActionOverTheWholeRangeEndsAtOnce) {
  // Counting through this range uid by uid would take 2^32 steps and overflow at the end, so the
  // command has to go by the figures that exist.
  ScriptNode* node = Load({{SCRIPT_NPCS_ACTION, {INT32_MIN, INT32_MAX, 6, 1}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), At(1));
  for (const ScriptFigure* npc : npcs) {
    EXPECT_EQ(npc->action, 6);
    EXPECT_EQ(npc->direction, 1);
  }
  // The hero, uid 0 of the layer, is no NPC.
  EXPECT_NE(player->action, 6);
}

TEST_F(ScriptFrameTest, MoveSpeakerStepsTowardTheTileUntilItStandsThere) {
  ScriptNode* node = Load({{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_MOVE_SPEAKER, {23, 20}}, {SCRIPT_LABEL, {99}}});
  node = Frame(node);
  ScriptFigure& npc = *npcs[0];
  ASSERT_EQ(Frame(node), node);
  EXPECT_EQ(npc.forcedMove, 1);
  EXPECT_EQ(npc.moveDirection, 1);
  // In the middle of its step it waits.
  EXPECT_EQ(Frame(node), node);
  // The test stands in for the figure's own movement: it ends the step and puts the figure on the
  // target tile, where the command lets go.
  npc.Stand(1, true, false, -1, -1);
  npc.SetTile(23, 20, true);
  EXPECT_EQ(Frame(node), At(2));
  EXPECT_EQ(npc.forcedMove, 0);
  EXPECT_EQ(npc.direction, 1);
}

TEST_F(ScriptFrameTest, StepSpeakerWaitsForTheRunningStep) {
  ScriptNode* node = Load({{SCRIPT_SET_SPEAKER, {2}}, {SCRIPT_STEP_SPEAKER, {3}}, {SCRIPT_LABEL, {99}}});
  node = Frame(node);
  ScriptFigure& npc = *npcs[1];
  // Pretends that a step is already running. STEP_SPEAKER waits for that one, then starts its own
  // and goes on in the same frame, unlike MOVE_SPEAKER, which stays until the figure has arrived.
  npc.forcedMove = 1;
  EXPECT_EQ(Frame(node), node);
  npc.forcedMove = 0;
  EXPECT_EQ(Frame(node), At(2));
  EXPECT_EQ(npc.forcedMove, 1);
  EXPECT_EQ(npc.moveDirection, 3);
}

TEST_F(ScriptFrameTest, MoveNpcsWalksTheGroupTheLeadersWay) {
  ScriptNode* node = Load({{SCRIPT_MOVE_NPCS, {1, 3, 20, 25}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), node);
  for (const ScriptFigure* npc : npcs) {
    EXPECT_EQ(npc->forcedMove, 1);
    EXPECT_EQ(npc->moveDirection, 2);
  }
  // The leader on the tile: everyone stands and the command ends.
  for (ScriptFigure* npc : npcs) npc->Stand(2, true, false, -1, -1);
  // Just the leader, the first of uids 1 to 3, is put on the tile; the others need not reach it.
  npcs[0]->SetTile(20, 25, true);
  EXPECT_EQ(Frame(node), At(1));
  for (const ScriptFigure* npc : npcs) EXPECT_EQ(npc->forcedMove, 0);
}

TEST_F(ScriptFrameTest, CameraScrollMovesEightPixelsAFrameAndStaysThere) {
  const struct {
    int32_t x, y;
  } targets[] = {{30, 20}, {kScriptMapW - 1, kScriptMapH - 1}, {0, 0}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.x);
    const int vw = Sw(), vh = Sh();
    auto round8 = [](int v) { return v / 8 * 8; };
    // The middle of the tile, 16 x 30 + 8 = 488 for tile 30, held half a view away from the map's
    // edges. The lower limit is applied last, so it would win on a map smaller than the view.
    const int tx = round8(std::max(std::min(16 * t.x + 8, 16 * kScriptMapW - vw / 2), vw / 2));
    const int ty = round8(std::max(std::min(16 * t.y + 8, 16 * kScriptMapH - vh / 2), vh / 2));
    // The start is rounded as well, so the distance is a multiple of 8 and the scroll lands
    // exactly on its target.
    const int cx = round8(vw / 2 + map->CameraX()), cy = round8(vh / 2 + map->CameraY());
    // Both axes move at once, so the longer distance sets the time.
    const int steps = std::max(std::abs(tx - cx), std::abs(ty - cy)) / 8;
    EXPECT_EQ(Frames({SCRIPT_CAMERA_SCROLL, {t.x, t.y}}), steps + 1);
    EXPECT_EQ(map->CameraX(), tx - vw / 2);
    EXPECT_EQ(map->CameraY(), ty - vh / 2);
    EXPECT_TRUE(objects->IsCameraFixed());
    // An update of the map must not pull the camera away while it is fixed.
    map->Update();
    EXPECT_EQ(map->CameraX(), tx - vw / 2);
  }
  // At the map's far corner the view touches the edge.
  EXPECT_EQ(map->CameraX(), 0);
}

TEST_F(ScriptFrameTest, ScriptEndGivesTheCameraBackToTheHero) {
  ScriptNode* node = Load({{SCRIPT_CAMERA_SET, {30, 20}}, {SCRIPT_SET_SKIP_LABEL, {4}}, {SCRIPT_END, {}}});
  node = Frame(Frame(node));
  // Set to something other than 0, so the reset by END can be seen. The script object keeps these
  // values, and without the reset they would carry over into the next script.
  script->talkStyle = 2;
  EXPECT_EQ(Frame(node), nullptr);
  EXPECT_FALSE(objects->IsCameraFixed());
  EXPECT_EQ(objects->GetCameraTarget(), player.get());
  EXPECT_EQ(script->skipLabel, 0);
  EXPECT_EQ(script->talkStyle, 0u);
  EXPECT_EQ(script->speakerId.Word(), 0u);
}

TEST_F(ScriptFrameTest, AFixedCameraFollowsTheHeroAgainOnTheNextMap) {
  ScriptNode* node = Load({{SCRIPT_CAMERA_SET, {30, 20}}, {SCRIPT_LABEL, {99}}});
  ASSERT_EQ(Frame(node), At(1));
  ASSERT_TRUE(objects->IsCameraFixed());
  // A map change clears the objects of the old map.
  objects->ClearAll(false);
  // The fixture's pointers to the cleared figures are dropped with them. The hero outlives the
  // call and is the camera's target again.
  npcs.clear();
  EXPECT_FALSE(objects->IsCameraFixed());
  EXPECT_EQ(objects->GetCameraTarget(), player.get());
}

TEST_F(ScriptFrameTest, FadeWaitsForTheRunningFadeThenStartsItsOwn) {
  effects->Start(CDvScreenEffMgr::kFadeToBlack, 0);
  ASSERT_EQ(effects->State(), CDvScreenEffMgr::kRunning);
  ScriptNode* node = Load({{SCRIPT_FADE_IN, {0, 0, 255}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), node);
  // Runs the first fade to its end by hand. The bound of 100 turns a fade that does not finish
  // into a failed check instead of a hang.
  for (int f = 0; f < 100 && effects->State() == CDvScreenEffMgr::kRunning; ++f) effects->Update();
  ASSERT_NE(effects->State(), CDvScreenEffMgr::kRunning);
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(effects->Kind(), CDvScreenEffMgr::kFadeFromBlack);
  // The parameters 0, 0, 255 are red, green and blue; with full opacity on top they give
  // 0xFF0000FF.
  EXPECT_EQ(effects->Colour(), CKsGraphics::PixelOf(0xFF0000FFu));
}

TEST_F(ScriptFrameTest, GotoContinuesAfterTheFirstMatchingLabel) {
  ScriptNode* node = Load({{SCRIPT_GOTO, {3}},
                           {SCRIPT_LABEL, {2}},
                           {SCRIPT_LABEL, {3}},
                           {SCRIPT_SET_FLAG, {0, 1}},
                           {SCRIPT_LABEL, {3}}});
  // Node 3 stands behind the first LABEL 3; the later one with the same number is not used.
  EXPECT_EQ(Frame(node), At(3));
  Load({{SCRIPT_GOTO, {4}}, {SCRIPT_LABEL, {3}}});
  // A jump to a label that the script does not have ends it.
  EXPECT_EQ(Frame(At(0)), nullptr);
}

// The picture commands with a set the script holds already (p0 is then not read).
class ScriptPictureTest : public ScriptFrameTest {
 protected:
  void SetUp() override {
    ScriptFrameTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    script->pictureSet = LoadTbxPzx("script/pic.pzx", true, false);
    ASSERT_NE(script->pictureSet, nullptr);
    ClearLog();
  }
};

TEST_F(ScriptPictureTest, EachCommandTakesItsPictureFromTheHeldSet) {
  ScriptNode* node = Load({{SCRIPT_SHOW_IMAGE, {0, 1}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(script->pictureMode, CGameScript::kPictureImage);
  EXPECT_EQ(script->pictureIndex, 1);
  // Image 1 is 10 wide, drawn at double size and centred.
  EXPECT_EQ(script->pictureX, Sw() / 2 - 10);
  EXPECT_EQ(script->pictureY, 0);
  node = Load({{SCRIPT_SHOW_IMAGE_AT, {0, 0, 7, 8}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(script->pictureMode, CGameScript::kPictureFrame);
  EXPECT_EQ(script->pictureIndex, 0);
  EXPECT_EQ(script->pictureX, 7);
  EXPECT_EQ(script->pictureY, 8);
  node = Load({{SCRIPT_SHOW_ANIMATION, {0, 1, -3, 4}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(script->pictureMode, CGameScript::kPictureAnimation);
  EXPECT_EQ(script->pictureIndex, 1);
  EXPECT_EQ(script->pictureX, -3);
  EXPECT_EQ(LastAssert(), "");
  node = Load({{SCRIPT_RELEASE_IMAGE, {}}, {SCRIPT_LABEL, {99}}});
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(script->pictureSet, nullptr);
}

TEST_F(ScriptPictureTest, AnIndexPastTheSetIsRefusedAndThePictureStays) {
  // The held set has images 0 and 1, so 2 is the first index past them; -1 and INT32_MAX test the
  // far sides.
  const ScriptCmd cases[] = {{SCRIPT_SHOW_IMAGE, {0, 2}},
                             {SCRIPT_SHOW_IMAGE, {0, -1}},
                             {SCRIPT_SHOW_IMAGE_AT, {0, 2, 0, 0}},
                             {SCRIPT_SHOW_ANIMATION, {0, INT32_MAX, 0, 0}}};
  // A known picture to start from, so a command that changed the mode or the index before testing
  // its parameter would be caught.
  script->pictureMode = CGameScript::kPictureFrame;
  script->pictureIndex = 1;
  for (const ScriptCmd& c : cases) {
    SCOPED_TRACE(c.op);
    ClearLog();
    ScriptNode* node = Load({c, {SCRIPT_LABEL, {99}}});
    EXPECT_EQ(Frame(node), At(1));
    EXPECT_NE(LastAssert().find(kKsOutOfArrayIndex), std::string::npos) << LastAssert();
    EXPECT_NE(script->pictureSet, nullptr);
    EXPECT_EQ(script->pictureMode, CGameScript::kPictureFrame);
    EXPECT_EQ(script->pictureIndex, 1);
  }
}

}  // namespace
}  // namespace wipi
