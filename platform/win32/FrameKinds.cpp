/*
 * Hands out the Win32 surface and the window display as their base types.
 */
#include "FrameKinds.h"

#include "mTxDisplayWnd.h"
#include "mTxImgSurfaceWin32.h"

mTxImgSurface* wipi::MakeFrameSurface() { return mTxImgSurfaceWin32::Make(); }
mTxDisplay* wipi::MakeFrameDisplay() { return mTxDisplayWnd::Make(); }
