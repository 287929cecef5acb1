#pragma once
// A collection that differs from mTxCollection by its class name only.
#include "mTxCollection.h"

#include <new>

class mTxCollectionSurface : public mTxCollection {
 public:
  static mTxCollectionSurface* Make() { return new (std::nothrow) mTxCollectionSurface(); }
  const char* GetClassName() const override { return "mTxCollectionSurface"; }
  bool IsKindOf(const char* name) const override {
    return mTxNameIs(name, "mTxCollectionSurface") || mTxCollection::IsKindOf(name);
  }

 protected:
  mTxCollectionSurface() = default;
};
