#include "CDvGameUI.h"

#include <algorithm>
#include <cstring>

// Talk box, message lines, services

void CDvGameUI::TalkOpen(CDvCharacter*, const char*, int32_t, bool) {}

void CDvGameUI::TalkOpenText(const char*, const char*, bool) {}

bool CDvGameUI::TalkNextPage(int32_t) { return false; }

void CDvGameUI::TalkClose() {}

void CDvGameUI::DrawTalk(int32_t) {}

bool CDvGameUI::SetMessageLine(int32_t line, const char* text, uint32_t colour, int32_t duration) {
  DvMessageLine& l = lines_[line == 1 ? 1 : 0];
  if (!text) text = "";
  const size_t n = std::min(std::strlen(text), sizeof l.text - 1);
  std::memcpy(l.text, text, n);
  l.text[n] = '\0';
  l.colour = colour;
  l.timer = duration;
  return true;
}

void CDvGameUI::SetNotice(const char* text, uint32_t colour, int32_t duration) {
  SetMessageLine(0, text, colour, duration);
}

void CDvGameUI::SetInfoLine(const char* text, uint32_t colour, int32_t duration) {
  SetMessageLine(1, text, colour, duration);
}

void CDvGameUI::DrawMessageLines() {}

bool CDvGameUI::DrawTextBox(int32_t, int32_t, int32_t, int32_t, const char*, uint32_t, int32_t) { return true; }

void CDvGameUI::AskPayment100() {}

void CDvGameUI::OpenBlacksmithPopup() {}

void CDvGameUI::OpenTownTravelPopup() {}
