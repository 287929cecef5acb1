/*
 * These tests run single script commands against an in-memory resource library and check what
 * reaches the UI, the script manager, the quest slots and the current picture. The fixture writes
 * a dialogue table and two small scripts as resources, and commands then name their texts by index
 * into that table. Most tests go through a helper that runs one command for one frame and reports
 * whether the script waits or goes on. Tests that need key presses or several frames step the
 * loaded node themselves.
 */
#include "DvScriptCommands.h"

#include "CDvGameUI.h"
#include "CDvQuestMgr.h"
#include "CGameScript.h"
#include "CGameScriptMgr.h"
#include "CKsGraphics.h"
#include "CQuestSaveData.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxAniState.h"
#include "CTxPZxMgr.h"
#include "DlgWriter.h"
#include "DvScriptOpcode.h"
#include "DvScriptVariables.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "MlsWriter.h"
#include "ScriptCommandsFixture.h"
#include "ScriptNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// The dialogue texts the commands fetch, by index.
enum : int32_t {
  // The order must match the list added in AddResources, since each value is used as that text's
  // index: kPicture is 3 and "script/pic.pzx" is added fourth.
  kHello = 0,
  kTitle,
  kBody,
  kPicture,
  kUp,
  kRooted,
  kBackslash,
  kDrive,
  kMissing,
  kTextCount
};

// The commands with "script/output.dlg", a called script "script/001.mls" and a quest script.
class ScriptTextTest : public ScriptCommandsTest {
 protected:
  static constexpr int32_t kQuest = 2;

  void SetUp() override {
    ScriptCommandsTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // quest manager would be built on a half-made fixture.
    if (HasFatalFailure()) return;
    quests = std::make_unique<CDvQuestMgr>();
    ClearLog();
  }
  void TearDown() override {
    // Scripts stop while the quest manager still exists. The null check covers a SetUp that ended
    // early.
    if (scripts) scripts->StopAll();
    quests.reset();
    ScriptCommandsTest::TearDown();
  }
  void AddResources() override {
    ScriptCommandsTest::AddResources();
    drovane::tools::DlgWriter texts;
    for (const char* t : {"Hello", "Title", "Body", "script/pic.pzx", "script/../pic.pzx", "/pic.pzx", "\\pic.pzx",
                          "c:pic.pzx", "script/none.pzx"}) {
      texts.Add(t);
    }
    Bytes("script/output.dlg", texts.Build());
    drovane::tools::MlsWriter called;
    called.Add(SCRIPT_SET_SWITCH, {0, 3}).Add(SCRIPT_END);
    Bytes("script/001.mls", called.Build());
    drovane::tools::MlsWriter offer;
    offer.Add(SCRIPT_END);
    Bytes("script/quest/002_S.mls", offer.Build());
  }
  void Bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Building the string from the iterator range keeps zero bytes, which would cut a C string
    // short.
    AddResource(name, std::string(bytes.begin(), bytes.end()));
  }
  // A lone command run for its first frame: 0 it waits, 1 it goes on, -1 the script ends.
  int Run(const ScriptCmd& cmd) {
    // The label gives the command a successor, so going on (At(1)) can be told from the script
    // ending.
    ScriptNode* node = Load({cmd, {SCRIPT_LABEL, {99}}});
    ScriptNode* next = Frame(node);
    return next == node ? 0 : next == At(1) ? 1 : -1;
  }

  std::unique_ptr<CDvQuestMgr> quests;
};

TEST_F(ScriptTextTest, SayShowsTheTextOfTheLow16Bits) {
  // 0x70000 + 2 is 0x70002; its low 16 bits are 2, which is "Body".
  EXPECT_EQ(Run({SCRIPT_SAY, {0x70000 + kBody}}), 0);
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_STREQ(ui->Talk().text, "Body");
}

TEST_F(ScriptTextTest, AskShowsItsTitleAndBodyWithoutASpeaker) {
  EXPECT_EQ(Run({SCRIPT_ASK, {kTitle, kBody}}), 0);
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_EQ(ui->Talk().speaker, nullptr);
  EXPECT_STREQ(ui->Talk().title, "Title");
  EXPECT_STREQ(ui->Talk().text, "Body");
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(script->Execute(At(0)), At(0));
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(script->Execute(At(0)), At(1));
  // ASK leaves the key.
  EXPECT_TRUE(input->IsPressed());
}

TEST_F(ScriptTextTest, AskWithTitleZeroShowsAnEmptyTitle) {
  // Index 0 is "Hello" in the table, yet as a title it means none. The body's 0 is still fetched.
  Run({SCRIPT_ASK, {0, kHello}});
  ASSERT_TRUE(ui->IsTalkUp());
  EXPECT_STREQ(ui->Talk().title, "");
  EXPECT_STREQ(ui->Talk().text, "Hello");
}

TEST_F(ScriptTextTest, SystemMessageShowsTheTextInItsColourForItsFrames) {
  // After the text come red, green, blue and the frame count: 0, 255, 0 gives opaque 0xFF00FF00,
  // for 30 frames.
  EXPECT_EQ(Run({SCRIPT_SYSTEM_MESSAGE, {kHello, 0, 255, 0, 30}}), 1);
  EXPECT_STREQ(ui->Notice(), "Hello");
  EXPECT_EQ(ui->NoticeColour(), CKsGraphics::PixelOf(0xFF00FF00u));
  EXPECT_EQ(ui->NoticeDuration(), 30);
}

