#pragma once
// The game played with the sample pack as its resource library, driven by its own frame timer
// on the waiting stand-in, seeded: a new game started from the main menu as a player starts it,
// keys and the touch overlay's messages sent through the entry point, the overlay commands the
// game sends logged, and NPCs of the sample's NPC table put beside the hero.
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvMenuState.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CKsKeymap.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvManagerTable.h"
#include "DvMapNpcRecord.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "KsRandom.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "TxBlitRegistry.h"
#include "WaitingOs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

class SamplePlayTest : public PlatformTest {
 protected:
  // Key events of the entry point (a press and a release of a phone key code).
  static constexpr int kKeyPressEvent = 2;
  static constexpr int kKeyReleaseEvent = 3;

  void SetUp() override {
    PlatformTest::SetUp();
    auto waiting = std::make_unique<WaitingOs>(temp_.path());
    waiting_ = waiting.get();
    SetOsDriver(waiting.get());
    ResetPlatformForTest();
    os = std::move(waiting);
    window = os->AddWindow();
    os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
      // The text lives only during the send.
      if (m.message == WM_CLET_CONTROL) {
        const auto* text = reinterpret_cast<const char*>(m.wParam);
        commands.emplace_back(text ? text : "<clear>");
      }
      return 1;
    };
    std::filesystem::copy(DROVANE_SAMPLE_PACK_DIR, LibraryDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    os->SetClock(1000000);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    app = DvApp();
    ASSERT_NE(app, nullptr);
    CDvApp::autoSaveClock = 0;
    BgmPlayer::ResetForTest();
    SetRandomSeed(24);
    app->CDvApp::EvAppStart();
  }
  void TearDown() override {
    if (os) os->onSend = nullptr;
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
  // A keyboard stroke: press, a frame, release, a frame.
  void Key(int32_t code) {
    handleCletEvent(kKeyPressEvent, code, 0);
    RunFrames(1);
    handleCletEvent(kKeyReleaseEvent, code, 0);
    RunFrames(1);
  }
  // The overlay's buttons, each with the key messages it sends, then a frame.
  void MenuButton() {
    handleCletEvent(kKeyPressEvent, KS_KEY_BACK, 0);
    handleCletEvent(kKeyReleaseEvent, 0, 0);
    RunFrames(1);
  }
  void BackButton() {
    handleCletEvent(kKeyReleaseEvent, KS_KEY_BACK, 0);
    handleCletEvent(kKeyPressEvent, KS_KEY_BACK, 0);
    handleCletEvent(kKeyReleaseEvent, KS_KEY_BACK, 0);
    RunFrames(1);
  }
  void MixButton() {
    handleCletEvent(kKeyPressEvent, KS_KEY_HASH, 0);
    RunFrames(1);
    handleCletEvent(kKeyReleaseEvent, 0, 0);
    RunFrames(1);
  }
  // A pointer record standing for a key: the press with the key in its fourth word, a frame,
  // the release record without a key, a frame.
  void PointerKey(int32_t code) {
    CletPointerEvent press{160, 120, KS_EVT_POINTER_PRESS, code, 0, 0};
    handleCletEvent(KS_EVT_POINTER_PRESS, reinterpret_cast<intptr_t>(&press), 0);
    RunFrames(1);
    CletPointerEvent release{160, 120, KS_EVT_POINTER_RELEASE, 0, 0, 0};
    handleCletEvent(KS_EVT_POINTER_RELEASE, reinterpret_cast<intptr_t>(&release), 0);
    RunFrames(1);
  }
  // A main-menu button of the overlay: the press with its index, the release (which selects).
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
    handleCletEvent(kKeyPressEvent, KS_KEY_0, 0);
    handleCletEvent(kKeyReleaseEvent, KS_KEY_0, 0);
    RunFrames(1);
  }
  // The top popup past its opening frames, answered with a key code.
  void Answer(int32_t code) {
    CKsUIPopupUI* top = CKsUIMgr::Instance()->GetTopPopup();
    ASSERT_NE(top, nullptr);
    top->opening = CKsUIPopupUI::kOpenAt;
    handleCletEvent(kKeyPressEvent, code, 0);
    handleCletEvent(kKeyReleaseEvent, code, 0);
    RunFrames(1);
  }
  // The top popup's button chosen by the select key.
  void AnswerButton(int button) {
    CKsUIPopupUI* top = CKsUIMgr::Instance()->GetTopPopup();
    ASSERT_NE(top, nullptr);
    top->focus = static_cast<int16_t>(button);
    Answer(KS_KEY_SELECT);
  }
  int PopupCount() const { return CKsUIMgr::Instance() ? CKsUIMgr::Instance()->PopupCount() : 0; }

