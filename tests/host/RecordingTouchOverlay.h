#pragma once
// A touch overlay that writes down every operation it is asked for, one text each, into a list
// that may outlive it (its deletion is written down too).
#include "OverlayHost.h"
#include "TouchOverlay.h"

#include <string>
#include <vector>

class RecordingTouchOverlay : public TouchOverlay {
 public:
  explicit RecordingTouchOverlay(std::vector<std::string>& sink) : calls(sink) {}
  ~RecordingTouchOverlay() override { calls.push_back("deleted"); }

  void Init(int width, int height) override {
    calls.push_back("init " + std::to_string(width) + "x" + std::to_string(height));
  }
  void SetVisible(bool visible) override { calls.push_back(visible ? "visible" : "hidden"); }
  void ChangeLayout(TouchLayout layout) override {
    calls.push_back("layout " + std::to_string(static_cast<int>(layout)));
  }
  void HideMapButton() override { calls.push_back("hideMapButton"); }
  void ShowMapButton() override { calls.push_back("showMapButton"); }
  void HideNoneMapButton() override { calls.push_back("hideNoneMapButton"); }
  void HideHowToImg() override { calls.push_back("hideHowToImg"); }
  void ShowHowToImg(intptr_t key) override { calls.push_back("showHowToImg " + std::to_string(key)); }
  void HideMixButton() override { calls.push_back("hideMixButton"); }
  void ShowMixButton() override { calls.push_back("showMixButton"); }
  void DispatchTouch(int x, int y, int state) override {
    calls.push_back("touch " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(state));
  }
  // Records the drawing target the overlay would draw into.
  void Draw() override { calls.push_back("draw " + std::to_string(TheOverlayHost().drawTarget)); }

  std::vector<std::string>& calls;
};
