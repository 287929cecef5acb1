/*
 * Checks decompression at three levels: bare zlib streams through WipiUncompress, the fixed pool
 * that serves inflate's allocations, and whole records through UnpackData. Test data is generated,
 * packed by the Zt1 writer and then used whole or without its eight-byte header. Damaged input is
 * made from a good record by changing its size fields, its length or single stream bytes. The pool
 * keeps its state between calls, so the tests of its limits reset it before they allocate.
 */
#include "InflatePool.h"
#include "MCKernel.h"
#include "PlatformHooks.h"
#include "Zt1Writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using drovane::tools::MakeZt1;
using drovane::tools::MakeZt1Stored;

// Text-like data that deflates to a real multi-block stream.
std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> raw(n);
  // The fixed seed gives the same bytes on each run. The first step makes x 3554416254; x >> 16 is
  // 54236 and 54236 % 12 is 8, so the data starts with 'i'. The high half is used because the low
  // bits of such a generator repeat after a few steps.
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    raw[i] = static_cast<uint8_t>('a' + (x >> 16) % 12);
  }
  return raw;
}

// Lowest byte first: 1300 is 0x514 and is stored as 14 05 00 00. In a record, offset 0 holds the
// packed size and offset 4 the unpacked size.
void SetLe32(std::vector<uint8_t>& b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The stream part of a container.
std::vector<uint8_t> Stream(const std::vector<uint8_t>& zt1) { return {zt1.begin() + 8, zt1.end()}; }

// length goes in as the room in dest and comes back as the real size on success, so callers set it
// anew before each call.
int Uncompress(std::vector<uint8_t>& dest, uint32_t* length, const std::vector<uint8_t>& stream) {
  return WipiUncompress(dest.data(), length, stream.data(), static_cast<uint32_t>(stream.size()));
}

// A block from UnpackData, freed with MC_knlFree like every caller does.
struct Unpacked {
  explicit Unpacked(const std::vector<uint8_t>& record)
      : block(static_cast<uint8_t*>(UnpackData(record.data(), static_cast<uint32_t>(record.size())))) {}
  ~Unpacked() { MC_knlFree(block); }
  Unpacked(const Unpacked&) = delete;
  Unpacked& operator=(const Unpacked&) = delete;
  uint8_t* block;
};

TEST(Uncompress, InflatesExactlyAndReportsTheLength) {
  const std::vector<uint8_t> raw = Sample(40000);
  std::vector<uint8_t> out(raw.size());
  uint32_t length = static_cast<uint32_t>(out.size());
  ASSERT_EQ(Uncompress(out, &length, Stream(MakeZt1(raw))), Z_OK);
  EXPECT_EQ(length, raw.size());
  EXPECT_EQ(out, raw);
}

TEST(Uncompress, LargerDestinationGetsTheRealLength) {
  const std::vector<uint8_t> raw = Sample(3000);
  std::vector<uint8_t> out(raw.size() + 500, 0xEE);
  uint32_t length = static_cast<uint32_t>(out.size());
  ASSERT_EQ(Uncompress(out, &length, Stream(MakeZt1(raw))), Z_OK);
  EXPECT_EQ(length, raw.size());
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.begin()));
}

// A too-small destination makes inflate keep a 32 KB window in the pool beside its state: the
// pool must hold both, or the answer would be an out-of-memory error instead.
TEST(Uncompress, SmallerDestinationIsABufferError) {
  const std::vector<uint8_t> raw = Sample(40000);
  std::vector<uint8_t> out(raw.size() - 1);
  uint32_t length = static_cast<uint32_t>(out.size());
  EXPECT_EQ(Uncompress(out, &length, Stream(MakeZt1(raw))), Z_BUF_ERROR);
}

TEST(Uncompress, BrokenStreamsGiveZlibsCodes) {
  const std::vector<uint8_t> raw = Sample(4000);
  const std::vector<uint8_t> good = Stream(MakeZt1(raw));
  std::vector<uint8_t> out(raw.size());

  struct Case {
    const char* label;
    std::vector<uint8_t> stream;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, Z_BUF_ERROR});
  // The last four bytes are the stream's Adler-32 checksum. Without them inflate has the data but
  // doesn't reach the end of the stream, which counts as short input.
  cases.push_back({"no checksum", {good.begin(), good.end() - 4}, Z_BUF_ERROR});
  cases.push_back({"empty", {}, Z_BUF_ERROR});
  std::vector<uint8_t> badHeader = good;
  // The low four bits of the first byte must be 8 for deflate; here they are 7.
  badHeader[0] = 0x77;
  cases.push_back({"bad header", badHeader, Z_DATA_ERROR});
  std::vector<uint8_t> badCheck = good;
  badCheck.back() ^= 0x01;
  cases.push_back({"bad checksum", badCheck, Z_DATA_ERROR});
  // FDICT set (0x78 0x20 + check bits): inflate asks for a dictionary, which is no success.
  cases.push_back({"preset dictionary", {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}, Z_DATA_ERROR});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(Uncompress(out, &length, c.stream), c.expected);
  }
}

TEST(Uncompress, CallsInARowEachStartWithAnEmptyPool) {
  const std::vector<uint8_t> raw = Sample(20000);
  const std::vector<uint8_t> stream = Stream(MakeZt1(raw));
  // Leave the pool full as a failed call might; the next calls reset it.
  wipi::InflatePoolAlloc(nullptr, 1, wipi::kInflatePoolSize);
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> out(raw.size());
    uint32_t length = static_cast<uint32_t>(out.size());
    ASSERT_EQ(Uncompress(out, &length, stream), Z_OK) << "call " << i;
    EXPECT_EQ(out, raw);
  }
}

