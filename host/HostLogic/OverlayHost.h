#pragma once
// Host-wide values the overlay's buttons use; the game window sets them when it starts the game
// and clears them when it goes.
#include <cstdint>

using CletEventFn = void (*)(int type, intptr_t p1, intptr_t p2);

struct OverlayHost {
  uintptr_t gameWindow = 0;
  CletEventFn handleCletEvent = nullptr;  // null while the library is not bound
  uintptr_t drawTarget = 0;               // the frame's device context; 0 until the first one
};

OverlayHost& TheOverlayHost();
