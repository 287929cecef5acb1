#pragma once
// The benchmark's application object: it only carries the graphics block the blits draw into.
#include "CKsApp.h"

class BenchApp : public CKsApp {
 public:
  void Update() override {}
  void Draw() override {}
  int OnFrame() override { return 0; }
  void EvAppStart() override {}
  void EvAppDestroy() override { frameTimer.Stop(); }
  void EvAppPause() override {}
  void EvAppResume() override {}
  void EvKeyPress(intptr_t) override {}
  void EvKeyRelease(intptr_t) override {}
};
