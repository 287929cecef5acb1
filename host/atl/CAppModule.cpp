/*
 * Maps thread ids to message loops; adding and removing act on the calling thread's entry.
 */
#include "CAppModule.h"

namespace WTL {

BOOL CAppModule::AddMessageLoop(CMessageLoop* loop) {
  if (!loop) return FALSE;
  // emplace keeps an existing entry, so a second loop is refused.
  return loops_.emplace(GetCurrentThreadId(), loop).second ? TRUE : FALSE;
}

BOOL CAppModule::RemoveMessageLoop() { return loops_.erase(GetCurrentThreadId()) ? TRUE : FALSE; }

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) const {
  auto found = loops_.find(threadId);
  return found == loops_.end() ? nullptr : found->second;
}

CAppModule& AppModule() {
  static CAppModule module;
  return module;
}

}  // namespace WTL
