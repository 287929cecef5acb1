#include "TouchOverlayFactory.h"

#include "EmptyTouchOverlay.h"

namespace {

// The on-screen buttons are not built yet: the program's overlay has none.
std::unique_ptr<TouchOverlay> MakeProgramOverlay() { return std::make_unique<EmptyTouchOverlay>(); }

TouchOverlayFactory currentFactory = &MakeProgramOverlay;

}  // namespace

std::unique_ptr<TouchOverlay> CreateTouchOverlay() { return currentFactory(); }

void SetTouchOverlayFactory(TouchOverlayFactory factory) { currentFactory = factory ? factory : &MakeProgramOverlay; }
