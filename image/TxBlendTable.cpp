/*
 * Precomputes blends of 5-bit channel values into one heap table, so that blending costs a lookup
 * instead of a division. The pointer is published only once the table is filled, and a failed
 * allocation leaves it null.
 */
#include "TxBlendTable.h"

#include "KsMemory.h"

uint8_t* TxBlendTable = nullptr;

namespace {

int Cap(int v) { return v > 31 ? 31 : v; }

int ScreenEntry(int d, int s) { return Cap(31 - (31 - d) * (31 - s) / 31); }

int Entry(int mode, int d, int s) {
  switch (mode) {
    case 0:
      // With s at most 31 the divisor is never below 1; d 10 and s 16 give 31 * 11 / 16 = 21.
      return Cap(31 * (d + 1) / (32 - s));
    case 1:
      return ScreenEntry(d, s);
    case 2: {
      const int t = ScreenEntry(d, s);
      return Cap(t + t * s / 31);
    }
    default: {
      // Ordering the pair makes this mode symmetric: 20 with 10 gives 640 / 22 = 29 either way
      // round.
      const int hi = d > s ? d : s;
      const int lo = d > s ? s : d;
      return Cap(32 * hi / (32 - lo));
    }
  }
}

}  // namespace

void TxBuildBlendTable() {
  if (TxBlendTable) return;
  auto* table = static_cast<uint8_t*>(MemAllocZeroed(kTxBlendTableSize));
  if (!table) return;
  for (int m = 0; m < 4; ++m) {
    for (int d = 0; d < 32; ++d) {
      for (int s = 0; s < 32; ++s) table[TxBlendIndex(m, d, s)] = static_cast<uint8_t>(Entry(m, d, s));
    }
  }
  TxBlendTable = table;
}

void TxFreeBlendTable() {
  if (!TxBlendTable) return;
  MemFree(TxBlendTable);
  TxBlendTable = nullptr;
}
