// The MP3 source filter's stream: seek and read bounds and the delivery rate.
#include "CMemStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <vector>

namespace {

// The stream takes its clock as a plain function without context, so the clock's state has to be
// global.
std::atomic<uint32_t> g_now{1000};
// At 0 the clock stands still until a test moves g_now. At 1 the reads themselves pass time, so a
// loop that waits on the clock comes to an end.
std::atomic<uint32_t> g_step{0};

// A clock that moves g_step milliseconds at every read.
uint32_t TestClock() { return g_now.fetch_add(g_step) + g_step; }

class CMemStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000;
    g_step = 0;
    // Byte i holds the value i, so a byte that was read tells the offset it came from.
    std::iota(data.begin(), data.end(), uint8_t{0});
  }
  std::vector<uint8_t> data = std::vector<uint8_t>(64);
};

struct SeekCase {
  const char* name;
  int64_t position;
  int32_t result;
};

class CMemStreamSeekTest : public CMemStreamTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(CMemStreamSeekTest, PositionsFromZeroToTheLengthAreAccepted) {
  CMemStream stream(data.data(), data.size(), CMemStream::kNoWait, &TestClock);
  // Starts from 10, a position that no case asks for, so a refused seek can be seen to leave the
  // position alone.
  ASSERT_EQ(stream.SetPointer(10), CMemStream::kOk);
  EXPECT_EQ(stream.SetPointer(GetParam().position), GetParam().result);
  EXPECT_EQ(stream.Position(), GetParam().result == CMemStream::kOk ? GetParam().position : 10);
}

// The length itself is a valid position, the end of the data, where a read gives 0 bytes. Refusals
// answer kFalse.
INSTANTIATE_TEST_SUITE_P(Cases, CMemStreamSeekTest,
                         ::testing::Values(SeekCase{"Start", 0, CMemStream::kOk},
                                           SeekCase{"ExactlyTheLength", 64, CMemStream::kOk},
                                           SeekCase{"OnePastTheLength", 65, CMemStream::kFalse},
                                           SeekCase{"Negative", -1, CMemStream::kFalse}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CMemStreamTest, ReadsStopAtTheLength) {
  CMemStream stream(data.data(), data.size(), CMemStream::kNoWait, &TestClock);
  std::vector<uint8_t> buffer(16, 0xEE);
  uint32_t read = 99;
  ASSERT_EQ(stream.SetPointer(60), CMemStream::kOk);
  // 16 bytes are asked for at 60 of 64, so 4 arrive and the call still succeeds. The fifth byte
  // keeps its 0xEE, which shows that nothing was written behind them.
  EXPECT_EQ(stream.Read(buffer.data(), 16, false, &read), CMemStream::kOk);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 5), (std::vector<uint8_t>{60, 61, 62, 63, 0xEE}));
  EXPECT_EQ(stream.Position(), 64);
  // At the end a read succeeds with 0 bytes, so a caller must look at the count and not at the
  // result to notice the end.
  EXPECT_EQ(stream.Read(buffer.data(), 16, false, &read), CMemStream::kOk);
  EXPECT_EQ(read, 0u);
}

TEST_F(CMemStreamTest, ReadsGoOnFromThePosition) {
  CMemStream stream(data.data(), data.size(), CMemStream::kNoWait, &TestClock);
  uint8_t a[3], b[3];
  uint32_t read = 0;
  stream.Read(a, 3, false, &read);
  stream.Read(b, 3, false, &read);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(stream.Position(), 6);
}

TEST_F(CMemStreamTest, AvailableGrowsWithTheRateUpToTheLength) {
  CMemStream stream(data.data(), data.size(), 4, &TestClock);
  int64_t available = -1;
  EXPECT_EQ(stream.Size(&available), 64);
  EXPECT_EQ(available, 0);
  // 5 ms at 4 bytes per millisecond make 20 bytes. After 1005 ms the rate alone would give 4020,
  // which is cut to the 64 there are.
  g_now += 5;
  stream.Size(&available);
  EXPECT_EQ(available, 20);
  g_now += 1000;
  stream.Size(&available);
  EXPECT_EQ(available, 64);
}

TEST_F(CMemStreamTest, NoWaitRateHasEverythingAvailableAtOnce) {
  CMemStream stream(data.data(), data.size(), CMemStream::kNoWait, &TestClock);
  int64_t available = -1;
  g_now += 1;
  stream.Size(&available);
  EXPECT_EQ(available, 64);
}

TEST_F(CMemStreamTest, ReadWaitsUntilItsBytesAreDue) {
  // Set before the stream is made, because with a standing clock the wait in Read could not end.
  g_step = 1;
  CMemStream stream(data.data(), data.size(), 4, &TestClock);
  // Reads g_now directly and not through TestClock, so taking the time does not advance it.
  const uint32_t created = g_now;
  uint8_t buffer[40];
  uint32_t read = 0;
  stream.Read(buffer, 40, false, &read);
  EXPECT_EQ(read, 40u);
  // 40 bytes at 4 bytes per millisecond are due 10 ms after the stream was made.
  EXPECT_GE(g_now - created, 10u);
}

TEST_F(CMemStreamTest, LockNestsWithTheStreamsOwnCalls) {
  CMemStream stream(data.data(), data.size(), CMemStream::kNoWait, &TestClock);
  stream.Lock();
  // This thread already holds the lock, so the stream's own calls must be able to take it again; a
  // lock that does not nest would hang here.
  EXPECT_EQ(stream.SetPointer(2), CMemStream::kOk);
  uint8_t b = 0;
  uint32_t read = 0;
  stream.Read(&b, 1, false, &read);
  stream.Unlock();
  EXPECT_EQ(b, 2);
  EXPECT_EQ(stream.Alignment(), 1u);
}

}  // namespace
