// The sample world's scenes played as a player meets them: the inn's rest, each ending back in
// play with the HUD free and no assertion logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CDvItemMgr.h"
#include "CDvScreenEffMgr.h"
#include "CGameScriptMgr.h"
#include "SamplePlayFixture.h"

namespace wipi {
namespace {

constexpr int kInnKeeper = 11;  // Sister Ina, the paid rest

class SampleScenesTest : public SamplePlayTest {
 protected:
  CGameScriptMgr* Scripts() const { return CGameScriptMgr::Instance(); }
  bool ScriptRunning() const { return Scripts() && Scripts()->IsRunning(); }
  std::string TalkTitle() const { return Hud()->Talk().title ? Hud()->Talk().title : ""; }
  std::string TalkText() const { return Hud()->Talk().text ? Hud()->Talk().text : ""; }

  void TalkTo(int row) {
    CDvObject* npc = NpcBesideHero(row);
    ASSERT_NE(npc, nullptr) << row;
    ASSERT_TRUE(npc->Interact());
    RunFrames(1);
  }
  // Select on every talk box of the running scripts until they end; the title of each box.
  std::vector<std::string> WatchScene(int limit = 2000) {
    std::vector<std::string> titles;
    std::string shown;
    for (int i = 0; i < limit && ScriptRunning(); ++i) {
      if (!Hud()->IsTalkUp()) {
        shown.clear();
        RunFrames(1);
        continue;
      }
      if (TalkText() != shown) titles.push_back(TalkTitle());
      shown = TalkText();
      Key(KS_KEY_SELECT);
    }
    return titles;
  }
  // Back in play: no script, the HUD shown, no box and no popup, the overlay in game control.
  void ExpectBackInPlay() {
    EXPECT_FALSE(ScriptRunning());
    RunFrames(20);
    EXPECT_TRUE(InPlay());
    EXPECT_TRUE(Hud()->IsHudVisible());
    EXPECT_FALSE(Hud()->IsTalkUp());
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_FALSE(Held());
    ASSERT_NE(CDvScreenEffMgr::Instance(), nullptr);
    EXPECT_NE(CDvScreenEffMgr::Instance()->Kind(), CDvScreenEffMgr::kFadeToBlack) << "the screen stays black";
    EXPECT_FALSE(Asserted()) << AssertLog();
  }
};

// The keeper takes a hundred gold and heals; the night passes in black with her lines over it,
// watched to the end, or "#" jumps straight to the morning's fade in.
TEST_F(SampleScenesTest, TheInnsRestPaysHealsAndPassesTheNight) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  for (bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "skipped" : "watched");
    CDvPlayer* hero = Hero();
    hero->hp = 1;
    CDvItemMgr::Instance()->gold = 150;
    TalkTo(kInnKeeper);
    ASSERT_EQ(PopupCount(), 1) << AssertLog();
    AnswerButton(0);  // YES
    EXPECT_EQ(CDvItemMgr::Instance()->gold, 50u);
    EXPECT_EQ(hero->hp, hero->GetMaxHP());
    ASSERT_TRUE(ScriptRunning());

    ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 60)) << AssertLog();
    EXPECT_EQ(TalkTitle(), "Sister Ina");
    EXPECT_EQ(CDvScreenEffMgr::Instance()->Kind(), CDvScreenEffMgr::kFadeToBlack);
    EXPECT_EQ(CDvScreenEffMgr::Instance()->Level(), 0) << "the talk stands over the dark";
    if (skipped) {
      Key(KS_KEY_HASH);
      EXPECT_FALSE(Hud()->IsTalkUp());
      RunFrames(3);
      EXPECT_FALSE(ScriptRunning());
    } else {
      const std::vector<std::string> titles = WatchScene();
      EXPECT_EQ(titles, (std::vector<std::string>{"Sister Ina", "Sister Ina"}));
    }
    ExpectBackInPlay();
    EXPECT_EQ(CDvScreenEffMgr::Instance()->Kind(), CDvScreenEffMgr::kFadeNone) << "the morning has faded in";
    EXPECT_EQ(hero->hp, hero->GetMaxHP());
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace wipi
