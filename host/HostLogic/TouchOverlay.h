#pragma once
// The operations the game window drives on its touch overlay. The overlay draws into the frame's
// device context and sends key and pointer events through the bound handleCletEvent, both of
// which it finds in OverlayHost.
#include <cstdint>

enum class TouchLayout : int32_t {
  Empty = 0,
  AnyTouch = 1,
  MainMenu = 2,
  GameMenu = 3,
  Game = 4,
  Say = 5,
  GameSlots = 6,
  SlotPopUp = 7,
  CreateCharacter = 8,
  Options = 9,
  InstantRevive = 10,
  Help = 11,
};

class TouchOverlay {
 public:
  virtual ~TouchOverlay() = default;

  // Makes the buttons for a frame of width x height; once, after the game has started.
  virtual void Init(int width, int height) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Shows a layout's buttons; nothing when that layout is already shown.
  virtual void ChangeLayout(TouchLayout layout) = 0;
  virtual void HideMapButton() = 0;
  virtual void ShowMapButton() = 0;
  virtual void HideNoneMapButton() = 0;
  virtual void HideHowToImg() = 0;
  // key: the command's argument, 'S' or 'D' for the two known places of the picture.
  virtual void ShowHowToImg(intptr_t key) = 0;
  virtual void HideMixButton() = 0;
  virtual void ShowMixButton() = 0;
  // A click in frame coordinates; state 1 press, 2 release.
  virtual void DispatchTouch(int x, int y, int state) = 0;
  // Draws the shown buttons into OverlayHost's drawing target.
  virtual void Draw() = 0;
};
