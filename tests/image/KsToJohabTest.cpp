// KS X 1001 to Johab: the generated table against the system's own converter, and the symbol and
// pass-through rows.
#include "TxKsToJohab.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
// Set only where the header exists; elsewhere the comparison with the system converter is compiled
// out and the listed cases still run.
#define DROVANE_HAVE_ICONV 1
#endif

namespace {

struct KsCase {
  const char* name;
  uint16_t ks;
  // An int, so that -1 for "no conversion" stays distinct from every 16-bit code.
  int johab;
};

class KsToJohab : public ::testing::TestWithParam<KsCase> {};

TEST_P(KsToJohab, Converts) { EXPECT_EQ(TxKsToJohab(GetParam().ks), GetParam().johab); }

// The symbols 0xA8CD to 0xA8D6 take 0xFC01 to 0xFC0A, and the full-width digits 0 to 8 follow on
// from 0xFC0B. Gaps inside a converted row give -1, while codes of other rows come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Codes, KsToJohab,
    ::testing::Values(KsCase{"FirstSyllable", 0xB0A1, 0x8861}, KsCase{"FirstJamo", 0xA4A1, 0x8841},
                      KsCase{"LastJamo", 0xA4D3, 0x87A1}, KsCase{"FullWidthZero", 0xA3B0, 0xFC0B},
                      KsCase{"FullWidthEight", 0xA3B8, 0xFC13}, KsCase{"FirstSymbolRowA8", 0xA8CD, 0xFC01},
                      KsCase{"LastSymbolRowA8", 0xA8D6, 0xFC0A}, KsCase{"FullWidthNine", 0xA3B9, -1},
                      KsCase{"BeforeTheDigits", 0xA3AF, -1}, KsCase{"FirstOfRowA3", 0xA3A1, -1},
                      KsCase{"PastTheJamo", 0xA4D4, -1}, KsCase{"OldJamo", 0xA4FE, -1},
                      KsCase{"BeforeRowA8Symbols", 0xA8CC, -1}, KsCase{"PastRowA8Symbols", 0xA8D7, -1},
                      KsCase{"SyllableRowColumnA0", 0xB0A0, -1}, KsCase{"SyllableRowColumnFF", 0xC8FF, -1},
                      KsCase{"SyllableRowLowColumn", 0xC041, -1}, KsCase{"AsciiPair", 0x4142, 0x4142},
                      KsCase{"PunctuationRow", 0xA1A4, 0xA1A4}, KsCase{"RowA2", 0xA2B0, 0xA2B0},
                      KsCase{"RowA5", 0xA5A1, 0xA5A1}, KsCase{"RowAF", 0xAFFE, 0xAFFE},
                      KsCase{"HanjaRow", 0xCAA1, 0xCAA1}, KsCase{"AlreadyJohab", 0x8861, 0x8861}),
    [](const ::testing::TestParamInfo<KsCase>& p) { return std::string(p.param.name); });

#ifdef DROVANE_HAVE_ICONV
// The system's converter, one code at a time; -1 when it refuses.
int IconvJohab(iconv_t cd, uint16_t ks) {
  char in[2] = {static_cast<char>(ks >> 8), static_cast<char>(ks & 0xFF)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 2, ol = sizeof out;
  // A call with null buffers resets the converter's state, so a code that failed earlier can't
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Exactly two bytes must have been written, which leaves 6 of the 8 in ol.
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != sizeof out - 2) return -1;
  // Goes through uint8_t because plain char may be signed, and a byte such as 0x88 would then
  // spread ones over the upper bits.
  return static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]);
}

TEST(KsToJohabIconv, SyllablesAndJamoMatchTheSystemConverter) {
  iconv_t cd = iconv_open("JOHAB", "EUC-KR");
  // iconv_open reports failure as -1, not null. A C library without this converter skips the test
  // instead of failing it.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no JOHAB converter in this C library";
  int checked = 0;
  for (int row = 0xB0; row <= 0xC8; ++row) {
    for (int col = 0xA1; col <= 0xFE; ++col, ++checked) {
      const auto ks = static_cast<uint16_t>(row << 8 | col);
      ASSERT_EQ(TxKsToJohab(ks), IconvJohab(cd, ks)) << std::hex << ks;
    }
  }
  for (int col = 0xA1; col <= 0xD3; ++col, ++checked) {
    const auto ks = static_cast<uint16_t>(0xA400 | col);
    ASSERT_EQ(TxKsToJohab(ks), IconvJohab(cd, ks)) << std::hex << ks;
  }
  iconv_close(cd);
  // 25 rows of 94 syllables make 2350, and 0xA1 to 0xD3 makes 51 jamo. The sum catches a loop
  // bound changed by mistake.
  EXPECT_EQ(checked, 2350 + 51);
}
#endif

}  // namespace
