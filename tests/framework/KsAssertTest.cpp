/*
 * Checks the record that a failed assertion leaves in the data folder, and what it does to the
 * platform. Both calls write one block of 512 bytes at the start of the log; KsAssert then shuts
 * the platform down and returns, while KsAssertData leaves it running and returns the condition.
 * After a shutdown, a test has to call Start before it asserts again.
 */
#include "FrameworkFixture.h"
#include "KsAssert.h"

#include <gtest/gtest.h>

#include <string>

namespace wipi {
namespace {

using KsAssertTest = FrameworkTest;

// Pads the text with zeros to the full record, so a comparison also covers the unused tail.
std::string Record(const std::string& text) {
  std::string record = text;
  record.resize(kKsAssertRecordSize, '\0');
  return record;
}

TEST_F(KsAssertTest, HoldingConditionDoesNothing) {
  KsAssert("KsMath", 10, true, kKsMissOfCalculate);
  EXPECT_FALSE(HasAssertLog());
  EXPECT_EQ(Shutdowns(), 0u);
  EXPECT_FALSE(Platform().down);
}

TEST_F(KsAssertTest, FailureWritesTheRecordShutsDownAndReturns) {
  bool returned = false;
  KsAssert("KsMath", 123, false, kKsMissOfCalculate);
  returned = true;
  EXPECT_TRUE(returned);
  EXPECT_EQ(AssertLog(), Record("ASSERT FAILE[KsMath/123line]:Miss Of Calculate"));
  EXPECT_EQ(Shutdowns(), 1u);
  EXPECT_TRUE(Platform().down);
}

TEST_F(KsAssertTest, LaterFailureReplacesTheRecord) {
  // The longer text goes first: without the zero padding, its end would show behind the shorter
  // second record.
  KsAssert("KsUIMgr", 4567, false, "a message long enough to outlast the next one");
  Start();  // the data folder is kept, as the host restarts it
  KsAssert("KsMath", 9, false, kKsWrongResult);
  EXPECT_EQ(AssertLog(), Record("ASSERT FAILE[KsMath/9line]:Wrong Result"));
  EXPECT_EQ(Shutdowns(), 2u);
}

TEST_F(KsAssertTest, RecordOverwritesOnlyTheFirst512Bytes) {
  WriteDataFile(kKsAssertLogName, std::string(1000, 'x'));
  KsAssert("KsMath", 1, false, kKsNullPointer);
  const std::string log = AssertLog();
  // The file is not truncated, so 1000 - 512 = 488 old bytes remain.
  ASSERT_EQ(log.size(), 1000u);
  EXPECT_EQ(log.substr(0, 512), Record("ASSERT FAILE[KsMath/1line]:NULL Pointer Exception"));
  EXPECT_EQ(log.substr(512), std::string(488, 'x'));
}

TEST_F(KsAssertTest, LongTextIsCutTo511BytesAndAZero) {
  const std::string message(700, 'm');
  KsAssert("KsMath", 2, false, message.c_str());
  const std::string log = AssertLog();
  ASSERT_EQ(log.size(), 512u);
  // The prefix counts towards the 511 bytes, so fewer than 511 of the 700 letters survive.
  const std::string text = "ASSERT FAILE[KsMath/2line]:" + message;
  EXPECT_EQ(log.substr(0, 511), text.substr(0, 511));
  EXPECT_EQ(log[511], '\0');
}

TEST_F(KsAssertTest, DataCheckRecordsWithoutShutdown) {
  EXPECT_TRUE(KsAssertData("CEncryptFile", 5, true, kKsWrongResult));
  EXPECT_FALSE(HasAssertLog());
  EXPECT_FALSE(KsAssertData("CEncryptFile", 77, false, kKsWrongResult));
  EXPECT_EQ(AssertLog(), Record("ASSERT FAILE[CEncryptFile/77line]:Wrong Result"));
  EXPECT_EQ(Shutdowns(), 0u);
  EXPECT_FALSE(Platform().down);
}

TEST_F(KsAssertTest, MacrosPassTheSourceNameAndLine) {
  // Must stay directly above the macro, because the expected number is this line plus one.
  const int line = __LINE__ + 1;
  KS_ASSERT(1 + 1 == 3, kKsWrongParameter);
  EXPECT_EQ(AssertLog(), Record("ASSERT FAILE[KsAssertTest.cpp/" + std::to_string(line) + "line]:Wrong Parameter"));
  // The first macro shut the platform down.
  Start();
  const int named = __LINE__ + 1;
  KS_ASSERT_IN("KsUtility", false, kKsNotInitialized);
  EXPECT_EQ(AssertLog(), Record("ASSERT FAILE[KsUtility/" + std::to_string(named) + "line]:Not Initialize!"));
}

}  // namespace
}  // namespace wipi
