#pragma once
// Kernel family of the WIPI C API: timers, resources, memory, time, formatting, properties.
#include <cstddef>
#include <cstdint>

extern "C" {

struct MC_Timer;
typedef void (*MC_TimerCallback)(MC_Timer* timer, uintptr_t param);

// Owned by the caller and identified by its address; the layer uses the fields in this order.
struct MC_Timer {
  int64_t timeout;
  uintptr_t param;
  MC_TimerCallback callback;
};

// WIPI result codes used by this layer.
enum : int32_t {
  M_E_SUCCESS = 0,
  M_E_ERROR = -1,
  M_E_EXIST = -5,
  M_E_INVALID = -9,
  M_E_NOTFOUND = -12,
  M_E_SHARINGVIOLATION = -24,
};

void MC_knlDefTimer(MC_Timer* timer, MC_TimerCallback callback);
// Starts (or restarts) a repeating timer on the host window; 0, or -1 while the layer is down.
int32_t MC_knlSetTimer(MC_Timer* timer, int64_t timeoutMs, uintptr_t param);
int32_t MC_knlUnsetTimer(MC_Timer* timer);

// Shuts the layer down; the result of the WM_CLET_DESTROYED send, 0 without a host window.
int32_t MC_knlExit(int32_t code);
// Discards its text: the layer's trace goes nowhere.
int32_t MC_knlPrintk(const char* format, ...);
// Unbounded, kept for the API; the system's own code formats through WipiFormat.
int32_t MC_knlSprintf(char* buffer, const char* format, ...);

// A resource handle (> 0) and its size, or -12 when there is no such resource.
int32_t MC_knlGetResourceID(const char* name, int32_t* size);
// Copies at most the resource's real size; 0, or -1 when a loose file cannot be read.
int32_t MC_knlGetResource(int32_t handle, void* buffer, int32_t count);

void* MC_knlCalloc(uint32_t size);
void MC_knlFree(void* block);
uint32_t MC_knlGetTotalMemory();
uint32_t MC_knlGetFreeMemory();
int64_t MC_knlCurrentTime();
int32_t MC_knlGetSystemProperty(const char* name, char* buffer, int32_t size);

}  // extern "C"
