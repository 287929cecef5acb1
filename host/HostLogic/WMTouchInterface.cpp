#include "WMTouchInterface.h"

#include "OptionSliderButton.h"
#include "OptionToggleButton.h"
#include "OverlayEvents.h"
#include "OverlayKeyButton.h"
#include "OverlayPictureButton.h"
#include "OverlayPictures.h"
#include "OverlayPointerButton.h"

#include <iterator>

namespace {

using Kind = OverlayButton;

// Where a button sits, in frame units. A button with a picture takes its picture's size; an
// invisible one (no picture) has the size given, or only its fixed hit rectangle.
struct ButtonPlace {
  Kind kind;
  int normalPicture;   // 0: invisible
  int pressedPicture;  // 0: none
  int x, y;
  int width, height;
  int margin;    // the hit rectangle is the button's rectangle grown by this...
  FlowRect hit;  // ...unless one is given here
  int code;
};

constexpr FlowRect kNoHit{};

// In index order within each kind.
constexpr ButtonPlace kButtons[] = {
    {Kind::Back, IDB_OVERLAY_BACK, IDB_OVERLAY_BACK_PRESSED, 285, 4, 0, 0, 10, kNoHit, -16},
    {Kind::Menu, IDB_OVERLAY_MENU, 0, 300, 4, 0, 0, 10, kNoHit, -16},
    {Kind::Map, IDB_OVERLAY_MAP, 0, 5, 2, 0, 0, 10, kNoHit, 42},
    {Kind::NoneMap, 0, 0, 0, 0, 0, 0, 0, {2, 2, 57, 57}, 42},
    {Kind::Mix, IDB_OVERLAY_MIX, 0, 245, 59, 0, 0, 10, kNoHit, 35},
    {Kind::HowTo, IDB_OVERLAY_HOW_TO, 0, 0, 0, 0, 0, 0, kNoHit, 0},
    // Wider and higher than the frame: it takes every click.
    {Kind::AnyTouch, 0, 0, 0, 0, 0, 0, 0, {0, 0, 480, 320}, -5},
    // The HUD's four quick slots: keypad 1, 3, 7 and 9.
    {Kind::Skill, 0, 0, 140, 213, 27, 25, 0, kNoHit, 49},
    {Kind::Skill, 0, 0, 182, 213, 27, 25, 0, kNoHit, 51},
    {Kind::Skill, 0, 0, 224, 213, 27, 25, 0, kNoHit, 55},
    {Kind::Skill, 0, 0, 266, 213, 27, 25, 0, kNoHit, 57},
    // The talk box's YES and NO, the skip corner and the rest of the frame, which goes on the text.
    {Kind::Say, 0, 0, 113, 202, 40, 22, 2, kNoHit, -3},
    {Kind::Say, 0, 0, 166, 202, 40, 22, 2, kNoHit, -4},
    {Kind::Say, 0, 0, 270, 0, 50, 30, 2, kNoHit, 35},
    {Kind::Say, 0, 0, 0, 0, 320, 240, 2, kNoHit, -5},
    // Centred: x is worked out from the picture's width.
    {Kind::MainMenu, IDB_OVERLAY_CONTINUE, IDB_OVERLAY_CONTINUE_PRESSED, 0, 55, 0, 0, 5, kNoHit, 0},
    {Kind::MainMenu, IDB_OVERLAY_NEW_GAME, IDB_OVERLAY_NEW_GAME_PRESSED, 0, 95, 0, 0, 5, kNoHit, 1},
    {Kind::MainMenu, IDB_OVERLAY_OPTION, IDB_OVERLAY_OPTION_PRESSED, 0, 135, 0, 0, 5, kNoHit, 2},
    {Kind::MainMenu, IDB_OVERLAY_HELP, IDB_OVERLAY_HELP_PRESSED, 0, 175, 0, 0, 5, kNoHit, 3},
    {Kind::GameSlot, 0, 0, 0, 50, 320, 45, 0, kNoHit, 0},
    {Kind::GameSlot, 0, 0, 0, 102, 320, 45, 0, kNoHit, 1},
    {Kind::GameSlot, 0, 0, 0, 155, 320, 45, 0, kNoHit, 2},
    {Kind::SlotPopUp, 0, 0, 0, 0, 0, 0, 0, {120, 169, 200, 210}, -5},
    {Kind::SlotPopUp, 0, 0, 0, 0, 0, 0, 0, {200, 169, 280, 210}, -16},
    {Kind::Revive, 0, 0, 0, 0, 0, 0, 0, {105, 66, 297, 125}, -5},
    {Kind::Revive, 0, 0, 0, 0, 0, 0, 0, {105, 129, 297, 188}, -16},
    // The class preview selects; the arrows beside it choose the class.
    {Kind::CreateCharacter, 0, 0, 0, 0, 0, 0, 0, {131, 79, 186, 149}, -5},
    {Kind::CreateCharacter, IDB_OVERLAY_LEFT, IDB_OVERLAY_LEFT_PRESSED, 92, 108, 0, 0, 10, kNoHit, -3},
    {Kind::CreateCharacter, IDB_OVERLAY_RIGHT, IDB_OVERLAY_RIGHT_PRESSED, 202, 108, 0, 0, 10, kNoHit, -4},
    // Captions and controls of the option rows 1 to 3; the code is the row.
    {Kind::OptionMenu, IDB_OVERLAY_VIBRATION_ROW, 0, 100, 50, 0, 0, 0, kNoHit, 0},
    {Kind::OptionMenu, IDB_OVERLAY_VIBRATION_OFF, 0, 100, 50, 0, 0, 2, kNoHit, 1},
    {Kind::OptionMenu, IDB_OVERLAY_QUALITY_ROW, 0, 100, 107, 0, 0, 0, kNoHit, 0},
    {Kind::OptionMenu, IDB_OVERLAY_QUALITY_BAR, 0, 116, 107, 0, 0, 2, kNoHit, 2},
    {Kind::OptionMenu, IDB_OVERLAY_SPEED_ROW, 0, 100, 164, 0, 0, 0, kNoHit, 0},
    {Kind::OptionMenu, IDB_OVERLAY_SPEED_BAR, 0, 116, 164, 0, 0, 2, kNoHit, 3},
};

constexpr int kMainMenuCentreX = 160;

struct LayoutGroup {
  Kind kind;
  size_t count;
};
struct LayoutPlan {
  LayoutGroup groups[2];
};

// The buttons of each layout in the order added, by TouchLayout value; the game layout adds
// its map button after these, by the map flag.
constexpr LayoutPlan kLayouts[] = {
    {},                                                // 0 empty
    {{{Kind::AnyTouch, 1}}},                           // 1 any touch
    {{{Kind::Back, 1}, {Kind::MainMenu, 4}}},          // 2 main menu
    {{{Kind::Back, 1}}},                               // 3 game menu
    {{{Kind::Skill, 4}, {Kind::Menu, 1}}},             // 4 game
    {{{Kind::Say, 4}}},                                // 5 say
    {{{Kind::Back, 1}, {Kind::GameSlot, 3}}},          // 6 game slots
    {{{Kind::Back, 1}, {Kind::SlotPopUp, 2}}},         // 7 slot pop-up
    {{{Kind::Back, 1}, {Kind::CreateCharacter, 3}}},   // 8 create character
    {{{Kind::Back, 1}, {Kind::OptionMenu, 6}}},        // 9 options
    {{{Kind::Revive, 2}}},                             // 10 instant revive
    {{{Kind::Back, 1}}},                               // 11 help
};

std::unique_ptr<FlowButton> Keys(KeyButtonMessages messages) {
  return std::make_unique<OverlayKeyButton>(std::move(messages));
}

std::unique_ptr<FlowButton> Pointers(const PointerButtonMessages& messages) {
  return std::make_unique<OverlayPointerButton>(messages);
}

std::unique_ptr<FlowButton> MakeButton(const ButtonPlace& place, size_t index, OverlayPainter& painter) {
  const int code = place.code;
  const int argument = static_cast<int>(index);
  switch (place.kind) {
    case Kind::Back:
      // Released, pressed and released again: the game sees a fresh press of back whatever it
      // thought was held.
      return Keys({{}, {{kCletKeyRelease, code}, {kCletKeyPress, code}, {kCletKeyRelease, code}}});
    case Kind::Menu:
    case Kind::Map:
    case Kind::NoneMap:
    case Kind::Skill:
      return Keys({{}, {{kCletKeyPress, code}, {kCletKeyRelease, 0}}});
    case Kind::Mix:
    case Kind::Say:
      return Keys({{{kCletKeyPress, code}}, {{kCletKeyRelease, 0}}});
    case Kind::AnyTouch:
      return Keys({{{kCletKeyPress, code}}, {{kCletKeyRelease, 0}}, true});
    case Kind::SlotPopUp:
      return Keys({{}, {{kCletKeyPress, code}, {kCletKeyRelease, code}}});
    case Kind::Revive:
      return Keys({{}, {{kCletKeyPress, code}, {kCletKeyRelease, code}}, false, true});
    case Kind::MainMenu:
      return Pointers({-2, argument, -5, 0, true});
    case Kind::GameSlot:
      return Pointers({-2, argument, -5, 0, false});
    case Kind::CreateCharacter:
      return Pointers({code, 0, code, 0, false});
    case Kind::OptionMenu:
      if (index == 1) return std::make_unique<OptionToggleButton>(painter, place.normalPicture, code);
      if (index == 3) return std::make_unique<OptionSliderButton>(SliderSteps::Three, code);
      if (index == 5) return std::make_unique<OptionSliderButton>(SliderSteps::Four, code);
      return std::make_unique<OverlayPictureButton>();
    case Kind::HowTo:
      return std::make_unique<OverlayPictureButton>();
  }
  return std::make_unique<OverlayPictureButton>();
}

}  // namespace

