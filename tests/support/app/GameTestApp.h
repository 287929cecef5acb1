#pragma once
// The game's application object of the game suites, with a start and a destruction that do
// nothing: each test makes the managers it needs, and runs the real operations explicitly
// (app->CDvApp::EvAppStart()) where they are what it tests.
#include "CDvApp.h"

#include <cstdint>

class GameTestApp final : public CDvApp {
 public:
  void EvAppStart() override { framePeriod = kStartFramePeriodMs; }
  void EvAppDestroy() override { frameTimer.Stop(); }
  // The game's states, or those of makeState while a test sets it.
  CKsState* CreateState(int32_t id) override { return makeState ? makeState(id) : CDvApp::CreateState(id); }

  static inline CKsState* (*makeState)(int32_t id) = nullptr;
};

// The running test application; null when none runs.
GameTestApp* TestApp();
