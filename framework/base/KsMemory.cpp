#include "KsMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Each header is four 32-bit words: payload, requested size, previous and next header. The
// words hold offsets from the pool's start rather than addresses, so a header stays 16 bytes in
// a 64-bit build.
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kNoHeader = 0xFFFFFFFFu;

struct HeapCounters {
  int32_t capacity = 0;
  int32_t used = 0;
  int32_t peak = 0;
  int32_t lastError = 0;
};

HeapCounters g_heap;

void PutHeader(uint8_t* at, uint32_t payload, uint32_t size, uint32_t prev, uint32_t next) {
  const uint32_t words[4] = {payload, size, prev, next};
  std::memcpy(at, words, sizeof words);
}

// Aligned blocks come from the same C heap, over-allocated; the block's start is kept in the
// word just below the aligned address so the aligned delete can free it.
void* AllocAligned(size_t n, std::align_val_t alignment) {
  size_t align = static_cast<size_t>(alignment);
  if (align < alignof(void*)) align = alignof(void*);
  const size_t extra = align + sizeof(void*);
  if (n > SIZE_MAX - extra) return nullptr;
  auto* raw = static_cast<uint8_t*>(MemAllocZeroed(n + extra));
  if (!raw) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
  const uintptr_t aligned = (start + align - 1) & ~static_cast<uintptr_t>(align - 1);
  auto* block = reinterpret_cast<uint8_t*>(aligned);
  std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
  return block;
}

void FreeAligned(void* block) {
  if (!block) return;
  void* raw = nullptr;
  std::memcpy(&raw, static_cast<uint8_t*>(block) - sizeof(void*), sizeof(void*));
  MemFree(raw);
}

}  // namespace

namespace {

int64_t g_failCountdown = 0;  // the allocation that fails, counted from 1; 0 none

}  // namespace

void* MemAllocZeroed(size_t n) {
  if (g_failCountdown > 0 && --g_failCountdown == 0) return nullptr;
  return std::calloc(1, n ? n : 1);
}

void MemFailAllocationForTest(int64_t nth) { g_failCountdown = nth > 0 ? nth : 0; }

void MemFree(void* block) { std::free(block); }

void MemCopy(void* dst, const void* src, size_t n) {
  if (n) std::memmove(dst, src, n);
}

void MemFill(void* dst, int value, size_t n) {
  if (n) std::memset(dst, value, n);
}

int32_t HeapInit(void* pool, int32_t size) {
  if (!pool || size < kHeapMinSize) {
    g_heap.lastError = kHeapErrorInit;
    return kHeapErrorInit;
  }
  auto* bytes = static_cast<uint8_t*>(pool);
  const auto total = static_cast<uint32_t>(size);
  const uint32_t tail = total - kHeaderSize;
  PutHeader(bytes, kHeaderSize, 0, kNoHeader, tail);
  PutHeader(bytes + tail, total, 0, 0, kNoHeader);
  g_heap.capacity = size - static_cast<int32_t>(2 * kHeaderSize);
  g_heap.used += static_cast<int32_t>(2 * kHeaderSize);
  if (g_heap.used > g_heap.peak) g_heap.peak = g_heap.used;
  g_heap.lastError = 0;
  return 0;
}

void HeapGetStatus(int32_t* capacity, int32_t* used, int32_t* peak) {
  if (capacity) *capacity = g_heap.capacity;
  if (used) *used = g_heap.used;
  if (peak) *peak = g_heap.peak;
}

int32_t HeapGetLastError() { return g_heap.lastError; }

void HeapResetForTest() { g_heap = HeapCounters{}; }

// The replaceable allocation functions. The plain forms report failure with null as well: the
// system's code tests every new for null and is built with -fcheck-new.
void* operator new(size_t n) { return MemAllocZeroed(n); }
void* operator new[](size_t n) { return MemAllocZeroed(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return MemAllocZeroed(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return MemAllocZeroed(n); }
void operator delete(void* p) noexcept { MemFree(p); }
void operator delete[](void* p) noexcept { MemFree(p); }
void operator delete(void* p, size_t) noexcept { MemFree(p); }
void operator delete[](void* p, size_t) noexcept { MemFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MemFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MemFree(p); }

void* operator new(size_t n, std::align_val_t a) { return AllocAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return AllocAligned(n, a); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocAligned(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }
