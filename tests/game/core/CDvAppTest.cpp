// The game's application object: the frame with its autosave step, state changes between
// frames, pause and resume of the frame timer, and where keys and pointer records go.
#include "CDvApp.h"
#include "CDvSystemMenu.h"
#include "CKsInputKey.h"
#include "CKsState.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvStateTask.h"
#include "GameTestApp.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "KsEventType.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wipi {
namespace {

std::vector<std::string>* g_log = nullptr;
int g_offers = 0;

void Log(const std::string& entry) {
  if (g_log) g_log->push_back(entry);
}

// A state that logs what the application asks of it; its update can ask for another state.
class RecordingState : public CKsState {
 public:
  explicit RecordingState(int32_t id) : id_(id) {}
  ~RecordingState() override { Exit(); }

  void Enter() override {
    Log("enter " + std::to_string(id_));
    SwitchIfAsked(switchOnEnter);
  }
  void Exit() override {
    if (exited_) return;
    exited_ = true;
    Log("exit " + std::to_string(id_));
  }
  void ProcessKey() override {
    Log("key");
    SwitchIfAsked(switchOnKey);
  }
  void Update() override {
    Log("update");
    if (requestOnUpdate >= 0) DvApp()->SetState(requestOnUpdate, false);
    requestOnUpdate = -1;
  }
  void Draw() override { Log("draw"); }
  bool Prepare() override { return true; }
  void Pause() override { Log("pause"); }
  void Resume() override { Log("resume"); }
  void OnKeyPress(intptr_t key) override { Log("press " + std::to_string(key)); }
  void OnKeyRelease(intptr_t key) override { Log("release " + std::to_string(key)); }
  void ApplySubState() override { Log("apply"); }
  bool AutoSave(bool check) override {
    ++g_offers;
    EXPECT_TRUE(check);
    if (!acceptAutoSave) return false;
    DvApp()->SetAutoSavePending(false);
    return true;
  }

  static inline int32_t requestOnUpdate = -1;
  static inline bool acceptAutoSave = false;
  // A switch at once (SetState with now), asked once from Enter or from the key task.
  static inline int32_t switchOnEnter = -1;
  static inline int32_t switchOnKey = -1;

 private:
  // The state still reads its own fields after the switch, as a caller returning into it does.
  void SwitchIfAsked(int32_t& ask) {
    if (ask < 0) return;
    const int32_t next = ask;
    ask = -1;
    DvApp()->SetState(next, true);
    Log("back in " + std::to_string(id_));
  }

  int32_t id_;
  bool exited_ = false;
};

// States 0 and 1 exist; 2 and 3 have none, as in the library today.
CKsState* MakeRecordingState(int32_t id) { return id == 0 || id == 1 ? new RecordingState(id) : nullptr; }


// A popup that takes every key.
class RecordingPopup : public CKsUIPopupUI {
 public:
  RecordingPopup() { opening = kOpenAt; }
  int KeyHandler(int key) override {
    Log("popup " + std::to_string(key));
    return kNothing;
  }
};

const char* const kLayouts[] = {"menu/Title", "com/GameUI", "com/MainUI"};

class DvAppTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    g_log = &log;
    g_offers = 0;
    RecordingState::requestOnUpdate = -1;
    RecordingState::acceptAutoSave = false;
    RecordingState::switchOnEnter = -1;
    RecordingState::switchOnKey = -1;
    CDvApp::autoSaveClock = 0;
    os->SetClock(100000);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    app = DvApp();
    ASSERT_NE(app, nullptr);
    GameTestApp::makeState = &MakeRecordingState;
    input = new CKsInputKey();
    ui = new CKsUIMgr(3, kLayouts);
    app->SetState(DV_STATE_TITLE, true);
    log.clear();
  }
  void TearDown() override {
    // The application's memory goes back without its destructor, as in the host.
    if (app) {
      delete app->state;
      app->state = nullptr;
    }
    delete ui;
    delete input;
    if (GetApp()) destroyClet();
    g_log = nullptr;
    PlatformTest::TearDown();
  }

  // One frame with the clock at ms.
  void FrameAt(uint64_t ms) {
    os->SetClock(ms);
    app->OnFrame();
  }
  bool Drew() const {
    for (const std::string& entry : log)
      if (entry == "draw") return true;
    return false;
  }
  CletPointerEvent Record(int32_t key) const { return CletPointerEvent{10, 20, KS_EVT_POINTER_PRESS, key, 1, 0}; }

  std::vector<std::string> log;
  CDvApp* app = nullptr;
  CKsInputKey* input = nullptr;
  CKsUIMgr* ui = nullptr;
};

