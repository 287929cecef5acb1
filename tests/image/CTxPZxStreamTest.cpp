/*
 * Checks the byte streams that image data is read through, the reference count of shared objects
 * and the opening of a resource from its two sources. A stream is opened on a memory block, with
 * the size combined into the mode value, or on a data file; Read, Seek and Map then work from one
 * position. A borrowed stream starts where its owner stands: over memory it moves on its own, over
 * a file the two share the file's position. Seek's success answer differs as well, so the two
 * kinds are tested apart.
 */
#include "CTxPZxResource.h"
#include "CTxPZxStream.h"
#include "CTxReference.h"
#include "ImageFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One operation on a 10-byte memory block from a start position, and what it must answer.
struct StreamCase {
  const char* name;
  uint32_t start;
  char op;  // 'r' Read, 's' Seek, 'm' Map
  int32_t whence;
  int32_t arg;  // count, or offset
  int32_t result;  // Read's count, Seek's answer, Map: 1 for an address, 0 for none
  uint32_t position;
};

class MemoryStreamBounds : public ::testing::TestWithParam<StreamCase> {};

// The position is checked after each operation, because a refused one must leave it where it was.
// For Seek it also settles the answer 1, which means failure but could be read as a position.
TEST_P(MemoryStreamBounds, AnswersAndKeepsThePosition) {
  const StreamCase& c = GetParam();
  uint8_t block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CTxPZxStream stream;
  ASSERT_TRUE(stream.Open(block, CTxPZxStream::kMemory | 10));
  // The start is itself reached by a seek, so a case can start only at 0 to 9.
  ASSERT_EQ(stream.Seek(0, static_cast<int32_t>(c.start)), 0);
  uint8_t out[16] = {};
  int32_t result = 0;
  if (c.op == 'r') {
    result = stream.Read(out, c.arg);
    if (result > 0) {
      EXPECT_EQ(out[0], block[c.start]);
    }
  } else if (c.op == 's') {
    result = stream.Seek(c.whence, c.arg);
  } else {
    uint8_t* at = stream.Map(static_cast<uint32_t>(c.arg));
    if (at) {
      // Map hands out an address inside the caller's block, not a copy, so it is valid only as
      // long as the block is.
      EXPECT_EQ(at, block + c.start);
    }
    result = at ? 1 : 0;
  }
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(stream.Tell(), static_cast<int32_t>(c.position));
}

