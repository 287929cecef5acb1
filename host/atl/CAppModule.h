#pragma once
// The application module: the ATL module plus the message loop of each GUI thread.
#include "CComModule.h"

#include <windows.h>

#include <map>

namespace WTL {

class CMessageLoop;

class CAppModule : public ATL::CComModule {
 public:
  // One loop per thread; FALSE when this thread has one already.
  BOOL AddMessageLoop(CMessageLoop* loop);
  BOOL RemoveMessageLoop();
  // The calling thread's loop; null when it has none.
  CMessageLoop* GetMessageLoop(DWORD threadId = GetCurrentThreadId()) const;

 private:
  std::map<DWORD, CMessageLoop*> loops_;
};

// The program's one application module.
CAppModule& AppModule();

}  // namespace WTL
