/*
 * Pins down the zero-filling forms of new, the raw block helpers and the bookkeeping of the
 * fixed-pool heap. The allocation tests use ordinary new and delete expressions, so they see what
 * the whole program gets. The heap tests pass a pool to HeapInit and read the result through
 * HeapGetStatus or from the pool's bytes. The heap's figures outlast a single call, so its fixture
 * resets them around each test.
 */
#include "KsMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

// Allocation failures must come back as null, not as a sanitizer abort.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

// Without initialisers or a constructor, a plain new leaves these members unset, so any zeros
// found must come from the allocation itself. The 61-byte array also forces padding, which AllZero
// checks along with the members.
struct Plain {
  int32_t a;
  uint8_t bytes[61];
  void* p;
};

// An alignment of 64 exceeds the usual default for new, so these objects go through the separate
// overloads that take std::align_val_t.
struct alignas(64) OverAligned {
  uint8_t bytes[100];
};

bool AllZero(const void* block, size_t n) {
  const auto* b = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < n; ++i) {
    if (b[i]) return false;
  }
  return true;
}

TEST(KsMemory, EveryFormOfNewZeroFills) {
  // Dirty the heap first so a reused block would show old bytes.
  for (int i = 0; i < 16; ++i) {
    auto* junk = static_cast<uint8_t*>(std::malloc(sizeof(Plain) * 8));
    std::memset(junk, 0xAB, sizeof(Plain) * 8);
    std::free(junk);
  }
  auto* one = new Plain;
  EXPECT_TRUE(AllZero(one, sizeof *one));
  delete one;

  auto* many = new Plain[8];
  EXPECT_TRUE(AllZero(many, sizeof(Plain) * 8));
  delete[] many;

  // The nothrow form is an overload of its own and has to zero-fill as well.
  auto* quiet = new (std::nothrow) Plain[3];
  ASSERT_NE(quiet, nullptr);
  EXPECT_TRUE(AllZero(quiet, sizeof(Plain) * 3));
  delete[] quiet;

  auto* aligned = new OverAligned;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  EXPECT_TRUE(AllZero(aligned, sizeof *aligned));
  delete aligned;

  auto* alignedMany = new OverAligned[5];
  EXPECT_EQ(reinterpret_cast<uintptr_t>(alignedMany) % 64, 0u);
  EXPECT_TRUE(AllZero(alignedMany, sizeof(OverAligned) * 5));
  delete[] alignedMany;

  void* block = MemAllocZeroed(40);
  EXPECT_TRUE(AllZero(block, 40));
  MemFree(block);
  // Zero bytes still give a block of its own.
  void* empty = MemAllocZeroed(0);
  EXPECT_NE(empty, nullptr);
  MemFree(empty);
  MemFree(nullptr);
}

TEST(KsMemory, RefusedAllocationIsNullNotAnException) {
  // Half the address range is beyond what an allocator can supply, yet still a valid size_t, so
  // the request reaches the allocation functions and fails there.
  const size_t huge = SIZE_MAX / 2;
  void* p = nullptr;
  EXPECT_NO_THROW(p = operator new(huge));
  EXPECT_EQ(p, nullptr);
  EXPECT_NO_THROW(p = operator new[](huge));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(operator new(huge, std::align_val_t{64}), nullptr);
  EXPECT_EQ(MemAllocZeroed(huge), nullptr);
  // A new-expression hands the null on without constructing anything.
  struct Big {
    uint8_t bytes[1 << 20];
  };
  Big* big = nullptr;
  // Rounding down keeps count times the element size within huge. A larger count could make the
  // new-expression throw by itself before the allocation function is called.
  const size_t count = huge / sizeof(Big);
  EXPECT_NO_THROW(big = new Big[count]);
  EXPECT_EQ(big, nullptr);
}

