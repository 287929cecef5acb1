#include "CGameScriptMgr.h"

#include "CDvGameState.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvStrMgr.h"
#include "CGameScript.h"
#include "CKsInputKey.h"
#include "CKsSound.h"
#include "DvScriptVariables.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "PlatformHooks.h"

#include <new>

namespace {

constexpr const char kUnit[] = "DvGameScript";
constexpr int32_t kNameBytes = 64;
constexpr const char kQuestLetters[] = "YSMEN";
constexpr int32_t kMissingEvent = 98;
constexpr int32_t kFallbackEvent = 99;

void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void SetScriptRunning(bool running) {
  if (CDvGameState* state = CDvGameState::Current()) state->SetScriptRunning(running);
}

// Quest script kinds 1-3 are followed by the offer, progress or report popup.
uint32_t DialogMode(int32_t kind) {
  return kind >= 1 && kind <= 3 ? static_cast<uint32_t>(kind - 1) : CGameScriptMgr::kNoDialog;
}

}  // namespace

CGameScriptMgr::CGameScriptMgr() { LoadTexts(); }

CGameScriptMgr::~CGameScriptMgr() { StopAll(); }

bool CGameScriptMgr::LoadTexts() {
  char name[kNameBytes];
  WipiFormat(name, sizeof name, "script/%s", "output.dlg");
  return texts_.Load(name);
}

const char* CGameScriptMgr::GetText(int32_t index) { return texts_.GetText(index); }

CGameScript* CGameScriptMgr::Top() {
  const int32_t n = scripts_.Count();
  return n > 0 ? *scripts_.At(n - 1) : nullptr;
}

bool CGameScriptMgr::StartScript(const char* name) {
  if (CDvStrMgr* strings = CDvStrMgr::Instance()) strings->UnloadAll();
  CGameScript* script = new (std::nothrow) CGameScript();
  if (!script) return false;
  script->ReleasePicture();
  if (!script->Load(name) || !scripts_.Append(script)) {
    delete script;
    return false;
  }
  ConsumeKey();
  SetScriptRunning(true);
  if (CKsSound* sound = CKsSound::Instance()) sound->StopBgm();
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (CDvPlayer* player = objects ? objects->GetPlayer() : nullptr) {
    player->ClearAllStatus();
    player->ClearMainStatus();
  }
  return true;
}

bool CGameScriptMgr::StartCommonScript(int32_t number) {
  char name[kNameBytes];
  WipiFormat(name, sizeof name, "script/com/%03d.mls", number);
  return StartScript(name);
}

bool CGameScriptMgr::StartMapScript(int32_t map, int32_t event) {
  char name[kNameBytes];
  WipiFormat(name, sizeof name, "script/map/%03d_%03d.mls", map, event);
  if (!KsResourceExists(name, nullptr)) {
    if (event != kMissingEvent) return false;
    WipiFormat(name, sizeof name, "script/map/%03d_%03d.mls", map, kFallbackEvent);
  }
  return StartScript(name);
}

uint32_t CGameScriptMgr::ShowQuestDialogNow(int32_t quest, uint32_t mode) {
  if (mode == kNoDialog) return 0;
  if (CDvQuestMgr* quests = CDvQuestMgr::Instance()) quests->ShowQuestDialog(quest, static_cast<int32_t>(mode));
  return 1;
}

uint32_t CGameScriptMgr::StartQuestScript(int32_t quest, int32_t kind) {
  if (pendingQuest_ != 0) return 0;
  // The kind picks the file's letter: past the letters there is no script to run.
  if (!KsAssertData(kUnit, __LINE__, kind >= 0 && kind < kQuestKinds, kKsOutOfArrayIndex)) return 0;
  const uint32_t mode = DialogMode(kind);
  char name[kNameBytes];
  WipiFormat(name, sizeof name, "script/quest/%03d_%c.mls", quest, kQuestLetters[kind]);
  // A script that does not start (missing or refused) leaves its popup to show now; only one
  // that runs may hold the popup back, or later quest scripts would all be refused.
  if (!KsResourceExists(name, nullptr) || !StartScript(name)) return ShowQuestDialogNow(quest, mode);
  if (mode != kNoDialog) {
    pendingQuest_ = static_cast<uint32_t>(quest);
    pendingMode_ = mode;
  }
  return 1;
}

bool CGameScriptMgr::Update() {
  CGameScript* stepped = Top();
  if (!stepped) return false;
  if (stepped->Step()) return false;
  // The stepped script, which need not be the top any more: a SCRIPT_CALL as its last command
  // has pushed the callee over it.
  int32_t index = scripts_.Count() - 1;
  while (index >= 0 && *scripts_.At(index) != stepped) --index;
  if (index < 0) return false;
  scripts_.RemoveAt(index);
  delete stepped;
  if (CGameScript* top = Top()) {
    top->paused = 0;
    return false;
  }
  ConsumeKey();
  SetScriptRunning(false);
  if (CDvMap* map = CDvMap::Instance()) map->PlayMapBgm();
  const uint32_t quest = pendingQuest_;
  const uint32_t mode = pendingMode_;
  pendingQuest_ = 0;
  pendingMode_ = kNoDialog;
  // The progress popup (mode 1) is not shown after its script.
  if (quest != 0 && mode != 1) ShowQuestDialogNow(static_cast<int32_t>(quest), mode);
  return true;
}

int32_t CGameScriptMgr::OnKey(int32_t key) {
  CGameScript* top = Top();
  if (!top) return key;
  if (key == kSkipKey) top->JumpToSkipLabel();
  return -1;
}

void CGameScriptMgr::StopAll() {
  // A count cut short must not shorten the next script's wait.
  ScriptVariables.ClearCounters();
  if (scripts_.Count() == 0) return;
  while (CGameScript* top = Top()) {
    scripts_.RemoveAt(scripts_.Count() - 1);
    delete top;
  }
  if (CKsSound* sound = CKsSound::Instance()) sound->Stop();
  SetScriptRunning(false);
  ConsumeKey();
}
