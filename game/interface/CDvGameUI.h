#pragma once
// The in-game HUD and menu host. Only what the map asks so far: closing the menu and the notice
// line.
#include "CKsSingleton.h"

#include <cstdint>

class CDvCharacter;
class CDvMenuBase;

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
  // The menu is open on tabs 0-4 with the tab bar in use; no menu yet.
  virtual bool IsTabModal() const { return false; }
  // The menu on tab (8: the last tab); the NPC shop tabs 5 and 7 with the shop's service kind
  // and category. None yet.
  virtual CDvMenuBase* OpenMenu(int32_t tab, int32_t shopKind = -1, int32_t category = -1) {
    (void)tab, (void)shopKind, (void)category;
    return nullptr;
  }
  // The talk box with speaker's portrait frame and text, a YES/NO question when asked; none yet.
  virtual void TalkOpen(CDvCharacter* speaker, const char* text, int32_t portraitFrame, bool yesNo) {
    (void)speaker, (void)text, (void)portraitFrame, (void)yesNo;
  }
  // UI sprite n (0-7) centred on x with its bottom at y, bobbing when asked; none yet.
  virtual void DrawUiSprite(int32_t x, int32_t y, int32_t n, bool bob) { (void)x, (void)y, (void)n, (void)bob; }
  // The QUEST tab's markers over the world map with image 0's corner at (x, y); none yet.
  virtual void DrawQuestTargetMarker(int32_t x, int32_t y) { (void)x, (void)y; }
  // The blacksmith's choice between repair and combining; none yet.
  virtual void OpenBlacksmithPopup() {}
  // The inn's question of 100 gold for a rest; none yet.
  virtual void AskPayment100() {}
  // The town-travel NPC's destination and travel offers; none yet.
  virtual void OpenTownTravelPopup() {}

  // Quick slots: 0-3 take skills, 4-7 items (kind 1 item, 2 skill; id an inventory index or a
  // skill slot). False for a slot outside the kind's range.
  static constexpr int32_t kQuickSlotCount = 8;
  static constexpr uint8_t kQuickEmpty = 0;
  static constexpr uint8_t kQuickItem = 1;
  static constexpr uint8_t kQuickSkill = 2;
  virtual bool SetQuickSlot(int32_t slot, uint8_t kind, uint8_t id);
  // The first slot of that kind (not 0) and id, or -1.
  int32_t FindQuickSlotIndex(uint8_t kind, uint8_t id) const;
  // Kind and id zeroed; nothing outside 0-7.
  virtual void ClearQuickSlot(int32_t slot);
  // Every quick slot that holds a skill is emptied.
  void ClearSkillQuickSlots() {
    for (int32_t slot = 0; slot < kQuickSlotCount; ++slot) {
      if (QuickSlotKind(slot) == kQuickSkill) ClearQuickSlot(slot);
    }
  }
  uint8_t QuickSlotKind(int32_t slot) const;
  uint8_t QuickSlotId(int32_t slot) const;
  // The minimap on, with the map's name on the notice line; nothing more yet.
  virtual void ShowMinimap() {}
  // Cool-down timers 0-4 (0 the skills', 1-4 the quick item kinds'): a restart sets the frames
  // left to the period plus one; nothing outside 0-4.
  static constexpr int32_t kQuickTimerCount = 5;
  virtual void RestartQuickTimer(int32_t k);
  int32_t QuickTimerLeft(int32_t k) const;
  int32_t QuickTimerTotal(int32_t k) const;
  // The scrolling line of item descriptions and quest texts; nothing yet.
  virtual void DrawScrollingText(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

  // The notice line empties.
  virtual void ClearNotice() { SetNotice("", 0, 0); }
  // The red flash of the hero being hit, for the given frames; only stored yet.
  virtual void SetDamageFlash(int32_t frames) { damageFlash_ = frames; }
  int32_t DamageFlash() const { return damageFlash_; }
  const char* Notice() const { return notice_; }
  uint32_t NoticeColour() const { return noticeColour_; }
  int32_t NoticeDuration() const { return noticeDuration_; }

 private:
  char notice_[kNoticeBytes] = {};
  uint32_t noticeColour_ = 0;
  int32_t noticeDuration_ = 0;
  int32_t damageFlash_ = 0;
  // The nine saved 4-byte records: kind, id, two spare bytes.
  uint8_t quickSlots_[kQuickSlotCount + 1][4] = {};
  // Frames left and the period plus one of each cool-down timer.
  uint16_t timerLeft_[kQuickTimerCount] = {};
  uint16_t timerTotal_[kQuickTimerCount] = {2, 151, 76, 151, 31};
};
