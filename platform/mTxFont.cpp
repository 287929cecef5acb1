/*
 * Makes font records and copies text metrics by value, so the caller's record need not outlive the
 * call.
 */
#include "mTxFont.h"

#include <new>

mTxFont* mTxFont::Make() { return new (std::nothrow) mTxFont(); }

bool mTxFont::IsKindOf(const char* name) const { return mTxNameIs(name, "mTxFont") || mTxObject::IsKindOf(name); }

bool mTxFont::SetTextMetrics(const mTxTextMetrics* metrics) {
  if (!metrics) return BadArgument();
  metrics_ = *metrics;
  return true;
}
