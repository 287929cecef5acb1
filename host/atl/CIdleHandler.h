#pragma once
// A message loop's idle handler: called while the queue is empty.
#include <windows.h>

namespace WTL {

class CIdleHandler {
 public:
  virtual ~CIdleHandler() = default;
  // TRUE asks for more idle calls before the next message.
  virtual BOOL OnIdle() = 0;
};

}  // namespace WTL