TEST(KsMemory, CopyAndFill) {
  uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Source bytes 0 to 3 overlap destination bytes 2 to 5. A simple forward copy would reread bytes
  // it had just written and leave 1, 2, 1, 2, 1, 2 at the front.
  MemCopy(bytes + 2, bytes, 4);  // overlapping, as a move
  const uint8_t moved[8] = {1, 2, 1, 2, 3, 4, 7, 8};
  EXPECT_EQ(std::memcmp(bytes, moved, 8), 0);
  MemFill(bytes + 1, 0x5A, 3);
  const uint8_t filled[8] = {1, 0x5A, 0x5A, 0x5A, 3, 4, 7, 8};
  EXPECT_EQ(std::memcmp(bytes, filled, 8), 0);
}

class StaticHeap : public ::testing::Test {
 protected:
  void SetUp() override { HeapResetForTest(); }
  void TearDown() override { HeapResetForTest(); }

  void Status(int32_t* capacity, int32_t* used, int32_t* peak) { HeapGetStatus(capacity, used, peak); }
};

// The pool loses two headers of 16 bytes: 10240 - 32 leaves a capacity of 10208, and those 32
// bytes count as used from the start.
TEST_F(StaticHeap, StartUpFigures) {
  alignas(16) static uint8_t pool[kStaticHeapSize];
  ASSERT_EQ(HeapInit(pool, kStaticHeapSize), 0);
  int32_t capacity = -1, used = -1, peak = -1;
  Status(&capacity, &used, &peak);
  EXPECT_EQ(capacity, 10208);
  EXPECT_EQ(used, 32);
  EXPECT_EQ(peak, 32);
  EXPECT_EQ(HeapGetLastError(), 0);
  // Every output is optional.
  HeapGetStatus(nullptr, &used, nullptr);
  EXPECT_EQ(used, 32);
  HeapGetStatus(nullptr, nullptr, nullptr);
}

// Each header is four 32-bit words, with the requested size in word 1 and the links in words 2 and
// 3. The links are byte offsets from the start of the pool, not pointers, so the tail at 48 points
// back to 0.
TEST_F(StaticHeap, HeadersSitAtBothEndsOfThePool) {
  uint8_t pool[64];
  std::memset(pool, 0xEE, sizeof pool);
  ASSERT_EQ(HeapInit(pool, 64), 0);
  uint32_t head[4], tail[4];
  std::memcpy(head, pool, 16);
  std::memcpy(tail, pool + 48, 16);
  EXPECT_EQ(head[1], 0u);  // both headers request 0 bytes
  EXPECT_EQ(tail[1], 0u);
  EXPECT_EQ(head[3], 48u);  // head links to the tail and back
  EXPECT_EQ(tail[2], 0u);
  // The space between them is not touched.
  for (int i = 16; i < 48; ++i) EXPECT_EQ(pool[i], 0xEE) << i;
}

// 64 bytes is the smallest pool accepted, and 63 is refused. A refusal leaves all figures at zero,
// and the next successful call clears the stored error.
TEST_F(StaticHeap, RefusesNullOrSmallPools) {
  uint8_t pool[64];
  EXPECT_EQ(HeapInit(nullptr, 10240), kHeapErrorInit);
  EXPECT_EQ(HeapGetLastError(), kHeapErrorInit);
  EXPECT_EQ(HeapInit(pool, 63), kHeapErrorInit);
  EXPECT_EQ(HeapInit(pool, -1), kHeapErrorInit);
  int32_t capacity = -1, used = -1, peak = -1;
  Status(&capacity, &used, &peak);
  EXPECT_EQ(capacity, 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(peak, 0);
  EXPECT_EQ(HeapInit(pool, 64), 0);
  EXPECT_EQ(HeapGetLastError(), 0);
  Status(&capacity, &used, &peak);
  EXPECT_EQ(capacity, 32);
}

// Capacity describes the latest pool only, 100 - 32 = 68, while used and peak add up over both
// calls to 32 + 32 = 64.
TEST_F(StaticHeap, EachInitialisationAddsItsHeaders) {
  uint8_t pool[128];
  HeapInit(pool, 128);
  HeapInit(pool, 100);
  int32_t capacity = 0, used = 0, peak = 0;
  Status(&capacity, &used, &peak);
  EXPECT_EQ(capacity, 68);
  EXPECT_EQ(used, 64);
  EXPECT_EQ(peak, 64);
}

}  // namespace
