#include "mTxObject.h"

#include <cstring>

bool mTxNameIs(const char* name, const char* className) {
  return name && std::strcmp(name, className) == 0;
}

// The root's test really is "mtkObject", not its own name.
bool mTxObject::IsKindOf(const char* name) const { return mTxNameIs(name, "mtkObject"); }

void mTxObject::Release(int32_t) {
  if (--refCount_ <= 0) delete this;
}

void mTxObject::AddRef(const mTxObject*) {
  if (++refCount_ <= 0) delete this;
}
