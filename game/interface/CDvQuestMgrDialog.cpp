#include "CDvQuestMgr.h"

void CDvQuestMgr::ShowQuestDialog(int32_t, int32_t) {}

int CDvQuestMgr::OnAcceptQuest(uintptr_t, int) { return 0; }

int CDvQuestMgr::OnReportQuest(uintptr_t, int) { return 0; }

int CDvQuestMgr::OnCancelQuestDialog(uintptr_t, int) { return 0; }
