/*
 * Paces the frames with a timer that is armed again after each one: OnFrameTimer runs OnFrame,
 * measures it and waits for what is left of framePeriod.
 */
#include "CKsApp.h"

CKsApp::CKsApp() {
  frameTimer.Init(nullptr, 0);
  framePeriod = 0;
  minimumDelay = 15;
}

CKsApp::~CKsApp() { frameTimer.Stop(); }

int CKsApp::StartFrameTimer(int32_t ms) {
  return frameTimer.StartWith(ms < 1 ? framePeriod : ms, &CKsApp::OnFrameTimer, reinterpret_cast<uintptr_t>(this));
}

void CKsApp::OnFrameTimer(uintptr_t appWord) {
  auto* app = reinterpret_cast<CKsApp*>(appWord);
  const uint32_t t0 = static_cast<uint32_t>(MC_knlCurrentTime());
  app->OnFrame();
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(MC_knlCurrentTime()) - t0);
  // With a period of 50, a frame that took 20 leaves 30; one that took 45 leaves 5, which the
  // default minimumDelay raises to 15.
  int32_t delay = app->framePeriod - elapsed;
  if (app->minimumDelay > delay) delay = app->minimumDelay;
  app->frameTimer.StartWith(delay, &CKsApp::OnFrameTimer, appWord);
}
