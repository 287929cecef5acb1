/*
 * Creates the test application with its state hook cleared, so no hook carries over from an
 * earlier test, and finds it again by a checked cast.
 */
#include "GameTestApp.h"

#include "CletEntry.h"

CKsApp* CreateApp() {
  GameTestApp::makeState = nullptr;
  return new GameTestApp();
}

GameTestApp* TestApp() { return dynamic_cast<GameTestApp*>(GetApp()); }
