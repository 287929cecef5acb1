#pragma once
// The binding of one Clet library: its 11 entry points, in the library's order. A null entry
// point is unbound and every call through it is skipped.
#include <cstdint>

class CletBase {
 public:
  using StartFn = int (*)(int argc, uintptr_t* argv);
  using VoidFn = void (*)();
  using EventFn = void (*)(int type, intptr_t p1, intptr_t p2);
  using WindowFn = void (*)(uintptr_t window);
  using ScaleFn = void (*)(double scale);
  using SetVolumeFn = int (*)(int percent);
  using GetVolumeFn = int (*)();

  CletBase() = default;
  CletBase(const CletBase&) = delete;
  CletBase& operator=(const CletBase&) = delete;
  virtual ~CletBase() = default;

  StartFn startClet = nullptr;
  VoidFn pauseClet = nullptr;
  VoidFn resumeClet = nullptr;
  VoidFn destroyClet = nullptr;
  VoidFn paintClet = nullptr;
  EventFn handleCletEvent = nullptr;
  WindowFn changeWndClet = nullptr;
  VoidFn graphNotifyClet = nullptr;
  SetVolumeFn setVolumeClet = nullptr;
  GetVolumeFn getVolumeClet = nullptr;
  ScaleFn magnifyNotifyClet = nullptr;

 protected:
  void ClearEntryPoints() {
    startClet = nullptr;
    pauseClet = resumeClet = destroyClet = paintClet = graphNotifyClet = nullptr;
    handleCletEvent = nullptr;
    changeWndClet = nullptr;
    setVolumeClet = nullptr;
    getVolumeClet = nullptr;
    magnifyNotifyClet = nullptr;
  }
};
