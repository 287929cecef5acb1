#pragma once
// Root of the platform layer's graphics objects: a reference count, a last-error word and a
// class identification by name (no compiler type information is used).
#include "mTxTypes.h"

#include <cstdint>

class mTxObject {
 public:
  mTxObject() = default;
  mTxObject(const mTxObject&) = delete;
  mTxObject& operator=(const mTxObject&) = delete;

  void Release() { Release(0); }
  virtual int32_t GetLastError() const { return lastError_; }
  virtual void SetLastError(int32_t code) { lastError_ = code; }
  virtual const char* GetClassName() const { return "mTxObject"; }
  // True for the object's own class name and every base's; the root answers to "mtkObject".
  virtual bool IsKindOf(const char* name) const;
  // Drops one reference; the object is deleted when none is left.
  virtual void Release(int32_t ignored);
  virtual int32_t GetRefCount() const { return refCount_; }
  virtual int32_t PreHandleEvent(intptr_t, intptr_t) { return 0; }
  virtual int32_t HandleEvent(intptr_t, intptr_t) { return 0; }
  virtual int32_t PostHandleEvent(intptr_t, intptr_t) { return 0; }

  // One more reference, held by owner (which is not recorded).
  void AddRef(const mTxObject* owner = nullptr);

 protected:
  // Objects die only through Release.
  virtual ~mTxObject() = default;
  // Sets the bad-argument error; answers false for the caller to return.
  bool BadArgument() {
    SetLastError(kMtxErrBadArgument);
    return false;
  }

 private:
  int32_t refCount_ = 1;
  int32_t lastError_ = 0;
};

// Replaces a counted reference: the new object gains one reference, the old one loses one.
template <class T, class U>
void mTxAssign(T*& field, U* object, const mTxObject* owner) {
  if (object) object->AddRef(owner);
  T* old = field;
  field = object;
  if (old) old->Release();
}

// Drops a counted reference and clears the field.
template <class T>
void mTxClear(T*& field) {
  T* old = field;
  field = nullptr;
  if (old) old->Release();
}

// Shared by every IsKindOf: name equals the class name.
bool mTxNameIs(const char* name, const char* className);
