#pragma once
// The surface and display kinds of the build: DIB sections and a GDI display in the shipped
// library (platform/win32), heap surfaces and a memory display natively (platform/headless).
class mTxDisplay;
class mTxImgSurface;

namespace wipi {

// A new surface with one reference, not yet created; null when allocation fails.
mTxImgSurface* MakeFrameSurface();
// A new display with one reference; null when allocation fails.
mTxDisplay* MakeFrameDisplay();

}  // namespace wipi
