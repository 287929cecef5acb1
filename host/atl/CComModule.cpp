/*
 * Keeps the module initialised last in one file-wide pointer, which ModuleInstance consults.
 */
#include "CComModule.h"

namespace ATL {

namespace {
CComModule* current = nullptr;
}

HRESULT CComModule::Init(HINSTANCE instance) {
  instance_ = instance ? instance : GetModuleHandleW(nullptr);
  current = this;
  return S_OK;
}

void CComModule::Term() {
  // Ending an older module leaves a newer one current.
  if (current == this) current = nullptr;
}

CComModule* CComModule::Current() { return current; }

HINSTANCE ModuleInstance() {
  return current && current->GetModuleInstance() ? current->GetModuleInstance() : GetModuleHandleW(nullptr);
}

}  // namespace ATL
