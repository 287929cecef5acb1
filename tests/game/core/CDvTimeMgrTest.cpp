// The game clock: steps per frame, wrapping, what the item effects are told, darkness by hour.
#include "CDvTimeMgr.h"
#include "KsRandom.h"
#include "TableMgrFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One call of the advance listener. The defaulted comparison lets a test check the whole list of
// calls, so an extra or missing report fails too.
struct Report {
  bool hourChanged;
  int32_t minutes;
  bool operator==(const Report&) const = default;
};

class TimeMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures nothing, so it can serve as a plain callback; the vector comes back to
    // it through the context pointer.
    clock.SetAdvanceListener(
        [](void* context, bool hourChanged, int32_t minutes) {
          static_cast<std::vector<Report>*>(context)->push_back({hourChanged, minutes});
        },
        &reports);
  }
  CDvTimeMgr clock;
  std::vector<Report> reports;
};

TEST_F(TimeMgrTest, StartsAtSixAndIsPublished) {
  EXPECT_EQ(CDvTimeMgr::Instance(), &clock);
  EXPECT_EQ(clock.Minute(), 360);
  EXPECT_EQ(clock.Hour(), 6);
  EXPECT_TRUE(clock.IsDaytime());
  EXPECT_EQ(clock.GetDarkness(), 0);
}

TEST_F(TimeMgrTest, OneStepEvery3601Ticks) {
  // The counter reaches 3,600 and stays there one tick: the step comes on the tick after.
  for (int i = 0; i < 3600; ++i) clock.Tick();
  EXPECT_EQ(clock.Minute(), 360);
  EXPECT_EQ(clock.FrameCounter(), 3600);
  clock.Tick();
  EXPECT_EQ(clock.Minute(), 370);
  EXPECT_EQ(clock.FrameCounter(), 0);
  for (int i = 0; i < 3600; ++i) clock.Tick();
  EXPECT_EQ(clock.Minute(), 370);
  clock.Tick();
  EXPECT_EQ(clock.Minute(), 380);
  // Both steps stay inside hour 6, from 360 to 370 to 380, so each reports ten minutes and no new
  // hour.
  EXPECT_EQ(reports, (std::vector<Report>{{false, 10}, {false, 10}}));
}

TEST_F(TimeMgrTest, MidnightWrapsAndChangesTheHour) {
  ASSERT_TRUE(clock.SetMinute(1430));
  // Two steps of ten minutes take 1430 to 1450, which wraps at 1440 to 10. The report carries the
  // 20 minutes advanced, not the new minute.
  clock.Advance(2);
  EXPECT_EQ(clock.Minute(), 10);
  EXPECT_EQ(clock.Hour(), 0);
  EXPECT_EQ(reports, (std::vector<Report>{{true, 20}}));
}

TEST_F(TimeMgrTest, AWholeHourReportsNoMinutes) {
  // Six steps make 60 minutes; they show up as the hour flag alone, with 0 minutes left over.
  clock.Advance(6);
  EXPECT_EQ(clock.Minute(), 420);
  EXPECT_EQ(reports, (std::vector<Report>{{true, 0}}));
}

TEST_F(TimeMgrTest, AWholeDayChangesNothing) {
  // 144 steps of ten minutes are 1440, a full day, so the clock ends in the hour it started from
  // and the flag stays false.
  clock.Advance(144);
  EXPECT_EQ(clock.Minute(), 360);
  EXPECT_EQ(reports, (std::vector<Report>{{false, 0}}));
}

TEST_F(TimeMgrTest, DarknessAndDaytimeByHour) {
  // Indexed by hour. Darkness and daytime don't share their limits: hours 4 and 19 count as day
  // but still have darkness 28 and 27.
  const int32_t darkness[24] = {11, 15, 19, 23, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 22, 18, 14, 10};
  for (int32_t h = 0; h < 24; ++h) {
    ASSERT_TRUE(clock.SetMinute(h * 60 + 50));
    EXPECT_EQ(clock.GetDarkness(), darkness[h]) << h;
    EXPECT_EQ(clock.IsDaytime(), h >= 4 && h <= 19) << h;
  }
}

TEST_F(TimeMgrTest, SavedMinuteOutsideTheDayIsRefused) {
  EXPECT_FALSE(clock.SetMinute(1440));
  EXPECT_FALSE(clock.SetMinute(-1));
  EXPECT_EQ(clock.Minute(), 360);
  ASSERT_TRUE(clock.SetMinute(1439));
  // One tick makes the frame counter nonzero, so the check after Reset proves that it is cleared
  // along with the minute.
  clock.Tick();
  clock.Reset();
  EXPECT_EQ(clock.Minute(), 360);
  EXPECT_EQ(clock.FrameCounter(), 0);
}

TEST_F(TimeMgrTest, RandomStepsStayInTheirKindsRange) {
  struct Kind {
    int kind, min, max;
  };
  for (const Kind k : {Kind{0, 1, 2}, Kind{1, 4, 6}, Kind{2, 1, 2}, Kind{3, 2, 4}}) {
    // Both ends must turn up within the 60 seeds, so a range that is too narrow fails as well as
    // one that is too wide.
    bool low = false, high = false;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      SetRandomSeed(seed);
      clock.Reset();
      clock.AdvanceRandom(k.kind);
      const int32_t steps = (clock.Minute() - 360) / 10;
      ASSERT_GE(steps, k.min) << k.kind;
      ASSERT_LE(steps, k.max) << k.kind;
      low |= steps == k.min;
      high |= steps == k.max;
    }
    EXPECT_TRUE(low && high) << k.kind;
  }
}

}  // namespace

namespace wipi {
namespace {

using TimeMgrAssertTest = TableMgrTest;

TEST_F(TimeMgrAssertTest, UnknownRandomKindAssertsAndLeavesTheClock) {
  Restart();
  CDvTimeMgr clock;
  // The kinds run from 0 to 3, so 4 is the first one outside.
  clock.AdvanceRandom(4);
  EXPECT_TRUE(Asserted());
  EXPECT_EQ(clock.Minute(), 360);
}

}  // namespace
}  // namespace wipi
