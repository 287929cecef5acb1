#pragma once
// The module object of the host's ATL stand-in: the instance that holds the resources and
// registers the window classes.
#include <windows.h>

namespace ATL {

class CComModule {
 public:
  virtual ~CComModule() = default;

  HRESULT Init(HINSTANCE instance);
  void Term();
  HINSTANCE GetModuleInstance() const { return instance_; }

  // The module initialised last; null before the first Init and after its Term.
  static CComModule* Current();

 private:
  HINSTANCE instance_ = nullptr;
};

// The current module's instance, or the program's when no module is initialised.
HINSTANCE ModuleInstance();

}  // namespace ATL
