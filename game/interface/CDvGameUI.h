#pragma once
// The in-game HUD and menu host: the HUD over the map, the eight menu tabs, the game screen's
// keys, the eight quick slots stored in every save, and the talk box, the two message lines and
// the NPC service popups.
#include "CKsSingleton.h"
#include "CKsStringBBF.h"

#include <cstdint>

class CDvCharacter;
class CDvItem;
class CDvPlayer;
class CKsUIData;
class CTxPZxMgr;
class CDvMenuBase;
class CDvStateMenu;
class CDvItemMenu;
class CDvSkillMenu;
class CDvQuestMenu;
class CDvShopMenu;
class CDvMixMenu;
class CDvNetworkMenu;

// Shared by the HUD and the item, shop and combining menus.
enum : int32_t { kItemMenuNormal = 0, kItemMenuRepair = 1, kItemMenuCombine = 2 };
extern int32_t ItemMenuMode;

// One quick slot as saved: kind (0 empty, 1 item, 2 skill), id (an inventory index or a hero
// skill slot), two spare bytes kept as they stand.
struct DvUiSaveBlock {
  uint8_t kind = 0;
  uint8_t id = 0;
  uint8_t spare[2] = {};
};

// The talk box; it is up while it has a speaker or a title.
struct DvTalkBox {
  CDvCharacter* speaker = nullptr;
  int32_t portraitFrame = 0;
  char* title = nullptr;
  char* text = nullptr;
  int32_t revealedLines = 0;
  int32_t page = 0;  // the first shown line is page x 3
  int32_t pageCount = 0;
  uint8_t yesNo = 0;
  uint8_t choice = 0;  // 0 YES, 1 NO
};

// A message line: 0 the notice line, 1 the info line. Timer: frames left, 0 hidden, below 0
// shown until set again.
struct DvMessageLine {
  static constexpr int32_t kTextBytes = 128;
  char text[kTextBytes] = {};
  int32_t size = 0;
  int32_t timer = 0;
  uint32_t colour = 0;
};

// A cool-down timer: frames left, the period plus one, and an extra count run down after them.
struct DvQuickTimer {
  uint16_t remaining = 0;
  uint16_t total = 0;
  uint8_t extra = 0;
};

class CDvGameUI : public CKsSingleton<CDvGameUI> {
 public:
  static constexpr int32_t kNoticeBytes = DvMessageLine::kTextBytes;
  static constexpr int32_t kTabCount = 8;
  static constexpr int32_t kLastTabRequest = 8;
  static constexpr int32_t kBarTabs = 5;
  static constexpr int32_t kTabItem = 1;
  static constexpr int32_t kTabSystem = 4;
  static constexpr int32_t kTabStore = 5;
  static constexpr int32_t kTabBlacksmith = 6;
  static constexpr int32_t kTabItems = 7;
  static constexpr int32_t kQuickSlotCount = 8;
  static constexpr int32_t kQuickRecordCount = kQuickSlotCount + 1;
  static constexpr uint8_t kQuickEmpty = 0;
  static constexpr uint8_t kQuickItem = 1;
  static constexpr uint8_t kQuickSkill = 2;
  static constexpr int32_t kQuickTimerCount = 5;
  // The save's HUD block: nine 4-byte records, then the selected item slot (u32).
  static constexpr uint32_t kSaveBlockBytes = kQuickRecordCount * 4 + 4;
  // Towns the travel popup lists (8 x 22 + 41 pixels still fit the screen).
  static constexpr int32_t kTownListSize = 8;

  CDvGameUI();
  ~CDvGameUI() override;
  CDvGameUI(const CDvGameUI&) = delete;
  CDvGameUI& operator=(const CDvGameUI&) = delete;

