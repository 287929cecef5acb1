// ValdrisWin32.exe: the skinned main dialog with the start page, and the game library run in it.
#include "AxHost.h"
#include "CAppModule.h"
#include "Run.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand) {
  const HRESULT com = CoInitialize(nullptr);
  // Kept from the WTL start-up: one call with null arguments before any window (once a fix for
  // window thunks under the Unicode layer of old systems).
  ::DefWindowProcW(nullptr, 0, 0, 0);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WTL::AppModule().Init(instance);
  ATL::AtlAxWinInit();

  const int result = Run(showCommand);

  WTL::AppModule().Term();
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}
