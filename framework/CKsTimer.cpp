/*
 * Passes a kernel timer's firing on to one stored callback; Init has to run first, because it
 * prepares the record and clears the flags that Start reads.
 */
#include "CKsTimer.h"

void CKsTimer::Init(Callback cb, uintptr_t arg) {
  callback = cb;
  argument = arg;
  flags = 0;
  MC_knlDefTimer(&record, &CKsTimer::OnFireStatic);
}

int CKsTimer::Start(int32_t intervalMs) {
  if (!callback) return -1;
  Stop();
  flags |= kArmed;
  int result = MC_knlSetTimer(&record, intervalMs, reinterpret_cast<uintptr_t>(this));
  // A refused arming (the platform is down) leaves nothing to cancel.
  if (result != M_E_SUCCESS) flags &= ~kArmed;
  return result;
}

int CKsTimer::StartWith(int32_t intervalMs, Callback cb, uintptr_t arg) {
  callback = cb;
  argument = arg;
  return Start(intervalMs);
}

void CKsTimer::Stop() {
  if (!IsArmed()) return;
  MC_knlUnsetTimer(&record);
  flags &= ~kArmed;
}

void CKsTimer::OnFireStatic(MC_Timer*, uintptr_t timer) { reinterpret_cast<CKsTimer*>(timer)->OnFire(); }

void CKsTimer::OnFire() {
  // A firing that arrives after Stop is dropped here; kArmed stays set after a normal one.
  if (IsArmed() && callback) callback(argument);
}