WMTouchInterface::WMTouchInterface(std::unique_ptr<OverlayPainter> painter) : painter_(std::move(painter)) {}

WMTouchInterface::~WMTouchInterface() {
  // The child list points into the buttons about to go.
  Clear();
  ForgetTouchedChild();
}

void WMTouchInterface::Init(int width, int height) {
  FlowObject::Init();
  ForgetTouchedChild();
  SetSize(width, height);
  layout_ = TouchLayout::Empty;
  mapFlag_ = false;
  for (auto& kind : buttons_) kind.clear();
  if (!painter_) return;

  for (const ButtonPlace& place : kButtons) {
    std::vector<std::unique_ptr<FlowButton>>& kind = buttons_[static_cast<size_t>(place.kind)];
    std::unique_ptr<FlowButton> button = MakeButton(place, kind.size(), *painter_);
    button->Init();
    button->SetCode(place.code);
    if (place.normalPicture) button->NormalImage().Load(*painter_, place.normalPicture);
    if (place.pressedPicture) button->PressedImage().Load(*painter_, place.pressedPicture);
    button->SetImage(&button->NormalImage());

    const int w = place.normalPicture ? button->NormalImage().Width() : place.width;
    const int h = place.normalPicture ? button->NormalImage().Height() : place.height;
    const int x = place.kind == Kind::MainMenu ? kMainMenuCentreX - w / 2 : place.x;
    const int m = place.margin;
    button->SetPlace(x, place.y);
    button->SetSize(w, h);
    button->SetHitRect(place.hit.Empty() ? FlowRect{x - m, place.y - m, x + w + m, place.y + h + m} : place.hit);
    kind.push_back(std::move(button));
  }
}

