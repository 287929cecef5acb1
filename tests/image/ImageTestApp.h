#pragma once
// The application object of the image tests: does nothing but carry the graphics block that
// the blits, the light map and the fonts draw through.
#include "CKsApp.h"

class ImageTestApp : public CKsApp {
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
