/*
 * Both senders read the function pointer from TheOverlayHost at each call, so binding or unbinding
 * the library takes effect with the next event.
 */
#include "OverlayEvents.h"

#include "CletPointerEvent.h"
#include "OverlayHost.h"

void SendCletKey(int type, int code) {
  if (CletEventFn send = TheOverlayHost().handleCletEvent) send(type, code, 0);
}

void SendCletPointer(int type, int x, int y, int key, int argument, int value) {
  CletEventFn send = TheOverlayHost().handleCletEvent;
  if (!send) return;
  CletPointerEvent record{x, y, type, key, argument, value};
  send(type, reinterpret_cast<intptr_t>(&record), 0);
}
