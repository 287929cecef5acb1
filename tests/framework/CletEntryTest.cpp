// The entry points, the event chain and the paced frame timer.
#include "CKsApp.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "HostMessages.h"
#include "KsEventType.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"
#include "RecordingApp.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using wipi::PlatformTest;

namespace {

class CletTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RecordingApp::last = nullptr;
    RecordingApp::failCreate = false;
  }
  void TearDown() override {
    // Runs while the platform is still up. A test that destroyed the app itself leaves GetApp
    // null, so the call is not repeated.
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
  int StartClet(uint32_t keepData = 1) {
    Start(keepData);  // fills the words
    return startClet(6, args);
  }
  // Dereferences the pointer unchecked, so it may be used only between a successful StartClet and
  // destroyClet.
  RecordingApp& App() { return *RecordingApp::last; }
};

TEST_F(CletTest, StartCreatesTheAppAndSendsStart) {
  EXPECT_EQ(StartClet(), 1);
  ASSERT_EQ(GetApp(), RecordingApp::last);
  EXPECT_THAT(App().Names(), ElementsAre("start"));
  // The shortest wait between frames, which the pacing cases below run into.
  EXPECT_EQ(App().minimumDelay, 15);
  EXPECT_EQ(App().graphics.displayInfo.width, 320);
}

TEST_F(CletTest, StartWithoutAppReturnsZeroAndEventsAreDropped) {
  RecordingApp::failCreate = true;
  EXPECT_EQ(StartClet(), 0);
  EXPECT_EQ(GetApp(), nullptr);
  handleCletEvent(KS_EVT_KEY_PRESS, 53, 0);  // no object: nothing happens
}

TEST_F(CletTest, KeyPressIsFollowedByItsRepeatAndReleaseIsNot) {
  StartClet();
  // One press logs two events, the press and its repeat, while the release logs one. Index 2 is
  // thus the repeat, and it must carry the same key, -5.
  handleCletEvent(KS_EVT_KEY_PRESS, -5, 13);
  handleCletEvent(KS_EVT_KEY_RELEASE, -5, 13);
  EXPECT_THAT(App().Names(), ElementsAre("start", "press", "after", "release"));
  EXPECT_EQ(App().events[2].p1, -5);
}

TEST_F(CletTest, UnmappedTypeReachesOnUnhandledWithItsArguments) {
  StartClet();
  App().unhandledResult = true;
  // Type 29 has no handler of its own, so it falls through to the last one, whose result
  // HandleEvent passes back unchanged in both directions.
  EXPECT_TRUE(App().HandleEvent(29, 11, 22));
  EXPECT_EQ(App().unhandledType, 29);
  EXPECT_EQ(App().events.back().p1, 11);
  EXPECT_EQ(App().unhandledP2, 22);
  App().unhandledResult = false;
  EXPECT_FALSE(App().HandleEvent(29, 0, 0));
}

TEST_F(CletTest, DeferredCallIsConsumedWithoutDispatch) {
  StartClet();
  // The event ends before the app's handlers, so the log still holds nothing but the start.
  handleCletEvent(KS_EVT_DEFERRED_CALL, 1, 2);
  EXPECT_THAT(App().Names(), ElementsAre("start"));
}

TEST_F(CletTest, PaintOnlyPostsTheWindowMessage) {
  StartClet();
  // Drops what starting sent, so that the count of one belongs to the paint call alone.
  os->messages.clear();
  paintClet();
  EXPECT_THAT(App().Names(), ElementsAre("start"));
  ASSERT_EQ(os->messages.size(), 1u);
  EXPECT_TRUE(os->messages[0].posted);
  EXPECT_EQ(os->messages[0].message, static_cast<uint32_t>(KS_EVT_PAINT));
}

TEST_F(CletTest, PauseResumeAndChangeWindow) {
  StartClet();
  pauseClet();
  resumeClet();
  uintptr_t other = os->AddWindow();
  // Changing the window pauses and resumes the app by itself, which adds the second pair to the
  // one from the two calls above.
  changeWndClet(other);
  EXPECT_THAT(App().Names(), ElementsAre("start", "pause", "resume", "pause", "resume"));
  EXPECT_EQ(GetDisplayWindow(), other);
}

TEST_F(CletTest, DestroyShutsThePlatformDownFirstThenFreesTheApp) {
  StartClet();
  destroyClet();
  EXPECT_EQ(CountMessages(WM_CLET_DESTROYED), 1u);
  EXPECT_EQ(GetApp(), nullptr);
  // With the app destroyed, a late event must be dropped rather than reach a freed object.
  handleCletEvent(KS_EVT_KEY_PRESS, 1, 0);
  destroyClet();  // harmless a second time
}

TEST_F(CletTest, DestroyHandlerRunsWithoutTheMainFrame) {
  StartClet();
  // Set to the wrong answer first: only a destroy handler that really ran, and found no main
  // frame, can turn it to false.
  RecordingApp::destroyedWithFrame = true;
  destroyClet();
  EXPECT_FALSE(RecordingApp::destroyedWithFrame);
}

