#pragma once
// The state in which the game is played. For now it carries the flags the world asks about:
// the pause flag that holds the world, whether a game script runs, the opening scene and the
// autosave permission.
#include "DvStateTask.h"

#include <cstdint>

class CDvGameState : public DvTaskedState<CDvGameState> {
 public:
  CDvGameState();
  ~CDvGameState() override;

  // The game state that exists, or none.
  static CDvGameState* Current() { return current_; }

  void Enter() override {}
  void Exit() override {}
  void ApplySubState() override { BeginSubState(); }
  // Refuses for now: nothing is saved yet.
  bool AutoSave(bool check) override;

  // The pause flag: popups, menus and questions hold the world.
  bool IsWorldHeld() const { return paused_; }
  void HoldWorld() { paused_ = true; }
  void ReleaseWorld() { paused_ = false; }
  // Whether a game script runs; the script interpreter sets and clears it.
  bool IsScriptRunning() const { return scriptRunning_; }
  void SetScriptRunning(bool running) { scriptRunning_ = running; }
  // The opening scene on map 73.
  bool IsPrologue() const { return prologue_; }
  void SetPrologue(bool prologue) { prologue_ = prologue; }
  // The autosave permission, on from construction.
  bool IsSaveAllowed() const { return saveAllowed_; }
  void SetSaveAllowed(bool allowed) { saveAllowed_ = allowed; }

 private:
  static inline CDvGameState* current_ = nullptr;

  bool paused_ = false;
  bool scriptRunning_ = false;
  bool prologue_ = false;
  bool saveAllowed_ = true;
};
