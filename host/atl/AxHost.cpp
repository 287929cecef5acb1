/*
 * Looks up two entry points of the system's atl.dll once and forwards to them. AtlAxWinInit
 * chooses between the real container class and the plain one and notes a fallback in the shared
 * AtlLibrary. AtlAxGetControl reads that note, so after a fallback it fails for the rest of the
 * run.
 */
#include "AxHost.h"

#include "CComModule.h"

#include <string>

namespace ATL {

namespace {

using InitFn = BOOL(WINAPI*)();
using GetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

constexpr wchar_t kContainerClass[] = L"AtlAxWin";

struct AtlLibrary {
  bool tried = false;
  InitFn init = nullptr;
  GetControlFn getControl = nullptr;
  bool emptyContainer = false;  // the stand-in class is registered: no control anywhere
};

template <typename Fn>
Fn Bind(HMODULE library, const char* name) {
  // GetProcAddress gives null for a missing name, which the callers test for.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

AtlLibrary& Library() {
  static AtlLibrary atl;
  if (atl.tried) return atl;
  // Set before the attempt, so a failed load is not tried again.
  atl.tried = true;
  // By full path from the system folder: a planted atl.dll elsewhere must not be picked up.
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the size needed, and folder then holds no path.
  if (length == 0 || length >= MAX_PATH) return atl;
  const std::wstring path = std::wstring(folder, length) + L"\\atl.dll";
  HMODULE library = LoadLibraryW(path.c_str());
  if (!library) return atl;
  atl.init = Bind<InitFn>(library, "AtlAxWinInit");
  atl.getControl = Bind<GetControlFn>(library, "AtlAxGetControl");
  return atl;
}

bool RegisterEmptyContainer() {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(ModuleInstance(), kContainerClass, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = ModuleInstance();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kContainerClass;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

BOOL AtlAxWinInit() {
  AtlLibrary& atl = Library();
  // Both entry points are required: without getControl a hosted control could not be reached.
  if (!atl.emptyContainer && atl.init && atl.getControl && atl.init()) return TRUE;
  atl.emptyContainer = true;
  return RegisterEmptyContainer() ? TRUE : FALSE;
}

HRESULT AtlAxGetControl(HWND container, IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  AtlLibrary& atl = Library();
  if (atl.emptyContainer || !atl.getControl || !container) return E_FAIL;
  return atl.getControl(container, control);
}

}  // namespace ATL
