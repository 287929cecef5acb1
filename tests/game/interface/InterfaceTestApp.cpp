// The application object of the game-interface tests: the options re-arm its frame timer, so
// the suite needs one; it does nothing else.
#include "CKsApp.h"
#include "CletEntry.h"

#include <cstdint>

namespace {

class InterfaceTestApp : public CKsApp {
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

CKsApp* CreateApp() { return new InterfaceTestApp(); }
