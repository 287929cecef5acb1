#include "CDvQuestMenu.h"

void CDvQuestMenu::OnClose() {}

void CDvQuestMenu::ResetCursor() { mode = kModeList; }

// Until the tab is built it takes every key and leaves both ways, so the tab bar gets them back.
int CDvQuestMenu::KeyProcess(int key) {
  leaveUp = 1;
  leaveDown = 1;
  return key;
}

void CDvQuestMenu::Draw() {}

void CDvQuestMenu::Create() {}

void CDvQuestMenu::Destroy() {}

void CDvQuestMenu::OnSelect() {}

void CDvQuestMenu::AskDrop() {}

int CDvQuestMenu::OnDropConfirm(uintptr_t, int) { return -1; }

void CDvQuestMenu::DrawWorldMapMarkers(int32_t, int32_t, int32_t) {}

int32_t CDvQuestMenu::SelectedSlot() const { return 0; }

void CDvQuestMenu::DrawList() {}

void CDvQuestMenu::DrawDetail() {}
