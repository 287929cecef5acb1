/*
 * Checks the mapping between key codes and key indices, and a tracker that holds one key from
 * press to release. A press is fresh until the next update, which turns it into a held key or, if
 * the release already came, clears it. The tests drive a manual clock and call press, update and
 * clear in the order a frame would, since the answers depend on that order.
 */
#include "CKsInputKey.h"
#include "CletPointerEvent.h"
#include "FrameworkFixture.h"
#include "KsKeyCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace wipi {
namespace {

// The mapping is not one to one. The digits 2, 4, 5, 6 and 8 share an index with a direction or
// select key, so '2' gives 12 and 12 gives back -1. A code without a key gives index -1, and an
// index without a key gives code 0.
TEST(KsKeyCode, CodesToIndicesAndBack) {
  const std::pair<int, int> codeToIndex[] = {
      {'0', 0},  {'1', 1},  {'3', 3},  {'7', 7},  {'9', 9},  {'*', 10}, {'#', 11}, {-1, 12}, {'2', 12},
      {-2, 13},  {'8', 13}, {-3, 14},  {'4', 14}, {-4, 15},  {'6', 15}, {-5, 16},  {'5', 16}, {-6, 17},
      {-7, 18},  {-8, 19},  {-10, 20}, {-11, 21}, {-12, 22}, {-16, 23}, {-13, 25}, {-14, 26}, {-9, -1},
      {-15, -1}, {0, -1},   {'A', -1}, {-17, -1},
  };
  for (auto [code, index] : codeToIndex) EXPECT_EQ(KsKeyCodeToIndex(code), index) << code;

  const std::pair<int, int> indexToCode[] = {
      {0, '0'},  {1, '1'},  {2, -1},   {3, '3'},  {4, -3},   {5, -5},   {6, -4},  {7, '7'},
      {8, -2},   {9, '9'},  {10, '*'}, {11, '#'}, {12, -1},  {13, -2},  {14, -3}, {15, -4},
      {16, -5},  {17, -6},  {18, -7},  {19, -8},  {20, -10}, {21, -11}, {22, -12}, {23, -16},
      {24, 0},   {25, -13}, {26, -14}, {27, 0},   {-1, 0},
  };
  for (auto [index, code] : indexToCode) EXPECT_EQ(KsKeyIndexToCode(index), code) << index;
}

// The tracker on the headless clock, started well past 0 so a cleared last tick is long ago.
class InputKeyTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    os->SetClock(1'000'000);
  }

  // One press in one frame and its release after the frame.
  void Tap(int code) {
    keys.OnKeyCode(code);
    // The update has to come between the two calls: a release in the press frame would be put off
    // and not clear the key.
    keys.Update();
    keys.ClearKey(false);
  }

  CKsInputKey keys;
};

TEST_F(InputKeyTest, PublishesItself) { EXPECT_EQ(CKsInputKey::Instance(), &keys); }

TEST_F(InputKeyTest, SecondPressCountsAsDoubleBelow300Ms) {
  // The limit is exclusive: 299 ms counts, 300 does not. The clock stands still during a tap, so
  // the gap runs from press to press. The long wait at the end keeps one round from pairing with
  // the next.
  for (auto [gap, counted] : {std::pair{250u, true}, {299u, true}, {300u, false}, {350u, false}}) {
    SCOPED_TRACE(gap);
    Tap(KS_KEY_SELECT);
    os->AdvanceClock(gap);
    keys.OnKeyCode(KS_KEY_5);  // the same index as select
    EXPECT_EQ(keys.IsDoublePress(), counted);
    keys.Update();
    keys.ClearKey(false);
    os->AdvanceClock(1000);
  }
}

