#pragma once
// The overlay command texts of WM_CLET_CONTROL and what each does to the overlay.
#include <cstdint>

class TouchOverlay;

enum class OverlayCommand {
  AnyTouch,
  MainMenu,
  OptionMenu,
  Game,
  GameMenu,
  HideMapButton,
  ShowMapButton,
  Say,
  GameSlots,
  SlotPopUp,
  CreateCharacter,
  InstantRevive,
  Help,
  HideHowToImg,
  ShowHowToImg,
  HideMixButton,
  ShowMixButton,
  HideNoneMapButton,
  Empty,  // "changeToEmpty", a null text and every unknown text
};

// The command of an ASCII text, compared byte for byte with its length.
OverlayCommand OverlayCommandFor(const char* text);

// Runs the command of text on the overlay; argument is used by "showHowToImg" only.
void RunOverlayCommand(TouchOverlay& overlay, const char* text, intptr_t argument);
