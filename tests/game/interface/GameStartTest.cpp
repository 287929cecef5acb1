// The whole start of the game with the sample pack as its resource library, driven by its own
// frame timer on the stand-in's clock: the managers made in order, the options file written, the
// logo, the title and the main menu's pages, all without an assertion.
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGraphics.h"
#include "CDvMenuState.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvStrMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CDvTitleState.h"
#include "CDvXlsMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvManagerTable.h"
#include "DvStateFactory.h"
#include "GameTestApp.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace wipi {
namespace {

// The game state (2) is asked for and dropped: play is GameInPlayTest's, on a clock that moves
// during the game's waits.
CKsState* StatesBeforePlay(int32_t id) { return id == DV_STATE_GAME ? nullptr : CreateDvState(id); }

class GameStartTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::filesystem::copy(DROVANE_SAMPLE_PACK_DIR, LibraryDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    os->SetClock(1000000);
    os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
      if (m.message == WM_CLET_CONTROL) {
        const auto* text = reinterpret_cast<const char*>(m.wParam);
        commands.push_back(text ? text : "<clear>");
      }
      return 1;
    };
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    app = DvApp();
    ASSERT_NE(app, nullptr);
    CDvApp::autoSaveClock = 0;
    BgmPlayer::ResetForTest();
    GameTestApp::makeState = &StatesBeforePlay;
    // The suites' application starts idle; this is the game's own start.
    app->CDvApp::EvAppStart();
  }

  void TearDown() override {
    GameTestApp::makeState = nullptr;
    if (app) {
      app->frameTimer.Stop();
      delete app->state;
      app->state = nullptr;
    }
    if (os) os->onSend = nullptr;
    // What the start made and the host never deletes.
    DvDestroyManagers(DvAppManagers());
    TxResetRegistriesForTest();
    KsKeymapFeedbackFunc = nullptr;
    BgmPlayer::ResetForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Runs the clock frame by frame until done holds; false after limit frames.
  template <typename Done>
  bool RunUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      os->AdvanceClock(static_cast<uint64_t>(app->framePeriod));
    }
    return done();
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) os->AdvanceClock(static_cast<uint64_t>(app->framePeriod));
  }
  int Count(const std::string& command) const {
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
  }
  void Key(int32_t code) {
    handleCletEvent(KS_EVT_KEY_PRESS, code, 0);
    RunFrames(1);
    handleCletEvent(KS_EVT_KEY_RELEASE, code, 0);
    RunFrames(1);
  }
  // An overlay button as the host sends it: the press with the button's index, the release.
  // The release's key stays held in the tracker, so the next key from the keyboard only takes
  // its place (AfterTouch) and the one after it counts.
  void Button(int32_t index) {
    CletPointerEvent press{160, 120, KS_EVT_POINTER_PRESS, KS_KEY_DOWN, index, 0};
    handleCletEvent(KS_EVT_POINTER_PRESS, reinterpret_cast<intptr_t>(&press), 0);
    RunFrames(1);
    CletPointerEvent release{160, 120, KS_EVT_POINTER_RELEASE, KS_KEY_SELECT, 0, 0};
    handleCletEvent(KS_EVT_POINTER_RELEASE, reinterpret_cast<intptr_t>(&release), 0);
    RunFrames(2);
  }
  void AfterTouch() {
    handleCletEvent(KS_EVT_KEY_PRESS, KS_KEY_0, 0);
    handleCletEvent(KS_EVT_KEY_RELEASE, KS_KEY_0, 0);
    RunFrames(1);
  }
  bool Asserted() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  std::string AssertLog() const { return Asserted() ? ReadDataFile(kKsAssertLogName).c_str() : ""; }
  // The share of the screen's pixels that are white.
  double WhiteShare() const {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    if (!screen || !screen->pixels) return 0;
    int white = 0;
    for (int y = 0; y < screen->height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                          static_cast<ptrdiff_t>(y) * screen->bytesPerLine);
      for (int x = 0; x < screen->width; ++x) white += row[x] == 0xFFFF;
    }
    return double(white) / (screen->width * screen->height);
  }
  int TitleSubState() const {
    return app->StateId() == DV_STATE_TITLE ? static_cast<CDvTitleState*>(app->State())->subState : -100;
  }
  int MenuSubState() const {
    return app->StateId() == DV_STATE_MENU ? static_cast<CDvMenuState*>(app->State())->subState : -100;
  }

  CDvApp* app = nullptr;
  std::vector<std::string> commands;
};

