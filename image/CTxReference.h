#pragma once
// The image library's intrusive reference count. A count of 0 means one owner: a new object
// belongs to whoever made it, and every further holder adds one to refCount directly.
#include <cstdint>

class CTxReference {
 public:
  CTxReference() = default;
  virtual ~CTxReference() = default;
  // Frees what the object holds; the base holds nothing.
  virtual void Clear() {}

  // Above 0: one holder less, the new count. At 0: the last owner lets go and the object
  // deletes itself (-1). A negative count is left alone and answered as it is.
  int Release();
  void AddRef() { ++refCount; }

  CTxReference(const CTxReference&) = delete;
  CTxReference& operator=(const CTxReference&) = delete;

  int16_t refCount = 0;
};

// Release through a pointer that may be null; the pointer is cleared either way.
template <typename T>
void TxRelease(T*& object) {
  if (object) object->Release();
  object = nullptr;
}
