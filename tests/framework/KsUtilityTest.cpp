/*
 * Tests the time, wait, memory report and exit helpers against the fixture's simulated system,
 * whose clock and memory figures each test sets before calling. The date is the exception and is
 * only checked for plausible ranges.
 */
#include "FrameworkFixture.h"
#include "KsUtility.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wipi {
namespace {

using KsUtilityTest = FrameworkTest;

TEST_F(KsUtilityTest, TimeOfDayCarriesTheNineHourOffset) {
  struct Case {
    uint64_t clock;
    int hour, minute, second;
  };
  // Fifteen hours plus the offset of nine make 24, which wraps to hour 0. Milliseconds are
  // dropped, not rounded: 3599999 still reads 59:59.
  const Case cases[] = {{0, 9, 0, 0}, {3599999, 9, 59, 59}, {3600000, 10, 0, 0},
                        {15 * 3600000ull, 0, 0, 0}, {14 * 3600000ull + 61001, 23, 1, 1}};
  for (const Case& c : cases) {
    os->SetClock(c.clock);
    int hour = -1, minute = -1, second = -1;
    KsGetTime(&hour, &minute, &second);
    EXPECT_EQ(hour, c.hour) << c.clock;
    EXPECT_EQ(minute, c.minute) << c.clock;
    EXPECT_EQ(second, c.second) << c.clock;
  }
}

TEST_F(KsUtilityTest, DateIsACalendarDate) {
  int year = 0, month = 0, day = 0;
  KsGetDate(&year, &month, &day);
  EXPECT_GE(year, 2024);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
}

// The wait is measured on the simulated clock, so that clock has to tick. The upper bounds leave a
// few milliseconds for the readings themselves.
TEST_F(KsUtilityTest, WaitHoldsUntilTheClockHasMoved) {
  faulty().tickingClock = true;
  os->SetClock(5000);
  KsWaitMs(0);
  EXPECT_LE(os->Clock(), 5002u);
  KsWaitMs(2000);
  EXPECT_GE(os->Clock(), 7000u);
  EXPECT_LE(os->Clock(), 7003u);
}

TEST_F(KsUtilityTest, WaitEndsAcrossTheTickCountWrap) {
  // The millisecond clock wraps with the system's 32-bit tick count.
  faulty().tickingClock = true;
  // This start lies 256 ms before the 32-bit wrap, so a wait of 1300 ms ends 1044 ms after it.
  // Comparing against a wrapped end time would go wrong here.
  os->SetClock(0xFFFFFF00u);
  EXPECT_NO_THROW(KsWaitMs(1300));
  EXPECT_GE(os->Clock(), uint64_t{0xFFFFFF00} + 1300);
  EXPECT_LE(os->Clock(), uint64_t{0xFFFFFF00} + 1303);
}

TEST_F(KsUtilityTest, MemoryReportKeepsTheHighestUsedFigure) {
  os->totalMemory = 0x40000000;  // 1 GiB
  os->availableMemory = os->totalMemory;
  const int32_t before = KsMemoryReport("EvAppStart");  // nothing in use: the figure stays
  // The figure may already be above zero from earlier reports, so the new peak is set 1 MiB above
  // whatever was returned. The later use of 4 KiB must not lower it, and another label does not
  // start a figure of its own.
  const int32_t high = before + 0x100000;
  os->availableMemory = os->totalMemory - static_cast<uint32_t>(high);
  EXPECT_EQ(KsMemoryReport("EvAppStart"), high);
  os->availableMemory = os->totalMemory - 0x1000;
  EXPECT_EQ(KsMemoryReport("Player"), high);
}

TEST_F(KsUtilityTest, ExitShutsThePlatformDown) {
  // Answers every sent message with 42, which shows that KsExit hands back the result of a message
  // it sends.
  os->onSend = [](const HeadlessOs::Message&) -> intptr_t { return 42; };
  EXPECT_EQ(KsExit(), 42);
  EXPECT_EQ(Shutdowns(), 1u);
  EXPECT_TRUE(Platform().down);
}

TEST_F(KsUtilityTest, EmptyStringIsOneSharedZeroByte) {
  const char* text = KsEmptyString();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], '\0');
  EXPECT_EQ(KsEmptyString(), text);
}

}  // namespace
}  // namespace wipi
