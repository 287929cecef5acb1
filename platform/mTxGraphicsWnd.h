#pragma once
// The main frame's renderer: an mTxGraphics with room for a memory device context and the
// bitmap that context held before the target's was selected. The system never fills them; all
// drawing is the software renderer's.
#include "mTxGraphics.h"

#include <cstdint>

class mTxGraphicsWnd : public mTxGraphics {
 public:
  static mTxGraphicsWnd* Make();

  const char* GetClassName() const override { return "mTxGraphicsWnd"; }
  bool IsKindOf(const char* name) const override;

  uintptr_t MemoryDC() const { return memoryDC_; }
  uintptr_t PreviousBitmap() const { return previousBitmap_; }

 protected:
  mTxGraphicsWnd() = default;

 private:
  uintptr_t memoryDC_ = 0;
  uintptr_t previousBitmap_ = 0;
};
