#pragma once
// The BLACKSMITH tab an NPC opens through "Combine": the bag of the item menu beside three
// combining slots (two pieces of equipment and a combine scroll). The set itself, and the rule
// of what it takes, are the item manager's.
//
// Indices of this menu: 0-2 the mix slots, 3 + c the bag cell c (inventory index 10 + c).
#include "CDvItemMenu.h"

#include <cstddef>
#include <cstdint>

class CDvMixMenu : public CDvItemMenu {
 public:
  static constexpr int32_t kModeSlots = 1;
  static constexpr int32_t kMixSlots = 3;
  static constexpr int32_t kScrollSlot = 2;
  static constexpr int32_t kGradeNameBytes = 8;
  static const char kGradeNames[5][kGradeNameBytes];
  // Names longer than this are cut to kCutBytes and "...".
  static constexpr size_t kLongName = 20;
  static constexpr size_t kCutBytes = 17;

  CDvMixMenu() { CDvMixMenu::Create(); }
  ~CDvMixMenu() override { CDvMixMenu::Destroy(); }

  void OnClose() override;
  int KeyProcess(int key) override;
  void Draw() override;
  // The equipment cursor becomes the 1 x 3 mix-slot cursor; the cursors back at the start and
  // the focus taken. Nothing is allocated, so it may run again.
  void Create() override;
  void Destroy() override {}
  void ShowItemInfo() override;
  // Mode 1: the mix slot 0-2; mode 2: 3 + the bag cell; else -1.
  int32_t GetSelectedInventoryIndex() const override;

  // Screen rectangle of mix slot 0-2; false for any other.
  bool GetMixSlotRect(int32_t slot, KsRect* out) const;
  // A name as the mix page shows it: cut on a character boundary within out's size.
  static void CutName(const char* name, char* out, size_t size);

 private:
  void DrawMixPage();
};
