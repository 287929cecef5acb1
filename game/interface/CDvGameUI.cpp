#include "CDvGameUI.h"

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
