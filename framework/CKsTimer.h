#pragma once
// A one-callback timer over a platform timer record.
#include "MCKernel.h"

#include <cstdint>

struct CKsTimer {
  using Callback = void (*)(uintptr_t argument);
  static constexpr uint32_t kArmed = 1;

  Callback callback;
  uintptr_t argument;
  uint32_t flags;
  MC_Timer record;

  void Init(Callback cb, uintptr_t arg);
  // -1 without a callback; else the platform's result of arming.
  int Start(int32_t intervalMs);
  int StartWith(int32_t intervalMs, Callback cb, uintptr_t arg);
  void Stop();
  bool IsArmed() const { return (flags & kArmed) != 0; }

  static void OnFireStatic(MC_Timer* record, uintptr_t timer);
  void OnFire();
};
