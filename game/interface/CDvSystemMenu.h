#pragma once
// The system menu: the SYSTEM tab of the in-game menu (SAVE, OPTION, HELP, MAIN MENU) and its
// options and help pages, which the main menu shows too; the player's options with the
// save-slot summaries, and the slot choices the main menu leaves for the game state.
#include "CDvMenuBase.h"
#include "CKsSingleton.h"
#include "COptionSaveData.h"

#include <cstdint>

class CKsKeymap;

// Shown in the invalid-data message; the one place the address is set.
inline constexpr const char kDvCustomerSupportAddress[] = "support@example.invalid";

class CDvSystemMenu : public CDvMenuBase, public CKsSingleton<CDvSystemMenu> {
 public:
  enum Page : int32_t { kPageEntries = 0, kPageOptions = 1, kPageHelp = 2 };
  enum OptionRow : int32_t { kRowSound = 0, kRowVibration = 1, kRowQuality = 2, kRowSpeed = 3, kRowBgm = 4 };
  enum Entry : int32_t { kEntrySave = 0, kEntryOption = 1, kEntryHelp = 2, kEntryMainMenu = 3 };
  static constexpr int32_t kHelpPages = 11;
  static constexpr int32_t kEntryCount = 4;
  static constexpr int32_t kOptionRows = 5;
  // The help text starts this far below the page's top (title and bar above it).
  static constexpr int32_t kHelpTextTop = 21;
  // Feedback of the option rows.
  static constexpr int kSoundOptionChanged = 10;
  static constexpr int32_t kVibrateMs = 80;
  static constexpr int32_t kVibrateStrength = 100;
  static constexpr int kFatalBoxWidth = 160;
  static constexpr int kFatalBoxSound = 15;
  // The SAVE entry's boxes: the question, the confirmation, and the refusal on a boss map.
  static constexpr int kSaveQuestionText = 39;
  static constexpr int kSavedText = 40;
  static constexpr int kNoSaveHereText = 42;
  static constexpr int kRefusalSound = 15;
  static constexpr int kQuestionSound = 16;
  static constexpr int kBoxWidth = 150;
  // The main menu's music, started by MAIN MENU.
  static constexpr const char kMainMenuMusic[] = "sound/108.mmf";
  // The layout groups the in-game pages take their places from: the entries' rows, and the
  // options and help pages' element 0.
  static constexpr int kEntriesGroup = 5;
  static constexpr int kPageGroup = 13;
  // Image of the menu layout's sprite set beside the selected entry.
  static constexpr int kEntryMarkImage = 9;

  // Defaults applied and the three cursors built; "option.sav" is not read here.
  CDvSystemMenu();
  ~CDvSystemMenu() override;

  void OnClose() override {}
  // Every cursor to (0, 0), the entries page, the focus and leave flags cleared.
  void ResetCursor() override;
  // The in-game keys of the current page (key indices); -1 for no key and for back (23), which
  // returns to the entries page. Select on the entries page runs the entry under the cursor.
  int KeyProcess(int key) override;
  // The page in the tab: the entries (DrawMain), or the options or help page in element 0 of
  // the page group of the current layout.
  void Draw() override;
  // Defaults and Apply, then the cursors (any earlier ones deleted).
  void Create() override;
  // Deletes the cursors.
  virtual void Destroy();

  // Current slot and chosen class -1, help page 0, cursors to the start.
  void ResetAll();
  // The options and help pages' pointer input (the main menu's overlay records): keyCode is
  // the record's key, argument its row. The key index taken, -1 for a code without an index
  // and for back.
  int OptionKey(int keyCode, int argument);
  // The title, its bar and the five option rows; nothing unframed (the main menu, whose overlay
  // shows the options).
  void DrawOptions(int x, int y, int width, int height, bool framed);
  void DrawHelpText(int x, int y, int width, int height, bool mainMenu);
  // The four entries in the entries group of the current layout, the selected one marked.
  void DrawMain();
  // Lays out the current help page at the help text width and sizes the help cursor.
  void OpenHelp();
  // Deletes the slot's save file, zeroes its summary and rewrites "option.sav" (the last slot
  // unchanged). False for a slot outside 0-2 (nothing done) or when a step failed.
  bool ClearSlot(int slot);

  // The fatal boxes' answer: any answer shuts the platform down.
  static int OnMessageClosed(uintptr_t context, int result);
  // The SAVE question's answer: YES closes the popups and saves the current slot at once
  // (confirmed when it saved); NO and cancel answer -16.
  static int OnSaveConfirm(uintptr_t context, int result);

  COptionSaveData options;
  CKsKeymap* cursors[3] = {};
  int32_t helpPage = 0;
  int32_t helpWidth = 0;
  int32_t helpHeight = 0;
  int32_t currentSlot = -1;
  int32_t chosenClass = -1;

 private:
  // The cursor of the options or help page; null on the entries page.
  CKsKeymap* PageCursor() const;
  // Back: the options saved (on the options page), the page's cursor and the help page reset,
  // the overlay's picture hidden, the entries page.
  void LeavePage();
  // The entries page's select: the entry under cursor 0.
  void RunEntry();
  void AskToSave();
  void OpenHelpPage();
  void LeaveToMainMenu();
  // The option of the options cursor's row moved by step (key input: -1 left, +1 right).
  void StepOption(int step);
  // Volume, vibration and the help page changed by any amount, wrapping.
  void ChangeVolume(int delta);
  void FeelVibration();
  void TurnHelpPage(int delta);
  // The current help page's text and the bytes of it shown.
  const char* HelpText(int* length) const;
  // Help text lines that fit the help height, at least 0.
  int VisibleHelpLines(int height) const;

  // Lines of the current help page at the help width, from OpenHelp.
  int32_t helpLines_ = 0;
};

// The two fatal messages: an OK box whose closing shuts the platform down. Not enough memory
// names the missing bytes in whole kilobytes, rounded up.
void ShowNotEnoughMemory(int32_t bytes);
void ShowInvalidDataFile();
