/*
 * Checks the integer sine, cosine, power, logarithm and hexadecimal functions against fixed
 * tables, then recomputes both sine scales degree by degree in floating point. Each table suite
 * pairs a row struct with a one-line test body, so a new case is one more row. The last two tests
 * use the framework fixture instead, because they provoke assertions and then read the log and the
 * shutdown count that the fixture keeps.
 */
#include "FrameworkFixture.h"
#include "KsMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The function pointer lets one table drive four functions of the same signature. Expected values
// are therefore on two scales: the 100 functions peak at 100, the 16 functions at 65535.
struct AngleCase {
  const char* name;
  int (*function)(int);
  int angle;
  int expected;
};

class KsMathAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(KsMathAngles, Value) { EXPECT_EQ(GetParam().function(GetParam().angle), GetParam().expected); }

// Negative results mirror the positive ones: sin 1 is 1.745 on the 100 scale and rounds to 2, and
// -1 gives -2, so rounding applies to the magnitude before the sign. The lambda turns the name
// field into the test name, which has to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Table, KsMathAngles,
    ::testing::Values(AngleCase{"Sin100MinusRight", KsSin100, -90, -100}, AngleCase{"Sin100FullTurnAndRight", KsSin100, 450, 100},
                      AngleCase{"Sin100Half", KsSin100, 180, 0}, AngleCase{"Sin100Full", KsSin100, 360, 0},
                      AngleCase{"Sin100One", KsSin100, 1, 2}, AngleCase{"Sin100NinetyOne", KsSin100, 91, 100},
                      AngleCase{"Sin100ThreeQuarters", KsSin100, 270, -100}, AngleCase{"Sin100MinusOne", KsSin100, -1, -2},
                      AngleCase{"Cos100Zero", KsCos100, 0, 100}, AngleCase{"Cos100Half", KsCos100, 180, -100},
                      AngleCase{"Cos100Sixty", KsCos100, 60, 50}, AngleCase{"Sin16Thirty", KsSin16, 30, 32768},
                      AngleCase{"Sin16Right", KsSin16, 90, 65535}, AngleCase{"Sin16MinusThirty", KsSin16, -30, -32768},
                      AngleCase{"Sin16NinetyOne", KsSin16, 91, 65526}, AngleCase{"Sin16TwoSeventy", KsSin16, 270, -65535},
                      AngleCase{"Cos16Sixty", KsCos16, 60, 32768}, AngleCase{"Cos16Zero", KsCos16, 0, 65535},
                      // INT_MAX is 127 past a whole turn (sin 53), INT_MIN 232 (-sin 52); the
                      // cosine of INT_MIN is sin 218 (-sin 38).
                      AngleCase{"Sin16LargestAngle", KsSin16, INT_MAX, 52339},
                      AngleCase{"Sin16SmallestAngle", KsSin16, INT_MIN, -51643},
                      AngleCase{"Cos16SmallestAngle", KsCos16, INT_MIN, -40347}),
    [](const auto& p) { return std::string(p.param.name); });

// The two scales round differently. KsSin100 rounds to the nearest integer, while KsSin16 cuts the
// fraction off: sin 1 times 65536 is about 1143.76 and must give 1143.
TEST(KsMath, TablesFollowTheirRules) {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int a = 0; a <= 90; ++a) {
    const long double s = std::sin(static_cast<long double>(a) * pi / 180);
    EXPECT_EQ(KsSin100(a), static_cast<int>(std::floor(s * 100 + 0.5L))) << a;
    // Exact multiples (0, 30, 90 degrees) must not fall to the integer below through rounding.
    const long double scaled = s * 65536;
    const long double nearest = std::round(scaled);
    // At 30 degrees the product is 32768 in theory but may come out a hair lower, and floor would
    // then give 32767. Values within 1e-9 of an integer are taken as that integer, all others are
    // cut.
    long expected = std::fabs(scaled - nearest) < 1e-9L ? static_cast<long>(nearest) : static_cast<long>(std::floor(scaled));
    // The exact product at 90 degrees is 65536, one more than 16 bits hold, so the scale stops at
    // 65535.
    if (a == 90) expected = 65535;
    EXPECT_EQ(KsSin16(a), expected) << a;
  }
  // Literal values for 0 to 4 and 86 to 90 degrees back up the computed ones, so a mistake in the
  // formula above cannot hide a wrong entry at either end.
  const int first[] = {0, 1143, 2287, 3429, 4571};
  const int last[] = {65376, 65446, 65496, 65526, 65535};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(KsSin16(i), first[i]);
    EXPECT_EQ(KsSin16(86 + i), last[i]);
  }
  // 85 is the first degree that rounds up to 100: its sine gives 99.62, while 84 degrees gives
  // 99.45 and stays at 99.
  for (int a = 85; a <= 90; ++a) EXPECT_EQ(KsSin100(a), 100) << a;
}

TEST(KsMath, SineSymmetries) {
  // The step of 7 shares no factor with 360, so the 206 angles visited all fall on different
  // degrees of the circle, negative angles and angles beyond a full turn included.
  for (int a = -720; a <= 720; a += 7) {
    EXPECT_EQ(KsSin100(a + 180), -KsSin100(a)) << a;
    EXPECT_EQ(KsSin16(180 - a), KsSin16(a)) << a;
    EXPECT_EQ(KsCos16(a), KsSin16(90 - a)) << a;
  }
}

