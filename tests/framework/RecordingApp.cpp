/*
 * Supplies the application object that the framework creates through CreateApp and logs the events
 * it receives, so that tests can inspect them through the static pointer.
 */
#include "RecordingApp.h"

#include "CletEntry.h"
#include "MCGraphics.h"

RecordingApp* RecordingApp::last = nullptr;
bool RecordingApp::failCreate = false;
bool RecordingApp::destroyedWithFrame = true;

CKsApp* CreateApp() {
  if (RecordingApp::failCreate) return nullptr;
  RecordingApp::last = new RecordingApp();
  return RecordingApp::last;
}

// The hook runs last, so it sees this frame already counted, drawn and updated.
int RecordingApp::OnFrame() {
  ++frames;
  Draw();
  Update();
  if (onFrame) onFrame(*this);
  return 0;
}

void RecordingApp::EvAppDestroy() {
  Record("destroy");
  // Kept in a static member because the object is gone by the time a test can look.
  destroyedWithFrame = MC_grpGetScreenFrameBuffer(0) != nullptr;
  frameTimer.Stop();
  // The framework frees this object without running its destructor.
  events.clear();
  events.shrink_to_fit();
  onFrame = nullptr;
}

bool RecordingApp::OnUnhandledEvent(int32_t type, intptr_t p1, intptr_t p2) {
  Record("unhandled", p1);
  unhandledType = type;
  unhandledP2 = p2;
  return unhandledResult;
}

std::vector<std::string> RecordingApp::Names() const {
  std::vector<std::string> names;
  for (auto& e : events) names.push_back(e.what);
  return names;
}
