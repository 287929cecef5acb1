#pragma once
// The main menu between the title and the game: five items (buttons of the host's overlay), the
// save-slot list with summaries, the class choice with an animated preview, and the system
// menu's options and help pages.
#include "CKsKeymap.h"
#include "DvStateTask.h"

struct KsRect;

#include <cstddef>
#include <cstdint>

class CTxPZxAni;
struct DvSlotSummary;

class CDvMenuState : public DvTaskedState<CDvMenuState> {
 public:
  enum SubMenu : int32_t { kMain = 0, kOptions = 1, kHelp = 2, kSlots = 3, kClassChoice = 4, kReturn = 5 };
  enum Item : int32_t { kContinue = 0, kNewGame = 1, kOption = 2, kHelpItem = 3, kMoreGames = 4 };
  static constexpr int32_t kItemCount = 5;
  static constexpr int32_t kClassCount = 3;
  static constexpr int32_t kSlotCount = 3;
  // Room for the longest summary text with every field at its widest.
  static constexpr size_t kSummaryBytes = 96;

  CDvMenuState();
  ~CDvMenuState() override;

  void Enter() override;
  void Exit() override;
  void ApplySubState() override;

  // The label of a main item ("CONTINUE" ...), of a class ("PALADIN" ...); a class past the
  // last name takes the last (the class bits can read 3).
  static const char* ItemLabel(int item);
  static const char* ClassName(int playerClass);
  // What the slot list shows for a summary: "!CEMPTY" for a year byte of 0, else the date,
  // the play time and the class with the level. Always terminated.
  static void FormatSlotSummary(const DvSlotSummary& summary, char* out, size_t size);

  // The answer of the two slot questions; context is the state that asked.
  static int OnSlotQuestion(uintptr_t context, int result);

  CKsKeymap* currentCursor = nullptr;
  CKsKeymap mainCursor;
  CKsKeymap slotCursor;
  CKsKeymap classCursor;
  CKsKeymap returnCursor;
  CTxPZxAni* preview = nullptr;  // owned
  uint8_t keepSlot = 0;

 private:
  // The sub-menus' draw and key tasks.
  void DrawBackground();
  void DrawMainPage();
  void DrawOptionsPage();
  void DrawHelpPage();
  void DrawSlotsPage();
  void DrawClassPage();
  void MainKey();
  void OptionsKey();
  void HelpKey();
  void SlotsKey();
  void ClassKey();
  void ReturnKey();

  // Group 2 of the title layout at the page origin with its title, its body darkened; false
  // without a body, else the body's rectangle on the screen (body may be null).
  bool DrawPageFrame(const char* title, KsRect* body);
  void DrawSlotButton(int slot, int x, int y, int w);
  void RunMainItem(int item);
  // The slot list after the main item chosen there.
  void OpenSlots();
  // "SlotPopUpBoard" and the YES/NO box with system text n.
  void AskAboutSlot(int text);
  void OpenClassChoice(bool keep);
  // Back to the main menu with its overlay.
  void BackToMain();
  // The preview of the class under the class cursor, the previous one let go first.
  void LoadPreview();
  void FreePreview();
  // The item that led to the slot list: CONTINUE or NEW GAME.
  int SlotItem() const;

};