TEST_F(InputKeyTest, ThirdQuickPressDoesNotCountAgain) {
  Tap(KS_KEY_UP);
  os->AdvanceClock(100);
  keys.OnKeyCode(KS_KEY_UP);
  ASSERT_TRUE(keys.IsDoublePress());
  keys.Update();
  EXPECT_FALSE(keys.IsDoublePress());
  keys.ClearKey(false);
  os->AdvanceClock(100);
  // This press is again 100 ms after the last. A counted pair must use up the earlier tick, or
  // three quick taps would act as two double presses.
  keys.OnKeyCode(KS_KEY_UP);
  EXPECT_FALSE(keys.IsDoublePress());
}

TEST_F(InputKeyTest, OtherKeyIsNoDoublePress) {
  Tap(KS_KEY_UP);
  os->AdvanceClock(100);
  keys.OnKeyCode(KS_KEY_DOWN);
  EXPECT_FALSE(keys.IsDoublePress());
}

TEST_F(InputKeyTest, PressAndReleaseInOneFrameAreSeenByThatFrame) {
  keys.OnKeyCode(KS_KEY_LEFT);
  // The -1 says that the release is put off until the update, so a tap shorter than a frame is not
  // lost.
  EXPECT_EQ(keys.ClearKey(false), -1);
  // The frame's key task runs now and still sees the fresh press.
  EXPECT_EQ(keys.Index(), KS_KEYIDX_LEFT);
  EXPECT_TRUE(keys.IsPressed());
  EXPECT_EQ(keys.Code(), KS_KEY_LEFT);
  keys.Update();
  EXPECT_EQ(keys.Index(), -1);
  EXPECT_EQ(keys.State(), CKsInputKey::kNone);
  EXPECT_EQ(keys.Code(), 0);
  EXPECT_EQ(keys.PreviousIndex(), KS_KEYIDX_LEFT);
}

TEST_F(InputKeyTest, PressIsFreshForOneFrameThenHeld) {
  keys.OnKeyCode(KS_KEY_RIGHT);
  EXPECT_EQ(keys.State(), CKsInputKey::kPressed);
  EXPECT_EQ(keys.PressTick(), 1'000'000u);
  keys.Update();
  EXPECT_EQ(keys.State(), CKsInputKey::kHeld);
  keys.OnKeyCode(KS_KEY_RIGHT);  // a repeat while held
  EXPECT_EQ(keys.State(), CKsInputKey::kHeld);
  // A release in a later frame clears at once.
  keys.Update();
  // The press is no longer fresh, so the clear answers 0 and takes effect without waiting for an
  // update.
  EXPECT_EQ(keys.ClearKey(false), 0);
  EXPECT_EQ(keys.Index(), -1);
  EXPECT_EQ(keys.PressTick(), 0u);
}

TEST_F(InputKeyTest, KeptClearActsAtOnceEvenInThePressFrame) {
  keys.OnKeyCode(KS_KEY_SOFT1);
  // Passing true skips the delay that a release in the press frame would otherwise get. The key is
  // still remembered as the previous one.
  EXPECT_EQ(keys.ClearKey(true), 0);
  EXPECT_EQ(keys.Index(), -1);
  EXPECT_EQ(keys.PreviousIndex(), KS_KEYIDX_SOFT1);
}

TEST_F(InputKeyTest, PointerRecordIsKeptAndItsKeyPressed) {
  // The key code in the record is pressed as if it had come from the keypad, while the position,
  // argument and value stay readable through the record.
  const CletPointerEvent record = {100, 50, 23, KS_KEY_DOWN, 2, 7};
  keys.OnKeyEvent(&record);
  EXPECT_EQ(keys.Index(), KS_KEYIDX_DOWN);
  EXPECT_EQ(keys.Record().argument, 2);
  EXPECT_EQ(keys.Record().value, 7);
  keys.ClearKey(false);
  // A release marked in the press frame wipes the record.
  EXPECT_EQ(keys.Record().key, -1);
  EXPECT_EQ(keys.Record().x, -1);
}

}  // namespace
}  // namespace wipi
