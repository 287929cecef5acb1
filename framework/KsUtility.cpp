/*
 * Clock, waiting, memory report and exit services, mostly thin layers over the platform's kernel
 * calls. The only state kept between calls is the highest memory use seen by KsMemoryReport.
 */
#include "KsUtility.h"

#include "KsMemory.h"
#include "KsRandom.h"
#include "MCKernel.h"

#include <ctime>

namespace {

int32_t g_highestUsed = 0;
const char g_emptyString[1] = {0};

}  // namespace

void KsGetTime(int* hour, int* minute, int* second) {
  // One reading serves all three outputs, so they belong to the same moment. For example, 3661000
  // ms gives second 1, minute 1 and hour 1 + 9 = 10.
  const int64_t t = MC_knlCurrentTime();
  *second = static_cast<int>((t / 1000) % 60);
  *minute = static_cast<int>((t / 60000) % 60);
  *hour = static_cast<int>((t / 3600000 + 9) % 24);
}

void KsGetDate(int* year, int* month, int* day) {
  const std::time_t now = std::time(nullptr);
  // The result points to storage of the C runtime that a later call may overwrite, so the fields
  // are copied out at once.
  const std::tm* local = std::localtime(&now);
  if (!local) return;
  *year = local->tm_year + 1900;
  *month = local->tm_mon + 1;
  *day = local->tm_mday;
}

void KsWaitMs(uint32_t ms) {
  // The clock wraps with the system's 32-bit tick count: the elapsed time is taken modulo 2^32,
  // where an end point computed before a wrap would never be reached.
  const int64_t start = MC_knlCurrentTime();
  // A busy loop without a sleep. With a start of 4294967290 and a wrapped clock of 4, the
  // difference taken modulo 2^32 is 10 ms.
  while (static_cast<uint32_t>(MC_knlCurrentTime() - start) < ms) {
  }
}

int32_t KsMemoryReport(const char* title) {
  MC_knlPrintk("< ================= %s ================= >\r\n", title);
  const uint32_t total = MC_knlGetTotalMemory();
  const uint32_t free = MC_knlGetFreeMemory();
  const auto used = static_cast<int32_t>(total - free);
  // Updated only here, so a peak between two reports goes unnoticed.
  if (used > g_highestUsed) g_highestUsed = used;
  MC_knlPrintk("< TotalHeap:%d, Free:%d, Used:%d[max:%d] >\r\n", static_cast<int32_t>(total),
               static_cast<int32_t>(free), used, g_highestUsed);
  int32_t capacity = 0;
  int32_t heapUsed = 0;
  int32_t peak = 0;
  HeapGetStatus(&capacity, &heapUsed, &peak);
  MC_knlPrintk("< StaticMem:%d, CurUsed:%d, MaxUsed:%d >\r\n", capacity, heapUsed, peak);
  return g_highestUsed;
}

int32_t KsExit() { return MC_knlExit(0); }

const char* KsEmptyString() { return g_emptyString; }

// With chance 30 and range 100 the draws 0 to 29 succeed; a chance of 0 never does, and one equal
// to range always does.
bool RandomChance(int chance, int range) { return Random(range) + 1 <= chance; }
