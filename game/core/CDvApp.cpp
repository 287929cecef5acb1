#include "CDvApp.h"

#include "CDvGraphics.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvStrMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsState.h"
#include "CKsUIMgr.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "KsUtility.h"
#include "MCKernel.h"
#include "TxLayerAttr.h"

#include <new>

namespace {

constexpr int32_t kStartMinute = 360;  // 06:00
constexpr int kCommonSets = 11;
constexpr int32_t kXlsTables = 10;
constexpr int32_t kStrTables = 18;
constexpr int kParticlePool = 256;
constexpr int kSoundClipType = 2;
constexpr int kStartVolume = 50;
constexpr int32_t kStateIdLimit = 4;

const char* const kLayoutNames[] = {"menu/Title", "com/GameUI", "com/MainUI"};

uint64_t NowSeconds() { return static_cast<uint64_t>(MC_knlCurrentTime()) / 1000; }

}  // namespace

uint64_t CDvApp::autoSaveClock = 0;

CDvApp::CDvApp(const DvAppParts& gameParts) : parts(gameParts) {}

CDvApp::~CDvApp() { delete state; }

CDvApp* DvApp() { return dynamic_cast<CDvApp*>(GetApp()); }

void CDvApp::EvAppStart() {
  KsMemoryReport("EvAppStart");
  KsKeymapFeedbackFunc = &PlayMenuSound;
  TxSelectLayerAttrFuncs(1);
  framePeriod = kStartFramePeriodMs;
  StartFrameTimer(0);
  SetRandomSeed(static_cast<uint32_t>(MC_knlCurrentTime()));

  // A manager that cannot be allocated is left out; every later use checks for it.
  if (auto* time = new (std::nothrow) CDvTimeMgr()) time->SetMinute(kStartMinute);
  if (auto* game = new (std::nothrow) CDvGraphics()) game->appFrameCounter = &frameCounter;
  if (CKsGraphics* screen = CKsGraphics::Instance())
    screen->InitFont("font/synGak9_11.ft2", "font/tahoma_5_11.ft2", "font/exB9_11.ft2");
  new (std::nothrow) CDvResourceMgr();
  if (CDvResourceMgr* resources = CDvResourceMgr::Instance()) {
    if (CKsPzxResourceMgr* common = resources->Group(DvResCom))
      for (int i = 0; i < kCommonSets; ++i) common->GetResourceWithPalette(i, -1, false);
  }
  new (std::nothrow) CDvXlsMgr(kXlsTables);
  new (std::nothrow) CDvStrMgr(kStrTables);
  if (CDvXlsMgr* tables = CDvXlsMgr::Instance())
    for (int t = 0; t < kXlsTables; ++t) tables->Load(t, true);
  if (auto* particles = new (std::nothrow) CKsParticleMgr()) particles->Init("ptc/ptcimg.pzx", kParticlePool, true);
  new (std::nothrow) CKsUIMgr(3, kLayoutNames);
  if (auto* sound = new (std::nothrow) CKsSound(kSoundClipType, true, "sound")) sound->SetVolume(kStartVolume);
  new (std::nothrow) CKsInputKey();
  new (std::nothrow) CDvScreenEffMgr();
  if (parts.startSystemMenu) parts.startSystemMenu();

  firstStart = true;
  requestedStateId = DV_STATE_TITLE;
  ChangeState();
}

void CDvApp::EvAppDestroy() {
  delete CKsSound::Instance();
  frameTimer.Stop();
}

void CDvApp::EvAppPause() {
  paused = true;
  frameTimer.Stop();
  if (CKsSound* sound = CKsSound::Instance()) sound->Reset();
  if (state) state->Pause();
}

void CDvApp::EvAppResume() {
  paused = false;
  StartFrameTimer(0);
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
  if (CKsSound* sound = CKsSound::Instance()) sound->ResumeBgm();
  KsSetAudioMode();
  if (state) state->Resume();
}

void CDvApp::EvKeyPress(intptr_t key) {
  if (paused) return;
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (ui && ui->GetTopPopup()) {
    ui->PopupKey(static_cast<int>(key));
    return;
  }
  if (CKsInputKey* input = CKsInputKey::Instance()) input->OnKeyCode(static_cast<int32_t>(key));
  if (state) state->OnKeyPress(key);
}

void CDvApp::EvKeyRelease(intptr_t key) {
  if (paused) return;
  if (state) state->OnKeyRelease(key);
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(false);
}

void CDvApp::PointerEvent(const CletPointerEvent* record) {
  if (paused || !record) return;
  const int32_t key = record->key;
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (ui && ui->GetTopPopup()) {
    ui->PopupKey(key);
    return;
  }
  if (CKsInputKey* input = CKsInputKey::Instance()) input->OnKeyEvent(record);
  if (state) state->OnKeyPress(key);
}

void CDvApp::EvPointerPress(intptr_t record) { PointerEvent(reinterpret_cast<const CletPointerEvent*>(record)); }

void CDvApp::EvPointer3(intptr_t record) { PointerEvent(reinterpret_cast<const CletPointerEvent*>(record)); }

void CDvApp::EvPointerRelease(intptr_t record) {
  // Even while paused: a finger lifted during the pause must not leave a key held.
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(false);
  PointerEvent(reinterpret_cast<const CletPointerEvent*>(record));
}

int CDvApp::OnFrame() {
  if (paused) return 0;
  if (autoSavePending) {
    const bool saved = state && parts.offerAutoSave && parts.offerAutoSave(state);
    if (!saved) {
      autoSavePending = false;
      return 0;
    }
    if (parts.applyOptions) parts.applyOptions();
  }
  const uint64_t now = NowSeconds();
  if (autoSaveClock == 0) autoSaveClock = now;
  if (now - autoSaveClock >= kAutoSaveSeconds) {
    autoSavePending = true;
    autoSaveClock = 0;
  }
  Draw();
  Update();
  if (CKsSound* sound = CKsSound::Instance()) sound->Update();
  ChangeState();
  return 0;
}

void CDvApp::Draw() {
  if (state) state->Draw();
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DrawTopPopup();
  if (CKsGraphics* screen = CKsGraphics::Instance()) screen->Flush();
}

void CDvApp::Update() {
  if (state) state->ProcessKey();
  if (state) state->Update();
  if (state) state->ApplySubState();
  if (CKsInputKey* input = CKsInputKey::Instance()) input->Update();
  ++frameCounter;
}

void CDvApp::SetState(int32_t id, bool now) {
  KsAssert("DvApp", __LINE__, id < kStateIdLimit, kKsWrongParameter);
  if (id >= kStateIdLimit) return;
  requestedStateId = id;
  if (now) ChangeState();
}

bool CDvApp::ChangeState() {
  if (requestedStateId == DV_STATE_NONE || autoSavePending) return true;
  const int32_t id = requestedStateId;
  requestedStateId = DV_STATE_NONE;
  // The new state is made before the current one goes, so an id without a state (or a state
  // that cannot be allocated) leaves the game where it is.
  CKsState* next = parts.createState ? parts.createState(id) : nullptr;
  if (!next) return true;
  delete state;  // runs its Exit
  state = nullptr;
  stateId = id;
  if (id == DV_STATE_MENU) SendOverlayCommand("changeToMainMenuControl");
  state = next;
  state->Enter();
  return true;
}
