/*
 * Checks the splitting of quoted argument text into tokens and the copying of text into a fixed
 * buffer. Both refuse text longer than 129 characters and leave the caller's output as it was.
 */
#include "HostText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SplitArgumentTextTest, TheHostsArgumentTextGivesItsFiveTokens) {
  std::vector<std::wstring> tokens;
  // The raw string keeps the backslash as it is, and the splitter does not treat it as escaping
  // the quote after it, so the second token is a dot and one backslash.
  ASSERT_TRUE(SplitArgumentText(LR"("NOTOUCH" ".\" "_drovane" "Resource.dll" "drovane.dll")", &tokens));
  EXPECT_EQ(tokens, (std::vector<std::wstring>{L"NOTOUCH", L".\\", L"_drovane", L"Resource.dll", L"drovane.dll"}));
}

TEST(SplitArgumentTextTest, TokensUpTo129CharactersFitAndLongerOnesAreRefused) {
  std::vector<std::wstring> tokens{L"kept"};
  const std::wstring fits(129, L'x');
  ASSERT_TRUE(SplitArgumentText(L"\"" + fits + L"\"", &tokens));
  EXPECT_EQ(tokens, std::vector<std::wstring>{fits});
  // The first token is valid, but a later bad one refuses the whole text, so "a" is not stored
  // either.
  EXPECT_FALSE(SplitArgumentText(L"\"a\" \"" + std::wstring(130, L'x') + L"\"", &tokens));
  EXPECT_FALSE(SplitArgumentText(L"\"a\" \"unclosed", &tokens));
  EXPECT_EQ(tokens, std::vector<std::wstring>{fits});  // untouched by the refusals
}

TEST(CopyHostTextTest, RefusesWhatDoesNotFitInsteadOfCutting) {
  wchar_t buffer[kHostTextChars];
  ASSERT_TRUE(CopyHostText(buffer, kHostTextChars, L"before"));
  EXPECT_FALSE(CopyHostText(buffer, kHostTextChars, std::wstring(130, L'y')));
  EXPECT_STREQ(buffer, L"before");
  // The terminator needs a place as well, so 129 characters is the most that fits.
  const std::wstring longest(129, L'z');
  ASSERT_TRUE(CopyHostText(buffer, kHostTextChars, longest));
  EXPECT_EQ(std::wstring(buffer), longest);
}

}  // namespace
