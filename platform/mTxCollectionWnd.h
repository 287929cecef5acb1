#pragma once
// A collection that differs from mTxCollection by its class name only.
#include "mTxCollection.h"

#include <new>

class mTxCollectionWnd : public mTxCollection {
 public:
  static mTxCollectionWnd* Make() { return new (std::nothrow) mTxCollectionWnd(); }
  const char* GetClassName() const override { return "mTxCollectionWnd"; }
  bool IsKindOf(const char* name) const override {
    return mTxNameIs(name, "mTxCollectionWnd") || mTxCollection::IsKindOf(name);
  }

 protected:
  mTxCollectionWnd() = default;
};
