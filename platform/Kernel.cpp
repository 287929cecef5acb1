// Kernel services: memory, time, formatting, the debug trace and system properties.
#include "MCKernel.h"
#include "OsDriver.h"
#include "PlatformHooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The device's phone number: a setting of twelve decimal digits, stamped into stored records.
constexpr const char kPhoneNumber[] = "010000000000";
constexpr const char kPhoneModel[] = "WIPI2WIN32";

// Saturates instead of wrapping: a 6 GiB count becomes 0xFFFFFFFF, where a plain cast would give
// 0x80000000.
uint32_t Clamp32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

}  // namespace

extern "C" {

// A size of 0 still requests one byte, so null means the allocation failed and not that nothing
// was asked for.
void* MC_knlCalloc(uint32_t size) { return std::calloc(std::max<uint32_t>(size, 1), 1); }

void MC_knlFree(void* block) { std::free(block); }

uint32_t MC_knlGetTotalMemory() { return Clamp32(wipi::Os().TotalPhysicalMemory()); }

uint32_t MC_knlGetFreeMemory() { return Clamp32(wipi::Os().AvailablePhysicalMemory()); }

int64_t MC_knlCurrentTime() { return wipi::Os().TickCount(); }

int32_t MC_knlPrintk(const char*, ...) { return 0; }

int32_t MC_knlSprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsprintf(buffer, format, args);
#pragma GCC diagnostic pop
  va_end(args);
  return 0;
}

int32_t MC_knlGetSystemProperty(const char* name, char* buffer, int32_t size) {
  if (!name || !buffer || size <= 0) return 0;
  const char* value = nullptr;
  if (std::strcmp(name, "PHONENUMBER") == 0) value = kPhoneNumber;
  else if (std::strcmp(name, "PHONEMODEL") == 0) value = kPhoneModel;
  // An unknown name leaves the buffer untouched and returns 0, the same result as a property that
  // was found.
  if (!value) return 0;
  // One byte is kept for the terminator: with size 5, "WIPI2WIN32" is stored as "WIPI" plus the
  // zero.
  const size_t n = std::min(std::strlen(value), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value, n);
  buffer[n] = 0;
  return 0;
}

}  // extern "C"

int WipiFormat(char* buffer, size_t size, const char* format, ...) {
  if (!buffer || size == 0) return 0;
  va_list args;
  va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(buffer, size, format, args);
#pragma GCC diagnostic pop
  va_end(args);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  // vsnprintf returns the length the whole text needed, so a 20-character text in a buffer of 8
  // gives 20; the cut to 7 reports what was stored.
  return std::min(n, static_cast<int>(size - 1));
}

void WipiTrace(const char* format, ...) {
  char line[260];
  va_list args;
  va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsnprintf(line, sizeof line, format, args);
#pragma GCC diagnostic pop
  va_end(args);
  // The finished text goes through "%s" so that percent signs in it are not taken as conversions.
  MC_knlPrintk("%s", line);
}
