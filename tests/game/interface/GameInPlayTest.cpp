// The game played with the sample pack as its resource library, driven by its own frame timer:
// a new character from the main menu plays on map 100 after the opening scene, the autosave
// writes its slot after 16 seconds, the SYSTEM tab saves and leaves for the main menu, and
// CONTINUE brings the same map, gold and tile back, all without an assertion.
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMenuState.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvSystemMenu.h"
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
#include <string>

namespace wipi {
namespace {

class GameInPlayTest : public SamplePlayTest {
 protected:
  size_t FileSize(const std::string& name) const {
    return std::filesystem::exists(DataDir() / name) ? std::filesystem::file_size(DataDir() / name) : 0;
  }
};

TEST_F(GameInPlayTest, ANewGameIsSavedLeftAndContinued) {
  ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_TITLE; }, 10));
  RunFrames(150);
  Key(KS_KEY_5);
  ASSERT_EQ(app->StateId(), DV_STATE_MENU);

  // NEW GAME, slot 0, the second class.
  Button(CDvMenuState::kNewGame);
  Button(0);
  AfterTouch();
  Key(KS_KEY_RIGHT);
  Key(KS_KEY_SELECT);
  // The opening scene's first line: "#" skips the scene.
  ASSERT_TRUE(RunUntil([&] { return CDvGameUI::Instance() && CDvGameUI::Instance()->IsTalkUp(); }, 200)) << AssertLog();
  Key(KS_KEY_HASH);
  ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 200)) << "state " << app->StateId() << AssertLog();
  ASSERT_NE(CDvMap::Instance(), nullptr);
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
  ASSERT_NE(Hero(), nullptr);
  EXPECT_EQ(Hero()->GetClass(), 1);
  EXPECT_EQ(Hero()->tileX, 8);
  EXPECT_EQ(Hero()->tileY, 9);
  EXPECT_NE(CDvGameUI::Instance(), nullptr);

  // The autosave after 16 seconds of frames.
  ASSERT_TRUE(RunUntil([&] { return FileSize("Save0.dat") > 0; }, 17000 / 20)) << AssertLog();
  EXPECT_EQ(FileSize("Save0.dat"), CDvGameState::kFileBytes);
  const uint32_t gold = CDvItemMgr::Instance()->gold;
  const int tileX = Hero()->tileX, tileY = Hero()->tileY;

  // By keys as a player: back opens the menu on the last tab (STATS), left wraps to SYSTEM,
  // select hands the entries the keys and runs SAVE (YES, then the confirmation), then MAIN MENU.
  CDvGameUI* hud = CDvGameUI::Instance();
  Key(KS_KEY_BACK);
  ASSERT_TRUE(hud->IsMenuOpen());
  EXPECT_EQ(hud->CurrentTab(), 0);
  Key(KS_KEY_LEFT);
  ASSERT_EQ(hud->CurrentTab(), CDvGameUI::kTabSystem);
  Key(KS_KEY_SELECT);
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  ASSERT_EQ(menu->focus, 1);
  Key(KS_KEY_SELECT);
  ASSERT_EQ(CKsUIMgr::Instance()->PopupCount(), 1) << "the question";
  Answer(KS_KEY_SELECT);
  ASSERT_EQ(CKsUIMgr::Instance()->PopupCount(), 1) << "the confirmation";
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(CKsUIMgr::Instance()->PopupCount(), 0);
  for (int row = 0; row < CDvSystemMenu::kEntryMainMenu; ++row) Key(KS_KEY_DOWN);
  Key(KS_KEY_SELECT);
  ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_MENU; }, 200)) << AssertLog();

  // CONTINUE, slot 0.
  RunFrames(5);
  Button(CDvMenuState::kContinue);
  Button(0);
  ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 200)) << "state " << app->StateId() << AssertLog();
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
  EXPECT_EQ(CDvItemMgr::Instance()->gold, gold);
  EXPECT_EQ(Hero()->tileX, tileX);
  EXPECT_EQ(Hero()->tileY, tileY);
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
