/*
 * Makes a context that holds one counted reference to its font.
 */
#include "mTxGrpContext.h"

#include "mTxFont.h"

#include <new>

mTxGrpContext* mTxGrpContext::Make() {
  auto* context = new (std::nothrow) mTxGrpContext();
  if (!context) return nullptr;
  context->font_ = mTxFont::Make();
  if (!context->font_) {
    context->Release();
    return nullptr;
  }
  return context;
}

mTxGrpContext::~mTxGrpContext() { mTxClear(font_); }

bool mTxGrpContext::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxGrpContext") || mTxObject::IsKindOf(name);
}

// The new font gains its reference before the old one loses its own, so setting the same font
// again is harmless.
void mTxGrpContext::SetFont(mTxFont* font) { mTxAssign(font_, font, this); }
