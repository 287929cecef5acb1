/*
 * Picks one of two colour layouts by the size of the value and unpacks it.
 */
#include "mTxTransColor.h"

#include <new>

mTxTransColor* mTxTransColor::Make() { return new (std::nothrow) mTxTransColor(); }

bool mTxTransColor::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxTransColor") || mTxObject::IsKindOf(name);
}

void mTxTransColor::ToRGB(uint32_t value, mTxRGBA* out) {
  if (!out) return;
  if (value > 0xFFFF) {
    out->r = static_cast<uint8_t>(value);
    out->g = static_cast<uint8_t>(value >> 8);
    out->b = static_cast<uint8_t>(value >> 16);
  } else {
    // The low bits stay 0, so 0xFFFF gives 0xF8, 0xFC, 0xF8 and not full white.
    out->r = static_cast<uint8_t>((value >> 8) & 0xF8);
    out->g = static_cast<uint8_t>((value >> 3) & 0xFC);
    out->b = static_cast<uint8_t>((value << 3) & 0xF8);
  }
}
