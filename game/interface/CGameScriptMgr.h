#pragma once
// The game-script interpreter: starts ".mls" scripts for the world and steps them each frame.
// Only what the world and the game state ask for so far; nothing starts yet (virtual: the
// world's tests watch what is asked).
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
  // One step of the top script; true when the last script has just ended. None runs yet.
  virtual bool Update();
  // A key index pressed this frame; the key back when the scripts leave it to the game, -1 when
  // they took it.
  virtual int32_t OnKey(int32_t key);
  // Every script stops.
  virtual void StopAll();
};
