#pragma once
// A growable array of elements (pointers, in this system) that owns its buffer but not what the
// elements point to.
#include "KsAssert.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <typename T>
class CKsArray {
 public:
  static constexpr int32_t kInitialCapacity = 8;

  // The capacity counts only once the first buffer exists, so a failed first Reserve leaves an
  // empty array that grows on its next insertion instead of writing through a null buffer.
  CKsArray() { Reserve(kInitialCapacity); }
  virtual ~CKsArray() { delete[] buffer_; }

  CKsArray(const CKsArray&) = delete;
  CKsArray& operator=(const CKsArray&) = delete;

  // A buffer of n elements holding the current ones; false for n below 1 or below the count
  // (the elements would not fit) and, with an assertion, when memory runs out.
  bool Reserve(int32_t n) {
    if (n <= 0 || n < count_) return false;
    // A byte size beyond the address space would make new[] throw instead of answering null.
    const bool fits = static_cast<size_t>(n) <= SIZE_MAX / sizeof(T);
    T* grown = fits ? new (std::nothrow) T[static_cast<size_t>(n)] : nullptr;
    if (!grown) {
      KS_ASSERT_IN("KsArray", false, kKsNotEnoughMemory);
      return false;
    }
    for (int32_t i = 0; i < count_; ++i) grown[i] = buffer_[i];
    delete[] buffer_;
    buffer_ = grown;
    capacity_ = n;
    return true;
  }

  // Room for k more elements, growing to twice the capacity or to what is needed.
  bool EnsureRoom(int32_t k) {
    if (count_ + k <= capacity_) return true;
    return Reserve(Larger(2 * capacity_, count_ + k));
  }

  // Stores element at i (0 to count), moving the later ones up; false for any other index or
  // when the array cannot grow.
  bool InsertAt(int32_t i, T element) {
    if (i < 0 || i > count_) return false;
    if (count_ + 1 > capacity_ && !Reserve(Larger(2 * capacity_, count_ + 1))) return false;
    for (int32_t j = count_; j > i; --j) buffer_[j] = buffer_[j - 1];
    buffer_[i] = element;
    ++count_;
    return true;
  }

  bool Append(T element) { return InsertAt(count_, element); }

  // Removes element i, moving the later ones down; false when i is not an element's index.
  bool RemoveAt(int32_t i) {
    if (i < 0 || i >= count_) return false;
    for (int32_t j = i; j + 1 < count_; ++j) buffer_[j] = buffer_[j + 1];
    --count_;
    return true;
  }

  // The address of element i; an index outside the elements is asserted and gives null.
  T* At(int32_t i) {
    const bool inside = i >= 0 && i < count_;
    KS_ASSERT_IN("KsArray", inside, kKsOutOfArrayIndex);
    return inside ? &buffer_[i] : nullptr;
  }
  const T* At(int32_t i) const { return const_cast<CKsArray*>(this)->At(i); }

  bool Shrink() { return Reserve(capacity_); }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

 private:
  static int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }

  T* buffer_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};
