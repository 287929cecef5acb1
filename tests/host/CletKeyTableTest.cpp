/*
 * Checks how a virtual key, together with the keys held at that moment, becomes a key code and
 * then a press or release event. The table cases call CletKeyCode directly with a set of held
 * keys, and the later tests go through CletKeyEventFor, which adds the event type taken from the
 * window message. Held keys reach both functions as a predicate, so no real keyboard state is read
 * here. A key without a code gives an empty optional at both levels.
 */
#include "CletKeyTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// These are the values of the Windows messages WM_KEYDOWN and WM_KEYUP, the first of which is the
// one expected to give a press.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;

struct KeyCase {
  const char* name;
  int virtualKey;
  std::set<int> held;
  // Empty means that the key sends nothing, which is different from a code of 0.
  std::optional<int> code;
};

class CletKeyCodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CletKeyCodeTest, MapsTheVirtualKey) {
  const KeyCase& c = GetParam();
  // Held keys matter for directions: Left alone gives -3, with Up also held it gives 49, and with
  // Down held 55.
  const auto held = [&](int key) { return c.held.count(key) > 0; };
  EXPECT_EQ(CletKeyCode(c.virtualKey, held), c.code);
}

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

INSTANTIATE_TEST_SUITE_P(
    KeyTable, CletKeyCodeTest,
    ::testing::Values(
        KeyCase{"TabIsHash", 9, {}, 35}, KeyCase{"EnterSelects", 13, {}, -5}, KeyCase{"SpaceSelects", 32, {}, -5},
        KeyCase{"EscapeIsBack", 27, {}, -16}, KeyCase{"Digit0", '0', {}, 100}, KeyCase{"Digit1", '1', {}, 49},
        KeyCase{"Digit2", '2', {}, 51}, KeyCase{"Digit3", '3', {}, 55}, KeyCase{"Digit4", '4', {}, 57},
        KeyCase{"Digit5", '5', {}, 105}, KeyCase{"Digit9", '9', {}, 109}, KeyCase{"MIsStar", 'M', {}, 42},
        KeyCase{"F4", 115, {}, -12},
        // Directions alone, and with the other axis held: the first listed key wins.
        KeyCase{"Left", kLeft, {}, -3}, KeyCase{"LeftWithUp", kLeft, {kUp}, 49},
        KeyCase{"LeftWithDown", kLeft, {kDown}, 55}, KeyCase{"LeftWithUpAndDown", kLeft, {kUp, kDown}, 49},
        KeyCase{"LeftWithRightOnly", kLeft, {kRight}, -3}, KeyCase{"Up", kUp, {}, -1},
        KeyCase{"UpWithLeft", kUp, {kLeft}, 49}, KeyCase{"UpWithRight", kUp, {kRight}, 51},
        KeyCase{"UpWithLeftAndRight", kUp, {kLeft, kRight}, 49}, KeyCase{"Right", kRight, {}, -4},
        KeyCase{"RightWithUp", kRight, {kUp}, 51}, KeyCase{"RightWithDown", kRight, {kDown}, 57},
        KeyCase{"Down", kDown, {}, -2}, KeyCase{"DownWithLeft", kDown, {kLeft}, 55},
        KeyCase{"DownWithRight", kDown, {kRight}, 57},
        // The letter keys pair only with letters: an arrow held makes no diagonal of them.
        KeyCase{"A", 'A', {}, -3}, KeyCase{"AWithW", 'A', {'W'}, 49}, KeyCase{"AWithS", 'A', {'S'}, 55},
        KeyCase{"AWithUpArrow", 'A', {kUp}, -3}, KeyCase{"D", 'D', {}, -4}, KeyCase{"DWithW", 'D', {'W'}, 51},
        KeyCase{"DWithS", 'D', {'S'}, 57}, KeyCase{"S", 'S', {}, -2}, KeyCase{"SWithA", 'S', {'A'}, 55},
        KeyCase{"SWithD", 'S', {'D'}, 57}, KeyCase{"W", 'W', {}, -1}, KeyCase{"WWithA", 'W', {'A'}, 49},
        KeyCase{"WWithD", 'W', {'D'}, 51},
        // Outside 9..115, and unnamed keys inside it, send nothing.
        KeyCase{"Backspace", 8, {}, std::nullopt}, KeyCase{"F5", 116, {}, std::nullopt},
        KeyCase{"Shift", 16, {}, std::nullopt}, KeyCase{"PageUp", 33, {}, std::nullopt},
        KeyCase{"Home", 36, {}, std::nullopt}, KeyCase{"LetterB", 'B', {}, std::nullopt},
        KeyCase{"F3", 114, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

TEST(CletKeyEventTest, KeyDownPressesAndEveryOtherMessageReleases) {
  const auto none = [](int) { return false; };
  const auto press = CletKeyEventFor(kKeyDown, 13, none);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->type, 2);
  EXPECT_EQ(press->code, -5);
  // WM_SYSKEYDOWN is a key going down, yet it is expected to give type 3 like a release, since
  // kKeyDown is the one message tested here that presses.
  for (uint32_t message : {kKeyUp, 0x0104u /* WM_SYSKEYDOWN */}) {
    const auto release = CletKeyEventFor(message, 13, none);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->type, 3);
    EXPECT_EQ(release->code, -5);
  }
  EXPECT_FALSE(CletKeyEventFor(kKeyDown, 33, none));
}

// The release's code is worked out when it comes: Left pressed with Up held is the diagonal,
// but released after Up was let go it is the plain left.
TEST(CletKeyEventTest, ReleaseCodeFollowsTheKeysHeldAtRelease) {
  // isHeld reads this set by reference, so clearing it below changes the answer without building a
  // new predicate.
  std::set<int> held = {kUp};
  const auto isHeld = [&](int key) { return held.count(key) > 0; };
  EXPECT_EQ(CletKeyEventFor(kKeyDown, kLeft, isHeld)->code, 49);
  held.clear();
  const auto release = CletKeyEventFor(kKeyUp, kLeft, isHeld);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->type, 3);
  EXPECT_EQ(release->code, -3);
}

}  // namespace
