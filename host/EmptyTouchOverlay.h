#pragma once
// An overlay without buttons: takes every command and touch and draws nothing.
#include "TouchOverlay.h"

class EmptyTouchOverlay final : public TouchOverlay {
 public:
  void Init(int, int) override {}
  void SetVisible(bool) override {}
  void ChangeLayout(TouchLayout) override {}
  void HideMapButton() override {}
  void ShowMapButton() override {}
  void HideNoneMapButton() override {}
  void HideHowToImg() override {}
  void ShowHowToImg(intptr_t) override {}
  void HideMixButton() override {}
  void ShowMixButton() override {}
  void DispatchTouch(int, int, int) override {}
  void Draw() override {}
};
