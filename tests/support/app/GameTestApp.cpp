// The game's application object for the game suites, with a start and a destruction that do
// nothing: each test makes the managers it needs, and runs the real operations explicitly
// (app->CDvApp::EvAppStart()) where they are what it tests.
#include "CDvApp.h"
#include "CletEntry.h"

namespace {

class GameTestApp final : public CDvApp {
 public:
  void EvAppStart() override { framePeriod = kStartFramePeriodMs; }
  void EvAppDestroy() override { frameTimer.Stop(); }
};

}  // namespace

CKsApp* CreateApp() { return new GameTestApp(); }
