#pragma once
// The interface of the game's states (title, main menu, game): the application object enters
// and leaves them, runs their key, update and draw tasks each frame and applies a requested
// sub-state at the end of the update.
#include "CKsArray.h"

#include <cstdint>

class CKsStateBase {
 public:
  virtual void Enter() = 0;
  virtual void Exit() = 0;
  // The key task of the current sub-state.
  virtual void ProcessKey() = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;
  // The game's states run Exit from their destructors.
  virtual ~CKsStateBase() = default;
};

// An object a state owns through its object array.
class CKsStateObject {
 public:
  virtual ~CKsStateObject() = default;
};

class CKsState : public CKsStateBase {
 public:
  CKsState() = default;
  ~CKsState() override;
  CKsState(const CKsState&) = delete;
  CKsState& operator=(const CKsState&) = delete;

  virtual bool Prepare() = 0;
  // Deletes the owned objects and the array.
  virtual void FreeTaskArray();
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void OnKeyPress(intptr_t key) = 0;
  virtual void OnKeyRelease(intptr_t key) = 0;
  // Makes a requested sub-state current and rebuilds the task lists for it.
  virtual void ApplySubState() = 0;
  // The application's pending autosave offered to the state; true when it saved. Only the game
  // state takes it.
  virtual bool AutoSave(bool /*check*/) { return false; }

  // Runs Exit once: on a state switch, and again from the destructor, which then does nothing.
  void Leave() {
    if (left) return;
    left = true;
    Exit();
  }
  // True once the state has been left; none of its tasks may run after that.
  bool HasLeft() const { return left; }

  // Asks for a sub-state; it takes effect at the next ApplySubState.
  void RequestSubState(int32_t next) { requestedSubState = next; }
  // The requested sub-state, which the request gives up (-1), or -1 when none is pending.
  int32_t TakeRequestedSubState() {
    const int32_t requested = requestedSubState;
    requestedSubState = -1;
    return requested;
  }

  int32_t subState = -1;
  int32_t requestedSubState = 0;
  CKsArray<CKsStateObject*>* objects = nullptr;
  // The application's list of states left and not yet deleted.
  CKsState* nextRetired = nullptr;

 private:
  bool left = false;
};