TEST_F(ScriptTextTest, SayYesNoAnsweredNoKeepsAnswer2InThePendingQuestsSlot) {
  ASSERT_EQ(scripts->StartQuestScript(kQuest, 1), 1u);
  ASSERT_EQ(scripts->PendingQuest(), static_cast<uint32_t>(kQuest));
  quests->slots[1].quest = kQuest;
  // Preset to 1 so that the 0 expected at the end proves the command wrote the flag.
  Vars().flags[0] = 1;
  ScriptNode* node = Load({{SCRIPT_SAY_YESNO, {kHello}}, {SCRIPT_LABEL, {99}}});
  ASSERT_EQ(Frame(node), node);
  for (int f = 0; f < 30; ++f) ASSERT_EQ(Frame(node), node);
  // The first press shows the whole page, the next ones choose and confirm.
  for (int32_t key : {KS_KEYIDX_RIGHT, KS_KEYIDX_RIGHT}) {
    Press(key);
    ASSERT_EQ(Frame(node), node);
  }
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(Frame(node), At(1));
  EXPECT_EQ(quests->slots[1].answer, 2u);
  EXPECT_EQ(Vars().flags[0], 0);
}

TEST_F(ScriptTextTest, SayYesNoLeavesAQuestThatIsNotCarriedAlone) {
  ASSERT_EQ(scripts->StartQuestScript(kQuest, 1), 1u);
  // The pending quest is 2 but slot 1 carries 3, so no slot matches and the YES reaches only the
  // flag.
  quests->slots[1].quest = kQuest + 1;
  ScriptNode* node = Load({{SCRIPT_SAY_YESNO, {kHello}}, {SCRIPT_LABEL, {99}}});
  for (int f = 0; f < 31; ++f) ASSERT_EQ(Frame(node), node);
  Press(KS_KEYIDX_SELECT);
  ASSERT_EQ(Frame(node), node);
  Press(KS_KEYIDX_SELECT);
  EXPECT_EQ(Frame(node), At(1));
  for (const QuestSlot& slot : quests->slots) EXPECT_EQ(slot.answer, 0u);
  EXPECT_EQ(Vars().flags[0], 1);
}

TEST_F(ScriptTextTest, CallStartsTheNumberedScriptOnTopAndAMissingOneIsIgnored) {
  EXPECT_EQ(Run({SCRIPT_CALL, {1}}), 1);
  EXPECT_EQ(scripts->Count(), 1);
  // No script 5 was added; the count of 1 is still the first call's script.
  EXPECT_EQ(Run({SCRIPT_CALL, {5}}), 1);
  EXPECT_EQ(scripts->Count(), 1);
}

TEST_F(ScriptTextTest, APictureLoadsFromTheNamedSet) {
  EXPECT_EQ(Run({SCRIPT_SHOW_IMAGE, {kPicture, 1}}), 1);
  ASSERT_NE(script->pictureSet, nullptr);
  EXPECT_EQ(script->pictureIndex, 1);
  // This command takes no position, so x follows from the screen: a width of 240 would give 110.
  EXPECT_EQ(script->pictureX, CKsGraphics::Instance()->ScreenWidth() / 2 - 10);
  EXPECT_EQ(LastAssert(), "");
}

TEST_F(ScriptTextTest, AnAnimationLoadedByItsCommandPlaysEveryAnimationLooped) {
  EXPECT_EQ(Run({SCRIPT_SHOW_ANIMATION, {kPicture, 0, 3, 4}}), 1);
  ASSERT_NE(script->pictureSet, nullptr);
  const CTxPZAMgr* anis = script->pictureSet->anis;
  ASSERT_NE(anis, nullptr);
  ASSERT_EQ(anis->cacheCount, 2);
  // Both animations in the set are checked, not just one.
  for (int32_t i = 0; i < anis->cacheCount; ++i) {
    const CTxPZxAni* ani = anis->cache[i];
    ASSERT_NE(ani, nullptr);
    ASSERT_NE(ani->state, nullptr);
    EXPECT_TRUE(ani->ownsState);
    EXPECT_NE(ani->state->flags & CTxPZxAniState::kLooping, 0);
    EXPECT_EQ(ani->state->flags & CTxPZxAniState::kStopped, 0);
  }
  EXPECT_EQ(script->pictureMode, CGameScript::kPictureAnimation);
}

TEST_F(ScriptTextTest, ASetThatDoesNotExistGivesNoPicture) {
  // A missing file does not hold the script up: the command still goes on, with no picture.
  EXPECT_EQ(Run({SCRIPT_SHOW_IMAGE_AT, {kMissing, 0, 1, 1}}), 1);
  EXPECT_EQ(script->pictureSet, nullptr);
  // A set loaded for an index it lacks goes again.
  EXPECT_EQ(Run({SCRIPT_SHOW_IMAGE, {kPicture, 2}}), 1);
  EXPECT_EQ(script->pictureSet, nullptr);
  EXPECT_NE(LastAssert().find(kKsOutOfArrayIndex), std::string::npos) << LastAssert();
}

TEST_F(ScriptTextTest, SetNamesThatLeaveTheResourcesAreRefused) {
  for (int32_t name : {kUp, kRooted, kBackslash, kDrive}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so an earlier refusal's log cannot satisfy this one's check.
    ClearLog();
    EXPECT_EQ(Run({SCRIPT_SHOW_IMAGE, {name, 0}}), 1);
    EXPECT_EQ(script->pictureSet, nullptr);
    // A missing file also leaves the set null; the logged wrong parameter is what shows the name
    // itself was refused.
    EXPECT_NE(LastAssert().find(kKsWrongParameter), std::string::npos) << LastAssert();
  }
}

}  // namespace
}  // namespace wipi