TEST_F(DvAppTest, AFrameDrawsThenUpdatesThenChangesState) {
  FrameAt(100000);
  EXPECT_EQ(log, (std::vector<std::string>{"draw", "key", "update", "apply"}));
  EXPECT_EQ(app->FrameCounter(), 1);

  log.clear();
  RecordingState::requestOnUpdate = DV_STATE_MENU;
  FrameAt(100047);
  EXPECT_EQ(log, (std::vector<std::string>{"draw", "key", "update", "apply", "exit 0", "enter 1"}));
  EXPECT_EQ(app->StateId(), DV_STATE_MENU);
  EXPECT_EQ(app->RequestedStateId(), DV_STATE_NONE);
}

TEST_F(DvAppTest, TheAutosaveRequestComesEverySixteenSecondsAndADeclinedOneDropsTheFrame) {
  FrameAt(100000);  // starts the clock
  FrameAt(115999);
  EXPECT_FALSE(app->IsAutoSavePending());
  FrameAt(116000);
  EXPECT_TRUE(app->IsAutoSavePending());
  EXPECT_EQ(app->FrameCounter(), 3);  // the frame that raises it still runs

  log.clear();
  FrameAt(116047);
  EXPECT_TRUE(log.empty()) << "a declined autosave ends the frame";
  EXPECT_FALSE(app->IsAutoSavePending());
  EXPECT_EQ(app->FrameCounter(), 3);

  // The clock restarts, in whole seconds, on the next frame that runs; the next request comes
  // 16 s after it.
  FrameAt(117500);
  FrameAt(132999);
  EXPECT_FALSE(app->IsAutoSavePending());
  FrameAt(133000);
  EXPECT_TRUE(app->IsAutoSavePending());
}

