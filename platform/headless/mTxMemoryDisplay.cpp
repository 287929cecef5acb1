/*
 * Presents a frame by copying the back surface's rows over the front surface and then telling the
 * window, using the surfaces and window kept by mTxDisplay.
 */
#include "mTxMemoryDisplay.h"

#include "HostMessages.h"
#include "OsDriver.h"
#include "mTxImgSurface.h"

#include <algorithm>
#include <cstring>
#include <new>

mTxMemoryDisplay* mTxMemoryDisplay::Make() { return new (std::nothrow) mTxMemoryDisplay(); }

bool mTxMemoryDisplay::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxMemoryDisplay") || mTxDisplay::IsKindOf(name);
}

bool mTxMemoryDisplay::Present() {
  mTxImgSurface* front = GetFrontSurface();
  mTxImgSurface* back = GetBackSurface();
  if (!Window() || !front || !back || !front->Pixels() || !back->Pixels()) return false;
  // The smaller height and line size bound the copy: with 240 and 200 rows, 200 are copied.
  const int32_t rows = std::min(front->Height(), back->Height());
  const int32_t bytes = std::min(front->BytesPerLine(), back->BytesPerLine());
  for (int32_t y = 0; y < rows; ++y) std::memcpy(front->Row(y), back->Row(y), static_cast<size_t>(bytes));
  // Sent after the copy, so the handler finds the new frame in front.
  wipi::Os().SendMessage(Window(), WM_CLET_OVERLAYDC, reinterpret_cast<uintptr_t>(front), 0);
  ++presents_;
  return true;
}
