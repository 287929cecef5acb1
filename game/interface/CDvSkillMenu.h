#pragma once
// The SKILL tab: the class's skill tree, learning and quick slots.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvMenuBase.h"

#include <cstdint>

class CDvSkillMenu : public CDvMenuBase {
 public:
  CDvSkillMenu() { CDvSkillMenu::Create(); }
  ~CDvSkillMenu() override { CDvSkillMenu::Destroy(); }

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
  // The class's skill tree rebuilt from the hero's skills.
  void BuildSkillTable() {}
};
