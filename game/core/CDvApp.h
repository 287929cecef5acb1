#pragma once
// The game's application object: creates the game's managers at start, owns the current state
// (title, main menu or game) and switches it between frames, routes keys and pointer input to
// the top popup or to the key-state tracker and the state, paces the frame and raises the
// periodic autosave request.
#include "CKsApp.h"

#include <cstdint>

class CKsState;
struct CletPointerEvent;

enum DvStateId : int32_t {
  DV_STATE_NONE = -1,
  DV_STATE_TITLE = 0,
  DV_STATE_MENU = 1,
  DV_STATE_GAME = 2,
};

class CDvApp : public CKsApp {
 public:

  static constexpr int32_t kStartFramePeriodMs = 47;
  static constexpr uint64_t kAutoSaveSeconds = 16;

  CDvApp() = default;
  ~CDvApp() override;

  void EvAppStart() override;
  void EvAppDestroy() override;
  void EvAppPause() override;
  void EvAppResume() override;
  void EvKeyPress(intptr_t key) override;
  void EvKeyRelease(intptr_t key) override;
  void EvPointerPress(intptr_t record) override;
  void EvPointerRelease(intptr_t record) override;
  void EvPointer3(intptr_t record) override;

  void Update() override;
  void Draw() override;
  int OnFrame() override;

  // Asks for a state (asserted below 4); with now the change happens at once, else at the end
  // of the frame. Safe from inside the current state's operations: the state left is deleted
  // once the outermost call into the application returns.
  void SetState(int32_t id, bool now);
  // Applies a pending request unless an autosave is pending; true.
  bool ChangeState();
  // The state of an id (the state factory's); null for an id without one or when it cannot be
  // allocated.
  virtual CKsState* CreateState(int32_t id);

  bool IsPaused() const { return paused; }
  bool IsFirstStart() const { return firstStart; }
  void SetFirstStart(bool first) { firstStart = first; }
  bool IsAutoSavePending() const { return autoSavePending; }
  void SetAutoSavePending(bool pending) { autoSavePending = pending; }
  int32_t StateId() const { return stateId; }
  int32_t RequestedStateId() const { return requestedStateId; }
  CKsState* State() const { return state; }
  int32_t FrameCounter() const { return frameCounter; }

  // Seconds of the tick at which the autosave clock started; 0 while it is not running.
  static uint64_t autoSaveClock;

  bool paused = false;
  int32_t frameCounter = 0;
  int32_t stateId = DV_STATE_NONE;
  int32_t requestedStateId = DV_STATE_NONE;
  CKsState* state = nullptr;
  bool firstStart = true;
  bool autoSavePending = false;

 private:
  // Counts the calls into the application on the stack; the outermost one's end deletes the
  // states left meanwhile.
  class CallScope {
   public:
    explicit CallScope(CDvApp& app) : app_(app) { ++app_.callDepth; }
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    CDvApp& app_;
  };

  void PointerEvent(const CletPointerEvent* record);
  void Retire(CKsState* left);
  void FreeRetired();

  int32_t callDepth = 0;
  CKsState* retired = nullptr;  // states left, waiting for the outermost call to end
};

// The running application as the game's object; null when none exists.
CDvApp* DvApp();