// Whence 0 counts from the start, 1 from the current position and 2 from the end. Read and Map are
// all or nothing: 4 bytes at position 8 give none, not the 2 that are left. They may leave the
// position at 10, but Seek reaches 9 at most. From the start or the end Seek answers 0 for
// success; from the current position it answers the new position.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryStreamBounds,
    ::testing::Values(StreamCase{"ReadPastTheEndReadsNothing", 8, 'r', 0, 4, 0, 8},
                      StreamCase{"ReadUpToTheEnd", 8, 'r', 0, 2, 2, 10},
                      StreamCase{"ReadOfNothing", 3, 'r', 0, 0, 0, 3},
                      StreamCase{"ReadOfANegativeCount", 3, 'r', 0, -1, 0, 3},
                      StreamCase{"SeekFromStartToTheSizeFails", 8, 's', 0, 10, 1, 8},
                      StreamCase{"SeekFromStartToTheLastByte", 0, 's', 0, 9, 0, 9},
                      StreamCase{"SeekFromStartBelowZeroFails", 4, 's', 0, -1, 1, 4},
                      StreamCase{"SeekFromEndByTheSizeFails", 8, 's', 2, -10, 1, 8},
                      StreamCase{"SeekFromEndByTwo", 0, 's', 2, -2, 0, 8},
                      StreamCase{"SeekFromEndByZeroFails", 3, 's', 2, 0, 1, 3},
                      StreamCase{"SeekFromHereByZeroAnswersThePosition", 8, 's', 1, 0, 8, 8},
                      StreamCase{"SeekFromHereBackToTheStart", 8, 's', 1, -8, 0, 0},
                      StreamCase{"SeekFromHereToTheSizeFails", 8, 's', 1, 2, 1, 8},
                      StreamCase{"SeekFromHereBelowZeroFails", 2, 's', 1, -3, 1, 2},
                      StreamCase{"SeekWithAnUnknownWhenceFails", 2, 's', 3, 0, 1, 2},
                      StreamCase{"MapPastTheEndAnswersNone", 8, 'm', 0, 3, 0, 8},
                      StreamCase{"MapUpToTheEnd", 8, 'm', 0, 2, 1, 10}),
    [](const ::testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

TEST(MemoryStream, BlockOfTheLargestSizeCannotSeekFromItsEnd) {
  uint8_t byte = 0;
  CTxPZxStream stream;
  // The stream takes the size from the mode value without looking at the block. A single byte is
  // enough here, since the test only seeks and never reads.
  ASSERT_TRUE(stream.Open(&byte, CTxPZxStream::kMemory | CTxPZxStream::kMaxBlockSize));
  EXPECT_EQ(stream.Seek(2, -1), 1);
  EXPECT_EQ(stream.Tell(), 0);
}

TEST(MemoryStream, OnlyMemoryAndFileKindsOpen) {
  uint8_t byte = 0;
  CTxPZxStream stream;
  EXPECT_FALSE(stream.Open(&byte, 0x30000000u | 1));
  EXPECT_FALSE(stream.Open(&byte, 0x00000001u));
  // A refused Open leaves the stream closed, so it needs no Close.
  EXPECT_FALSE(stream.IsOpen());
}

TEST(MemoryStream, TwoBorrowedStreamsReadIndependently) {
  uint8_t block[6] = {10, 11, 12, 13, 14, 15};
  CTxPZxStream owner;
  ASSERT_TRUE(owner.Open(block, CTxPZxStream::kMemory | 6));
  ASSERT_EQ(owner.Seek(0, 2), 0);
  CTxPZxStream a, b;
  // Both borrowers take over position 2, so both first read the value 12. Their own reads then
  // take them to 5 and 4 while the owner stays at 2.
  a.Borrow(owner);
  b.Borrow(owner);
  uint8_t fromA[3] = {}, fromB[2] = {};
  ASSERT_EQ(a.Read(fromA, 3), 3);
  ASSERT_EQ(b.Read(fromB, 2), 2);
  EXPECT_EQ(fromA[0], 12);
  EXPECT_EQ(fromB[0], 12);
  EXPECT_EQ(a.Tell(), 5);
  EXPECT_EQ(b.Tell(), 4);
  EXPECT_EQ(owner.Tell(), 2);
}

// A counted object that reports its deletion.
class Probe : public CTxReference {
 public:
  explicit Probe(bool* deleted) : deleted_(deleted) {}
  // The flag lives outside the object, because the object cannot be asked once it is gone.
  ~Probe() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST(Reference, CountZeroIsOneOwnerAndReleaseDeletes) {
  bool deleted = false;
  auto* probe = new Probe(&deleted);
  // A count of 2 means three owners, so it takes three calls to delete: they answer 1, 0 and -1.
  probe->refCount = 2;
  EXPECT_EQ(probe->Release(), 1);
  EXPECT_EQ(probe->Release(), 0);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(probe->Release(), -1);
  EXPECT_TRUE(deleted);
}

TEST(Reference, NegativeCountIsLeftAlone) {
  bool deleted = false;
  // The object is a local variable, so a Release that deleted it would fail here outright.
  Probe probe(&deleted);
  probe.refCount = -3;
  EXPECT_EQ(probe.Release(), -3);
  EXPECT_FALSE(deleted);
}

class FileStreamTest : public wipi::ImageTest {};

TEST_F(FileStreamTest, ReadsADataFileAndBorrowersShareItsPosition) {
  WriteDataFile("s.bin", {1, 2, 3, 4, 5});
  CTxPZxStream stream;
  ASSERT_TRUE(stream.Open("s.bin", CTxPZxStream::kFile));
  CTxPZxStream borrower;
  borrower.Borrow(stream);
  uint8_t two[2] = {};
  ASSERT_EQ(stream.Read(two, 2), 2);
  uint8_t next = 0;
  // Two bytes were read through the owner, so the borrower gets the third.
  ASSERT_EQ(borrower.Read(&next, 1), 1);
  EXPECT_EQ(next, 3);
  // On a file a seek from the start answers the new position, where a memory stream answers 0.
  EXPECT_EQ(stream.Seek(0, 4), 4);
  EXPECT_EQ(stream.Remaining(), 1u);
  // A file has no block in memory to point into, so Map gives none even though a byte is left.
  EXPECT_EQ(stream.Map(1), nullptr);
  // The borrower's Close leaves the owner's file open.
  borrower.Close();
  EXPECT_EQ(stream.Read(&next, 1), 1);
  EXPECT_EQ(next, 5);
}

TEST_F(FileStreamTest, AMissingFileDoesNotOpen) {
  CTxPZxStream stream;
  EXPECT_FALSE(stream.Open("missing.bin", CTxPZxStream::kFile));
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(FileStreamTest, ResourceOpensFromEitherSourceAndCanBeOpenedAgain) {
  Put("char/a.pzx", {7, 8, 9});
  WriteDataFile("a.pzx", {4, 5});
  struct Source {
    const char* name;
    uint32_t mode;
    uint32_t size;
  };
  // The two sources hold different sizes, 3 and 2 bytes, so the remaining count shows that the
  // right one was opened.
  for (const Source& s : {Source{"char/a.pzx", 0x20400000u, 3}, Source{"a.pzx", 0x10400000u, 2}}) {
    SCOPED_TRACE(s.name);
    CTxPZxResource source;
    ASSERT_TRUE(source.SetSource(s.name, s.mode));
    ASSERT_TRUE(source.Open());
    // Opening an open source succeeds and keeps it usable.
    EXPECT_TRUE(source.Open());
    EXPECT_EQ(source.stream->Remaining(), s.size);
    source.Close();
    EXPECT_EQ(source.stream, nullptr);
    // Close drops the stream but keeps the name, which is what allows the Open below without
    // another SetSource.
    EXPECT_STREQ(source.name, s.name);
    ASSERT_TRUE(source.Open());
  }
  CTxPZxResource missing;
  ASSERT_TRUE(missing.SetSource("char/none.pzx", 0x20400000u));
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.stream, nullptr);
  EXPECT_EQ(missing.wholeFile, nullptr);
}

}  // namespace
