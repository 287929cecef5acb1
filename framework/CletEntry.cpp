/*
 * Turns the host's entry calls into events for the one application object held in g_app. Events
 * are dispatched directly on the caller's stack, except painting, which is posted to the display
 * window as a message. Nothing reaches the application before startClet has stored it or after
 * destroyClet has cleared it.
 */
#include "CletEntry.h"

#include "CKsApp.h"
#include "KsEventType.h"
#include "KsMemory.h"
#include "MCKernel.h"
#include "MCMedia.h"

alignas(16) uint8_t g_staticHeapPool[kStaticHeapSize];

namespace {

CKsApp* g_app = nullptr;

// After a shutdown nothing may draw into the main frame's freed surfaces.
void ForgetPlatformResources() {
  // The application may not exist yet, or no longer, when the shutdown comes.
  if (g_app) g_app->graphics.frameBuffer = nullptr;
}

}  // namespace

CKsApp* GetApp() { return g_app; }

bool PostCletEvent(int type, intptr_t p1, intptr_t p2) {
  handleCletEvent(type, p1, p2);
  return true;
}

void PostWindowMessage(uint32_t message, uintptr_t p1, intptr_t p2) {
  PostHostMessage(GetDisplayWindow(), message, p1, p2);
}

extern "C" {

int startClet(int argc, uintptr_t* argv) {
  WipiStartup(argc, argv);
  SetPlatformShutdownListener(&ForgetPlatformResources);
  // The pool is set up before CreateApp, so that the heap is ready while the application is being
  // built.
  HeapInit(g_staticHeapPool, kStaticHeapSize);
  g_app = CreateApp();
  SetAppFrame(g_app);
  if (!g_app) return 0;
  // The posting reports true whether or not the application used the event, so 0 comes only from a
  // failed CreateApp.
  return PostCletEvent(KS_EVT_APP_START, 0, 0) ? 1 : 0;
}

void handleCletEvent(int type, intptr_t p1, intptr_t p2) {
  // This also drops events raised while CreateApp is still running, since g_app is set only on its
  // return.
  if (type == KS_EVT_DEFERRED_CALL || !g_app) return;
  g_app->HandleEvent(type, p1, p2);
  // The follow-up event runs after the press has been handled completely, and tests g_app again in
  // case that handling ended the application.
  if (type == KS_EVT_KEY_PRESS) PostCletEvent(KS_EVT_KEY_PRESS_AFTER, p1, p2);
}

void pauseClet() {
  BgmPause();
  PostCletEvent(KS_EVT_APP_PAUSE, 0, 0);
}

void resumeClet() {
  BgmResume();
  PostCletEvent(KS_EVT_APP_RESUME, 0, 0);
}

void destroyClet() {
  // The platform is shut down first, so the destroy event's handler runs without it.
  MC_knlExit(0);
  PostCletEvent(KS_EVT_APP_DESTROY, 0, 0);
  if (g_app) {
    // The object's memory goes back without its destructor: the states and managers it made
    // at start are left as they are.
    ::operator delete(static_cast<void*>(g_app));
    g_app = nullptr;
    SetAppFrame(nullptr);
  }
}

void paintClet() { PostWindowMessage(KS_EVT_PAINT, 0, 0); }

void changeWndClet(uintptr_t window) {
  // The application is paused across the change and resumes only once the new window is in place.
  BgmPause();
  PostCletEvent(KS_EVT_APP_PAUSE, 0, 0);
  ChangeHostWindow(window);
  BgmResume();
  PostCletEvent(KS_EVT_APP_RESUME, 0, 0);
}

void graphNotifyClet() { SoundPlayerOnGraphEvent(); }

void magnifyNotifyClet(double scale) { SetZoomFactor(scale); }

int setVolumeClet(int percent) { return MC_mdaClipSetVolume(nullptr, percent); }

int getVolumeClet() { return SoundPlayerExists() ? SoundPlayerGetSystemVolume() : 100; }

}  // extern "C"
