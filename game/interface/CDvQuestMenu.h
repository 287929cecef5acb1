#pragma once
// The QUEST tab: the running quests, their details and world-map markers.
// The host's side of it for now: the keys come back to the tab bar.
#include "CDvMenuBase.h"

#include <cstdint>

class CDvQuestMenu : public CDvMenuBase {
 public:
  CDvQuestMenu() { CDvQuestMenu::Create(); }
  ~CDvQuestMenu() override { CDvQuestMenu::Destroy(); }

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
  // The running quests' markers over the world map with its corner at (x, y); flag -1 when the
  // QUEST tab is the current one.
  void DrawWorldMapMarkers(int32_t x, int32_t y, int32_t flag) { (void)x, (void)y, (void)flag; }
};
