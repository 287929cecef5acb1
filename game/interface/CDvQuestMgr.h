#pragma once
// The quest manager: the state of every quest and the objective events the world reports. Only
// what the world asks so far, and the quest block it keeps for the save slot.
#include "CKsSingleton.h"
#include "CQuestSaveData.h"

#include <cstdint>

class CDvNPC;

class CDvQuestMgr : public CQuestSaveData, public CKsSingleton<CDvQuestMgr> {
 public:
  static constexpr int32_t kQuestCount = CQuestSaveData::kQuestCount;
  static constexpr int8_t kNotStarted = -1;  // 0xFF

  // A new game's block.
  CDvQuestMgr() = default;
  ~CDvQuestMgr() override = default;

  // The state of quest id (signed: -1 not started, 1 active, 2 objectives met, 3 complete);
  // -1 outside 0-127.
  int8_t GetQuestState(int32_t id) const;
  // Whether the quest can be started now.
  virtual bool CanStartQuest(int32_t id) const;
  // Starts the quest; nothing is started yet (false).
  virtual bool StartQuest(int32_t id);
  // The quest whose objective counted, or 0.
  virtual int32_t OnObjectiveEvent(int32_t kind, int32_t target);
  // The quest an NPC runs a script for (out): 2 report, 1 in progress, 0 a new one; -1 nothing
  // (none yet).
  virtual int32_t GetNpcQuest(CDvNPC* npc, int32_t* quest) {
    (void)npc, (void)quest;
    return -1;
  }
  // The NPC's quest mark, also stored in it; none yet (-1).
  virtual int32_t UpdateNpcMark(CDvNPC* npc) {
    (void)npc;
    return -1;
  }
  // The quest block's CQuestSaveData::FindObjective: an active slot holds an objective of the
  // kind and target (with openOnly one not met yet); no block yet (false).
  virtual bool FindObjective(int32_t kind, int32_t target, bool openOnly) const {
    (void)kind, (void)target, (void)openOnly;
    return false;
  }

  // The quest popup of a dialog mode: 0 the offer, 1 the progress, 2 the report; none yet.
  virtual void ShowQuestDialog(int32_t quest, int32_t mode) { (void)quest, (void)mode; }

  // The last quest of the story is complete; no quests yet (false).
  virtual bool IsFinalQuestDone() const { return false; }
};
