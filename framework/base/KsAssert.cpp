#include "KsAssert.h"

#include "KsFile.h"
#include "MCKernel.h"
#include "PlatformHooks.h"

#include <cstdint>

namespace {

void RecordFailure(const char* source, int line, const char* message) {
  // The whole record is written, so a shorter text leaves zeros behind it and replaces a longer
  // earlier record completely.
  char record[kKsAssertRecordSize] = {};
  WipiFormat(record, sizeof record, "ASSERT FAILE[%s/%dline]:%s", source, line, message);
  int32_t handle = 0;
  KsFileWrite(&handle, record, kKsAssertLogName, kKsAssertRecordSize);

  MC_knlPrintk("========= ASSERT FAILE! =========\r\n");
  MC_knlPrintk("= msg  : %s\r\n", message);
  MC_knlPrintk("= line : %d\r\n", line);
  MC_knlPrintk("= file : %s\r\n", source);
  MC_knlPrintk("=================================\r\n");
}

}  // namespace

void KsAssert(const char* source, int line, bool condition, const char* message) {
  if (condition) return;
  RecordFailure(source, line, message);
  MC_knlExit(0);
}

bool KsAssertData(const char* source, int line, bool condition, const char* message) {
  if (!condition) RecordFailure(source, line, message);
  return condition;
}
