// An application object that does nothing, for the suites whose code reaches the application
// (the image library's drawing uses its graphics block, the options re-arm its frame timer).
#include "CKsApp.h"
#include "CletEntry.h"

#include <cstdint>

namespace {

class IdleTestApp : public CKsApp {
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

}  // namespace

CKsApp* CreateApp() { return new IdleTestApp(); }
