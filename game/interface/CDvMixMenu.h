#pragma once
// The BLACKSMITH tab an NPC opens: combining items.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvItemMenu.h"

#include <cstdint>

class CDvMixMenu : public CDvItemMenu {
 public:
  CDvMixMenu() { CDvMixMenu::Create(); }
  ~CDvMixMenu() override { CDvMixMenu::Destroy(); }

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
  void Destroy() override {}
};
