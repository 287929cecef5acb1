// What each overlay button sends to the game, press by press, the cancelling of a button the
// touch moved off, and the option rows' switch and sliders.
#include "OptionSliderButton.h"
#include "OverlayFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Positions are in frame units; state is kPress or kRelease.
struct Touch {
  int x, y, state;
};

// The commands run in order to set up the layout, then the touches are sent, and events must match
// everything sent, in order. An empty list therefore checks that nothing at all goes out.
struct MessageCase {
  const char* name;
  std::vector<const char*> commands;
  std::vector<Touch> touches;
  Names events;
};

// OverlayFixture is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class OverlayButtonMessagesTest : public OverlayFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(OverlayButtonMessagesTest, SendsTheButtonsEvents) {
  const MessageCase& c = GetParam();
  Commands(c.commands);
  for (const Touch& t : c.touches) overlay->DispatchTouch(t.x, t.y, t.state);
  EXPECT_EQ(Events(), c.events);
}

constexpr int kPress = 1;
constexpr int kRelease = 2;

// A key line gives the event type, 2 for down and 3 for up, and then the code. A pointer line
// starts with x and y, then 23 for a press or 24 for a release. Buttons differ in when they send:
// Say sends on the press and again on the release, while Menu and the skills send both events on
// the release. They also differ when cancelled: Back and Mix still send their release events,
// while Revive and the character arrows add nothing.
INSTANTIATE_TEST_SUITE_P(
    Buttons, OverlayButtonMessagesTest,
    ::testing::Values(
        // Back sends its whole sequence on the release, nothing on the press.
        MessageCase{"Back", {"changeToHelp"}, {{290, 8, kPress}, {290, 8, kRelease}},
                    {"key 3 -16", "key 2 -16", "key 3 -16"}},
        MessageCase{"Menu", {"changeToGameControl"}, {{305, 8, kPress}, {305, 8, kRelease}},
                    {"key 2 -16", "key 3 0"}},
        MessageCase{"Map", {"changeToGameControl", "showMapButton"}, {{10, 10, kPress}, {10, 10, kRelease}},
                    {"key 2 42", "key 3 0"}},
        MessageCase{"NoneMap", {"changeToGameControl"}, {{50, 50, kPress}, {50, 50, kRelease}},
                    {"key 2 42", "key 3 0"}},
        MessageCase{"Mix", {"changeToGameControl", "showMixButton"}, {{250, 62, kPress}, {250, 62, kRelease}},
                    {"key 2 35", "key 3 0"}},
        MessageCase{"Skill0", {"changeToGameControl"}, {{140, 213, kPress}, {166, 237, kRelease}},
                    {"key 2 49", "key 3 0"}},
        MessageCase{"Skill3", {"changeToGameControl"}, {{270, 220, kPress}, {270, 220, kRelease}},
                    {"key 2 57", "key 3 0"}},
        MessageCase{"BetweenSkillsNothing", {"changeToGameControl"}, {{170, 220, kPress}, {170, 220, kRelease}}, {}},
        MessageCase{"SayYes", {"changeToSayControl"}, {{120, 210, kPress}, {120, 210, kRelease}},
                    {"key 2 -3", "key 3 0"}},
        MessageCase{"SaySkipCorner", {"changeToSayControl"}, {{300, 10, kPress}, {300, 10, kRelease}},
                    {"key 2 35", "key 3 0"}},
        MessageCase{"SayElsewhere", {"changeToSayControl"}, {{10, 100, kPress}, {10, 100, kRelease}},
                    {"key 2 -5", "key 3 0"}},
        MessageCase{"AnyTouch", {"AnyTouch"}, {{400, 300, kPress}, {400, 300, kRelease}},
                    {"key 2 -5", "key 3 0"}},
        // Its release follows its own press only.
        MessageCase{"AnyTouchReleaseAlone", {"AnyTouch"}, {{10, 10, kRelease}}, {}},
        MessageCase{"SlotPopUpYes", {"SlotPopUpBoard"}, {{150, 180, kPress}, {150, 180, kRelease}},
                    {"key 2 -5", "key 3 -5"}},
        MessageCase{"SlotPopUpNo", {"SlotPopUpBoard"}, {{250, 180, kRelease}}, {"key 2 -16", "key 3 -16"}},
        MessageCase{"Revive", {"changeToPopUIInstantRevive"}, {{200, 100, kPress}, {200, 100, kRelease}},
                    {"key 2 -5", "key 3 -5"}},
        MessageCase{"ReviveGiveUp", {"changeToPopUIInstantRevive"}, {{200, 150, kRelease}},
                    {"key 2 -16", "key 3 -16"}},
        // Pointer buttons: the record carries the touch's frame position.
        MessageCase{"MainMenuEntry", {"changeToMainMenuControl"}, {{130, 100, kPress}, {131, 101, kRelease}},
                    {"pointer {130,100,23,-2,1,0}", "pointer {131,101,24,-5,0,0}"}},
        MessageCase{"MainMenuReleaseAlone", {"changeToMainMenuControl"}, {{160, 60, kRelease}}, {}},
        // Pressed on one entry, released on another: the first is reset silently, and the second
        // was never pressed, so nothing follows the press.
        MessageCase{"MainMenuPressOnOneReleaseOnAnother", {"changeToMainMenuControl"},
                    {{160, 60, kPress}, {160, 140, kRelease}}, {"pointer {160,60,23,-2,0,0}"}},
        MessageCase{"GameSlot", {"GameSlotBoard"}, {{10, 110, kPress}, {10, 110, kRelease}},
                    {"pointer {10,110,23,-2,1,0}", "pointer {10,110,24,-5,0,0}"}},
        MessageCase{"GameSlotReleaseAlone", {"GameSlotBoard"}, {{300, 190, kRelease}}, {"pointer {300,190,24,-5,0,0}"}},
        MessageCase{"CreateCharacterSelect", {"CreateCharacterBoard"}, {{150, 100, kPress}, {150, 100, kRelease}},
                    {"pointer {150,100,23,-5,0,0}", "pointer {150,100,24,-5,0,0}"}},
        MessageCase{"CreateCharacterLeft", {"CreateCharacterBoard"}, {{95, 120, kPress}, {95, 120, kRelease}},
                    {"pointer {95,120,23,-3,0,0}", "pointer {95,120,24,-3,0,0}"}},
        MessageCase{"CreateCharacterRight", {"CreateCharacterBoard"}, {{230, 120, kPress}},
                    {"pointer {230,120,23,-4,0,0}"}},
        // Cancelled by a release off every button.
        MessageCase{"BackCancelledSendsItsRelease", {"changeToHelp"}, {{290, 8, kPress}, {160, 120, kRelease}},
                    {"key 3 -16", "key 2 -16", "key 3 -16"}},
        MessageCase{"MixCancelledSendsItsRelease", {"changeToGameControl", "showMixButton"},
                    {{250, 62, kPress}, {160, 120, kRelease}}, {"key 2 35", "key 3 0"}},
        MessageCase{"ReviveCancelledSilently", {"changeToPopUIInstantRevive"}, {{200, 100, kPress}, {10, 10, kRelease}},
                    {}},
        MessageCase{"CreateCharacterCancelledSilently", {"CreateCharacterBoard"},
                    {{95, 120, kPress}, {10, 10, kRelease}}, {"pointer {95,120,23,-3,0,0}"}},
        // Released on another button: that one hears first, then the pressed one is cancelled,
        // which sends its release.
        MessageCase{"SkillPressedThenMenu", {"changeToGameControl"}, {{150, 220, kPress}, {305, 8, kRelease}},
                    {"key 2 -16", "key 3 0", "key 2 49", "key 3 0"}},
        MessageCase{"SayPressedThenReleasedOnAnother", {"changeToSayControl"},
                    {{120, 210, kPress}, {170, 210, kRelease}},
                    {"key 2 -3", "key 3 0", "key 3 0"}},
        // The option rows: the switch of row 1 and the sliders of rows 2 and 3.
        MessageCase{"OptionSwitch", {"changeToOptionMenuControl"},
                    {{110, 55, kPress}, {110, 55, kRelease}, {110, 55, kPress}, {110, 55, kRelease}},
                    {"pointer {110,55,23,-2,1,1}", "pointer {110,55,24,-5,1,1}", "pointer {110,55,23,-2,1,0}",
                     "pointer {110,55,24,-5,1,0}"}},
        MessageCase{"OptionSwitchCancelled", {"changeToOptionMenuControl"}, {{110, 55, kPress}, {10, 230, kRelease}},
                    {"pointer {110,55,23,-2,1,1}", "pointer {0,0,24,-5,1,1}"}},
        // The press goes in design units, the release in frame units with the press's step.
        MessageCase{"QualitySlider", {"changeToOptionMenuControl"}, {{145, 110, kPress}, {180, 111, kRelease}},
                    {"pointer {290,220,23,-2,2,2}", "pointer {180,111,24,-5,2,2}"}},
        MessageCase{"SpeedSlider", {"changeToOptionMenuControl"}, {{139, 170, kPress}, {139, 170, kRelease}},
                    {"pointer {278,340,23,-2,3,1}", "pointer {139,170,24,-5,3,1}"}},
        MessageCase{"CaptionsTakeNoClicks", {"changeToOptionMenuControl"}, {{210, 110, kPress}, {210, 110, kRelease}},
                    {}}),
    [](const ::testing::TestParamInfo<MessageCase>& p) { return std::string(p.param.name); });