FlowButton* WMTouchInterface::Button(OverlayButton kind, size_t index) {
  const size_t k = static_cast<size_t>(kind);
  if (k >= buttons_.size() || index >= buttons_[k].size()) return nullptr;
  return buttons_[k][index].get();
}

const FlowButton* WMTouchInterface::Find(OverlayButton kind, size_t index) const {
  return const_cast<WMTouchInterface*>(this)->Button(kind, index);
}

void WMTouchInterface::ChangeLayout(TouchLayout layout) {
  const size_t plan = static_cast<size_t>(layout);
  if (layout == layout_ || plan >= std::size(kLayouts)) return;
  // Leaving the empty layout keeps whatever the show commands put there.
  if (layout_ != TouchLayout::Empty) Clear();
  for (const LayoutGroup& group : kLayouts[plan].groups) {
    for (size_t i = 0; i < group.count; ++i) AddChild(Button(group.kind, i));
  }
  if (layout == TouchLayout::Game) {
    // Coming from the empty layout, a map button a show command left there is moved, not added a
    // second time: listed twice, one removal would leave it shown.
    if (mapFlag_) {
      ShowAlone(Kind::Map, Kind::NoneMap);
    } else {
      ShowAlone(Kind::NoneMap, Kind::Map);
    }
  }
  layout_ = layout;
}

void WMTouchInterface::ShowAlone(OverlayButton shown, OverlayButton hidden) {
  RemoveChild(Button(hidden));
  RemoveChild(Button(shown));
  AddChild(Button(shown));
}

void WMTouchInterface::HideMapButton() {
  ShowAlone(Kind::NoneMap, Kind::Map);
  mapFlag_ = false;
}

void WMTouchInterface::ShowMapButton() {
  ShowAlone(Kind::Map, Kind::NoneMap);
  mapFlag_ = true;
}

void WMTouchInterface::HideNoneMapButton() { RemoveChild(Button(Kind::NoneMap)); }

void WMTouchInterface::HideHowToImg() { RemoveChild(Button(Kind::HowTo)); }

void WMTouchInterface::ShowHowToImg(intptr_t key) {
  FlowButton* howTo = Button(Kind::HowTo);
  if (!howTo || HasChild(howTo)) return;
  if (key == 'S') {
    howTo->SetPlace(88, 82);
  } else if (key == 'D') {
    howTo->SetPlace(88, 67);
  }
  AddChild(howTo);
}

void WMTouchInterface::HideMixButton() { RemoveChild(Button(Kind::Mix)); }

void WMTouchInterface::ShowMixButton() {
  FlowButton* mix = Button(Kind::Mix);
  if (!HasChild(mix)) AddChild(mix);
}