  // Menu host. OpenMenu: the menu on tab (8: the last tab), null when refused; the NPC tabs 5
  // and 7 with the shop's service kind and category.
  virtual CDvMenuBase* OpenMenu(int32_t tab, int32_t shopKind = -1, int32_t category = -1);
  virtual void CloseMenu();
  // Tabs past 7 are refused.
  void SelectTab(int32_t tab);
  void ResetMenus();
  // The menu is open on tabs 0-4, and not on the ITEM tab in repair mode: the tab bar is in use.
  virtual bool IsTabModal() const;
  void Update(bool paused);
  // Play mode's and the script mode's drawing.
  void Draw();
  void DrawOverlay();
  // The game screen's key (a key index); true when handled.
  bool OnKey(int32_t key);
  // While the world map is open the cursor keys move its cursor (held keys too).
  bool WorldMapKey();
  bool IsMenuOpen() const { return menuOpen_ != 0; }
  bool IsWorldMapOpen() const { return worldMapOpen_ != 0; }
  bool IsMinimapOn() const { return minimapOn_ != 0; }
  // The menu or the world map covers the screen.
  bool HoldsScreen() const { return IsMenuOpen() || IsWorldMapOpen(); }
  int32_t CurrentTab() const { return currentTab_; }
  int32_t LastTab() const { return lastTab_; }
  CDvMenuBase* CurrentMenu() const { return currentMenu_; }
  CDvStateMenu* StateMenu() const { return stateMenu_; }
  CDvItemMenu* ItemMenu() const { return itemMenu_; }
  CDvSkillMenu* SkillMenu() const { return skillMenu_; }
  CDvQuestMenu* QuestMenu() const { return questMenu_; }
  CDvShopMenu* ShopMenu() const { return shopMenu_; }
  CDvMixMenu* MixMenu() const { return mixMenu_; }
  CDvNetworkMenu* NetworkMenu() const { return networkMenu_; }

  // Quick slots: 0-3 take skills, 4-7 items. False for a slot outside the kind's range.
  virtual bool SetQuickSlot(int32_t slot, uint8_t kind, uint8_t id);
  // The first slot 0-7 of that kind (not 0) and id, or -1; FindQuickSlot its record or null.
  int32_t FindQuickSlotIndex(uint8_t kind, uint8_t id) const;
  DvUiSaveBlock* FindQuickSlot(uint8_t kind, uint8_t id);
  // The first empty slot of the kind, relative to its range; 0 when none is free.
  int32_t FirstFreeQuickSlot(uint8_t kind) const;
  // Kind and id zeroed; nothing outside 0-7.
  virtual void ClearQuickSlot(int32_t slot);
  void ClearAllQuickSlots();
  // The four skill slots and the skill timer.
  void ClearSkillQuickSlots();
  uint8_t QuickSlotKind(int32_t slot) const;
  uint8_t QuickSlotId(int32_t slot) const;
  const DvUiSaveBlock& QuickRecord(int32_t record) const;
  uint32_t SelectedItemSlot() const { return selectedItemSlot_; }
  bool QuickSlotKey(int32_t key);
  void UseQuickSlot(int32_t slot);
  // 2 used, 3 not used, 4-6 refusals shown on the notice line; otherwise the item manager's.
  int32_t UseQuickItem(int32_t slot);
  bool IsQuickItemUsable(const CDvItem* item) const;
  bool IsQuickSkillUsable(int32_t slot) const;
  bool QuickBarShowsItems() const { return barShowsItems_ != 0; }
  // Cool-down timers 0-4 (0 the skills', 1-4 the quick item kinds'); nothing outside 0-4.
  virtual void RestartQuickTimer(int32_t k);
  int32_t QuickTimerLeft(int32_t k) const;
  int32_t QuickTimerTotal(int32_t k) const;
  // The quick bar's skill timer still runs.
  virtual bool IsSkillGaugeRunning() const { return QuickTimerLeft(0) > 0; }

  // The save's HUD block. Read refuses a short block; records naming what cannot be (a kind
  // above 2, a kind outside its slot's range, an id past its table) are cleared, a selected
  // slot above 3 becomes 0.
  void WriteSaveBlock(uint8_t* out) const;
  bool ReadSaveBlock(const uint8_t* in, uint32_t length);

  // Map view.
  virtual void ShowMinimap();
  void ShowMapButton();
  void OpenWorldMap();
  void CloseWorldMap();

  // Drawing used by the menus and the world.
  void DrawStatusBars(int32_t layoutSlot, int32_t page, int32_t element, int32_t dx, int32_t dy, bool numbers,
                      bool gauges);
  // UI sprite n (0-7) centred on x with its bottom at y, bobbing when asked.
  virtual void DrawUiSprite(int32_t x, int32_t y, int32_t n, bool bob);
  virtual void DrawScrollingText(const char* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t spare,
                                 int32_t step);
  void ResetScrollingText();
  uint16_t ScrollShowValue() const { return scrollShow_; }
  // The QUEST tab's markers over the world map with image 0's corner at (x, y).
  virtual void DrawQuestTargetMarker(int32_t x, int32_t y);
  // The script interpreter hides the HUD while a script runs.
  void SetHudVisible(bool visible) { hudVisible_ = visible ? 1 : 0; }
  bool IsHudVisible() const { return hudVisible_ != 0; }
  // The red flash of the hero being hit, for the given frames.
  virtual void SetDamageFlash(int32_t frames) { damageFlash_ = frames; }
  int32_t DamageFlash() const { return damageFlash_; }

