#pragma once
// The ITEM tab: equipment, the bag grid, item commands, repair.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvMenuBase.h"

#include <cstdint>

class CDvItemMenu : public CDvMenuBase {
 public:
  CDvItemMenu() { CDvItemMenu::Create(); }
  ~CDvItemMenu() override { CDvItemMenu::Destroy(); }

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
  // The item the cursor is on, shown in the description box; nothing yet.
  virtual void ShowItemInfo() {}
  // The inventory index under the cursor, -1 for none.
  virtual int32_t GetSelectedInventoryIndex() const { return -1; }
  // The equipment cursor back at its first slot.
  void ResetKeymaps() {}
};