// A request fails when its end would equal the pool's size, not only when it passes it. The
// largest block is thus one byte smaller than the pool, and after it not even one byte is left.
TEST(InflatePool, BlockEndingAtThePoolsEndFails) {
  wipi::InflatePoolReset();
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 1, wipi::kInflatePoolSize), nullptr);
  wipi::InflatePoolReset();
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 8, wipi::kInflatePoolSize / 8), nullptr);
  wipi::InflatePoolReset();
  EXPECT_NE(wipi::InflatePoolAlloc(nullptr, 1, wipi::kInflatePoolSize - 1), nullptr);
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 1, 1), nullptr);
}

// The full-size request starts at offset 100, fails and still moves the top past the end, so even
// a single byte is refused afterwards.
TEST(InflatePool, FailedAllocationStillMovesTheTop) {
  wipi::InflatePoolReset();
  ASSERT_NE(wipi::InflatePoolAlloc(nullptr, 1, 100), nullptr);
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 1, wipi::kInflatePoolSize), nullptr);
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 1, 1), nullptr);
}

TEST(InflatePool, OnlyTheMostRecentBlockComesBack) {
  wipi::InflatePoolReset();
  auto* first = static_cast<uint8_t*>(wipi::InflatePoolAlloc(nullptr, 10, 10));
  auto* second = static_cast<uint8_t*>(wipi::InflatePoolAlloc(nullptr, 1, 200));
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(second, first + 100);
  wipi::InflatePoolFree(nullptr, second);
  // Freed twice or freed out of order: nothing more comes back.
  wipi::InflatePoolFree(nullptr, second);
  wipi::InflatePoolFree(nullptr, first);
  // Getting second again shows that the top went back to offset 100 once, and that freeing first
  // did not take it to 0.
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 1, 50), second);
  EXPECT_EQ(wipi::InflatePoolAlloc(nullptr, 1, 50), second + 50);
}

TEST(UnpackData, ReturnsTheInflatedRecord) {
  const std::vector<uint8_t> raw = Sample(30000);
  for (const auto& record : {MakeZt1(raw), MakeZt1Stored({raw.data(), 30000})}) {
    Unpacked out(record);
    ASSERT_NE(out.block, nullptr);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.block));
  }
}

TEST(UnpackData, LargerUnpackedSizeLeavesTheRestZero) {
  const std::vector<uint8_t> raw = Sample(1000);
  std::vector<uint8_t> record = MakeZt1(raw);
  // The stream still holds 1000 bytes; only the header now claims 1300, so inflate leaves the last
  // 300 bytes of the block unwritten and they must be zero.
  SetLe32(record, 4, 1300);
  Unpacked out(record);
  ASSERT_NE(out.block, nullptr);
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), out.block));
  EXPECT_TRUE(std::all_of(out.block + 1000, out.block + 1300, [](uint8_t b) { return b == 0; }));
}

TEST(UnpackData, RefusesRecordsThatDoNotHoldWhatTheyClaim) {
  const std::vector<uint8_t> raw = Sample(2000);
  const std::vector<uint8_t> good = MakeZt1(raw);
  const uint32_t packed = static_cast<uint32_t>(good.size() - 8);

  struct Case {
    const char* label;
    std::vector<uint8_t> record;
  };
  std::vector<Case> cases;
  cases.push_back({"shorter than the header", {good.begin(), good.begin() + 7}});
  cases.push_back({"header only", {good.begin(), good.begin() + 8}});
  std::vector<uint8_t> beyond = good;
  SetLe32(beyond, 0, packed + 1);
  cases.push_back({"packed size beyond the record", beyond});
  std::vector<uint8_t> huge = good;
  // In 32 bits 0xFFFFFFFF + 8 is 7, so a sum of header and packed size would look small enough to
  // fit.
  SetLe32(huge, 0, 0xFFFFFFFF);
  cases.push_back({"packed size wraps", huge});
  std::vector<uint8_t> cut = good;
  // The packed size is cut along with the bytes, so the header agrees with the record and only
  // inflate can notice the missing end.
  cut.resize(8 + packed / 2);
  SetLe32(cut, 0, packed / 2);
  cases.push_back({"truncated stream", cut});
  std::vector<uint8_t> smaller = good;
  SetLe32(smaller, 4, 1999);
  cases.push_back({"unpacked size too small", smaller});
  std::vector<uint8_t> zero = good;
  SetLe32(zero, 4, 0);
  cases.push_back({"unpacked size zero", zero});
  std::vector<uint8_t> over = good;
  SetLe32(over, 4, kMaxUnpackedSize + 1);
  cases.push_back({"unpacked size over the limit", over});
  std::vector<uint8_t> broken = good;
  broken[8 + packed / 2] ^= 0xFF;
  cases.push_back({"broken stream", broken});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Unpacked out(c.record);
    EXPECT_EQ(out.block, nullptr);
  }
  EXPECT_EQ(UnpackData(nullptr, 100), nullptr);
}

TEST(UnpackData, AcceptsTheLargestUnpackedSize) {
  std::vector<uint8_t> record = MakeZt1(Sample(100));
  // The limit itself is allowed, and 100 real bytes are enough: the claim may be larger than what
  // the stream holds.
  SetLe32(record, 4, kMaxUnpackedSize);
  Unpacked out(record);
  EXPECT_NE(out.block, nullptr);
}

}  // namespace
