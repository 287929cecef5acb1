#include "CDvQuestMgr.h"

int8_t CDvQuestMgr::GetQuestState(int32_t id) const {
  if (id < 0 || id >= kQuestCount) return kNotStarted;
  return static_cast<int8_t>(states[id]);
}

bool CDvQuestMgr::CanStartQuest(int32_t) const { return false; }

bool CDvQuestMgr::StartQuest(int32_t) { return false; }

int32_t CDvQuestMgr::OnObjectiveEvent(int32_t, int32_t) { return 0; }