struct StepCase {
  SliderSteps steps;
  int designX;
  int step;
};

class SliderStepTest : public ::testing::TestWithParam<StepCase> {};

// StepAt takes a design x and no slider object, so the limits can be checked without building an
// overlay.
TEST_P(SliderStepTest, StepOfADesignX) {
  EXPECT_EQ(OptionSliderButton::StepAt(GetParam().steps, GetParam().designX), GetParam().step);
}

// Design x 290 gives the top step of the three, between 289 (0) and 291 (1).
INSTANTIATE_TEST_SUITE_P(ThreeSteps, SliderStepTest,
                         ::testing::Values(StepCase{SliderSteps::Three, 0, 0}, StepCase{SliderSteps::Three, 289, 0},
                                           StepCase{SliderSteps::Three, 290, 2}, StepCase{SliderSteps::Three, 291, 1},
                                           StepCase{SliderSteps::Three, 349, 1}, StepCase{SliderSteps::Three, 350, 2},
                                           StepCase{SliderSteps::Three, 640, 2}));
// Four steps change at 278, 323 and 368, each 45 design units apart, and each limit belongs to the
// step above it.
INSTANTIATE_TEST_SUITE_P(FourSteps, SliderStepTest,
                         ::testing::Values(StepCase{SliderSteps::Four, 277, 0}, StepCase{SliderSteps::Four, 278, 1},
                                           StepCase{SliderSteps::Four, 322, 1}, StepCase{SliderSteps::Four, 323, 2},
                                           StepCase{SliderSteps::Four, 367, 2}, StepCase{SliderSteps::Four, 368, 3}));

