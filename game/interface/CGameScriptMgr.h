#pragma once
// The game-script interpreter: starts ".mls" scripts for the world. Only the starts the world
// asks for so far; they start nothing yet (virtual: the world's tests watch what is asked).
#include "CKsSingleton.h"

#include <cstdint>

class CGameScriptMgr : public CKsSingleton<CGameScriptMgr> {
 public:
  CGameScriptMgr() = default;
  ~CGameScriptMgr() override = default;

  // "script/com/%03d.mls".
  virtual bool StartCommonScript(int32_t number);
  // "script/map/%03d_%03d.mls".
  virtual bool StartMapScript(int32_t map, int32_t event);
  // The quest's script of the kind (0-4): 0 not started, 1 started or a popup shown.
  virtual uint32_t StartQuestScript(int32_t quest, int32_t kind);
};
