/*
 * Creates the renderer in two steps, allocation and then its context, and yields null if either
 * step fails.
 */
#include "mTxGraphicsWnd.h"

#include <new>

mTxGraphicsWnd* mTxGraphicsWnd::Make() {
  auto* graphics = new (std::nothrow) mTxGraphicsWnd();
  if (graphics && !graphics->MakeContext()) {
    graphics->Release();
    return nullptr;
  }
  return graphics;
}

bool mTxGraphicsWnd::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxGraphicsWnd") || mTxGraphics::IsKindOf(name);
}
