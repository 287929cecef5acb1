#pragma once
// The thread's message loop: filters first (the last added first), then translation and dispatch;
// idle handlers run whenever the queue runs dry.
#include "CIdleHandler.h"
#include "CMessageFilter.h"

#include <windows.h>

#include <vector>

namespace WTL {

class CMessageLoop {
 public:
  virtual ~CMessageLoop() = default;

  BOOL AddMessageFilter(CMessageFilter* filter);
  BOOL RemoveMessageFilter(CMessageFilter* filter);
  BOOL AddIdleHandler(CIdleHandler* handler);
  BOOL RemoveIdleHandler(CIdleHandler* handler);

  // Runs until WM_QUIT and returns its exit code.
  int Run();

  // TRUE when a filter consumed the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // TRUE when an idle handler asks for more.
  virtual BOOL OnIdle(int idleCount);

 protected:
  // Messages after which idle handling is not restarted: they come too often to mean anything.
  static BOOL IsIdleMessage(const MSG* msg);

  MSG m_msg{};

 private:
  std::vector<CMessageFilter*> filters_;
  std::vector<CIdleHandler*> idleHandlers_;
};

}  // namespace WTL
