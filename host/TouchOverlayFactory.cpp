#include "TouchOverlayFactory.h"

#include "GdiOverlayPainter.h"
#include "WMTouchInterface.h"

namespace {

// The on-screen buttons, with the pictures of the running program.
std::unique_ptr<TouchOverlay> MakeProgramOverlay() {
  return std::make_unique<WMTouchInterface>(std::make_unique<GdiOverlayPainter>(GetModuleHandleW(nullptr)));
}

TouchOverlayFactory currentFactory = &MakeProgramOverlay;

}  // namespace

std::unique_ptr<TouchOverlay> CreateTouchOverlay() { return currentFactory(); }

void SetTouchOverlayFactory(TouchOverlayFactory factory) { currentFactory = factory ? factory : &MakeProgramOverlay; }
