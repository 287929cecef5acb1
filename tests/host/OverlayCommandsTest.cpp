/*
 * Feeds command texts to RunOverlayCommand and checks which single overlay operation each one
 * causes. A RecordingTouchOverlay takes the place of the real overlay and appends one line per
 * call to a list, so the tests compare plain text and need neither pictures nor a set-up. The
 * table covers the known commands, near misses of them and the empty text, and a separate test
 * covers a null text.
 */
#include "OverlayCommands.h"

#include "RecordingTouchOverlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CommandCase {
  // GoogleTest takes this as the case's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* text;
  const char* call;
};

class OverlayCommandsTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(OverlayCommandsTest, RunsOneOperation) {
  const CommandCase& c = GetParam();
  // Declared before the overlay because the recorder keeps a reference to the list and still
  // writes "deleted" into it from its destructor.
  std::vector<std::string> calls;
  RecordingTouchOverlay overlay(calls);
  RunOverlayCommand(overlay, c.text, 83);
  // Stops the test here if nothing was recorded, since calls[0] would then read past the end of
  // the list. It also catches a command that runs two operations.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], c.call);
}

// The number after "layout" is the integer value of the TouchLayout enumerator, so reordering that
// enum changes the expected texts.
INSTANTIATE_TEST_SUITE_P(
    Commands, OverlayCommandsTest,
    ::testing::Values(CommandCase{"AnyTouch", "AnyTouch", "layout 1"},
                      CommandCase{"MainMenu", "changeToMainMenuControl", "layout 2"},
                      CommandCase{"OptionMenu", "changeToOptionMenuControl", "layout 9"},
                      CommandCase{"Game", "changeToGameControl", "layout 4"},
                      CommandCase{"GameMenu", "changeToGameMenuControl", "layout 3"},
                      CommandCase{"HideMap", "hideMapButton", "hideMapButton"},
                      CommandCase{"ShowMap", "showMapButton", "showMapButton"},
                      CommandCase{"Say", "changeToSayControl", "layout 5"},
                      CommandCase{"GameSlots", "GameSlotBoard", "layout 6"},
                      CommandCase{"SlotPopUp", "SlotPopUpBoard", "layout 7"},
                      CommandCase{"CreateCharacter", "CreateCharacterBoard", "layout 8"},
                      CommandCase{"InstantRevive", "changeToPopUIInstantRevive", "layout 10"},
                      CommandCase{"Help", "changeToHelp", "layout 11"},
                      CommandCase{"HideHowTo", "hideHowToImg", "hideHowToImg"},
                      // The message's argument goes to "showHowToImg" only.
                      CommandCase{"ShowHowToWithArgument", "showHowToImg", "showHowToImg 83"},
                      CommandCase{"HideMix", "hideMixButton", "hideMixButton"},
                      CommandCase{"ShowMix", "showMixButton", "showMixButton"},
                      CommandCase{"HideNoneMap", "hideNoneMapButton", "hideNoneMapButton"},
                      // Everything else empties the overlay: compared byte for byte, length included.
                      CommandCase{"ChangeToEmpty", "changeToEmpty", "layout 0"},
                      CommandCase{"Unknown", "changeToNowhere", "layout 0"},
                      CommandCase{"EmptyText", "", "layout 0"},
                      CommandCase{"OtherCase", "anytouch", "layout 0"},
                      CommandCase{"Prefix", "AnyTouc", "layout 0"},
                      CommandCase{"TrailingBlank", "AnyTouch ", "layout 0"},
                      CommandCase{"Longer", "changeToGameControlX", "layout 0"}),
    [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

TEST(OverlayCommandsNullTest, NullTextEmptiesTheOverlay) {
  std::vector<std::string> calls;
  RecordingTouchOverlay overlay(calls);
  RunOverlayCommand(overlay, nullptr, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"layout 0"});
}

}  // namespace
