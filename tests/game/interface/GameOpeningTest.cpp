// A new game with the sample pack as its resource library, driven by its own frame timer: the
// opening scene (script/com/000.mls) plays on map 73 with its talk box, its lines advance by
// key, and play begins on map 100 afterwards; "#" skips the scene to the same start; the elder
// there reports the first quest and offers the next. None writes an assertion log.
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMenuState.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CGameScriptMgr.h"
#include "CKsKeymap.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvManagerTable.h"
#include "KsAssert.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "SamplePlayFixture.h"
#include "TxBlitRegistry.h"
#include "WaitingOs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace wipi {
namespace {

class GameOpeningTest : public SamplePlayTest {
 protected:
  // Keys through a quest script's talk until the popup that follows it is up; the talk box's
  // titles shown on the way.
  std::set<std::string> TalkUntilPopup() {
    std::set<std::string> titles;
    for (int keys = 0; keys < 40 && PopupCount() == 0; ++keys) {
      const DvTalkBox& talk = CDvGameUI::Instance()->Talk();
      if (talk.title) titles.insert(talk.title);
      Key(KS_KEY_SELECT);
      RunFrames(3);
    }
    return titles;
  }

  bool InOpening() const {
    const CGameScriptMgr* scripts = CGameScriptMgr::Instance();
    return Game() && Game()->subState == CDvGameState::kSubScript && Game()->IsPrologue() && scripts &&
           scripts->IsRunning();
  }
  bool TalkUp() const {
    const CDvGameUI* hud = CDvGameUI::Instance();
    return hud && hud->IsTalkUp();
  }
  std::string TalkText() const {
    const DvTalkBox& talk = CDvGameUI::Instance()->Talk();
    return talk.text ? talk.text : "";
  }
  // From the title to the opening scene: NEW GAME, slot 0, the first class; until the scene's
  // first talk box is up.
  void ToOpeningTalk() {
    ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_TITLE; }, 10));
    RunFrames(150);
    Key(KS_KEY_5);
    ASSERT_EQ(app->StateId(), DV_STATE_MENU);
    Button(CDvMenuState::kNewGame);
    Button(0);
    // The key the touch left held makes way for the keyboard's.
    Key(KS_KEY_0);
    Key(KS_KEY_SELECT);
    ASSERT_TRUE(RunUntil([&] { return InOpening(); }, 200)) << "state " << app->StateId() << AssertLog();
    ASSERT_NE(CDvMap::Instance(), nullptr);
    EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kPrologueMap);
    ASSERT_TRUE(RunUntil([&] { return TalkUp(); }, 200)) << AssertLog();
    EXPECT_TRUE(InOpening());
  }
  // Play has begun on map 100, the hero on its start tile, visible.
  void ExpectPlayOnTheFirstMap() {
    ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 200)) << AssertLog();
    ASSERT_NE(CDvMap::Instance(), nullptr);
    EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
    EXPECT_FALSE(Game()->IsPrologue());
    EXPECT_FALSE(CGameScriptMgr::Instance()->IsRunning());
    EXPECT_FALSE(TalkUp());
    ASSERT_NE(Hero(), nullptr);
    EXPECT_EQ(Hero()->tileX, 8);
    EXPECT_EQ(Hero()->tileY, 9);
    RunFrames(30);
    EXPECT_TRUE(InPlay());
    EXPECT_FALSE(Platform().down);
    EXPECT_FALSE(Asserted()) << AssertLog();
  }
};

TEST_F(GameOpeningTest, TheOpeningSceneTalksLineByLineThenPlayBeginsOnTheFirstMap) {
  ToOpeningTalk();
  // Each line waits for its keys: the first reveals what is not yet shown, the next closes it
  // and the scene goes on to its next line.
  std::set<std::string> lines, speakers;
  int keys = 0;
  while (InOpening() && keys < 40) {
    if (TalkUp()) {
      const std::string line = TalkText();
      lines.insert(line);
      const DvTalkBox& talk = CDvGameUI::Instance()->Talk();
      if (talk.speaker) speakers.insert(talk.speaker->name);
      RunFrames(10);
      EXPECT_TRUE(TalkUp()) << "a line went by without a key";
      EXPECT_EQ(TalkText(), line);
    }
    Key(KS_KEY_SELECT);
    ++keys;
    RunFrames(3);
  }
  EXPECT_FALSE(InOpening()) << "still in the scene after " << keys << " keys";
  EXPECT_GE(lines.size(), 3u);
  // The scene's own figure speaks: the map's NPC, loaded in the scene.
  EXPECT_EQ(speakers, std::set<std::string>{"Light Spirit"});
  ExpectPlayOnTheFirstMap();
}

TEST_F(GameOpeningTest, HashSkipsTheOpeningSceneToTheFirstMap) {
  ToOpeningTalk();
  Key(KS_KEY_HASH);
  // The jump closes the box; no later line of the scene shows.
  ASSERT_TRUE(RunUntil([&] { return !InOpening(); }, 20)) << AssertLog();
  EXPECT_FALSE(TalkUp());
  ExpectPlayOnTheFirstMap();
}

// The elder on map 100 reports the main quest a new game starts: its report script, the report
// popup and its rewards, then the next quest's offer script and popup; YES starts the slime hunt.
TEST_F(GameOpeningTest, TheElderReportsTheFirstQuestAndOffersTheNext) {
  ToOpeningTalk();
  Key(KS_KEY_HASH);
  ExpectPlayOnTheFirstMap();
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  ASSERT_NE(quests, nullptr);
  ASSERT_EQ(quests->GetQuestState(1), CQuestSaveData::kStateActive);
  EXPECT_EQ(quests->FindSlot(1), 0);

  // From the tile below the elder (14, 10), facing up.
  ASSERT_TRUE(RunUntil([&] { return Hero()->action == 0; }, 60));
  Hero()->WarpTo(14, 11, 0);
  RunFrames(2);
  const uint32_t gold = CDvItemMgr::Instance()->gold;
  Key(KS_KEY_SELECT);
  ASSERT_TRUE(RunUntil([&] { return TalkUp(); }, 30)) << AssertLog();
  EXPECT_EQ(TalkUntilPopup(), std::set<std::string>{"Elder Brom"});
  ASSERT_EQ(PopupCount(), 1) << "the report";
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(quests->GetQuestState(1), CQuestSaveData::kStateComplete);
  EXPECT_EQ(CDvItemMgr::Instance()->gold, gold + 100);

  // The follow-up's offer.
  ASSERT_TRUE(RunUntil([&] { return TalkUp(); }, 30)) << AssertLog();
  EXPECT_EQ(TalkUntilPopup(), std::set<std::string>{"Elder Brom"});
  ASSERT_EQ(PopupCount(), 1) << "the offer";
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(PopupCount(), 0);
  ASSERT_EQ(quests->GetQuestState(2), CQuestSaveData::kStateActive);
  const int32_t slot = quests->FindSlot(2);
  ASSERT_GE(slot, 1) << "a side quest's slot";
  const QuestObjective& kill = quests->slots[slot].objectives[0];
  EXPECT_EQ(kill.kind, QuestObjective::kMonster);
  EXPECT_EQ(kill.target, 3);
  EXPECT_EQ(kill.required, 3);
  RunFrames(10);
  EXPECT_TRUE(InPlay());
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
