#include "CDvQuestMgr.h"

uint32_t CDvQuestMgr::dialogQuest_ = 0;

CDvQuestMgr::CDvQuestMgr() { dialogQuest_ = 0; }

void CDvQuestMgr::Reset() {
  dialogQuest_ = 0;
  Clear();
}

int8_t CDvQuestMgr::GetQuestState(int32_t id) const {
  if (id < 0 || id >= kQuestCount) return kNotStarted;
  return static_cast<int8_t>(states[id]);
}

bool CDvQuestMgr::CanStartQuest(int32_t) const { return false; }

bool CDvQuestMgr::CheckCondition(int32_t, int32_t) const { return false; }

bool CDvQuestMgr::StartQuest(int32_t, bool) { return false; }

void CDvQuestMgr::EndQuest(int32_t, int32_t) {}

int32_t CDvQuestMgr::OnObjectiveEvent(int32_t, int32_t) { return 0; }

int32_t CDvQuestMgr::GetNpcQuest(CDvNPC*, int32_t*) { return -1; }

int32_t CDvQuestMgr::UpdateNpcMark(CDvNPC*) { return -1; }

void CDvQuestMgr::GiveRewards(int32_t) {}

bool CDvQuestMgr::IsFinalQuestDone() const { return false; }
