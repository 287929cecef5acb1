#pragma once
// The STATS tab: the hero's abilities and the stat points to spend.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvMenuBase.h"

#include <cstdint>

class CDvStateMenu : public CDvMenuBase {
 public:
  CDvStateMenu() { CDvStateMenu::Create(); }
  ~CDvStateMenu() override { CDvStateMenu::Destroy(); }

  void OnClose() override;
  void ResetCursor() override {}
  // Takes every key and leaves both ways, so the tab bar gets the keys back.
  int KeyProcess(int key) override {
    leaveUp = 1;
    leaveDown = 1;
    return key;
  }
  void Draw() override {}
  void Create() override {}
  virtual void Destroy() {}
};
