#pragma once
// A collection that differs from mTxCollection by its class name only.
#include "mTxCollection.h"

#include <new>

class mTxCollectionView : public mTxCollection {
 public:
  static mTxCollectionView* Make() { return new (std::nothrow) mTxCollectionView(); }
  const char* GetClassName() const override { return "mTxCollectionView"; }
  bool IsKindOf(const char* name) const override {
    return mTxNameIs(name, "mTxCollectionView") || mTxCollection::IsKindOf(name);
  }

 protected:
  mTxCollectionView() = default;
};
