#pragma once
// The eleven Clet entry points and the framework's event posting.
#include "PlatformHooks.h"

#include <cstdint>

class CKsApp;

extern "C" {
int startClet(int argc, uintptr_t* argv);
void pauseClet();
void resumeClet();
void destroyClet();
void paintClet();
void handleCletEvent(int type, intptr_t p1, intptr_t p2);
void changeWndClet(uintptr_t window);
void graphNotifyClet();
void magnifyNotifyClet(double scale);
int setVolumeClet(int percent);
int getVolumeClet();
}

// The game's factory of its one application object; null when it cannot be made.
CKsApp* CreateApp();

CKsApp* GetApp();

// Dispatches at once, on the caller's stack; true.
bool PostCletEvent(int type, intptr_t p1, intptr_t p2);
void PostWindowMessage(uint32_t message, uintptr_t p1, intptr_t p2);
