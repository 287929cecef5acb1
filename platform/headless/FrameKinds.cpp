/*
 * Binds the frame's surface and display factories to the in-memory kinds.
 */
#include "FrameKinds.h"

#include "mTxImgSurface.h"
#include "mTxMemoryDisplay.h"

mTxImgSurface* wipi::MakeFrameSurface() { return mTxImgSurface::Make(); }
mTxDisplay* wipi::MakeFrameDisplay() { return mTxMemoryDisplay::Make(); }
