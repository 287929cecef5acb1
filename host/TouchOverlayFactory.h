#pragma once
// Where the game window gets its touch overlay from.
#include "TouchOverlay.h"

#include <memory>

using TouchOverlayFactory = std::unique_ptr<TouchOverlay> (*)();

// A new overlay from the current factory.
std::unique_ptr<TouchOverlay> CreateTouchOverlay();
// Replaces the factory; null restores the program's own.
void SetTouchOverlayFactory(TouchOverlayFactory factory);