struct SliderPressCase {
  const char* name;
  OverlayButton kind;
  // Used both to find the slider and to find its line in the draw list. Here 3 is the quality
  // slider and 5 the speed slider.
  size_t index;
  // The slider doubles this to get the design x. For the quality slider, 145 becomes 290 and gives
  // step 2, while 146 becomes 292 and gives step 1.
  int frameX;
  int step;
  int drawnWidth;
};

class SliderPressTest : public OverlayFixture, public ::testing::WithParamInterface<SliderPressCase> {
 protected:
  // The option layout must be in place before the test body runs, because the body looks up its
  // slider at once.
  SliderPressTest() { Command("changeToOptionMenuControl"); }
};

TEST_P(SliderPressTest, APressChoosesTheStepAndSqueezesTheBar) {
  const SliderPressCase& c = GetParam();
  // The cast is unchecked, so a case must use an index that holds a slider.
  const auto* slider = static_cast<const OptionSliderButton*>(overlay->Find(c.kind, c.index));
  // Five units below the top edge lies inside the row. The step depends on x alone.
  const int y = slider->Y() + 5;
  overlay->DispatchTouch(c.frameX, y, 1);
  EXPECT_EQ(slider->Step(), c.step);
  // The next check reads through this pointer, so a missing picture has to end the test here.
  ASSERT_NE(slider->CurrentImage(), nullptr);
  // The squeeze is a negative extra width added to the picture's own width. At step 0 the quality
  // bar is 90 - 2 * 30 = 30 wide and the speed bar 88 - 3 * 22 = 22.
  EXPECT_EQ(slider->CurrentImage()->Width() + slider->CurrentImage()->ExtraWidth(), c.drawnWidth);
  // The step and the squeeze stay after the release.
  overlay->DispatchTouch(c.frameX, y, 2);
  EXPECT_EQ(slider->Step(), c.step);
  // Drawn after Back and the rows before it.
  const int bar = c.index == 3 ? IDB_OVERLAY_QUALITY_BAR : IDB_OVERLAY_SPEED_BAR;
  // Back takes entry 0 in the draw list, so the row with index 3 is entry 4. The left edge stays
  // at 116 for every step, so the bar shrinks from the right.
  EXPECT_EQ(Drawn()[c.index + 1], std::to_string(bar) + " at 116," + std::to_string(slider->Y()) + " " +
                                      std::to_string(c.drawnWidth) + "x22 into 9");
}