TEST_F(DvAppTest, AStateChangeAskedInTheFrameOfTheRequestWaitsForTheAutosave) {
  struct Case {
    const char* name;
    bool accept;
    int framesUntilChange;  // frames after the one that raised the request
  };
  for (const Case& c : {Case{"declined", false, 2}, Case{"taken", true, 1}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RecordingState::acceptAutoSave = c.accept;
    // A taken autosave applies the options again, which sets the frame period from the speed.
    CDvSystemMenu* menu = new CDvSystemMenu();
    menu->options.SetSpeed(1);
    app->framePeriod = 250;
    FrameAt(100000);
    RecordingState::requestOnUpdate = DV_STATE_MENU;
    FrameAt(116000);
    ASSERT_TRUE(app->IsAutoSavePending());
    EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
    EXPECT_EQ(app->RequestedStateId(), DV_STATE_MENU);
    for (int frame = 1; frame <= c.framesUntilChange; ++frame) {
      EXPECT_EQ(app->StateId(), DV_STATE_TITLE) << "before frame " << frame;
      FrameAt(116000 + 47 * frame);
    }
    EXPECT_EQ(app->StateId(), DV_STATE_MENU);
    EXPECT_EQ(g_offers, 1);
    EXPECT_EQ(app->framePeriod, c.accept ? 1000 / 23 : 250) << "a saved autosave applies the options again";
    delete menu;
  }
}

TEST_F(DvAppTest, ARequestWithoutAStateKeepsTheCurrentOne) {
  for (int32_t id : {int32_t{DV_STATE_GAME}, int32_t{3}}) {
    SCOPED_TRACE(id);
    log.clear();
    app->SetState(id, true);
    EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
    EXPECT_EQ(app->RequestedStateId(), DV_STATE_NONE) << "the request is dropped";
    EXPECT_NE(app->State(), nullptr);
    EXPECT_TRUE(log.empty()) << "the current state was neither left nor entered";
  }
  EXPECT_FALSE(std::filesystem::exists(DataDir() / kKsAssertLogName));

  app->SetState(4, true);
  EXPECT_TRUE(std::filesystem::exists(DataDir() / kKsAssertLogName));
  EXPECT_EQ(app->StateId(), DV_STATE_TITLE);
}

TEST_F(DvAppTest, TheMainMenuIsAnnouncedToTheOverlayBeforeItIsEntered) {
  std::vector<std::string> commands;
  os->onSend = [&](const HeadlessOs::Message& m) -> intptr_t {
    if (m.message == WM_CLET_CONTROL) {
      commands.push_back(m.wParam ? reinterpret_cast<const char*>(m.wParam) : "<clear>");
      Log("overlay");
    }
    return 1;
  };
  app->SetState(DV_STATE_MENU, true);
  EXPECT_EQ(commands, (std::vector<std::string>{"changeToMainMenuControl"}));
  EXPECT_EQ(log, (std::vector<std::string>{"exit 0", "overlay", "enter 1"}));
}

TEST_F(DvAppTest, AStateMaySwitchAtOnceFromItsEnterOrItsKeyTask) {
  // Entering 1 switches back to 0 at once: 1 is left before its Enter returns, and its memory
  // stays until the switch that entered it is over.
  RecordingState::switchOnEnter = DV_STATE_TITLE;
  app->SetState(DV_STATE_MENU, true);
  EXPECT_EQ(log, (std::vector<std::string>{"exit 0", "enter 1", "exit 1", "enter 0", "back in 1"}));
  EXPECT_EQ(app->StateId(), DV_STATE_TITLE);

  // The key task switches: the new state's update and sub-state step run in the same frame,
  // nothing more of the state left.
  log.clear();
  RecordingState::switchOnKey = DV_STATE_MENU;
  FrameAt(100000);
  EXPECT_EQ(log, (std::vector<std::string>{"draw", "key", "exit 0", "enter 1", "back in 0", "update", "apply"}));
  EXPECT_EQ(app->StateId(), DV_STATE_MENU);
}

// A tasked state whose first update task switches at once; its second must not run.
class SwitchingTaskState : public DvTaskedState<SwitchingTaskState> {
 public:
  ~SwitchingTaskState() override { Leave(); }
  void Enter() override {
    updateTasks_.Push(&SwitchingTaskState::Later);
    updateTasks_.Push(&SwitchingTaskState::Switch);
  }
  void Exit() override { Log("tasked exit"); }
  void ApplySubState() override {}
  void Switch() {
    Log("switch");
    DvApp()->SetState(DV_STATE_MENU, true);
  }
  void Later() { Log("later"); }
};

CKsState* MakeTaskedTitle(int32_t id) {
  return id == DV_STATE_TITLE ? static_cast<CKsState*>(new SwitchingTaskState()) : MakeRecordingState(id);
}

TEST_F(DvAppTest, TheTasksOfAStateLeftDuringItsUpdateStopRunning) {
  GameTestApp::makeState = &MakeTaskedTitle;
  app->SetState(DV_STATE_TITLE, true);
  log.clear();
  FrameAt(100000);
  EXPECT_EQ(log, (std::vector<std::string>{"switch", "tasked exit", "enter 1", "apply"}));
  EXPECT_EQ(app->StateId(), DV_STATE_MENU);
}

TEST_F(DvAppTest, PauseStopsTheFrameTimerAndResumeRestartsItOnePeriodLater) {
  app->framePeriod = 50;
  app->StartFrameTimer(0);
  pauseClet();
  EXPECT_TRUE(app->IsPaused());
  EXPECT_EQ(log, (std::vector<std::string>{"pause"}));
  log.clear();
  os->AdvanceClock(500);
  EXPECT_FALSE(Drew()) << "no frame while paused";
  app->OnFrame();
  EXPECT_FALSE(Drew());

  resumeClet();
  EXPECT_FALSE(app->IsPaused());
  EXPECT_EQ(log, (std::vector<std::string>{"resume"})) << "resuming runs no frame";
  log.clear();
  os->AdvanceClock(49);
  EXPECT_FALSE(Drew());
  os->AdvanceClock(1);
  EXPECT_TRUE(Drew());
}

TEST_F(DvAppTest, KeysGoToTheTopPopupOrElseToTheTrackerAndTheState) {
  enum Event { kPress, kRelease, kPointerPress, kPointerRelease, kPointer3 };
  struct Case {
    const char* name;
    bool popup;
    bool paused;
    Event event;
    std::vector<std::string> expected;  // what the popup and the state saw
    int trackerIndex;                   // the tracker's key index afterwards
  };
  constexpr int kSelect = -5;  // select key code: index 16
  const std::vector<Case> cases = {
      {"press", false, false, kPress, {"press -5"}, 16},
      {"press to popup", true, false, kPress, {"popup -5"}, -1},
      {"press paused", false, true, kPress, {}, -1},
      {"release", false, false, kRelease, {"release -5"}, -1},
      {"release paused", false, true, kRelease, {}, -1},
      {"pointer", false, false, kPointerPress, {"press -5"}, 16},
      {"pointer to popup", true, false, kPointerPress, {"popup -5"}, -1},
      {"pointer paused", false, true, kPointerPress, {}, -1},
      {"pointer 3", false, false, kPointer3, {"press -5"}, 16},
      {"pointer release", false, false, kPointerRelease, {"press -5"}, 16},
      {"pointer release to popup", true, false, kPointerRelease, {"popup -5"}, -1},
      {"pointer release paused", false, true, kPointerRelease, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input->ClearKey(true);
    ui->DeleteAllPopups();
    if (c.popup) ui->popups.Append(new RecordingPopup());
    app->paused = c.paused;
    log.clear();
    const CletPointerEvent record = Record(kSelect);
    switch (c.event) {
      case kPress:
        handleCletEvent(KS_EVT_KEY_PRESS, kSelect, 0);
        break;
      case kRelease:
        handleCletEvent(KS_EVT_KEY_PRESS, kSelect, 0);  // paused or not, nothing records it when paused
        log.clear();
        handleCletEvent(KS_EVT_KEY_RELEASE, kSelect, 0);
        input->Update();
        break;
      case kPointerPress:
        handleCletEvent(KS_EVT_POINTER_PRESS, reinterpret_cast<intptr_t>(&record), 0);
        break;
      case kPointerRelease:
        handleCletEvent(KS_EVT_POINTER_RELEASE, reinterpret_cast<intptr_t>(&record), 0);
        break;
      case kPointer3:
        handleCletEvent(KS_EVT_POINTER_3, reinterpret_cast<intptr_t>(&record), 0);
        break;
    }
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(input->Index(), c.trackerIndex);
    app->paused = false;
  }
}

TEST_F(DvAppTest, APointerReleaseWhilePausedStillClearsTheKey) {
  handleCletEvent(KS_EVT_KEY_PRESS, -5, 0);
  input->Update();  // held
  ASSERT_EQ(input->State(), CKsInputKey::kHeld);
  app->paused = true;
  const CletPointerEvent record = Record(-5);
  handleCletEvent(KS_EVT_POINTER_RELEASE, reinterpret_cast<intptr_t>(&record), 0);
  EXPECT_EQ(input->State(), CKsInputKey::kNone);
}

}  // namespace
}  // namespace wipi
