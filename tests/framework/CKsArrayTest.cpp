/*
 * Checks the growable array's bounds, growth and element order. Bad positions for inserting and
 * removing are simply refused, whereas a bad index for At or a failed allocation also writes to
 * the assert log. The tests therefore look at that log as well as at the results.
 */
#include "CKsArray.h"
#include "FrameworkFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wipi {
namespace {

using CKsArrayTest = FrameworkTest;

// The elements of this system are pointers; these point into a table of numbers.
int g_values[32];
// Only the addresses matter, and the numbers are never read. The index must stay below 32.
int* V(int i) { return &g_values[i]; }

// Stays below the count, where At gives a pointer to the element and not null.
std::vector<int*> Elements(CKsArray<int*>& a) {
  std::vector<int*> out;
  for (int32_t i = 0; i < a.Count(); ++i) out.push_back(*a.At(i));
  return out;
}

TEST_F(CKsArrayTest, StartsWithRoomForEight) {
  CKsArray<int*> a;
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 8);
}

TEST_F(CKsArrayTest, InsertAtFrontOfFullArrayDoublesIt) {
  CKsArray<int*> a;
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(a.Append(V(i)));
  EXPECT_EQ(a.Capacity(), 8);
  // The ninth element needs room and a shift of all eight others at once; the list below shows
  // that none is lost or doubled.
  ASSERT_TRUE(a.InsertAt(0, V(0)));
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_EQ(Elements(a), (std::vector<int*>{V(0), V(1), V(2), V(3), V(4), V(5), V(6), V(7), V(8)}));
  ASSERT_TRUE(a.InsertAt(4, V(20)));
  EXPECT_EQ(Elements(a), (std::vector<int*>{V(0), V(1), V(2), V(3), V(20), V(4), V(5), V(6), V(7), V(8)}));
  EXPECT_FALSE(HasAssertLog());
}

TEST_F(CKsArrayTest, InsertOutsideZeroToCountIsRefused) {
  CKsArray<int*> a;
  a.Append(V(1));
  // With one element the valid positions are 0 and 1, so 2 is the first refused.
  EXPECT_FALSE(a.InsertAt(2, V(2)));
  EXPECT_FALSE(a.InsertAt(-1, V(2)));
  EXPECT_FALSE(a.InsertAt(100, V(2)));
  EXPECT_EQ(Elements(a), std::vector<int*>{V(1)});
}

TEST_F(CKsArrayTest, RemoveAtMovesTheRestDown) {
  CKsArray<int*> a;
  for (int i = 0; i < 5; ++i) a.Append(V(i));
  EXPECT_FALSE(a.RemoveAt(5));  // the count itself
  EXPECT_FALSE(a.RemoveAt(-1));
  ASSERT_TRUE(a.RemoveAt(1));
  EXPECT_EQ(Elements(a), (std::vector<int*>{V(0), V(2), V(3), V(4)}));
  // Removes the last of the four left, where nothing has to move down.
  ASSERT_TRUE(a.RemoveAt(3));
  EXPECT_EQ(Elements(a), (std::vector<int*>{V(0), V(2), V(3)}));
  EXPECT_EQ(a.Capacity(), 8);
  EXPECT_FALSE(HasAssertLog());
}

TEST_F(CKsArrayTest, AtOutsideTheElementsAssertsAndGivesNull) {
  CKsArray<int*> a;
  a.Append(V(1));
  a.Append(V(2));
  // The buffer has room for 8, so a reach past the count would still be inside it: the check is
  // on the count.
  EXPECT_EQ(a.At(2), nullptr);
  // A match at position 0 means the log begins with this text.
  EXPECT_EQ(AssertLog().rfind("ASSERT FAILE[KsArray/", 0), 0u);
  EXPECT_NE(AssertLog().find("line]:Out Of Array Index"), std::string::npos);
  EXPECT_EQ(Shutdowns(), 1u);
  EXPECT_EQ(a.At(-1), nullptr);
  const CKsArray<int*>& constant = a;
  // The const overload needs the same check as the other one.
  EXPECT_EQ(constant.At(7), nullptr);
  ASSERT_NE(a.At(1), nullptr);
  EXPECT_EQ(*a.At(1), V(2));
}

TEST_F(CKsArrayTest, ReserveAndEnsureRoom) {
  CKsArray<int*> a;
  for (int i = 0; i < 6; ++i) a.Append(V(i));
  EXPECT_FALSE(a.Reserve(0));
  EXPECT_FALSE(a.Reserve(5));  // the six elements would not fit
  EXPECT_EQ(a.Capacity(), 8);
  // Six elements and two more just fill the 8 places. Three more make 9, so the capacity doubles
  // to 16. Forty more make 46, beyond a doubling to 32, so exactly 46 is taken.
  EXPECT_TRUE(a.EnsureRoom(2));
  EXPECT_EQ(a.Capacity(), 8);
  EXPECT_TRUE(a.EnsureRoom(3));
  EXPECT_EQ(a.Capacity(), 16);
  EXPECT_TRUE(a.EnsureRoom(40));
  EXPECT_EQ(a.Capacity(), 46);
  // Six is the smallest size accepted, as it just holds the elements.
  EXPECT_TRUE(a.Reserve(6));
  EXPECT_TRUE(a.Shrink());
  EXPECT_EQ(a.Capacity(), 6);
  EXPECT_EQ(Elements(a), (std::vector<int*>{V(0), V(1), V(2), V(3), V(4), V(5)}));
  EXPECT_FALSE(HasAssertLog());
}

TEST_F(CKsArrayTest, ReserveBeyondMemoryAssertsAndKeepsTheElements) {
  // Wide elements, so that INT32_MAX of them exceed any heap.
  struct Wide {
    uint8_t bytes[1 << 16];
  };
  CKsArray<Wide> a;
  Wide element = {};
  element.bytes[0] = 7;
  a.Append(element);
  // About 2^31 elements of 2^16 bytes each come to some 2^47 bytes. The old buffer must survive
  // the failed request.
  EXPECT_FALSE(a.Reserve(INT32_MAX));
  EXPECT_NE(AssertLog().find("line]:Not Enough Memory!"), std::string::npos);
  EXPECT_EQ(a.Capacity(), 8);
  ASSERT_EQ(a.Count(), 1);
  EXPECT_EQ(a.At(0)->bytes[0], 7);
}

}  // namespace
}  // namespace wipi
