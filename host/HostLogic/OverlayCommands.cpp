/*
 * Turns a command text into a call on the touch overlay in two steps: a linear search of kCommands
 * gives an enum value, and a switch maps that value to one TouchOverlay call. Many commands choose
 * a layout through ChangeLayout; the others call a show or hide method. A text that is not found
 * becomes Empty, so a misspelt command is not ignored: it switches the overlay to the empty
 * layout.
 */
#include "OverlayCommands.h"

#include "TouchOverlay.h"

#include <string_view>

namespace {

// The text is a view of a string literal, so a row owns no characters and the table can be
// constexpr.
struct CommandText {
  std::string_view text;
  OverlayCommand command;
};

// Looked up in this order; the first equal text wins.
constexpr CommandText kCommands[] = {
    {"AnyTouch", OverlayCommand::AnyTouch},
    {"changeToMainMenuControl", OverlayCommand::MainMenu},
    {"changeToOptionMenuControl", OverlayCommand::OptionMenu},
    {"changeToGameControl", OverlayCommand::Game},
    {"changeToGameMenuControl", OverlayCommand::GameMenu},
    {"hideMapButton", OverlayCommand::HideMapButton},
    {"showMapButton", OverlayCommand::ShowMapButton},
    {"changeToSayControl", OverlayCommand::Say},
    {"GameSlotBoard", OverlayCommand::GameSlots},
    {"SlotPopUpBoard", OverlayCommand::SlotPopUp},
    {"CreateCharacterBoard", OverlayCommand::CreateCharacter},
    {"changeToPopUIInstantRevive", OverlayCommand::InstantRevive},
    {"changeToHelp", OverlayCommand::Help},
    {"hideHowToImg", OverlayCommand::HideHowToImg},
    {"showHowToImg", OverlayCommand::ShowHowToImg},
    {"hideMixButton", OverlayCommand::HideMixButton},
    {"showMixButton", OverlayCommand::ShowMixButton},
    {"hideNoneMapButton", OverlayCommand::HideNoneMapButton},
};

}  // namespace

OverlayCommand OverlayCommandFor(const char* text) {
  // Tested before the view is built, because making a string_view from a null pointer is
  // undefined.
  if (!text) return OverlayCommand::Empty;
  const std::string_view given(text);
  for (const CommandText& c : kCommands) {
    // Case and length count: "AnyTouch" matches, while "anytouch" or "AnyTouch" with a trailing
    // space runs on to Empty.
    if (c.text == given) return c.command;
  }
  return OverlayCommand::Empty;
}

void RunOverlayCommand(TouchOverlay& overlay, const char* text, intptr_t argument) {
  // There is no default case. A new command needs a row in kCommands and a case here: without the
  // row its text gives Empty, and without the case the switch does nothing.
  switch (OverlayCommandFor(text)) {
    case OverlayCommand::AnyTouch:
      return overlay.ChangeLayout(TouchLayout::AnyTouch);
    case OverlayCommand::MainMenu:
      return overlay.ChangeLayout(TouchLayout::MainMenu);
    case OverlayCommand::OptionMenu:
      return overlay.ChangeLayout(TouchLayout::Options);
    case OverlayCommand::Game:
      return overlay.ChangeLayout(TouchLayout::Game);
    case OverlayCommand::GameMenu:
      return overlay.ChangeLayout(TouchLayout::GameMenu);
    case OverlayCommand::HideMapButton:
      return overlay.HideMapButton();
    case OverlayCommand::ShowMapButton:
      return overlay.ShowMapButton();
    case OverlayCommand::Say:
      return overlay.ChangeLayout(TouchLayout::Say);
    case OverlayCommand::GameSlots:
      return overlay.ChangeLayout(TouchLayout::GameSlots);
    case OverlayCommand::SlotPopUp:
      return overlay.ChangeLayout(TouchLayout::SlotPopUp);
    case OverlayCommand::CreateCharacter:
      return overlay.ChangeLayout(TouchLayout::CreateCharacter);
    case OverlayCommand::InstantRevive:
      return overlay.ChangeLayout(TouchLayout::InstantRevive);
    case OverlayCommand::Help:
      return overlay.ChangeLayout(TouchLayout::Help);
    case OverlayCommand::HideHowToImg:
      return overlay.HideHowToImg();
    case OverlayCommand::ShowHowToImg:
      return overlay.ShowHowToImg(argument);
    case OverlayCommand::HideMixButton:
      return overlay.HideMixButton();
    case OverlayCommand::ShowMixButton:
      return overlay.ShowMixButton();
    case OverlayCommand::HideNoneMapButton:
      return overlay.HideNoneMapButton();
    case OverlayCommand::Empty:
      return overlay.ChangeLayout(TouchLayout::Empty);
  }
}
