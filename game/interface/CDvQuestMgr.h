#pragma once
// The quest manager: the state of every quest, the five quests carried, the objective events the
// world reports, the NPCs' quest marks, the quest popups, the rewards and follow-up quests.
#include "CKsSingleton.h"
#include "CQuestSaveData.h"

#include <cstdint>

class CDvNPC;

class CDvQuestMgr : public CQuestSaveData, public CKsSingleton<CDvQuestMgr> {
 public:
  static constexpr int32_t kQuestCount = CQuestSaveData::kQuestCount;
  static constexpr int8_t kNotStarted = -1;  // 0xFF
  // Popup modes.
  enum DialogMode : int32_t { kDialogOffer = 0, kDialogProgress = 1, kDialogReport = 2 };
  // EndQuest's mode that completes; any other drops.
  static constexpr int32_t kEndComplete = 3;
  static constexpr int32_t kEndDrop = -1;
  // The width quest texts are laid out at.
  static constexpr int32_t kTextWidth = 135;

  // A new game's block; the dialog quest cleared.
  CDvQuestMgr();
  ~CDvQuestMgr() override = default;

  // The dialog quest and the block cleared.
  void Reset();

  // The state of quest id (signed: -1 not started, 1 active, 2 objectives met, 3 complete);
  // -1 outside 0-127.
  int8_t GetQuestState(int32_t id) const;
  // Ids 1-127 only: not started, the prerequisite complete, both conditions hold.
  virtual bool CanStartQuest(int32_t id) const;
  // Condition types: -1 always, 0 level, 1 alignment, 2 item held, 3 current map; others false.
  bool CheckCondition(int32_t type, int32_t value) const;
  // Takes a slot, loads the objectives, gives the start item, counts items held; with announce
  // the HUD's second line says so. False when no slot could be taken.
  virtual bool StartQuest(int32_t id, bool announce = true);
  // Mode 3 completes the slot's quest, any other drops it; the slot is emptied.
  void EndQuest(int32_t slot, int32_t mode);
  // The quest whose objective counted, or 0.
  virtual int32_t OnObjectiveEvent(int32_t kind, int32_t target);
  // The quest an NPC runs a script for (out): 2 report, 1 in progress, 0 a new one; -1 nothing.
  virtual int32_t GetNpcQuest(CDvNPC* npc, int32_t* quest);
  // The NPC's quest mark (0 offer, 1 in progress, 2 talk objective, 3 report, -1 none), also
  // stored in it.
  virtual int32_t UpdateNpcMark(CDvNPC* npc);
  // An active slot holds an objective of the kind and target (with openOnly one not met yet).
  virtual bool FindObjective(int32_t kind, int32_t target, bool openOnly) const {
    return CQuestSaveData::FindObjective(kind, target, openOnly) != nullptr;
  }
  // Takes the objective items, pays experience, completion points, gold and the extra reward,
  // and completes the quest's slot.
  void GiveRewards(int32_t quest);

  // The quest popup of a dialog mode: 0 the offer, 1 the progress, 2 the report.
  virtual void ShowQuestDialog(int32_t quest, int32_t mode);
  static int OnAcceptQuest(uintptr_t context, int result);
  static int OnReportQuest(uintptr_t context, int result);
  static int OnCancelQuestDialog(uintptr_t context, int result);

  // The slot's quest text for a dialog mode into out (size bytes, always ended); its height in
  // pixels at kTextWidth with the game's first font, 0 for an empty slot.
  int32_t FormatQuestText(const QuestSlot& slot, char* out, int32_t size, int32_t mode) const;

  // The quest named by XlsBalance row 39 is complete.
  virtual bool IsFinalQuestDone() const;

  // The quest of the quest popup open or last opened (process-wide).
  static uint32_t DialogQuest() { return dialogQuest_; }

 private:
  static uint32_t dialogQuest_;
};
