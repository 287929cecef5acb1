#pragma once
// The state in which the game is played: it builds the world managers, loads the chosen save
// slot or sets up a new game, runs the opening scene or play through its task lists, and owns
// the save slots "Save%d.dat" with their checks and the autosave.
//
// A slot is saved in three steps, so that no interruption leaves a slot its summary cannot
// load: the container goes to the pending file "Save%d.dat.tmp", then "option.sav" takes the
// new summary (written whole and moved), then the pending file is moved over the slot file.
// Before any load or save a pending file that passes every load test takes the place of a slot
// file that is missing or fails its check byte (SettleSlot).
#include "CEncryptFile.h"
#include "DvStateTask.h"

#include <cstdint>

struct DvSlotSummary;

// The save identity written into every slot file's container (11 characters). Nothing reads
// it back; changing it changes only what new saves carry.
inline constexpr char kDvSaveIdentity[] = "DROVANE-SAV";
static_assert(sizeof kDvSaveIdentity == CEncryptFile::kIdentitySize, "the identity is 11 characters");

class CDvGameState : public DvTaskedState<CDvGameState> {
 public:
  enum SubState : int32_t { kSubScript = 0, kSubPlay = 1 };
  // The save record: player, items, map, quests, quick slots, selected slot, clock.
  static constexpr uint32_t kRecordBytes = 6268;
  static constexpr uint32_t kFileBytes = kRecordBytes + CEncryptFile::kOverhead;
  static constexpr int32_t kPrologueMap = 73;
  static constexpr int32_t kFirstMap = 100;
  static constexpr int32_t kStartTileX = 8;
  static constexpr int32_t kStartTileY = 9;
  static constexpr int32_t kStartMinute = 360;
  static constexpr int32_t kFailedSavePeriodMs = 250;
  static constexpr const char kInvalidSaveText[] = "!cFF2F2FInvalid Save File. Please create a new character.";

  CDvGameState();
  // Runs Exit (once), then frees the task lists.
  ~CDvGameState() override;

  // The game state that exists, or none.
  static CDvGameState* Current() { return current_; }

  // Builds the world and starts the opening scene or play; a slot that does not load sends the
  // game back to the main menu.
  void Enter() override;
  // Deletes the layouts, the popups and the world managers Enter made; only once, and nothing
  // for a state never entered.
  void Exit() override;
  void ApplySubState() override;
  void Resume() override;
  bool AutoSave(bool check) override;

  // The slot's record as the pending file (the slot file is changed by AutoSave's commit);
  // false, with a popup, when the data folder lacks room, and when anything fails.
  virtual bool SaveSlot(int32_t slot);
  // The slot's record into the world; false for a missing, damaged or inconsistent slot.
  virtual bool LoadSlot(int32_t slot);
  // A pending file passing every load test replaces a slot file that is missing or fails its
  // check byte. False only when that move failed.
  bool SettleSlot(int32_t slot);
  static bool SaveExists(int32_t slot);
  // The slot file and its pending file.
  static bool DeleteSaveSlot(int32_t slot);
  // The check byte of a container's tick: its four bytes XORed.
  static uint8_t CheckByte(uint32_t tick);
  // Two seconds, then the main menu at the end of the frame with its music.
  void ReturnToMainMenu();

  // Play on the current map (sub-state 1); false when the map does not load.
  bool EnterPlay();
  // The opening scene on map 73 (sub-state 0).
  void EnterPrologue();
  // The end of the opening scene: the world again on map 100, then play.
  void ReloadMap();

  // The pause flag: popups, menus and questions hold the world.
  bool IsWorldHeld() const { return paused_; }
  void HoldWorld() { paused_ = true; }
  void ReleaseWorld() { paused_ = false; }
  // Whether a game script runs; the script interpreter sets and clears it.
  bool IsScriptRunning() const { return scriptRunning_; }
  void SetScriptRunning(bool running) { scriptRunning_ = running; }
  // The opening scene on map 73.
  bool IsPrologue() const { return prologue_; }
  void SetPrologue(bool prologue) { prologue_ = prologue; }
  // The autosave permission, on from construction.
  bool IsSaveAllowed() const { return saveAllowed_; }
  void SetSaveAllowed(bool allowed) { saveAllowed_ = allowed; }
  bool IsSceneFinished() const { return sceneFinished_; }
  // Seconds (tick / 1000) from which the slot's play time counts.
  uint32_t PlayTimeMark() const { return playTimeMark_; }
  void SetPlayTimeMark(uint32_t seconds) { playTimeMark_ = seconds; }
  // The container of the last save or load.
  const CEncryptFile& SaveFile() const { return file_; }
  bool IsWorldBuilt() const { return worldBuilt_; }

 private:
  // Tasks.
  void DrawMap();
  void DrawEffects();
  void DrawHud();
  void DrawScriptOverlay();
  void UpdateWorld();
  void ScriptKey();
  void PlayKey();

  // Enter's steps 4 to 11.
  void BuildWorld();
  // Exit's work followed by the main menu and the invalid-save popup.
  void LeaveForMainMenu();
  // Whether a container file loads with the summary's check byte (and, for a pending file,
  // holds a whole record whose level and class can be).
  bool FilePasses(const char* name, const DvSlotSummary& summary, bool whole);
  bool WriteRecord();
  bool ReadRecord();

  static inline CDvGameState* current_ = nullptr;

  CEncryptFile file_;
  uint32_t playTimeMark_ = 0;
  bool paused_ = false;
  bool scriptRunning_ = false;
  bool prologue_ = false;
  bool sceneFinished_ = false;
  bool saveAllowed_ = true;
  bool worldBuilt_ = false;
};
