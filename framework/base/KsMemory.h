#pragma once
// Zero-filling allocation and the static heap. Every global operator new (KsMemory.cpp) gives a
// zero-filled block from the C heap, or null: none throws.
#include <cstddef>
#include <cstdint>

// A zero-filled block of n bytes (at least one) from the C heap; null when the heap refuses.
void* MemAllocZeroed(size_t n);
// Frees a block of MemAllocZeroed or operator new; null is ignored.
void MemFree(void* block);
void MemCopy(void* dst, const void* src, size_t n);
void MemFill(void* dst, int value, size_t n);

// The library's static heap: one fixed pool, set up once by startClet.
constexpr int32_t kStaticHeapSize = 10240;
constexpr int32_t kHeapErrorInit = 0x4002;
constexpr int32_t kHeapMinSize = 64;

// The pool itself; it lives in the entry-point unit.
extern uint8_t g_staticHeapPool[kStaticHeapSize];

// Lays the head and tail headers over the pool; 0, or kHeapErrorInit (also kept as the last
// error) for a null pool or one below kHeapMinSize bytes.
int32_t HeapInit(void* pool, int32_t size);
// The heap's capacity, used bytes and peak of used bytes; any output may be null.
void HeapGetStatus(int32_t* capacity, int32_t* used, int32_t* peak);
int32_t HeapGetLastError();

// Test support: the counters as they are before the first HeapInit.
void HeapResetForTest();
// Test support: the nth allocation from now (1 the next) answers null, once; 0 cancels.
void MemFailAllocationForTest(int64_t nth);
