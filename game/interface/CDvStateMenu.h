#pragma once
// The STATS tab: three pages of the hero's values, the figure with its gauges, level,
// alignment bar and paid charge effects, and the spending of unspent stat points on the four
// base stats with a confirmation of what each point raises.
#include "CDvMenuBase.h"

#include <cstdint>

class CKsKeymap;

class CDvStateMenu : public CDvMenuBase {
 public:
  static constexpr int32_t kStatCount = 4;
  static constexpr int32_t kPageCount = 3;
  // The base's mode.
  enum : int32_t { kModePages = 0, kModeAllocate = 1 };
  // Layout groups: group 9 + page is the page; group 1 the figure, gauges and charges.
  static constexpr int kFirstPageGroup = 9;
  static constexpr int kHeroGroup = 1;
  // Frame of the menu layout's set with one layer per stat: the marker of the selected stat.
  static constexpr int kStatMarkerFrame = 9;
  // The confirmation: system text 65 after the lines, YES/NO with the asking sound.
  static constexpr int kConfirmText = 65;
  static constexpr int kConfirmSound = 16;
  static constexpr int kConfirmWidth = 160;
  // The charge slots shown, their elements, and the charge items they may hold.
  static constexpr int kChargeSlotsShown = 4;
  static constexpr int kChargeSlots[kChargeSlotsShown] = {0, 1, 2, 4};
  static constexpr int kChargeItems[4] = {505, 506, 507, 523};
  // Class 2's skill whose point in Movement also raises Attack.
  static constexpr int32_t kMovementAttackClass = 2;
  static constexpr int32_t kMovementAttackSkill = 40;
  // The confirmation's text: every line and the closing system text fit.
  static constexpr int kConfirmBytes = 512;

  CDvStateMenu() { CDvStateMenu::Create(); }
  ~CDvStateMenu() override { CDvStateMenu::Destroy(); }

  void OnClose() override;
  // Both cursors to (0, 0), page browsing; the pending points stay as they are.
  void ResetCursor() override;
  int KeyProcess(int key) override;
  void Draw() override;
  // The cursors; no pending points.
  void Create() override;
  virtual void Destroy();

  int32_t Page() const;
  int32_t SelectedStat() const;
  int32_t Pending(int32_t stat) const { return stat >= 0 && stat < kStatCount ? pending[stat] : 0; }
  // The confirmation's text (lines of the pending points, then system text 65) into out.
  void BuildConfirmText(char* out, int size) const;
  // The confirmation's answer: YES keeps the points, NO or cancel takes them back.
  static int OnConfirm(uintptr_t context, int result);

  CKsKeymap* pageCursor = nullptr;
  CKsKeymap* statCursor = nullptr;
  int32_t pending[kStatCount] = {};

 private:
  void OpenConfirm();
  void FinishAllocation(bool keep);
  void DrawPage(int x0, int y0, int page);
  void DrawHero(int x0, int y0);
  void DrawCharges(int x0, int y0);
  void DrawAlignment(int x0, int y0);
  int32_t PendingSum() const;
};
