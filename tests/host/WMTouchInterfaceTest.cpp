// The overlay's layouts: which buttons each run of commands shows, the map flag, the how-to
// picture, the set-up, the buttons' places and what is drawn.
#include "OverlayFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The game layout's first four children, in order; each expected list for that layout starts with
// them.
const Names kSkills = {"Skill0", "Skill1", "Skill2", "Skill3"};

Names Join(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The commands run in order on a newly set-up overlay, and only the children left after the last
// one are compared. A null entry among the commands is passed on as a null text.
struct LayoutCase {
  const char* name;
  std::vector<const char*> commands;
  Names shown;
};

// WithParamInterface rather than TestWithParam, because OverlayFixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class WMTouchInterfaceLayoutTest : public OverlayFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(WMTouchInterfaceLayoutTest, ShowsTheLayoutsButtonsInOrder) {
  Commands(GetParam().commands);
  // Compares order as well as content, since children are drawn in this order.
  EXPECT_EQ(Shown(), GetParam().shown);
}

// The expected lists follow from two pieces of state, the current layout and the map flag. In
// MapFlagSurvivesOtherLayouts, showMapButton sets the flag, the main menu replaces the game
// buttons, and the second changeToGameControl reads the flag again and ends with Map instead of
// NoneMap. Added buttons such as Mix go to the end of the list.
INSTANTIATE_TEST_SUITE_P(
    Commands, WMTouchInterfaceLayoutTest,
    ::testing::Values(
        LayoutCase{"AnyTouch", {"AnyTouch"}, {"AnyTouch"}},
        LayoutCase{"MainMenu",
                   {"changeToMainMenuControl"},
                   {"Back", "MainMenu0", "MainMenu1", "MainMenu2", "MainMenu3"}},
        LayoutCase{"GameMenu", {"changeToGameMenuControl"}, {"Back"}},
        LayoutCase{"GameWithoutMap", {"changeToGameControl"}, Join({kSkills, {"Menu", "NoneMap"}})},
        LayoutCase{"Say", {"changeToSayControl"}, {"Say0", "Say1", "Say2", "Say3"}},
        LayoutCase{"GameSlots", {"GameSlotBoard"}, {"Back", "GameSlot0", "GameSlot1", "GameSlot2"}},
        LayoutCase{"SlotPopUp", {"SlotPopUpBoard"}, {"Back", "SlotPopUp0", "SlotPopUp1"}},
        LayoutCase{"CreateCharacter",
                   {"CreateCharacterBoard"},
                   {"Back", "CreateCharacter0", "CreateCharacter1", "CreateCharacter2"}},
        LayoutCase{"Options",
                   {"changeToOptionMenuControl"},
                   {"Back", "OptionMenu0", "OptionMenu1", "OptionMenu2", "OptionMenu3", "OptionMenu4", "OptionMenu5"}},
        LayoutCase{"InstantRevive", {"changeToPopUIInstantRevive"}, {"Revive0", "Revive1"}},
        LayoutCase{"Help", {"changeToHelp"}, {"Back"}},
        LayoutCase{"Empty", {"changeToMainMenuControl", "changeToEmpty"}, {}},
        LayoutCase{"NullText", {"changeToGameControl", nullptr}, {}},
        LayoutCase{"UnknownText", {"changeToGameControl", "changeToNowhere"}, {}},
        LayoutCase{"LayoutReplacesLayout", {"changeToMainMenuControl", "changeToHelp"}, {"Back"}},
        // The map flag decides the game layout's map button, and outlives other layouts.
        LayoutCase{"ShowMapInGame", {"changeToGameControl", "showMapButton"}, Join({kSkills, {"Menu", "Map"}})},
        LayoutCase{"HideMapInGame",
                   {"changeToGameControl", "showMapButton", "hideMapButton"},
                   Join({kSkills, {"Menu", "NoneMap"}})},
        LayoutCase{"MapFlagSurvivesOtherLayouts",
                   {"changeToGameControl", "showMapButton", "changeToMainMenuControl", "changeToGameControl"},
                   Join({kSkills, {"Menu", "Map"}})},
        LayoutCase{"HiddenMapSurvivesOtherLayouts",
                   {"showMapButton", "hideMapButton", "changeToSayControl", "changeToGameControl"},
                   Join({kSkills, {"Menu", "NoneMap"}})},
        LayoutCase{"HideNoneMapButton", {"changeToGameControl", "hideNoneMapButton"}, Join({kSkills, {"Menu"}})},
        // The map commands work in any layout.
        LayoutCase{"MapButtonInMainMenu",
                   {"changeToMainMenuControl", "hideMapButton"},
                   {"Back", "MainMenu0", "MainMenu1", "MainMenu2", "MainMenu3", "NoneMap"}},
        // A map button left in the empty layout is not listed twice by the game layout.
        LayoutCase{"MapButtonFromTheEmptyLayoutIsMoved",
                   {"showMapButton", "changeToGameControl", "hideMapButton"},
                   Join({kSkills, {"Menu", "NoneMap"}})},
        LayoutCase{"ShowMixOnce", {"changeToGameControl", "showMixButton", "showMixButton"},
                   Join({kSkills, {"Menu", "NoneMap", "Mix"}})},
        LayoutCase{"HideMix", {"changeToGameControl", "showMixButton", "hideMixButton", "hideMixButton"},
                   Join({kSkills, {"Menu", "NoneMap"}})},
        LayoutCase{"ShowHowTo", {"changeToHelp", "showHowToImg"}, {"Back", "HowTo"}},
        LayoutCase{"HideHowTo", {"changeToHelp", "showHowToImg", "hideHowToImg"}, {"Back"}},
        // A repeated layout is not rebuilt: what was added to it stays.
        LayoutCase{"RepeatedLayoutChangesNothing",
                   {"changeToGameControl", "showMixButton", "changeToGameControl"},
                   Join({kSkills, {"Menu", "NoneMap", "Mix"}})},
        // Leaving the empty layout does not empty the board; leaving any other does.
        LayoutCase{"LeavingEmptyKeepsWhatWasShown", {"showMixButton", "AnyTouch"}, {"Mix", "AnyTouch"}},
        LayoutCase{"LeavingALayoutEmptiesIt", {"showMixButton", "AnyTouch", "changeToSayControl"},
                   {"Say0", "Say1", "Say2", "Say3"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

class WMTouchInterfaceTest : public OverlayFixture {};

TEST_F(WMTouchInterfaceTest, TheMapFlagFollowsTheMapCommandsAndInitClearsIt) {
  EXPECT_FALSE(overlay->MapFlag());
  Command("showMapButton");
  Command("changeToMainMenuControl");
  EXPECT_TRUE(overlay->MapFlag());
  Command("hideMapButton");
  EXPECT_FALSE(overlay->MapFlag());
  Command("showMapButton");
  // A second Init starts over: the flag set just before is cleared, the layout is Empty and no
  // child is left.
  overlay->Init(320, 240);
  EXPECT_FALSE(overlay->MapFlag());
  EXPECT_EQ(overlay->Layout(), TouchLayout::Empty);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(WMTouchInterfaceTest, ARepeatedLayoutKeepsItsButtonsState) {
  Command("changeToMainMenuControl");
  // The point lies in the first entry's hit rectangle, x 95 to 225 and y 50 to 88. Only the press
  // is sent, so the button stays down while the command is repeated.
  overlay->DispatchTouch(160, 60, 1);
  ASSERT_TRUE(overlay->Find(OverlayButton::MainMenu, 0)->Pressed());
  Command("changeToMainMenuControl");
  EXPECT_TRUE(overlay->Find(OverlayButton::MainMenu, 0)->Pressed());
  EXPECT_EQ(overlay->Layout(), TouchLayout::MainMenu);
}

// The library starts before the overlay is set up, and its first command comes then.
TEST(WMTouchInterfaceSetUpTest, CommandsBeforeTheSetUpAddNothingAndAreForgotten) {
  // The log comes first so that it outlives the overlay, whose painter reports to it.
  FakeOverlayPainter::Log log;
  RecordedCletEvents recorded;
  // Built by hand instead of through OverlayFixture, whose constructor would already have called
  // Init.
  WMTouchInterface overlay(std::make_unique<FakeOverlayPainter>(OverlayTestPictures(), log));
  RunOverlayCommand(overlay, "changeToMainMenuControl", 0);
  RunOverlayCommand(overlay, "showMapButton", 0);
  RunOverlayCommand(overlay, "showMixButton", 0);
  RunOverlayCommand(overlay, "showHowToImg", 'S');
  overlay.DispatchTouch(160, 60, 1);
  overlay.DispatchTouch(160, 60, 2);
  overlay.Draw();
  EXPECT_TRUE(overlay.Children().empty());
  EXPECT_TRUE(recorded.Events().empty());
  // Constructing the overlay loads no picture; that is left to Init.
  EXPECT_EQ(log.loaded, 0);

  overlay.Init(320, 240);
  // If the early command had been remembered as the current layout, the same command below would
  // count as a repeat and build nothing.
  EXPECT_EQ(overlay.Layout(), TouchLayout::Empty);
  EXPECT_FALSE(overlay.MapFlag());
  // The same command again builds the layout.
  RunOverlayCommand(overlay, "changeToMainMenuControl", 0);
  // Back and the four main menu entries.
  EXPECT_EQ(overlay.Children().size(), 5u);
}

TEST_F(WMTouchInterfaceTest, TheHowToPictureIsPlacedByTheCommandsArgument) {
  // Find reaches a button whether or not it is shown. Hiding only takes it out of the children, so
  // this pointer and the button's last place stay valid through the hide and show commands below.
  const FlowButton* howTo = overlay->Find(OverlayButton::HowTo);
  Command("showHowToImg", 'S');
  // The picture is 144 wide, so x is (320 - 144) / 2 = 88. The argument chooses only y: 82 for
  // 'S', 67 for 'D'.
  EXPECT_EQ(std::make_pair(howTo->X(), howTo->Y()), std::make_pair(88, 82));
  // Shown already: nothing changes, the place neither.
  Command("showHowToImg", 'D');
  EXPECT_EQ(std::make_pair(howTo->X(), howTo->Y()), std::make_pair(88, 82));
  EXPECT_EQ(Shown(), Names{"HowTo"});
  Command("hideHowToImg");
  Command("showHowToImg", 'D');
  EXPECT_EQ(std::make_pair(howTo->X(), howTo->Y()), std::make_pair(88, 67));
  Command("hideHowToImg");
  // Any other value: where it was.
  Command("showHowToImg", 'X');
  EXPECT_EQ(std::make_pair(howTo->X(), howTo->Y()), std::make_pair(88, 67));
  // It takes no clicks: they fall through to nothing.
  Click(100, 80);
  EXPECT_TRUE(Events().empty());
}

// The expected place and size of one button, and the rectangle that takes its clicks. The two are
// kept apart because a button may have a hit rectangle larger than its picture, or one without any
// size of its own.
struct PlaceCase {
  const char* name;
  OverlayButton kind;
  size_t index;
  int x, y, width, height;
  FlowRect hit;
};

class WMTouchInterfacePlaceTest : public OverlayFixture, public ::testing::WithParamInterface<PlaceCase> {};

// No command is sent: Init alone places the buttons, before any layout shows them.
TEST_P(WMTouchInterfacePlaceTest, PlacesTheButtonAndItsHitRectangle) {
  const PlaceCase& c = GetParam();
  const FlowButton* button = overlay->Find(c.kind, c.index);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->X(), c.x);
  EXPECT_EQ(button->Y(), c.y);
  EXPECT_EQ(button->Width(), c.width);
  EXPECT_EQ(button->Height(), c.height);
  const FlowRect& hit = button->HitRect();
  // Compared as plain numbers, so no comparison operator for FlowRect is needed and a failure
  // prints all four edges.
  EXPECT_EQ((std::vector<int>{hit.left, hit.top, hit.right, hit.bottom}),
            (std::vector<int>{c.hit.left, c.hit.top, c.hit.right, c.hit.bottom}));
}

// The margin differs by button: 10 for Back, 5 for the main menu, 2 for the quality slider, 0 for
// the skills. Back at 285,4 with 30x18 gives 285 - 10 = 275, 4 - 10 = -6, 285 + 30 + 10 = 325 and
// 4 + 18 + 10 = 32. Edges are not cut to the frame, hence the -6 and the 325. For the odd width,
// 101 / 2 is cut to 50, so x is 160 - 50 = 110.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WMTouchInterfacePlaceTest,
    ::testing::Values(
        // A picture's rectangle grown by the margin.
        PlaceCase{"Back", OverlayButton::Back, 0, 285, 4, 30, 18, {275, -6, 325, 32}},
        PlaceCase{"Menu", OverlayButton::Menu, 0, 300, 4, 16, 16, {290, -6, 326, 30}},
        PlaceCase{"Mix", OverlayButton::Mix, 0, 245, 59, 44, 20, {235, 49, 299, 89}},
        // The main menu entries are centred on x 160, 40 apart.
        PlaceCase{"MainMenu0", OverlayButton::MainMenu, 0, 100, 55, 120, 28, {95, 50, 225, 88}},
        PlaceCase{"MainMenuOddWidth", OverlayButton::MainMenu, 2, 110, 135, 101, 28, {105, 130, 216, 168}},
        PlaceCase{"MainMenu3", OverlayButton::MainMenu, 3, 100, 175, 120, 28, {95, 170, 225, 208}},
        // Invisible buttons: a size without a picture, or only a hit rectangle.
        PlaceCase{"Skill0", OverlayButton::Skill, 0, 140, 213, 27, 25, {140, 213, 167, 238}},
        PlaceCase{"Skill3", OverlayButton::Skill, 3, 266, 213, 27, 25, {266, 213, 293, 238}},
        PlaceCase{"SayWholeFrame", OverlayButton::Say, 3, 0, 0, 320, 240, {-2, -2, 322, 242}},
        PlaceCase{"GameSlot2", OverlayButton::GameSlot, 2, 0, 155, 320, 45, {0, 155, 320, 200}},
        PlaceCase{"NoneMap", OverlayButton::NoneMap, 0, 0, 0, 0, 0, {2, 2, 57, 57}},
        PlaceCase{"AnyTouch", OverlayButton::AnyTouch, 0, 0, 0, 0, 0, {0, 0, 480, 320}},
        PlaceCase{"Revive1", OverlayButton::Revive, 1, 0, 0, 0, 0, {105, 129, 297, 188}},
        PlaceCase{"CreateCharacterRight", OverlayButton::CreateCharacter, 2, 202, 108, 26, 34, {192, 98, 238, 152}},
        PlaceCase{"QualitySlider", OverlayButton::OptionMenu, 3, 116, 107, 90, 22, {114, 105, 208, 131}}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

TEST_F(WMTouchInterfaceTest, DrawsTheShownPicturesInChildOrderIntoTheFrame) {
  Command("changeToMainMenuControl");
  // Each text holds the picture's id, its place, its size and the drawing target.
  EXPECT_EQ(Drawn(), (Names{"314 at 285,4 30x18 into 9", "316 at 100,55 120x28 into 9", "318 at 100,95 120x28 into 9",
                            "320 at 110,135 101x28 into 9", "322 at 100,175 120x28 into 9"}));
  // The invisible buttons draw nothing.
  Command("changeToGameControl");
  // Of the six children in this layout only Menu has a picture.
  EXPECT_EQ(Drawn(), Names{"310 at 300,4 16x16 into 9"});
  // Hiding the overlay stops the drawing without any change of layout.
  overlay->SetVisible(false);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(WMTouchInterfaceTest, DeletingTheOverlayFreesEveryPicture) {
  // Taken before the second Init, which loads a new set and raises log.loaded. The copy still
  // holds the size of the first set.
  const int loaded = log.loaded;
  EXPECT_EQ(loaded, 24);  // every picture of OverlayTestPictures
  overlay->Init(320, 240);  // made again: the first set is freed
  EXPECT_EQ(log.deleted, loaded);
  // Destroyed here rather than with the fixture, so that the log can still be read afterwards.
  // Both sets must be freed by then.
  overlay.reset();
  EXPECT_EQ(log.deleted, log.loaded);
}

// Without its pictures a button keeps its place and still takes clicks.
class OverlayWithoutPicturesTest : public OverlayFixture {
 protected:
  // An empty map gives the painter no picture for any id, and Init must still place the buttons.
  OverlayWithoutPicturesTest() : OverlayFixture(std::map<int, std::pair<int, int>>{}) {}
};

TEST_F(OverlayWithoutPicturesTest, ButtonsWithoutPicturesStillTakeClicks) {
  const FlowButton* back = overlay->Find(OverlayButton::Back);
  EXPECT_EQ(back->Width(), 0);
  EXPECT_EQ(back->CurrentImage(), nullptr);
  // Back keeps its place at 285,4 and its margin of 10 around a size of zero, which leaves a 20 by
  // 20 square: 285 - 10 = 275 to 285 + 10 = 295, and -6 to 14.
  EXPECT_EQ((std::vector<int>{back->HitRect().left, back->HitRect().top, back->HitRect().right,
                              back->HitRect().bottom}),
            (std::vector<int>{275, -6, 295, 14}));
  Command("changeToHelp");
  // Back is a child of this layout, yet without a picture it draws nothing.
  EXPECT_TRUE(Drawn().empty());
  Click(290, 10);
  // One click on Back gives three key events with the same code, of types 3, 2 and 3, and the
  // order is part of what is checked.
  EXPECT_EQ(Events(), (Names{"key 3 -16", "key 2 -16", "key 3 -16"}));
  // A main menu entry of no width sits at the centre.
  EXPECT_EQ(overlay->Find(OverlayButton::MainMenu, 1)->X(), 160);
}

}  // namespace