// Shared by the next two suites: a is the base or the number examined, and b is the exponent for
// KsPow but the base for KsLog.
struct IntCase {
  const char* name;
  int a;
  int b;
  int expected;
};

class KsPowTable : public ::testing::TestWithParam<IntCase> {};
TEST_P(KsPowTable, Value) { EXPECT_EQ(KsPow(GetParam().a, GetParam().b), GetParam().expected); }
// Overflow keeps the low 32 bits. 10 to the 10th is 10000000000, and taking away twice 4294967296
// leaves 1410065408.
INSTANTIATE_TEST_SUITE_P(Table, KsPowTable,
                         ::testing::Values(IntCase{"ThreeToFive", 3, 5, 243}, IntCase{"ZeroToZero", 0, 0, 1},
                                           IntCase{"SevenToOne", 7, 1, 7}, IntCase{"MinusFourSquared", -4, 2, 16},
                                           IntCase{"MinusTwoCubed", -2, 3, -8}, IntCase{"TenToNine", 10, 9, 1000000000},
                                           IntCase{"TwoTo31Wraps", 2, 31, INT_MIN}, IntCase{"TwoTo32Wraps", 2, 32, 0},
                                           IntCase{"TenToTenWraps", 10, 10, 1410065408}),
                         [](const auto& p) { return std::string(p.param.name); });

class KsLogTable : public ::testing::TestWithParam<IntCase> {};
TEST_P(KsLogTable, Value) { EXPECT_EQ(KsLog(GetParam().a, GetParam().b), GetParam().expected); }
// The result is the whole part of the logarithm of the magnitude, so -100 counts like 100, and
// zero gives 0. The sign of the base is ignored too. INT_MIN needs its own row because its
// magnitude does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Table, KsLogTable,
                         ::testing::Values(IntCase{"Nine", 9, 10, 0}, IntCase{"Ten", 10, 10, 1},
                                           IntCase{"NineDigits", 999999999, 10, 8}, IntCase{"MinusHundred", -100, 10, 2},
                                           IntCase{"Zero", 0, 10, 0}, IntCase{"MinusNine", -9, 10, 0},
                                           IntCase{"Largest", INT_MAX, 10, 9}, IntCase{"Smallest", INT_MIN, 10, 9},
                                           IntCase{"BaseTwo", 1024, 2, 10}, IntCase{"NegativeBase", 100, -10, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// The text is read from offset for count digits. Each digit shifts the running value left by four
// bits, beginning with start: 0xA followed by "12" becomes 0xA12.
struct HexCase {
  const char* name;
  const char* text;
  int count;
  int offset;
  int start;
  int expected;
};

class KsHexTable : public ::testing::TestWithParam<HexCase> {};
TEST_P(KsHexTable, Value) {
  const HexCase& c = GetParam();
  // An exactly sized copy, so a read past the text's end shows under the address sanitizer.
  const size_t length = std::strlen(c.text) + 1;
  auto text = std::make_unique<char[]>(length);
  std::memcpy(text.get(), c.text, length);
  EXPECT_EQ(KsHexToInt(text.get(), c.count, c.offset, c.start), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Table, KsHexTable,
    ::testing::Values(HexCase{"LowerColour", "ff8000", 6, 0, 0, 0xFF8000}, HexCase{"UpperColour", "FF8000", 6, 0, 0, 0xFF8000},
                      HexCase{"MiddlePair", "ff8000", 2, 2, 0, 0x80}, HexCase{"StartValueShifted", "12", 2, 0, 0xA, 0xA12},
                      HexCase{"CountBelowOneReadsOne", "c3", 0, 0, 0, 0xC}, HexCase{"NotADigit", "g", 1, 0, 0, 16},
                      HexCase{"ShortTextStopsAtItsEnd", "ff", 6, 0, 0, 0xFF}, HexCase{"Digits", "0129", 4, 0, 0, 0x129}),
    [](const auto& p) { return std::string(p.param.name); });

// Arguments no caller passes: asserted, then a harmless result.
using KsMathErrors = wipi::FrameworkTest;

// The log is searched in two pieces, which leaves the text between them free to change. A failed
// assertion also shuts the platform down, hence the count of one.
TEST_F(KsMathErrors, NegativeExponentAssertsAndGivesZero) {
  EXPECT_EQ(KsPow(2, -1), 0);
  EXPECT_NE(AssertLog().find("ASSERT FAILE[KsMath/"), std::string::npos);
  EXPECT_NE(AssertLog().find("line]:Miss Of Calculate"), std::string::npos);
  EXPECT_EQ(Shutdowns(), 1u);
}

TEST_F(KsMathErrors, BasesThatCannotCountAssertAndGiveZero) {
  // Dividing by 0 is undefined, and dividing by 1 or -1 never makes the number smaller, so none of
  // these bases can yield a digit count. Start brings the platform up again for each round.
  for (int base : {0, 1, -1}) {
    Start();
    EXPECT_EQ(KsLog(12345, base), 0) << base;
    EXPECT_NE(AssertLog().find("line]:Miss Of Calculate"), std::string::npos);
  }
  // INT_MIN divided by -1 overflows an int, so the base has to be rejected before any division.
  // This is the fourth shutdown after the three in the loop; the count carries on across Start.
  EXPECT_EQ(KsLog(INT_MIN, -1), 0);
  EXPECT_EQ(Shutdowns(), 4u);
}

}  // namespace