  bool InPlay() const {
    if (app->StateId() != DV_STATE_GAME) return false;
    auto* game = dynamic_cast<CDvGameState*>(app->State());
    return game && game->subState == CDvGameState::kSubPlay;
  }
  CDvGameState* Game() const { return dynamic_cast<CDvGameState*>(app->State()); }
  bool Held() const { return Game() && Game()->IsWorldHeld(); }
  CDvPlayer* Hero() const {
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    return objects ? objects->GetPlayer() : nullptr;
  }
  CDvGameUI* Hud() const { return CDvGameUI::Instance(); }

  // NEW GAME in slot 0 with the class the menu's cursor reaches by `right` presses, the opening
  // scene skipped; then any talk and popups are answered until the hero stands in play with the
  // HUD free.
  void StartNewGame(int right) {
    ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_TITLE; }, 10));
    RunFrames(150);
    Key(KS_KEY_5);
    ASSERT_EQ(app->StateId(), DV_STATE_MENU);
    Button(CDvMenuState::kNewGame);
    Button(0);
    AfterTouch();
    for (int i = 0; i < right; ++i) Key(KS_KEY_RIGHT);
    Key(KS_KEY_SELECT);
    // The opening scene's first line: "#" skips the scene.
    ASSERT_TRUE(RunUntil([&] { return CDvGameUI::Instance() && CDvGameUI::Instance()->IsTalkUp(); }, 200))
        << AssertLog();
    Key(KS_KEY_HASH);
    ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 400)) << "state " << app->StateId() << AssertLog();
    ASSERT_NE(Hud(), nullptr);
    ASSERT_NE(Hero(), nullptr);
    for (int i = 0; i < 200 && (Hud()->IsTalkUp() || PopupCount() > 0 || !Hud()->IsHudVisible()); ++i) {
      if (PopupCount() > 0) {
        Answer(KS_KEY_SELECT);
      } else if (Hud()->IsTalkUp()) {
        Key(KS_KEY_SELECT);
      } else {
        RunFrames(1);
      }
    }
    ASSERT_FALSE(Hud()->IsTalkUp());
    ASSERT_EQ(PopupCount(), 0);
    RunFrames(2);
    commands.clear();
  }

  // An NPC of the NPC table's row, placed on a free tile beside the hero (the map's own ones
  // stay where they are).
  CDvObject* NpcBesideHero(int row) {
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    CDvPlayer* hero = Hero();
    if (!objects || !hero) return nullptr;
    static constexpr int kAround[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kAround) {
      const int x = hero->tileX + d[0];
      const int y = hero->tileY + d[1];
      if (x < 0 || y < 0 || objects->GetObjectAtTile(x, y)) continue;
      DvMapNpcRecord record;
      record.tileX = static_cast<uint8_t>(x);
      record.tileY = static_cast<uint8_t>(y);
      record.npcFlag = 1;
      record.charId = static_cast<uint16_t>(row);
      if (CDvObject* npc = objects->CreateNpcFromRecord(record)) return npc;
    }
    return nullptr;
  }

  std::vector<std::string> TakeCommands() { return std::exchange(commands, {}); }
  static bool Has(const std::vector<std::string>& log, const char* command) {
    return std::find(log.begin(), log.end(), command) != log.end();
  }
  bool Asserted() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  std::string AssertLog() const { return Asserted() ? ReadDataFile(kKsAssertLogName).c_str() : ""; }

  WaitingOs* waiting_ = nullptr;
  CDvApp* app = nullptr;
  std::vector<std::string> commands;
};

}  // namespace wipi
