#pragma once
// The in-game HUD and menu host. Only what the map asks so far: closing the menu and the notice
// line.
#include "CKsSingleton.h"

#include <cstdint>

class CDvGameUI : public CKsSingleton<CDvGameUI> {
 public:
  static constexpr int32_t kNoticeBytes = 128;

  CDvGameUI() = default;
  ~CDvGameUI() override = default;

  virtual void CloseMenu();
  // The notice line: the text (copied, cut below 128 bytes), its colour and frames.
  virtual void SetNotice(const char* text, uint32_t colour, int32_t duration);

  // The quick bar's skill timer (timer 0) still runs; none yet.
  virtual bool IsSkillGaugeRunning() const { return false; }

  const char* Notice() const { return notice_; }
  uint32_t NoticeColour() const { return noticeColour_; }
  int32_t NoticeDuration() const { return noticeDuration_; }

 private:
  char notice_[kNoticeBytes] = {};
  uint32_t noticeColour_ = 0;
  int32_t noticeDuration_ = 0;
};
