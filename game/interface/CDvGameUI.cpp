#include "CDvGameUI.h"

#include "CDvItemMenu.h"
#include "CDvMixMenu.h"
#include "CDvNetworkMenu.h"
#include "CDvPlayer.h"
#include "CDvQuestMenu.h"
#include "CDvShopMenu.h"
#include "CDvSkillMenu.h"
#include "CDvStateMenu.h"
#include "CItemSaveData.h"
#include "KsAssert.h"

#include <algorithm>
#include <cstring>
#include <new>

int32_t ItemMenuMode = kItemMenuNormal;

namespace {

constexpr char kSource[] = "DvGameUI";
// Periods of the five cool-down timers, stored plus one.
constexpr uint16_t kTimerTotals[CDvGameUI::kQuickTimerCount] = {2, 151, 76, 151, 31};
constexpr uint32_t kItemSlotsShown = 4;

bool SlotTakes(int32_t slot, uint8_t kind) {
  if (kind == CDvGameUI::kQuickSkill) return slot >= 0 && slot < 4;
  if (kind == CDvGameUI::kQuickItem) return slot >= 4 && slot < CDvGameUI::kQuickSlotCount;
  return kind == CDvGameUI::kQuickEmpty;
}

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

CDvGameUI::CDvGameUI() {
  stateMenu_ = new (std::nothrow) CDvStateMenu();
  itemMenu_ = new (std::nothrow) CDvItemMenu();
  skillMenu_ = new (std::nothrow) CDvSkillMenu();
  questMenu_ = new (std::nothrow) CDvQuestMenu();
  shopMenu_ = new (std::nothrow) CDvShopMenu();
  mixMenu_ = new (std::nothrow) CDvMixMenu();
  networkMenu_ = new (std::nothrow) CDvNetworkMenu();
  currentMenu_ = stateMenu_;
  for (int32_t k = 0; k < kQuickTimerCount; ++k) timers_[k].total = kTimerTotals[k];
}

CDvGameUI::~CDvGameUI() {
  TalkClose();
  delete networkMenu_;
  delete mixMenu_;
  delete shopMenu_;
  delete questMenu_;
  delete skillMenu_;
  delete itemMenu_;
  delete stateMenu_;
}

CDvMenuBase* CDvGameUI::OpenMenu(int32_t, int32_t, int32_t) { return nullptr; }

void CDvGameUI::CloseMenu() {}

void CDvGameUI::SelectTab(int32_t) {}

void CDvGameUI::ResetMenus() {}

bool CDvGameUI::IsTabModal() const { return false; }

void CDvGameUI::Update(bool) {}

void CDvGameUI::Draw() {}

void CDvGameUI::DrawOverlay() {}

bool CDvGameUI::OnKey(int32_t) { return false; }

bool CDvGameUI::WorldMapKey() { return false; }

// Quick slots

bool CDvGameUI::SetQuickSlot(int32_t slot, uint8_t kind, uint8_t id) {
  KsAssert(kSource, __LINE__, slot >= 0 && slot < kQuickSlotCount, kKsOutOfArrayIndex);
  if (slot < 0 || slot >= kQuickSlotCount) return false;
  if (kind == kQuickSkill && slot >= 4) return false;
  if (kind == kQuickItem && slot < 4) return false;
  quickSlots_[slot].kind = kind;
  quickSlots_[slot].id = id;
  return true;
}

int32_t CDvGameUI::FindQuickSlotIndex(uint8_t kind, uint8_t id) const {
  for (int32_t s = 0; s < kQuickSlotCount; ++s) {
    if (quickSlots_[s].kind != kQuickEmpty && quickSlots_[s].kind == kind && quickSlots_[s].id == id) return s;
  }
  return -1;
}

DvUiSaveBlock* CDvGameUI::FindQuickSlot(uint8_t kind, uint8_t id) {
  const int32_t s = FindQuickSlotIndex(kind, id);
  return s < 0 ? nullptr : &quickSlots_[s];
}

int32_t CDvGameUI::FirstFreeQuickSlot(uint8_t kind) const {
  const int32_t first = kind == kQuickItem ? 4 : 0;
  for (int32_t s = first; s < first + 4; ++s) {
    if (quickSlots_[s].kind == kQuickEmpty) return s - first;
  }
  return 0;
}

void CDvGameUI::ClearQuickSlot(int32_t slot) {
  if (slot < 0 || slot >= kQuickSlotCount) return;
  quickSlots_[slot].kind = kQuickEmpty;
  quickSlots_[slot].id = 0;
}

void CDvGameUI::ClearAllQuickSlots() {
  for (int32_t s = 0; s < kQuickSlotCount; ++s) ClearQuickSlot(s);
}

void CDvGameUI::ClearSkillQuickSlots() {
  for (int32_t s = 0; s < 4; ++s) ClearQuickSlot(s);
  timers_[0].remaining = 0;
  timers_[0].extra = 0;
}

uint8_t CDvGameUI::QuickSlotKind(int32_t slot) const {
  return slot >= 0 && slot < kQuickSlotCount ? quickSlots_[slot].kind : kQuickEmpty;
}

uint8_t CDvGameUI::QuickSlotId(int32_t slot) const {
  return slot >= 0 && slot < kQuickSlotCount ? quickSlots_[slot].id : 0;
}

const DvUiSaveBlock& CDvGameUI::QuickRecord(int32_t record) const {
  return quickSlots_[record >= 0 && record < kQuickRecordCount ? record : kQuickRecordCount - 1];
}

bool CDvGameUI::QuickSlotKey(int32_t) { return false; }

void CDvGameUI::UseQuickSlot(int32_t) {}

int32_t CDvGameUI::UseQuickItem(int32_t) { return 3; }

bool CDvGameUI::IsQuickItemUsable(const CDvItem*) const { return false; }

bool CDvGameUI::IsQuickSkillUsable(int32_t) const { return false; }

void CDvGameUI::RestartQuickTimer(int32_t k) {
  if (k >= 0 && k < kQuickTimerCount && timers_[k].total != 0) timers_[k].remaining = timers_[k].total;
}

int32_t CDvGameUI::QuickTimerLeft(int32_t k) const {
  return k >= 0 && k < kQuickTimerCount ? timers_[k].remaining : 0;
}

int32_t CDvGameUI::QuickTimerTotal(int32_t k) const { return k >= 0 && k < kQuickTimerCount ? timers_[k].total : 0; }

// Save block

void CDvGameUI::WriteSaveBlock(uint8_t* out) const {
  for (int32_t r = 0; r < kQuickRecordCount; ++r) {
    uint8_t* p = out + 4 * r;
    p[0] = quickSlots_[r].kind;
    p[1] = quickSlots_[r].id;
    p[2] = quickSlots_[r].spare[0];
    p[3] = quickSlots_[r].spare[1];
  }
  WriteU32(out + 4 * kQuickRecordCount, selectedItemSlot_);
}

bool CDvGameUI::ReadSaveBlock(const uint8_t* in, uint32_t length) {
  if (!KsAssertData(kSource, __LINE__, in != nullptr && length >= kSaveBlockBytes, kKsOutOfArrayIndex)) return false;
  for (int32_t r = 0; r < kQuickRecordCount; ++r) {
    const uint8_t* p = in + 4 * r;
    DvUiSaveBlock record;
    record.kind = p[0];
    record.id = p[1];
    record.spare[0] = p[2];
    record.spare[1] = p[3];
    if (r < kQuickSlotCount && record.kind != kQuickEmpty) {
      const int32_t limit = record.kind == kQuickItem ? CItemSaveData::kSlotCount : CDvPlayer::kSkillSlotCount;
      const bool sound = SlotTakes(r, record.kind) && record.id < limit;
      if (!KsAssertData(kSource, __LINE__, sound, kKsOutOfArrayIndex)) {
        record.kind = kQuickEmpty;
        record.id = 0;
      }
    }
    quickSlots_[r] = record;
  }
  selectedItemSlot_ = ReadU32(in + 4 * kQuickRecordCount);
  if (!KsAssertData(kSource, __LINE__, selectedItemSlot_ < kItemSlotsShown, kKsOutOfArrayIndex)) selectedItemSlot_ = 0;
  return true;
}

// Map view

void CDvGameUI::ShowMinimap() {}

void CDvGameUI::ShowMapButton() {}

void CDvGameUI::OpenWorldMap() {}

void CDvGameUI::CloseWorldMap() {}

// Drawing

void CDvGameUI::DrawStatusBars(int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool) {}

void CDvGameUI::DrawUiSprite(int32_t, int32_t, int32_t, bool) {}

void CDvGameUI::DrawScrollingText(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void CDvGameUI::ResetScrollingText() {}

void CDvGameUI::DrawQuestTargetMarker(int32_t, int32_t) {}
