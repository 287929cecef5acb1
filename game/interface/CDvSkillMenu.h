#pragma once
// The SKILL tab: the hero's 17 skills on two skill-tree pages, learning with skill points, the
// four skill quick slots of the HUD, and the information box of the selected skill.
#include "CDvMenuBase.h"

#include <cstdint>

class CDvSkill;

class CDvSkillMenu : public CDvMenuBase {
 public:
  // The base's mode: the page tabs or the tree have the keys.
  enum : int32_t { kModeTabs = 0, kModeTree = 1 };
  enum Command : int32_t { kCommandNone = -1, kCommandLearn = 0, kCommandQuickSlot = 1, kCommandDisableSlot = 2 };
  static constexpr int32_t kCommandCount = 3;
  // The first page: 5 rows of 3; the second: 4 rows of 2.
  static constexpr int32_t kFirstCells = 15;
  static constexpr int32_t kFirstColumns = 3;
  static constexpr int32_t kSecondCells = 8;
  static constexpr int32_t kSecondColumns = 2;
  static constexpr int32_t kSkillSlots = 17;
  static constexpr int32_t kSkillQuickSlots = 4;
  static constexpr int32_t kEffectNameCount = 30;
  // Layout groups: the pages' trees, and group 17 (page tabs 0-1, the points box 2).
  static constexpr int kTreeGroup = 18;
  static constexpr int kTabsGroup = 17;
  static constexpr int kPointsElement = 2;
  static constexpr int kLearnSound = 16;

  CDvSkillMenu() { CDvSkillMenu::Create(); }
  ~CDvSkillMenu() override { CDvSkillMenu::Destroy(); }

  void OnClose() override;
  // The page tabs, cell 0, the first page.
  void ResetCursor() override;
  int KeyProcess(int key) override;
  void Draw() override;
  // No commands, no cells, no selection; the first page.
  void Create() override;
  virtual void Destroy() {}

  // Every cell from the hero's skills: XlsSkill column 24 the cell, column 2 the page.
  void BuildSkillTable();
  // The hero's skill slot of a page's cell, or -1 (none, or a cell outside the page).
  int32_t CellSkill(int32_t page, int32_t cell) const;
  // The selected cell's skill slot and record, or -1 / null.
  int32_t SelectedSkillIndex() const { return CellSkill(treePage, selectedCell); }
  CDvSkill* SelectedSkill() const;
  // Learned, above level 0 and below its maximum.
  bool CanLearn() const;
  bool ShowsNextLevel() const { return nextLevel != 0; }
  int32_t CommandCount() const;

  // The command popup at the selected cell (nothing for an empty cell or no entry).
  void OpenCommandPopup();
  static int OnCommandPopup(uintptr_t context, int result);
  int OnCommand(int32_t entry);
  static int OnSkillCommand(uintptr_t context, int result);
  // Code 0: one level more, a skill point less.
  int LevelUp();
  // Code 2: the HUD's quick slot holding the selected skill emptied.
  int ClearQuickSlot();
  // The HUD's skill slot 0-3 takes the skill slot (learned skills only).
  void AssignQuickSlot(int32_t skillIndex, int32_t slot);
  void DrawSkillInfo();

  int32_t commands[kCommandCount] = {kCommandNone, kCommandNone, kCommandNone};
  int32_t selectedCell = -1;
  int32_t treePage = 0;
  int8_t firstCells[kFirstCells] = {};
  int8_t secondCells[kSecondCells] = {};
  // The information box shows the next level (key 11).
  uint8_t nextLevel = 0;

 private:
  void MoveSelection(int key);
  void OpenQuickSlotChoice();
  // The selected cell's rectangle on the screen.
  bool SelectedCellRect(int* x, int* y, int* w, int* h) const;
};
