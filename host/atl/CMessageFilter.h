#pragma once
// A message loop's filter: sees every message before it is translated and dispatched.
#include <windows.h>

namespace WTL {

class CMessageFilter {
 public:
  virtual ~CMessageFilter() = default;
  // TRUE consumes the message: the loop neither translates nor dispatches it.
  virtual BOOL PreTranslateMessage(MSG* msg) = 0;
};

}  // namespace WTL