TEST_F(CletTest, VolumeAnswersWithoutAClipPlayer) {
  StartClet();
  EXPECT_EQ(getVolumeClet(), 100);
#ifndef _WIN32
  EXPECT_EQ(setVolumeClet(80), 50);  // the native build has no mixer line
#endif
  // Nothing is checked after these two calls; they only have to return when there is no clip
  // player.
  graphNotifyClet();
  magnifyNotifyClet(2.0);
}

TEST_F(CletTest, ShutdownForgetsTheScreenFrameBuffer) {
  StartClet();
  App().graphics.frameBuffer = MC_grpGetScreenFrameBuffer(0);
  // Proves that the pointer was set, so the null after the exit is a real change.
  ASSERT_NE(GetAppFrameBuffer(), nullptr);
  MC_knlExit(0);
  EXPECT_EQ(GetAppFrameBuffer(), nullptr);
}

// Frame pacing: the next tick comes a period after the last began, never under 15 ms after it ended.
struct PacingCase {
  const char* name;
  // Milliseconds from the start of one tick to the start of the next.
  int32_t period;
  // How far the clock moves while the frame runs.
  uint32_t frameCost;
  // The period less the cost, but at least 15: 47 - 10 = 37, while 47 - 40 = 7 is raised to 15.
  // For a cost of 100 the difference is negative and must also give 15, not a huge unsigned delay.
  uint32_t expectedDelay;
};

class FramePacingTest : public CletTest, public testing::WithParamInterface<PacingCase> {};

TEST_P(FramePacingTest, NextTickIsArmedForThePeriodLessTheFrame) {
  const PacingCase& c = GetParam();
  StartClet();
  App().framePeriod = c.period;
  // The frame uses up time by moving the clock from inside its own handler, between the tick's
  // start and the arming of the next one.
  App().onFrame = [this, c](RecordingApp&) { os->SetClock(os->Clock() + c.frameCost); };
  // An argument of 0 means the app's own framePeriod, as the armed period below confirms.
  ASSERT_EQ(App().StartFrameTimer(0), 0);
  auto id = reinterpret_cast<uintptr_t>(&App().frameTimer.record);
  ASSERT_TRUE(os->IsTimerArmed(id));
  EXPECT_EQ(os->Timers().at(id).period, static_cast<uint32_t>(c.period));
  // Fires the tick directly, so the new delay depends only on the frame's cost and not on how the
  // clock got there.
  os->FireTimer(id);
  EXPECT_EQ(App().frames, 1);
  EXPECT_EQ(os->Timers().at(id).period, c.expectedDelay);
}

INSTANTIATE_TEST_SUITE_P(Periods, FramePacingTest,
                         testing::Values(PacingCase{"short_frame", 47, 10, 37}, PacingCase{"long_frame", 47, 40, 15},
                                         PacingCase{"overrun", 47, 100, 15}, PacingCase{"free_frame", 34, 0, 34}),
                         [](const testing::TestParamInfo<PacingCase>& i) { return std::string(i.param.name); });

TEST_F(CletTest, FramesRunAPeriodApartOverTime) {
  StartClet();
  App().framePeriod = 47;
  App().StartFrameTimer(0);
  // Frames cost nothing here, so ticks fall at 47, 94 and so on up to 470, the tenth exactly at
  // the end of the wait.
  os->AdvanceClock(47 * 10);
  EXPECT_EQ(App().frames, 10);
  App().frameTimer.Stop();
  // Long enough for ten more frames if Stop had left the timer armed.
  os->AdvanceClock(500);
  EXPECT_EQ(App().frames, 10);
}

TEST_F(CletTest, StartFrameTimerUsesItsArgumentWithoutStoringIt) {
  StartClet();
  App().framePeriod = 47;
  App().StartFrameTimer(250);
  auto id = reinterpret_cast<uintptr_t>(&App().frameTimer.record);
  EXPECT_EQ(os->Timers().at(id).period, 250u);
  EXPECT_EQ(App().framePeriod, 47);
}

TEST_F(CletTest, AShutdownInsideAFrameEndsTheFrameTimer) {
  StartClet();
  App().framePeriod = 47;
  // The platform goes down while the tick is still running, so the tick must not arm the timer
  // again once the frame returns. Five periods pass, yet only one frame runs.
  App().onFrame = [](RecordingApp&) { MC_knlExit(0); };
  App().StartFrameTimer(0);
  os->AdvanceClock(47 * 5);
  EXPECT_EQ(App().frames, 1);
  EXPECT_TRUE(os->Timers().empty());
}

TEST(CKsTimerTest, StartWithoutCallbackArmsNothingAndStopOnIdleDoesNothing) {
  CKsTimer timer{};
  timer.Init(nullptr, 0);
  // Without a callback there is nothing to call, so the start is refused with -1 and the timer
  // stays idle.
  EXPECT_EQ(timer.Start(10), -1);
  EXPECT_FALSE(timer.IsArmed());
  timer.Stop();
  EXPECT_EQ(timer.StartWith(10, nullptr, 5), -1);
  // The argument is stored even though the start was refused.
  EXPECT_EQ(timer.argument, 5u);
}

}  // namespace
