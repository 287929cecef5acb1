#pragma once
// The ActiveX control container, taken from the system's atl.dll: its window class "AtlAxWin"
// creates the control named by the window text and hosts it in place.
#include <windows.h>
#include <unknwn.h>

namespace ATL {

// Registers the container's window class. When atl.dll or its entry point is missing, a plain
// window class of the same name stands in so dialogs still open; it holds no control.
BOOL AtlAxWinInit();

// The hosted control of a container window (a reference the caller releases); E_FAIL when the
// window holds none.
HRESULT AtlAxGetControl(HWND container, IUnknown** control);

}  // namespace ATL
