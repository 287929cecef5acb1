/*
 * Feeds host events and timer frames to one current state. OnFrame draws, updates and only then
 * applies a waiting state request, so a state normally finishes its frame before it is replaced.
 * Code that can switch states runs inside a CallScope, and a state left meanwhile waits on the
 * retired list until the outermost scope closes. Two flags gate the flow: paused stops frames and
 * key handling, and autoSavePending holds state changes back while the state's AutoSave still
 * returns true.
 */
#include "CDvApp.h"

#include "CDvSystemMenu.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsSound.h"
#include "CKsState.h"
#include "CKsUIMgr.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvGameUtil.h"
#include "DvManagerTable.h"
#include "DvStateFactory.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "KsUtility.h"
#include "MCKernel.h"
#include "TxLayerAttr.h"

#include <new>

namespace {

constexpr int32_t kStateIdLimit = 4;

uint64_t NowSeconds() { return static_cast<uint64_t>(MC_knlCurrentTime()) / 1000; }

}  // namespace

uint64_t CDvApp::autoSaveClock = 0;

CDvApp::~CDvApp() {
  delete state;
  FreeRetired();
}

CDvApp::CallScope::~CallScope() {
  if (--app_.callDepth == 0) app_.FreeRetired();
}

void CDvApp::FreeRetired() {
  // Each state is unlinked before its delete, so a destructor that calls back into the application
  // and re-enters this loop cannot meet it again.
  while (retired) {
    CKsState* left = retired;
    retired = left->nextRetired;
    delete left;
  }
}

CDvApp* DvApp() { return dynamic_cast<CDvApp*>(GetApp()); }

void CDvApp::EvAppStart() {
  KsMemoryReport("EvAppStart");
  KsKeymapFeedbackFunc = &PlayMenuSound;
  TxSelectLayerAttrFuncs(1);
  framePeriod = kStartFramePeriodMs;
  StartFrameTimer(0);
  SetRandomSeed(static_cast<uint32_t>(MC_knlCurrentTime()));

  // A manager that cannot be allocated is left out; every later use checks for it.
  DvCreateManagers(DvAppManagers());

  firstStart = true;
  requestedStateId = DV_STATE_TITLE;
  // Applied here instead of waiting for a frame, and after the managers are made, so Enter can use
  // them.
  ChangeState();
}

void CDvApp::EvAppDestroy() {
  delete CKsSound::Instance();
  frameTimer.Stop();
}

void CDvApp::EvAppPause() {
  CallScope scope(*this);
  paused = true;
  frameTimer.Stop();
  if (CKsSound* sound = CKsSound::Instance()) sound->Reset();
  if (state) state->Pause();
}

void CDvApp::EvAppResume() {
  CallScope scope(*this);
  paused = false;
  StartFrameTimer(0);
  // EvKeyRelease ignores releases during a pause, so a key held when it began would otherwise
  // still count as held.
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
  if (CKsSound* sound = CKsSound::Instance()) sound->ResumeBgm();
  KsSetAudioMode();
  if (state) state->Resume();
}

void CDvApp::EvKeyPress(intptr_t key) {
  if (paused) return;
  CallScope scope(*this);
  CKsUIMgr* ui = CKsUIMgr::Instance();
  // An open popup takes the key alone; neither the key tracker nor the state sees it.
  if (ui && ui->GetTopPopup()) {
    ui->PopupKey(static_cast<int>(key));
    return;
  }
  if (CKsInputKey* input = CKsInputKey::Instance()) input->OnKeyCode(static_cast<int32_t>(key));
  if (state) state->OnKeyPress(key);
}

void CDvApp::EvKeyRelease(intptr_t key) {
  if (paused) return;
  CallScope scope(*this);
  // The state hears of the release before the tracker is cleared, the reverse of the order for a
  // press.
  if (state) state->OnKeyRelease(key);
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(false);
}

// Press, release and pointer-3 events share this path, so the state gets the record's key through
// OnKeyPress for a release too.
void CDvApp::PointerEvent(const CletPointerEvent* record) {
  if (paused || !record) return;
  CallScope scope(*this);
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
  CallScope scope(*this);
  if (autoSavePending) {
    // While AutoSave returns true the frame goes on as usual. Once it returns false, or without a
    // state, the flag drops and this frame ends undrawn; a held state request waits for the next
    // one.
    if (!state || !state->AutoSave(true)) {
      autoSavePending = false;
      return 0;
    }
    if (CDvSystemMenu* menu = CDvSystemMenu::Instance()) menu->options.Apply();
  }
  const uint64_t now = NowSeconds();
  // Zero marks a stopped clock. Started at second 100, it raises the request at 116 and stops, and
  // the next frame that gets here starts it again.
  if (autoSaveClock == 0) autoSaveClock = now;
  if (now - autoSaveClock >= kAutoSaveSeconds) {
    autoSavePending = true;
    autoSaveClock = 0;
  }
  // Drawing comes first, so the screen shows what the previous frame's update left.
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
  // The state is tested before each step because a step may call SetState with now and replace it;
  // the new state then gets the remaining steps.
  if (state) state->ProcessKey();
  if (state) state->Update();
  if (state) state->ApplySubState();
  if (CKsInputKey* input = CKsInputKey::Instance()) input->Update();
  ++frameCounter;
}

void CDvApp::SetState(int32_t id, bool now) {
  KsAssert("DvApp", __LINE__, id < kStateIdLimit, kKsWrongParameter);
  // Negative ids pass, so DV_STATE_NONE withdraws a waiting request.
  if (id >= kStateIdLimit) return;
  requestedStateId = id;
  if (now) ChangeState();
}

CKsState* CDvApp::CreateState(int32_t id) { return CreateDvState(id); }

bool CDvApp::ChangeState() {
  if (requestedStateId == DV_STATE_NONE || autoSavePending) return true;
  CallScope scope(*this);
  const int32_t id = requestedStateId;
  // Cleared before Enter runs, so a request made from there survives for the next ChangeState.
  requestedStateId = DV_STATE_NONE;
  // The new state is made before the current one goes, so an id without a state (or a state
  // that cannot be allocated) leaves the game where it is.
  CKsState* next = CreateState(id);
  if (!next) return true;
  Retire(state);
  state = nullptr;
  stateId = id;
  if (id == DV_STATE_MENU) SendOverlayCommand("changeToMainMenuControl");
  // Set before Enter, which may itself switch states at once; the scope above keeps next alive
  // until its Enter has returned.
  state = next;
  next->Enter();
  return true;
}

// The state runs its Exit now; its memory goes when the outermost call ends, since one of its
// operations may still be on the stack.
void CDvApp::Retire(CKsState* left) {
  if (!left) return;
  left->Leave();
  left->nextRetired = retired;
  retired = left;
}