  // Talk box.
  virtual void TalkOpen(CDvCharacter* speaker, const char* text, int32_t portraitFrame, bool yesNo);
  void TalkOpenText(const char* title, const char* text, bool yesNo);
  // A freshly pressed key; true when it closed the box.
  bool TalkNextPage(int32_t key);
  void TalkClose();
  void DrawTalk(int32_t darkenLevel);
  bool IsTalkUp() const { return talk_.speaker != nullptr || talk_.title != nullptr; }
  const DvTalkBox& Talk() const { return talk_; }

  // Message lines. False (line unchanged) when the line shows that text already, or for a text
  // of 128 bytes or more.
  bool SetMessageLine(int32_t line, const char* text, uint32_t colour, int32_t duration);
  virtual void SetNotice(const char* text, uint32_t colour, int32_t duration);
  void SetInfoLine(const char* text, uint32_t colour, int32_t duration);
  virtual void ClearNotice() { SetNotice("", 0, 0); }
  const DvMessageLine& MessageLine(int32_t line) const { return lines_[line == 1 ? 1 : 0]; }
  const char* Notice() const { return lines_[0].text; }
  uint32_t NoticeColour() const { return lines_[0].colour; }
  int32_t NoticeDuration() const { return lines_[0].timer; }
  void DrawMessageLines();
  // The script's scrolling text; true once it has left the box.
  bool DrawTextBox(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t colour, int32_t scroll);

  // The NPC services.
  virtual void AskPayment100();
  virtual void OpenBlacksmithPopup();
  virtual void OpenTownTravelPopup();
  const uint32_t* TownList() const { return towns_; }

 private:
  // The HUD's start state: minimap on, world map and menu closed, tab 0, no quick slots.
  void ResetHud();
  // Keys while the menu is closed; the next or previous bar tab (0-4, wrapping) with the focus.
  bool ClosedMenuKey(int32_t key);
  void StepTab(int32_t delta);
  // The HUD over the map and its parts, and the open menu's page.
  void DrawHud();
  void DrawPortrait(CKsUIData* hud, CDvPlayer& player);
  void DrawQuickBar(CKsUIData* hud, CDvPlayer& player);
  void DrawPointMarkers(CKsUIData* hud, const CDvPlayer& player);
  void DrawTabPage();
  static int IconSide();
  // The item of an item quick slot, none for another slot.
  const CDvItem* QuickItem(int32_t slot) const;
  // Sprite set entry of a resource group, loaded on first use.
  static CTxPZxMgr* ResourceSet(int group, int entry);

  // Talk box: the renderer with the game font, the text's lines at the box's width, the last
  // line of the current page, the text's copy and the reset of a new talk, the portrait id.
  CKsStringBBF& TalkRenderer();
  int32_t TalkLineCount();
  int32_t TalkPageEnd();
  void PrepareTalk(const char* text);
  int32_t TalkPortraitId() const;
  // The town-travel popup's steps and the answers of its popups.
  void AskDestination();
  void OpenTownList();
  static int OnTravelAnswer(uintptr_t context, int result);
  static int OnDestinationAnswer(uintptr_t context, int result);
  static int OnTownAnswer(uintptr_t context, int result);

  DvTalkBox talk_;
  CDvStateMenu* stateMenu_ = nullptr;
  CDvItemMenu* itemMenu_ = nullptr;
  CDvSkillMenu* skillMenu_ = nullptr;
  CDvQuestMenu* questMenu_ = nullptr;
  CDvShopMenu* shopMenu_ = nullptr;
  CDvMixMenu* mixMenu_ = nullptr;
  CDvNetworkMenu* networkMenu_ = nullptr;
  DvUiSaveBlock quickSlots_[kQuickRecordCount];
  uint32_t selectedItemSlot_ = 0;
  int32_t damageFlash_ = 0;
  DvMessageLine lines_[2];
  uint8_t minimapOn_ = 1;
  uint8_t worldMapOpen_ = 0;
  uint8_t menuOpen_ = 0;
  int32_t lastTab_ = 0;
  int32_t currentTab_ = 0;
  CDvMenuBase* currentMenu_ = nullptr;
  CKsStringBBF text_{0};
  DvQuickTimer timers_[kQuickTimerCount];
  uint32_t towns_[kTownListSize] = {};
  uint16_t scrollShow_ = 0;
  int16_t scrollPos_ = 0;
  uint8_t scrollWide_ = 0;
  uint8_t scrollRestart_ = 1;
  uint8_t hudVisible_ = 1;
  uint8_t barShowsItems_ = 0;
};
