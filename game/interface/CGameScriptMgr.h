#pragma once
// The game-script interpreter's manager: the stack of running scripts (the last one the only one
// that runs), the dialogue texts they share and the quest popup that follows a quest script.
// Starts, Update, OnKey and StopAll are virtual: the world's tests watch what is asked.
#include "CKsArray.h"
#include "CKsSingleton.h"
#include "CScriptTexts.h"

#include <cstdint>

class CGameScript;

class CGameScriptMgr : public CKsSingleton<CGameScriptMgr> {
 public:
  static constexpr uint32_t kNoDialog = 0xFFFFFFFFu;
  static constexpr int32_t kQuestKinds = 5;
  static constexpr int32_t kSkipKey = 11;

  // An empty stack and the dialogue texts.
  CGameScriptMgr();
  // Every script stops.
  ~CGameScriptMgr() override;

  // "script/output.dlg" from the data folder or else the resources; no texts when neither has it
  // or it is refused.
  bool LoadTexts();
  // Text index in the shared text buffer; "" (logged) past the texts.
  const char* GetText(int32_t index);

  // Loads and pushes a script; false, and nothing changes, when the file is missing or refused.
  bool StartScript(const char* name);
  // "script/com/%03d.mls".
  virtual bool StartCommonScript(int32_t number);
  // "script/map/%03d_%03d.mls"; event 98 without its own file runs event 99's.
  virtual bool StartMapScript(int32_t map, int32_t event);
  // The quest's script of the kind (0-4): 0 not started, 1 started or its popup shown.
  virtual uint32_t StartQuestScript(int32_t quest, int32_t kind);
  // One step of the top script; true on the frame in which the last script ended.
  virtual bool Update();
  // A key index pressed this frame: the skip key jumps; -1 (taken) while a script runs.
  virtual int32_t OnKey(int32_t key);
  // Every script stops at once; the pending quest stays.
  virtual void StopAll();

  int32_t Count() const { return scripts_.Count(); }
  bool IsRunning() const { return scripts_.Count() > 0; }
  // The running script, none when the stack is empty.
  CGameScript* Top();
  // The quest whose popup follows the scripts (0 none) and its dialog mode.
  uint32_t PendingQuest() const { return pendingQuest_; }
  uint32_t PendingMode() const { return pendingMode_; }

 private:
  // The quest popup of a quest script that does not run.
  uint32_t ShowQuestDialogNow(int32_t quest, uint32_t mode);

  CKsArray<CGameScript*> scripts_;
  CScriptTexts texts_;
  uint32_t pendingQuest_ = 0;
  uint32_t pendingMode_ = kNoDialog;
};
