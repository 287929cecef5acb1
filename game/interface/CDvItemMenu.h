#pragma once
// The ITEM tab: the ten equipment slots and the four bag pages, the item information box, the
// command popup of an item, a waiting consumable used on a target item (repair kit, analysis,
// durability extension, enchantment), the animated analysis of unidentified equipment and the
// blacksmith's paid repair. The shop and combining menus build on it.
//
// Indices are inventory indices: 0-9 the equipment slots, 10 + 48 p + cell the bag (page p,
// cell row x 6 + column). A derived menu converts its own indices before calling in.
#include "CDvMenuBase.h"
#include "CKsGraphics.h"

#include <cstdint>

class CDvItem;
class CDvObject;
class CKsKeymap;
class CKsKeymapScroll;

class CDvItemMenu : public CDvMenuBase {
 public:
  static constexpr int32_t kModePages = 0;
  static constexpr int32_t kModeEquipment = 1;
  static constexpr int32_t kModeBag = 2;

  static constexpr int32_t kPageCount = 4;
  static constexpr int32_t kBagColumns = 6;
  static constexpr int32_t kBagRows = 8;
  static constexpr int32_t kVisibleRows = 4;
  static constexpr int32_t kVisibleCells = kBagColumns * kVisibleRows;
  static constexpr int32_t kEquipColumns = 5;
  static constexpr int32_t kEquipRows = 2;
  static constexpr int32_t kCommandSlots = 8;
  static constexpr int32_t kNoIndex = -1;

  // Command numbers.
  enum Command : int32_t {
    kCmdMove = 0,
    kCmdEquip = 1,
    kCmdDisarm = 2,
    kCmdUse = 3,
    kCmdDispose = 4,
    kCmdQuickSlot = 5,
    kCmdDisableSlot = 6,
    kCmdAnalyze = 7,
    kCmdRepair = 8,
    kCommandCount = 9,
  };
  static constexpr int32_t kCommandNameBytes = 13;
  static const char kCommandNames[kCommandCount][kCommandNameBytes];
  static constexpr int32_t kPageTitleBytes = 12;
  static const char kPageTitles[kPageCount][kPageTitleBytes];
  static constexpr int32_t kAnalysisTextCount = 13;
  static const char* const kAnalysisTexts[kAnalysisTextCount];
  static constexpr int32_t kKindNameBytes = 9;
  static const char kKindNames[5][kKindNameBytes];

  // The item ids the menu looks for in the inventory.
  static constexpr int32_t kRepairToolId = 559;
  static constexpr int32_t kAnalysisToolId = 558;
  static constexpr int32_t kAnalysisToolId2 = 504;

  CDvItemMenu() { CDvItemMenu::Create(); }
  ~CDvItemMenu() override { CDvItemMenu::Destroy(); }

  void OnClose() override;
  void ResetCursor() override;
  int KeyProcess(int key) override;
  void Draw() override;
  // Builds the three cursors again (freeing the old ones) and clears the flash, the analysis
  // and ItemMenuMode.
  void Create() override;
  virtual void Destroy();
  // The information of the selected cell (focus only).
  virtual void ShowItemInfo();
  // The inventory index under the cursor, -1 for none (page tabs).
  virtual int32_t GetSelectedInventoryIndex() const;

  // The screen rectangle of equipment slot 0-9 or visible bag cell 10 + k (k 0-23); false, out
  // untouched, for anything else.
  virtual bool GetSlotRect(int32_t index, KsRect* out);
  // Moves the bag page, scroll and cursor onto bag index 10-201 and flashes it; 0-9 only flash;
  // nothing for -1 or past the bag.
  virtual void SelectIndex(int32_t index);
  // Starts the analysis of an unidentified item (-1: the selected index); false when none
  // started.
  virtual bool StartItemEffect(int32_t index);
  // Select on index i in modes 1 and 2.
  virtual void OnSelect(int32_t index);
  // A command popup's answer (command number, -1 cancelled) for inventory index i.
  virtual void OnItemCommand(int32_t command, int32_t index);
  // The equipment cursor back at its first slot.
  void ResetKeymaps();

  // Paid (blacksmith) or free (kit) repair; true when the item was repaired.
  bool RepairItem(int32_t index, bool paid);
  // The waiting consumable of type 18 / 19 on a target; true when it took effect.
  bool ExtendDurability(int32_t index);
  bool Enchant(int32_t index);
  // The command popup for index i; the commands listed (-1 after the last).
  void OpenCommandPopup(int32_t index);

  bool IsAnalysing() const { return analysisStep_ != 0; }
  int32_t AnalysisStep() const { return analysisStep_; }
  int32_t AnalysisText() const { return analysisText_; }
  int32_t AnalysedIndex() const { return analysedIndex_; }
  int32_t WaitLength() const { return waitLength_; }
  int32_t WaitCount() const { return waitCount_; }
  const CDvObject* Effect() const { return effect_; }
  int32_t FlashIndex() const { return flashIndex_; }
  int32_t FlashCount() const { return flashCount_; }
  const int32_t* Commands() const { return commands_; }
  CKsKeymap* PageCursor() const { return pageCursor_; }
  CKsKeymap* EquipCursor() const { return equipCursor_; }
  CKsKeymapScroll* BagCursor() const { return bagCursor_; }
  int32_t Page() const;

  // The set-view flag (hash key on equipment) and the analysis dots' counter.
  static uint8_t setView;
  static uint8_t analysisCounter;

 protected:
  // The parts of Draw the derived menus reuse.
  void DrawEquipment(int32_t ox, int32_t oy);
  void DrawBagPage(int32_t ox, int32_t oy);
  void DrawAnalysis();
  void DrawFlash();
  // The information box of a cell: frame, picked icons, repair cost, the description (when
  // asked) against the equipped item of its slot.
  void DrawItemInfo(int32_t index, const KsRect& cell, const CDvItem* item, bool description);
  // One-button refusal popup of system text n.
  static void ShowText(int32_t text, int32_t sound, int32_t width);
  // The bag's inventory index under the bag cursor.
  int32_t BagIndex() const;

  CKsKeymap* pageCursor_ = nullptr;
  CKsKeymap* equipCursor_ = nullptr;
  CKsKeymapScroll* bagCursor_ = nullptr;
  int32_t commands_[kCommandSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t flashIndex_ = kNoIndex;
  int32_t flashCount_ = 0;
  int32_t analysisStep_ = 0;
  int32_t waitCount_ = 0;
  int32_t waitLength_ = 0;
  int32_t analysisText_ = 0;
  CDvObject* effect_ = nullptr;
  int32_t analysedIndex_ = kNoIndex;

 private:
  void AnalysisFrame();
  void DeleteEffect();
  void EndAnalysis(bool identify);
  bool UseWaitingConsumable(int32_t index);
  // "Use" from the menu: the quick-use rules on an inventory index.
  int32_t UseFromMenu(int32_t index);
  // One piece of the consumable at slot s used up; false when none is left.
  static bool UseUpOne(int32_t slot);
  void OpenQuickSlotPopup(int32_t index);
  static int OnCommandAnswer(uintptr_t context, int result);
  static int OnDisposeAnswer(uintptr_t context, int result);
  static int OnQuickSlotAnswer(uintptr_t context, int result);
};
