// A module with code of its own: loading it as a resource library must never run this.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableW(L"DROVANE_PROBE_RAN", L"1");
  return TRUE;
}
