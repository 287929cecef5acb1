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
#include "TxBlitRegistry.h"
#include "WaitingOs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wipi {
namespace {

class GameInPlayTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto waiting = std::make_unique<WaitingOs>(temp_.path());
    waiting_ = waiting.get();
    SetOsDriver(waiting.get());
    ResetPlatformForTest();
    os = std::move(waiting);
    window = os->AddWindow();
    std::filesystem::copy(DROVANE_SAMPLE_PACK_DIR, LibraryDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The sample pack has no sprite set for the NPC that map 100 places (a missing set ends
    // the game with an assertion): the first hero's body stands in until the pack has one.
    if (!std::filesystem::exists(LibraryDir() / "char" / "000.pzx")) {
      std::filesystem::create_directories(LibraryDir() / "char");
      std::filesystem::copy_file(LibraryDir() / "pc" / "000.pzx", LibraryDir() / "char" / "000.pzx");
    }
    os->SetClock(1000000);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    app = DvApp();
    ASSERT_NE(app, nullptr);
    CDvApp::autoSaveClock = 0;
    BgmPlayer::ResetForTest();
    app->CDvApp::EvAppStart();
  }
  void TearDown() override {
    if (app) {
      app->frameTimer.Stop();
      delete app->state;
      app->state = nullptr;
    }
    DvDestroyManagers(DvAppManagers());
    TxResetRegistriesForTest();
    KsKeymapFeedbackFunc = nullptr;
    BgmPlayer::ResetForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      waiting_->CatchUp();
      os->AdvanceClock(static_cast<uint64_t>(app->framePeriod));
    }
  }
  template <typename Done>
  bool RunUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }
  void Key(int32_t code) {
    handleCletEvent(KS_EVT_KEY_PRESS, code, 0);
    RunFrames(1);
    handleCletEvent(KS_EVT_KEY_RELEASE, code, 0);
    RunFrames(1);
  }
  // An overlay button: the press with its index, the release (which selects), the frames after.
  void Button(int32_t index) {
    CletPointerEvent press{160, 120, KS_EVT_POINTER_PRESS, KS_KEY_DOWN, index, 0};
    handleCletEvent(KS_EVT_POINTER_PRESS, reinterpret_cast<intptr_t>(&press), 0);
    RunFrames(1);
    CletPointerEvent release{160, 120, KS_EVT_POINTER_RELEASE, KS_KEY_SELECT, 0, 0};
    handleCletEvent(KS_EVT_POINTER_RELEASE, reinterpret_cast<intptr_t>(&release), 0);
    RunFrames(2);
  }
  // The key the last touch left held makes way for the keyboard's next one.
  void AfterTouch() {
    handleCletEvent(KS_EVT_KEY_PRESS, KS_KEY_0, 0);
    handleCletEvent(KS_EVT_KEY_RELEASE, KS_KEY_0, 0);
    RunFrames(1);
  }
  // The top popup past its opening frames, answered with a key code.
  void Answer(int32_t code) {
    CKsUIPopupUI* top = CKsUIMgr::Instance()->GetTopPopup();
    ASSERT_NE(top, nullptr);
    top->opening = CKsUIPopupUI::kOpenAt;
    handleCletEvent(KS_EVT_KEY_PRESS, code, 0);
    handleCletEvent(KS_EVT_KEY_RELEASE, code, 0);
    RunFrames(1);
  }
  bool InPlay() const {
    if (app->StateId() != DV_STATE_GAME) return false;
    auto* game = dynamic_cast<CDvGameState*>(app->State());
    return game && game->subState == CDvGameState::kSubPlay;
  }
  CDvPlayer* Hero() const {
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    return objects ? objects->GetPlayer() : nullptr;
  }
  bool Asserted() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  std::string AssertLog() const { return Asserted() ? ReadDataFile(kKsAssertLogName).c_str() : ""; }
  size_t FileSize(const std::string& name) const {
    return std::filesystem::exists(DataDir() / name) ? std::filesystem::file_size(DataDir() / name) : 0;
  }

  WaitingOs* waiting_ = nullptr;
  CDvApp* app = nullptr;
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
