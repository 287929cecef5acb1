#pragma once
// The ITEMS tab an NPC opens: paid goods sold for gold.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvMenuBase.h"

#include <cstdint>

class CDvNetworkMenu : public CDvMenuBase {
 public:
  CDvNetworkMenu() { CDvNetworkMenu::Create(); }
  ~CDvNetworkMenu() override { CDvNetworkMenu::Destroy(); }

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
