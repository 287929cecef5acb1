#include "CDvGameUI.h"

#include "KsAssert.h"

#include <algorithm>
#include <cstring>

void CDvGameUI::CloseMenu() {}

void CDvGameUI::SetNotice(const char* text, uint32_t colour, int32_t duration) {
  if (!text) text = "";
  const size_t n = std::min(std::strlen(text), sizeof notice_ - 1);
  std::memcpy(notice_, text, n);
  notice_[n] = '\0';
  noticeColour_ = colour;
  noticeDuration_ = duration;
}

bool CDvGameUI::SetQuickSlot(int32_t slot, uint8_t kind, uint8_t id) {
  KsAssert("DvGameUI", __LINE__, slot >= 0 && slot < kQuickSlotCount, kKsOutOfArrayIndex);
  if (slot < 0 || slot >= kQuickSlotCount) return false;
  if (kind == kQuickSkill && slot >= 4) return false;
  if (kind == kQuickItem && slot < 4) return false;
  quickSlots_[slot][0] = kind;
  quickSlots_[slot][1] = id;
  return true;
}

int32_t CDvGameUI::FindQuickSlotIndex(uint8_t kind, uint8_t id) const {
  for (int32_t s = 0; s < kQuickSlotCount; ++s) {
    if (quickSlots_[s][0] != kQuickEmpty && quickSlots_[s][0] == kind && quickSlots_[s][1] == id) return s;
  }
  return -1;
}

void CDvGameUI::ClearQuickSlot(int32_t slot) {
  if (slot < 0 || slot >= kQuickSlotCount) return;
  quickSlots_[slot][0] = kQuickEmpty;
  quickSlots_[slot][1] = 0;
}

uint8_t CDvGameUI::QuickSlotKind(int32_t slot) const {
  return slot >= 0 && slot < kQuickSlotCount ? quickSlots_[slot][0] : kQuickEmpty;
}

uint8_t CDvGameUI::QuickSlotId(int32_t slot) const {
  return slot >= 0 && slot < kQuickSlotCount ? quickSlots_[slot][1] : 0;
}

void CDvGameUI::RestartQuickTimer(int32_t k) {
  if (k >= 0 && k < kQuickTimerCount) timerLeft_[k] = timerTotal_[k];
}

int32_t CDvGameUI::QuickTimerLeft(int32_t k) const { return k >= 0 && k < kQuickTimerCount ? timerLeft_[k] : 0; }

int32_t CDvGameUI::QuickTimerTotal(int32_t k) const { return k >= 0 && k < kQuickTimerCount ? timerTotal_[k] : 0; }
