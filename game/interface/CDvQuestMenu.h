#pragma once
// The QUEST tab: the five quests carried, a quest's progress page with its "Map", "OK" and "Drop"
// buttons, and the drop question.
#include "CDvMenuBase.h"

#include <cstdint>

class CKsKeymap;

class CDvQuestMenu : public CDvMenuBase {
 public:
  // The base's mode is the page.
  enum : int32_t { kModeList = 0, kModeWorldMap = 1, kModeDetail = 2 };
  // The detail page's buttons, by the cursor's column.
  enum : int32_t { kButtonMap = 0, kButtonOk = 1, kButtonDrop = 2 };
  static constexpr int32_t kCursorCount = 4;
  static constexpr int32_t kSlotCount = 5;

  CDvQuestMenu() { CDvQuestMenu::Create(); }
  ~CDvQuestMenu() override { CDvQuestMenu::Destroy(); }

  void OnClose() override;
  // Every cursor to (0, 0); the list.
  void ResetCursor() override;
  int KeyProcess(int key) override;
  void Draw() override;
  // The four cursors: the list 1 x 5, the world map and the spare one 1 x 1; the detail page's
  // is sized when a quest is opened.
  void Create() override;
  virtual void Destroy();

  void OnSelect();
  // The main quest cannot be dropped; a side quest is asked about first.
  void AskDrop();
  static int OnDropConfirm(uintptr_t context, int result);
  // The running quests' markers over the world map with its corner at (x, y); flag -1 when the
  // QUEST tab is the current one.
  void DrawWorldMapMarkers(int32_t x, int32_t y, int32_t flag);

  // The list's selected slot 0-4.
  int32_t SelectedSlot() const;
  CKsKeymap* Cursor(int32_t i) const { return i >= 0 && i < kCursorCount ? cursors_[i] : nullptr; }

 private:
  void DrawList();
  void DrawDetail();

  CKsKeymap* cursors_[kCursorCount] = {};
};