TEST_F(GameStartTest, TheStartMakesEveryManagerAndWritesTheDefaultOptions) {
  EXPECT_FALSE(Asserted()) << AssertLog();
  EXPECT_NE(CDvTimeMgr::Instance(), nullptr);
  EXPECT_NE(CKsGraphics::Instance(), nullptr);
  EXPECT_NE(CDvResourceMgr::Instance(), nullptr);
  EXPECT_NE(CKsParticleMgr::Instance(), nullptr);
  EXPECT_TRUE(CKsParticleMgr::Instance()->IsInitialized());
  EXPECT_NE(CKsUIMgr::Instance(), nullptr);
  EXPECT_NE(CKsSound::Instance(), nullptr);
  EXPECT_NE(CKsInputKey::Instance(), nullptr);
  EXPECT_NE(CDvScreenEffMgr::Instance(), nullptr);
  ASSERT_NE(CDvSystemMenu::Instance(), nullptr);
  EXPECT_EQ(CDvTimeMgr::Instance()->Minute(), 360);

  const std::string options = ReadDataFile("option.sav");
  ASSERT_EQ(options.size(), 104u);
  EXPECT_EQ(options.substr(0, 8), std::string("\x04\x03\x01\x02\x01\x00\x00\x00", 8));
  EXPECT_EQ(app->framePeriod, 34) << "the speed option's period replaces the start's 47 ms";
  EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
  EXPECT_TRUE(app->IsFirstStart());
}

TEST_F(GameStartTest, TheLogoTheTitleAndTheMainMenuWithItsPages) {
  ASSERT_EQ(TitleSubState(), CDvTitleState::kLogo);
  RunFrames(10);
  EXPECT_GT(WhiteShare(), 0.5) << "the logo lies on a white screen";

  ASSERT_TRUE(RunUntil([&] { return Count("AnyTouch") == 1; }, 200));
  RunFrames(10);
  EXPECT_LT(WhiteShare(), 0.5) << "the title picture covers the white";
  EXPECT_EQ(Count("changeToMainMenuControl"), 0);

  Key(KS_KEY_5);
  ASSERT_EQ(app->StateId(), DV_STATE_MENU);
  EXPECT_EQ(Count("changeToMainMenuControl"), 2);

  // NEW GAME, slot 0 (empty): straight to the class choice; a class asks for the game, which
  // this test drops, so the menu stays.
  Button(CDvMenuState::kNewGame);
  EXPECT_EQ(Count("GameSlotBoard"), 1);
  Button(0);
  EXPECT_EQ(Count("CreateCharacterBoard"), 1);
  EXPECT_EQ(MenuSubState(), CDvMenuState::kClassChoice);
  AfterTouch();
  Key(KS_KEY_RIGHT);
  Key(KS_KEY_SELECT);
  EXPECT_EQ(app->StateId(), DV_STATE_MENU);
  EXPECT_EQ(CDvSystemMenu::Instance()->chosenClass, 1);
  EXPECT_EQ(CDvSystemMenu::Instance()->currentSlot, 0);

  // The options and help pages, and back.
  Key(KS_KEY_BACK);
  Key(KS_KEY_BACK);
  ASSERT_EQ(MenuSubState(), CDvMenuState::kMain);
  Button(CDvMenuState::kOption);
  EXPECT_EQ(MenuSubState(), CDvMenuState::kOptions);
  AfterTouch();
  Key(KS_KEY_BACK);
  Button(CDvMenuState::kHelpItem);
  EXPECT_EQ(MenuSubState(), CDvMenuState::kHelp);
  AfterTouch();
  for (int page = 0; page < 11; ++page) Key(KS_KEY_RIGHT);
  Key(KS_KEY_BACK);
  EXPECT_EQ(MenuSubState(), CDvMenuState::kMain);

  // Back on the main menu: the title again, without the logo.
  Key(KS_KEY_BACK);
  EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
  RunFrames(2);
  EXPECT_EQ(TitleSubState(), CDvTitleState::kTitle);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

TEST_F(GameStartTest, TheTitleDeclinesEveryAutosave) {
  const int before = app->FrameCounter();
  // 17 s of frames: one request, declined, and the title goes on.
  RunFrames(17000 / 34);
  EXPECT_FALSE(app->IsAutoSavePending());
  EXPECT_GT(app->FrameCounter() - before, 400);
  EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "Save0.dat"));
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
