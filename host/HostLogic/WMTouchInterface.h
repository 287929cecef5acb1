#pragma once
// The host's touch overlay: the board that owns every on-screen button the game can show, lays
// them out as the game's overlay commands ask, turns clicks on them into key and pointer events
// and draws the shown ones into each frame.
#include "FlowBoard.h"
#include "FlowButton.h"
#include "OverlayPainter.h"
#include "TouchOverlay.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// The overlay's buttons by kind; a kind has one or more buttons, numbered from 0.
enum class OverlayButton {
  Back,
  Menu,
  Map,
  NoneMap,
  Mix,
  HowTo,
  AnyTouch,
  Skill,            // 4
  Say,              // 4
  MainMenu,         // 4
  GameSlot,         // 3
  SlotPopUp,        // 2
  Revive,           // 2
  CreateCharacter,  // 3
  OptionMenu,       // 6: captions 0, 2, 4; the switch 1; the sliders 3 and 5
};
constexpr size_t kOverlayButtonKinds = 15;

class WMTouchInterface final : public FlowBoard, public TouchOverlay {
 public:
  explicit WMTouchInterface(std::unique_ptr<OverlayPainter> painter);
  ~WMTouchInterface() override;

  // Makes every button with its pictures; the layout starts empty and the map flag clear. A
  // layout asked for before this (the library starts before the overlay is set up) is forgotten,
  // so the game's next command builds its buttons.
  void Init(int width, int height) override;
  void SetVisible(bool visible) override { FlowObject::SetVisible(visible); }
  void ChangeLayout(TouchLayout layout) override;
  void HideMapButton() override;
  void ShowMapButton() override;
  void HideNoneMapButton() override;
  void HideHowToImg() override;
  void ShowHowToImg(intptr_t key) override;
  void HideMixButton() override;
  void ShowMixButton() override;
  // For both bases: the board's click dispatch and drawing.
  void DispatchTouch(int x, int y, int state) override { FlowBoard::DispatchTouch(x, y, state); }
  void Draw() override { FlowBoard::Draw(); }

  TouchLayout Layout() const { return layout_; }
  bool MapFlag() const { return mapFlag_; }
  // A button by kind and number; null before Init or past the kind's count.
  const FlowButton* Find(OverlayButton kind, size_t index = 0) const;

 private:
  FlowButton* Button(OverlayButton kind, size_t index = 0);
  // Takes both buttons out, then adds shown back alone.
  void ShowAlone(OverlayButton shown, OverlayButton hidden);

  // Declared first: the buttons' pictures are freed through it.
  std::unique_ptr<OverlayPainter> painter_;
  TouchLayout layout_ = TouchLayout::Empty;
  std::array<std::vector<std::unique_ptr<FlowButton>>, kOverlayButtonKinds> buttons_;
  bool mapFlag_ = false;
};
