// The timed status record: when it fires, when it runs out, what a held world does to it, and
// the refusals of Set.
#include "CDvCharStatus.h"
#include "TableMgrFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int16_t kValue = 7;

struct TimingCase {
  const char* name;
  int16_t duration, interval;
  int frames;                // ticking frames run
  std::vector<int> fires;    // frames (1-based) answering the value
  int emptyAt;               // first frame answering 0 from an empty record; 0 none
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class StatusTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(StatusTimingTest, FiresAndRunsOut) {
  const TimingCase& c = GetParam();
  CDvCharStatus status;
  ASSERT_TRUE(status.Set(13, c.duration, c.interval, kValue, 0));
  std::vector<int> fired;
  int emptyAt = 0;
  for (int frame = 1; frame <= c.frames; ++frame) {
    const int32_t amount = status.Tick(true);
    if (amount == kValue) fired.push_back(frame);
    else EXPECT_EQ(amount, 0) << frame;
    if (!emptyAt && status.IsEmpty()) emptyAt = frame;
  }
  EXPECT_EQ(fired, c.fires);
  EXPECT_EQ(emptyAt, c.emptyAt);
}

std::vector<int> Every(int step, int last) {
  std::vector<int> out;
  for (int f = step; f <= last; f += step) out.push_back(f);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatusTimingTest,
    ::testing::Values(TimingCase{"TenByFive", 10, 5, 12, {5, 10}, 11},
                      // Poison: ten hurts in fifty frames, gone on the next.
                      TimingCase{"PoisonFiftyByFive", 50, 5, 60, Every(5, 50), 51},
                      TimingCase{"IntervalOneEveryFrame", 4, 1, 6, {1, 2, 3, 4}, 5},
                      // Interval 0 never fires, yet its time still runs out.
                      TimingCase{"IntervalZeroEndsSilently", 6, 0, 8, {}, 7},
                      // Duration 0 answers its value on every call and never ends.
                      TimingCase{"NoEnd", 0, 0, 20, Every(1, 20), 0},
                      TimingCase{"IntervalEqualsDuration", 3, 3, 5, {3}, 4}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return std::string(param.param.name); });

TEST(StatusHeldTest, HeldFramesNeitherCountNorEndButStillAnswer) {
  CDvCharStatus buff;
  ASSERT_TRUE(buff.Set(0, 3, 1, 25, 1));
  buff.Tick(true);
  buff.Tick(true);
  // While held, the layers are rebuilt from the amount every frame without using up time.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(buff.Tick(false), 25);
  EXPECT_EQ(buff.Elapsed(), 2);
  EXPECT_EQ(buff.Tick(true), 25);
  EXPECT_EQ(buff.Tick(false), 25);
  EXPECT_FALSE(buff.IsEmpty());
  EXPECT_EQ(buff.Tick(true), 0);
  EXPECT_TRUE(buff.IsEmpty());

  // Past its end a held status waits for the next running frame.
  CDvCharStatus poison;
  ASSERT_TRUE(poison.Set(13, 5, 5, 9, 0));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(poison.Tick(true), 0);
  EXPECT_EQ(poison.Tick(false), 0);
  EXPECT_EQ(poison.Elapsed(), 4);
  EXPECT_EQ(poison.Tick(true), 9);
  EXPECT_EQ(poison.Tick(false), 9);
  EXPECT_EQ(poison.Type(), 13);
  EXPECT_EQ(poison.Tick(true), 0);
  EXPECT_TRUE(poison.IsEmpty());
}

TEST(StatusValueTest, ValueIsSigned) {
  CDvCharStatus slow;
  ASSERT_TRUE(slow.Set(10, 30, 1, -2, 0));
  EXPECT_EQ(slow.Value(), -2);
  EXPECT_EQ(slow.Tick(true), -2);
}

TEST(StatusRecordTest, SetRestartsAndClearEmpties) {
  CDvCharStatus status;
  EXPECT_TRUE(status.IsEmpty());
  EXPECT_EQ(status.Mark(), -1);
  ASSERT_TRUE(status.Set(16, 20, 2, 40, 1));
  status.Tick(true);
  status.Tick(true);
  status.SetMark(5);
  ASSERT_TRUE(status.Set(17, 8, 4, 3, 0));
  EXPECT_EQ(status.Type(), 17);
  EXPECT_EQ(status.Duration(), 8);
  EXPECT_EQ(status.Interval(), 4);
  EXPECT_EQ(status.Value(), 3);
  EXPECT_EQ(status.Level(), 0);
  EXPECT_EQ(status.Elapsed(), 0);
  EXPECT_EQ(status.Mark(), -1);

  status.SetMark(2);
  status.Clear();
  EXPECT_EQ(status.Type(), CDvCharStatus::kEmpty);
  EXPECT_EQ(status.Value(), 0);
  EXPECT_EQ(status.Duration(), 0);
  EXPECT_EQ(status.Interval(), 0);
  EXPECT_EQ(status.Elapsed(), 0);
  EXPECT_EQ(status.Level(), 0);
  EXPECT_EQ(status.Mark(), -1);
}

}  // namespace

namespace wipi {
namespace {

using StatusSetTest = TableMgrTest;

TEST_F(StatusSetTest, IntervalPastTheDurationIsAssertedAndRefused) {
  Restart();
  CDvCharStatus status;
  ASSERT_TRUE(status.Set(13, 50, 5, 4, 0));
  status.Tick(true);
  EXPECT_FALSE(status.Set(2, 10, 20, 1, 0));
  EXPECT_TRUE(Asserted());
  // The running status is kept as it was.
  EXPECT_EQ(status.Type(), 13);
  EXPECT_EQ(status.Elapsed(), 1);
}

TEST_F(StatusSetTest, NegativeDurationIsAssertedAndRefused) {
  Restart();
  CDvCharStatus status;
  EXPECT_FALSE(status.Set(2, -1, -5, 1, 0));
  EXPECT_TRUE(Asserted());
  EXPECT_TRUE(status.IsEmpty());
}

TEST_F(StatusSetTest, EndlessStatusTakesNoInterval) {
  Restart();
  CDvCharStatus status;
  EXPECT_TRUE(status.Set(0, 0, 0, 1, 0));
  EXPECT_TRUE(status.Set(0, 0, -1, 1, 0));
  EXPECT_FALSE(Asserted());
  // An interval would pass the endless duration.
  EXPECT_FALSE(status.Set(0, 0, 5, 1, 0));
  EXPECT_TRUE(Asserted());
}

}  // namespace
}  // namespace wipi
