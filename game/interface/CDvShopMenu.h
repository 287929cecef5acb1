#pragma once
// The STORE tab an NPC opens: goods by category, buying and selling.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvItemMenu.h"

#include <cstdint>

class CDvShopMenu : public CDvItemMenu {
 public:
  CDvShopMenu() { CDvShopMenu::Create(); }
  ~CDvShopMenu() override { CDvShopMenu::Destroy(); }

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
  // The goods of a shop kind and category.
  void OpenList(int32_t shopKind, int32_t category) { (void)shopKind, (void)category; }
};