// The bars are 90 and 88 wide; each step below the top takes 30 or 22 off.
INSTANTIATE_TEST_SUITE_P(
    Presses, SliderPressTest,
    ::testing::Values(SliderPressCase{"QualityLow", OverlayButton::OptionMenu, 3, 120, 0, 30},
                      SliderPressCase{"QualityAt145IsHigh", OverlayButton::OptionMenu, 3, 145, 2, 90},
                      SliderPressCase{"QualityAt146IsMid", OverlayButton::OptionMenu, 3, 146, 1, 60},
                      SliderPressCase{"QualityAt174IsMid", OverlayButton::OptionMenu, 3, 174, 1, 60},
                      SliderPressCase{"QualityAt175IsHigh", OverlayButton::OptionMenu, 3, 175, 2, 90},
                      SliderPressCase{"SpeedAt138", OverlayButton::OptionMenu, 5, 138, 0, 22},
                      SliderPressCase{"SpeedAt139", OverlayButton::OptionMenu, 5, 139, 1, 44},
                      SliderPressCase{"SpeedAt161", OverlayButton::OptionMenu, 5, 161, 1, 44},
                      SliderPressCase{"SpeedAt162", OverlayButton::OptionMenu, 5, 162, 2, 66},
                      SliderPressCase{"SpeedAt183", OverlayButton::OptionMenu, 5, 183, 2, 66},
                      SliderPressCase{"SpeedAt184", OverlayButton::OptionMenu, 5, 184, 3, 88}),
    [](const ::testing::TestParamInfo<SliderPressCase>& p) { return std::string(p.param.name); });

class OverlayMessagesTest : public OverlayFixture {};

TEST_F(OverlayMessagesTest, TheSwitchDropsItsPictureAtOneAndLoadsItAgainAtZero) {
  Command("changeToOptionMenuControl");
  const FlowButton* toggle = overlay->Find(OverlayButton::OptionMenu, 1);
  const std::string shown = std::to_string(IDB_OVERLAY_VIBRATION_OFF) + " at 100,50 124x22 into 9";
  // The switch has index 1 among the rows, and Back is drawn before them, which puts it at entry
  // 2.
  EXPECT_EQ(Drawn()[2], shown);
  // Setting up the layout may already have freed pictures, so the deletions are counted from here.
  const int freed = log.deleted;
  Click(110, 55);
  // At value 1 the switch has no picture at all. It still takes clicks, which is how the second
  // click can bring the picture back.
  EXPECT_EQ(toggle->CurrentImage(), nullptr);
  EXPECT_EQ(log.deleted, freed + 1);
  EXPECT_EQ(Drawn().size(), 6u);  // Back and five of the six rows
  Click(110, 55);
  EXPECT_EQ(Drawn()[2], shown);
}

TEST_F(OverlayMessagesTest, TheOptionValuesSurviveLayoutChanges) {
  Command("changeToOptionMenuControl");
  Click(110, 55);
  // x 150 becomes design x 300, which lies between 290 and 350 and so gives the middle step, 1.
  Click(150, 110);
  Command("changeToMainMenuControl");
  Command("changeToOptionMenuControl");
  // Drops what the setup clicks sent, so the comparison below sees the clicks made after the
  // layout came back.
  Events().clear();
  Click(110, 55);
  overlay->DispatchTouch(0, 0, 1);  // off every row: nothing
  // The last field is the switch's new value. It was 1 before the layouts changed, so a kept value
  // turns to 0 here; a value that had been lost would have turned to 1.
  EXPECT_EQ(Events(), (Names{"pointer {110,55,23,-2,1,0}", "pointer {110,55,24,-5,1,0}"}));
  // The slider is looked up again after the layout changes instead of keeping a pointer from
  // before them.
  EXPECT_EQ(static_cast<const OptionSliderButton*>(overlay->Find(OverlayButton::OptionMenu, 3))->Step(), 1);
}

TEST_F(OverlayMessagesTest, NothingIsSentWhileTheLibraryIsUnbound) {
  // With no handler to call, a click has to be dropped quietly and must not call through the null
  // pointer.
  TheOverlayHost().handleCletEvent = nullptr;
  Command("changeToMainMenuControl");
  // In the table above this position sends a pointer event and (290, 8) sends key events, so both
  // kinds are tried without a handler.
  Click(160, 60);
  Click(290, 8);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
