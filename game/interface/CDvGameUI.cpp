/*
 * Runs the in-game interface: HUD, quick slots with cool-down timers, tabbed menus and both map
 * views. Keys enter through OnKey, which serves an open talk first, then an open menu, then the
 * shortcuts of plain play. Update advances the timers and the current page, and Draw paints the
 * layers back to front. Opening a menu or the world map holds the world and closing it releases
 * the hold, so the two sides must stay paired. SelectTab changes the tab number and the page
 * pointer together, and the save block carries the quick slots and the selected item slot.
 */
#include "CDvGameUI.h"

#include "CDvApp.h"
#include "CDvCharStatus.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMenu.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMixMenu.h"
#include "CDvNetworkMenu.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMenu.h"
#include "CDvResourceMgr.h"
#include "CDvShopMenu.h"
#include "CDvSkill.h"
#include "CDvSkillMenu.h"
#include "CDvStateMenu.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CItemSaveData.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "KsDrawGauge.h"
#include "KsKeyCode.h"
#include "TxEffect.h"
#include "TxRect16.h"
#include "TxScreenEffects.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

// OpenMenu reads this to give the repair list the keys at once, then sets it back to normal before
// it returns the opened page.
int32_t ItemMenuMode = kItemMenuNormal;

namespace {

constexpr char kSource[] = "DvGameUI";
constexpr const char* kGameControl = "changeToGameControl";
constexpr const char* kMenuControl = "changeToGameMenuControl";
constexpr const char* kShowMapButton = "showMapButton";
constexpr const char* kHideMapButton = "hideMapButton";
constexpr const char* kHideNoneMapButton = "hideNoneMapButton";
// Key indices of the digit keys and of the save key.
constexpr int32_t kKey0 = 0;
constexpr int32_t kKey1 = 1;
constexpr int32_t kKey3 = 3;
constexpr int32_t kKey7 = 7;
constexpr int32_t kKey9 = 9;
constexpr int32_t kSaveKey = KS_KEYIDX_FUNC1;
constexpr int32_t kSavedText = 106;
constexpr int32_t kItemRefusalText = 53;  // results 4-6: texts 53-55
constexpr int32_t kNoticeFrames = 24;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kNoticeRed = 0xFFC00000;
constexpr uint32_t kMapNameYellow = 0xFFFFFF00;
constexpr uint32_t kHpRed = 0xFFFF0000;
constexpr uint32_t kSpYellow = 0xFFFFD108;
constexpr uint32_t kExpGreen = 0xFF1BFF35;
constexpr int32_t kTalkDarkenPlay = 4;
constexpr int32_t kTalkDarkenScript = 0;
constexpr int32_t kDimLevel = 8;
constexpr int32_t kTintLevel = 8;
// Layout slots, the HUD's page group and the number font.
constexpr int kHudSlot = 1;
constexpr int kMenuSlot = 2;
constexpr int kHudPage = 2;
constexpr int kNumberFont = 2;
constexpr int kClockEntry = 10;  // "com/UITime" of the common group
constexpr int kTitleWidth = 34;
constexpr int kUiSpriteFirst = 10;
constexpr int kUiSpriteCount = 8;
// Added to the layout item's x for skill n, so the icons move 17 pixels further for each n: the
// first shifts 8 left, the last 43 right.
constexpr int kSkillBarShift[4] = {-8, 9, 26, 43};
constexpr const char kTabTitles[CDvGameUI::kTabCount][11] = {"STATS", "ITEM",  "SKILL",      "QUEST",
                                                            "SYSTEM", "STORE", "BLACKSMITH", "ITEMS"};
// Periods of the five cool-down timers, stored plus one.
constexpr uint16_t kTimerTotals[CDvGameUI::kQuickTimerCount] = {2, 151, 76, 151, 31};
// The selection counts 0 to 3 from quick slot 4, so a selection of 2 means slot 6.
constexpr uint32_t kItemSlotsShown = 4;

// Called at the changes between play, menu and world map, so that the key that caused the change
// does not act again in the new mode.
void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

// Display list of a slot, none when the manager or the slot lacks it.
CKsUIData* Layout(int slot) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  return ui && slot < ui->slotCount ? ui->slots[slot] : nullptr;
}

int32_t FrameCounter() {
  const CDvApp* app = DvApp();
  return app ? app->FrameCounter() : 0;
}

int32_t Percent(int32_t value, int32_t maximum) {
  // A maximum of 0 or less gives 0 instead of a division. The clamp is needed because SP less its
  // pending gain can fall below zero.
  return maximum > 0 ? std::clamp(PercentRatio(value, maximum), 0, 100) : 0;
}

void DrawNumberText(int x, int y, const char* text) {
  if (CDvGraphics* graphics = CDvGraphics::Instance())
    graphics->DrawNumberString(kNumberFont, x, y, text, 0, static_cast<int32_t>(kWhite), false, true);
}

// Skills belong in slots 0 to 3 and items from slot 4 up; an empty record fits anywhere and an
// unknown kind nowhere. ReadSaveBlock judges loaded records by this.
bool SlotTakes(int32_t slot, uint8_t kind) {
  if (kind == CDvGameUI::kQuickSkill) return slot >= 0 && slot < 4;
  if (kind == CDvGameUI::kQuickItem) return slot >= 4 && slot < CDvGameUI::kQuickSlotCount;
  return kind == CDvGameUI::kQuickEmpty;
}

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Lowest byte first, the order ReadU32 expects.
void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The menus are allocated without exceptions, so a failed one is a null pointer, which is why
// later code tests each menu before using it.
CDvGameUI::CDvGameUI() {
  stateMenu_ = new (std::nothrow) CDvStateMenu();
  itemMenu_ = new (std::nothrow) CDvItemMenu();
  skillMenu_ = new (std::nothrow) CDvSkillMenu();
  questMenu_ = new (std::nothrow) CDvQuestMenu();
  shopMenu_ = new (std::nothrow) CDvShopMenu();
  mixMenu_ = new (std::nothrow) CDvMixMenu();
  networkMenu_ = new (std::nothrow) CDvNetworkMenu();
  KsAssert(kSource, __LINE__,
           stateMenu_ && itemMenu_ && skillMenu_ && questMenu_ && shopMenu_ && mixMenu_ && networkMenu_,
           kKsNotEnoughMemory);
  currentMenu_ = stateMenu_;
  // Needs the menu pointers set, because it resets each menu's cursor.
  ResetHud();
  // The totals are the fixed periods; RestartQuickTimer copies one into remaining, and nothing
  // here starts a timer.
  for (int32_t k = 0; k < kQuickTimerCount; ++k) timers_[k].total = kTimerTotals[k];
  ResetScrollingText();
}

// The system menu can be the current page but is reached through its own Instance, so it is not
// deleted with the seven menus owned here.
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

// Returns to plain play with the minimap on and the quick slots empty. The timers are not touched,
// so a running cool-down goes on.
void CDvGameUI::ResetHud() {
  minimapOn_ = 1;
  worldMapOpen_ = 0;
  menuOpen_ = 0;
  currentTab_ = 0;
  ClearAllQuickSlots();
  ResetMenus();
  hudVisible_ = 1;
  if (const CDvGraphics* graphics = CDvGraphics::Instance()) text_.font = graphics->GetFont();
}

// Menu host

CDvMenuBase* CDvGameUI::OpenMenu(int32_t tab, int32_t shopKind, int32_t category) {
  SendOverlayCommand(kMenuControl);
  // Only one menu can be open, and none over a talk; null tells the caller that nothing was
  // opened.
  if (menuOpen_ || IsTalkUp() || !currentMenu_) return nullptr;
  // kLastTabRequest passes this check although it is no tab of its own; it is replaced by lastTab_
  // before SelectTab sees it.
  if (!KsAssertData(kSource, __LINE__, tab >= 0 && tab <= kLastTabRequest, kKsOutOfArrayIndex)) return nullptr;
  ConsumeKey();
  // Released again by CloseMenu. While the world is held, UseQuickSlot does nothing.
  if (CDvGameState* state = CDvGameState::Current()) state->HoldWorld();
  menuOpen_ = 1;
  if (CKsSound* sound = CKsSound::Instance()) sound->StopBgm();
  // SelectTab records only bar tabs in lastTab_, so reopening the last tab does not lead back into
  // the store or the blacksmith. It must run before the OpenList calls, since it prepares the page
  // they fill.
  SelectTab(tab == kLastTabRequest ? lastTab_ : tab);
  if (currentTab_ == kTabStore && shopKind >= 0 && shopMenu_) shopMenu_->OpenList(shopKind, category);
  // The goods list is shared with the store, whose closing empties it.
  if (currentTab_ == kTabItems && networkMenu_) networkMenu_->OpenList(category < 0 ? 0 : category);
  // Pages beyond the bar and the repair list have no tabs to step through, so the page gets the
  // keys without a SELECT first.
  if (currentTab_ >= kBarTabs || (currentTab_ == kTabItem && ItemMenuMode == kItemMenuRepair)) currentMenu_->focus = 1;
  if (CDvPlayer* player = DvHero()) player->Stand(2, true, true, -1, -1);
  // Only after the focus choice above, which still reads the repair mode.
  ItemMenuMode = kItemMenuNormal;
  return currentMenu_;
}

// Undoes OpenMenu: the world is released, the map's music returns and the hero stands in the
// direction it already has.
void CDvGameUI::CloseMenu() {
  SendOverlayCommand(kGameControl);
  if (!currentMenu_) return;
  ResetMenus();
  ConsumeKey();
  if (CDvGameState* state = CDvGameState::Current()) state->ReleaseWorld();
  // The page's own closing step runs while menuOpen_ is still set.
  currentMenu_->OnClose();
  menuOpen_ = 0;
  if (CDvMap* map = CDvMap::Instance()) map->PlayMapBgm();
  if (CDvPlayer* player = DvHero()) player->Stand(player->direction, true, true, -1, -1);
}

// Prepares the page first and makes it current last, so a tab out of range or a menu that could
// not be allocated leaves the current tab and page as they were.
void CDvGameUI::SelectTab(int32_t tab) {
  if (!KsAssertData(kSource, __LINE__, tab >= 0 && tab < kTabCount, kKsOutOfArrayIndex)) return;
  CDvMenuBase* menu = nullptr;
  switch (tab) {
    case 0: menu = stateMenu_; break;
    case kTabItem:
      menu = itemMenu_;
      if (itemMenu_) itemMenu_->ResetKeymaps();
      break;
    case 2:
      menu = skillMenu_;
      if (skillMenu_) skillMenu_->BuildSkillTable();
      break;
    case 3: menu = questMenu_; break;
    case kTabSystem: menu = CDvSystemMenu::Instance(); break;
    case kTabStore:
      menu = shopMenu_;
      if (shopMenu_) {
        // Runs at every selection of the store, so a caller that wants a certain goods list opens
        // it afterwards, as OpenMenu does.
        shopMenu_->Create();
        shopMenu_->ResetCursor();
        shopMenu_->mode = 1;
      }
      break;
    case kTabBlacksmith:
      menu = mixMenu_;
      if (mixMenu_) {
        mixMenu_->Create();
        mixMenu_->ResetCursor();
        mixMenu_->mode = 0;
      }
      break;
    // The range check above leaves only the ITEMS page for this case.
    default: menu = networkMenu_; break;
  }
  // The current menu is never none.
  if (!KsAssertData(kSource, __LINE__, menu != nullptr, kKsNullPointer)) return;
  currentTab_ = tab;
  currentMenu_ = menu;
  if (tab < kBarTabs) lastTab_ = tab;
}

void CDvGameUI::ResetMenus() {
  CDvMenuBase* const menus[] = {stateMenu_, itemMenu_, skillMenu_, questMenu_, shopMenu_, mixMenu_, networkMenu_};
  for (CDvMenuBase* menu : menus)
    if (menu) menu->ResetCursor();
  if (CDvSystemMenu* system = CDvSystemMenu::Instance()) system->ResetCursor();
}

// True while the open page shows the tab bar, which is when stepping between tabs and leaving the
// page for the bar make sense. The repair list is excluded although it lives on the ITEM tab.
bool CDvGameUI::IsTabModal() const {
  return menuOpen_ && currentTab_ < kBarTabs && !(currentTab_ == kTabItem && ItemMenuMode == kItemMenuRepair);
}

void CDvGameUI::Update(bool paused) {
  if (!paused) {
    for (DvQuickTimer& timer : timers_) {
      // The extra time starts only when remaining has reached 0, so the two run one after the
      // other: remaining 3 and extra 2 take five unpaused updates.
      if (timer.remaining) --timer.remaining;
      else if (timer.extra) --timer.extra;
    }
    if (damageFlash_ > 0) --damageFlash_;
  }
  // Runs when paused too, so an open page keeps moving while the timers stand still.
  if (currentMenu_) currentMenu_->Update();
}

// Later calls cover earlier ones: a world map opened from the QUEST tab lies over the menu page,
// and the message lines stay on top of everything.
void CDvGameUI::Draw() {
  CDvMap* map = CDvMap::Instance();
  if (minimapOn_) {
    if (map) map->DrawMinimap();
  } else {
    SendOverlayCommand(kHideNoneMapButton);
  }
  DrawHud();
  DrawTalk(kTalkDarkenPlay);
  if (menuOpen_) DrawTabPage();
  if (worldMapOpen_ && map) map->DrawWorldMap(-1, -1);
  DrawMessageLines();
}

// Draws the talk and the message lines alone, without HUD, menu or maps, and passes the talk
// darkening 0 instead of Draw's 4.
void CDvGameUI::DrawOverlay() {
  DrawTalk(kTalkDarkenScript);
  DrawMessageLines();
}

// Keys

bool CDvGameUI::OnKey(int32_t key) {
  const CKsInputKey* input = CKsInputKey::Instance();
  const bool pressed = input && input->IsPressed();
  // A talk takes every key, even those it does not use, so nothing behind it reacts. The game
  // controls return once TalkNextPage answers true.
  if (IsTalkUp()) {
    if (pressed && TalkNextPage(key)) SendOverlayCommand(kGameControl);
    return true;
  }
  if (!menuOpen_) return ClosedMenuKey(key);
  if (!currentMenu_) return false;

  // These keys can change which text is shown, so the scroll starts over instead of going on from
  // the old text's position.
  if ((key >= KS_KEYIDX_UP && key <= KS_KEYIDX_RIGHT) || key == kKey1 || key == kKey3)
    ResetScrollingText();
  // Keys 1 and 3 change tabs even when the page has the focus, so they are taken before the page
  // sees them.
  if (IsTabModal() && (key == kKey1 || key == kKey3)) {
    StepTab(key == kKey1 ? -1 : 1);
    return true;
  }
  if (currentMenu_->focus) {
    // An answer of -1 means the page did not take the key, and the caller may use it.
    if (currentMenu_->KeyProcess(key) == -1) return false;
    // The menu may have consumed the key: what counts is the key as it stands now.
    if (!input || !input->IsPressed()) return true;
    // Read again because KeyProcess may have changed the key, so the argument may be out of date.
    const int32_t now = input->Index();
    // UP and DOWN return to the tab bar only if the page's own flag permits that direction;
    // otherwise they stay with the page.
    if ((now == KS_KEYIDX_UP && IsTabModal() && currentMenu_->leaveUp) ||
        (now == KS_KEYIDX_DOWN && IsTabModal() && currentMenu_->leaveDown)) {
      currentMenu_->focus = 0;
      ResetMenus();
    } else if (now == KS_KEYIDX_BACK) {
      // Each BACK undoes one layer: first the world map, then the page's focus, then the menu. A
      // page without a tab bar skips the middle step.
      if (worldMapOpen_) {
        CloseWorldMap();
      } else if (IsTabModal()) {
        currentMenu_->focus = 0;
        ResetMenus();
      } else {
        CloseMenu();
      }
    }
    return true;
  }
  // From here on the tab bar has the keys: LEFT and RIGHT step, DOWN and SELECT enter the page.
  switch (key) {
    case KS_KEYIDX_DOWN:
    case KS_KEYIDX_SELECT:
      if (IsTabModal()) currentMenu_->focus = 1;
      return true;
    case KS_KEYIDX_LEFT:
    case KS_KEYIDX_RIGHT:
      if (IsTabModal()) StepTab(key == KS_KEYIDX_LEFT ? -1 : 1);
      return true;
    case KS_KEYIDX_BACK:
      CloseMenu();
      return true;
    default:
      return false;
  }
}

bool CDvGameUI::ClosedMenuKey(int32_t key) {
  switch (key) {
    case kKey0:
    case kKey1:
    case kKey3:
    case kKey7:
    case kKey9:
      QuickSlotKey(key);
      return true;
    case KS_KEYIDX_STAR:
      // STAR walks through three views: from the minimap to the world map, from there to no map,
      // and from no map back to the minimap.
      if (worldMapOpen_) {
        ShowMapButton();
        CloseWorldMap();
      } else if (!minimapOn_) {
        ShowMinimap();
      } else {
        OpenWorldMap();
      }
      return true;
    case KS_KEYIDX_HASH:
      // Switches the bar between skills and items; keys 1, 3, 7 and 9 follow it, while key 0 stays
      // with the items.
      barShowsItems_ = barShowsItems_ ? 0 : 1;
      return true;
    case kSaveKey:
      // The notice appears only when AutoSave answers true, so a save that did not happen shows
      // nothing.
      if (CDvGameState* state = CDvGameState::Current(); state && state->AutoSave(true))
        SetNotice(GetSysString(kSavedText), kWhite, kNoticeFrames);
      return true;
    case KS_KEYIDX_BACK:
      if (worldMapOpen_) {
        CloseWorldMap();
      } else {
        ResetScrollingText();
        OpenMenu(kLastTabRequest);
      }
      return true;
    default:
      return false;
  }
}

void CDvGameUI::StepTab(int32_t delta) {
  // Adding kBarTabs keeps the remainder from going negative: a step left from tab 0 gives the last
  // bar tab, and a step right from there gives 0.
  const int32_t next = (currentTab_ + delta + kBarTabs) % kBarTabs;
  // The focus travels with the step. The old page must lose it before SelectTab replaces
  // currentMenu_, and the new page then takes the saved value.
  const uint8_t focus = currentMenu_->focus;
  currentMenu_->focus = 0;
  SelectTab(next);
  currentMenu_->focus = focus;
}

bool CDvGameUI::WorldMapKey() {
  if (!worldMapOpen_) return false;
  const CKsInputKey* input = CKsInputKey::Instance();
  // Any state but kNone counts, not only a fresh press, unlike the page keys in OnKey.
  if (!input || input->State() == CKsInputKey::kNone) return false;
  // Up, down, left, right move the cursor up, down, left, right: directions 0, 2, 3, 1.
  static constexpr int32_t kDirections[] = {0, 2, 3, 1};
  const int32_t key = input->Index();
  // The table lookup needs the four arrow indices to be consecutive; LEFT, the third, gives entry
  // 2 and so direction 3.
  if (key < KS_KEYIDX_UP || key > KS_KEYIDX_RIGHT) return false;
  if (CDvMap* map = CDvMap::Instance()) map->MoveWorldMapCursor(kDirections[key - KS_KEYIDX_UP]);
  return true;
}

// Quick slots

bool CDvGameUI::SetQuickSlot(int32_t slot, uint8_t kind, uint8_t id) {
  KsAssert(kSource, __LINE__, slot >= 0 && slot < kQuickSlotCount, kKsOutOfArrayIndex);
  if (slot < 0 || slot >= kQuickSlotCount) return false;
  // Skills and items keep to their own halves, which the digit keys and the drawing of the bar
  // rely on.
  if (kind == kQuickSkill && slot >= 4) return false;
  if (kind == kQuickItem && slot < 4) return false;
  quickSlots_[slot].kind = kind;
  quickSlots_[slot].id = id;
  return true;
}

// An empty slot never matches, even when the caller asks for the empty kind; -1 means not found.
int32_t CDvGameUI::FindQuickSlotIndex(uint8_t kind, uint8_t id) const {
  for (int32_t s = 0; s < kQuickSlotCount; ++s) {
    if (quickSlots_[s].kind != kQuickEmpty && quickSlots_[s].kind == kind && quickSlots_[s].id == id) return s;
  }
  return -1;
}

// Points into quickSlots_ itself, so a write through it changes the slot; null when no slot holds
// this kind and id.
DvUiSaveBlock* CDvGameUI::FindQuickSlot(uint8_t kind, uint8_t id) {
  const int32_t s = FindQuickSlotIndex(kind, id);
  return s < 0 ? nullptr : &quickSlots_[s];
}

// Counts within the half of the kind: if slot 6 is the first free item slot, the answer is 2. A
// full half also answers 0.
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

// Timer 0 is the one all quick skills share, so it is cleared with them; item slots and item
// timers stay.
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

// A reference has to refer to something, so an index out of range answers with the last record.
const DvUiSaveBlock& CDvGameUI::QuickRecord(int32_t record) const {
  return quickSlots_[record >= 0 && record < kQuickRecordCount ? record : kQuickRecordCount - 1];
}

bool CDvGameUI::QuickSlotKey(int32_t key) {
  // With the items showing, key 7 uses slot 4 + 2 = 6; with the skills showing, slot 2.
  const int32_t base = barShowsItems_ ? 4 : 0;
  switch (key) {
    // The remainder keeps the slot within 4 to 7 whatever the selection holds.
    case kKey0: UseQuickSlot(4 + static_cast<int32_t>(selectedItemSlot_ % kItemSlotsShown)); return true;
    case kKey1: UseQuickSlot(base); return true;
    case kKey3: UseQuickSlot(base + 1); return true;
    case kKey7: UseQuickSlot(base + 2); return true;
    case kKey9: UseQuickSlot(base + 3); return true;
    default: return false;
  }
}

void CDvGameUI::UseQuickSlot(int32_t slot) {
  if (const CDvGameState* state = CDvGameState::Current(); state && state->IsWorldHeld()) return;
  KsAssert(kSource, __LINE__, slot >= 0 && slot < kQuickSlotCount, kKsOutOfArrayIndex);
  if (slot < 0 || slot >= kQuickSlotCount) return;
  const DvUiSaveBlock& record = quickSlots_[slot];
  if (record.kind == kQuickItem) {
    // Checked here and again inside UseQuickItem, which can also be called on its own.
    if (IsQuickItemUsable(QuickItem(slot))) UseQuickItem(slot);
    return;
  }
  if (record.kind != kQuickSkill || !IsQuickSkillUsable(slot)) return;
  CDvPlayer* player = DvHero();
  if (!player || player->HasStatus(12) || player->HasStatus(11)) return;
  // The shared cool-down starts only when the skill was really used, so a failed attempt costs no
  // waiting time.
  if (player->UseSkillSlot(record.id)) RestartQuickTimer(0);
}

// Answers UseItem's result, or kNotUsable when a check stops it first: no hero or item, a hero not
// alive, fading or appearing, or a timer still running.
int32_t CDvGameUI::UseQuickItem(int32_t slot) {
  CDvPlayer* player = DvHero();
  const CDvItem* item = QuickItem(slot);
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!player || !items || !item || !player->IsAlive()) return CDvItemMgr::kNotUsable;
  const uint8_t deathState = player->deathStatus.Type();
  if (deathState == CDvCharacter::kFading || deathState == CDvCharacter::kAppearing) return CDvItemMgr::kNotUsable;
  if (!IsQuickItemUsable(item)) return CDvItemMgr::kNotUsable;
  // The record may go with its last piece: its kind first.
  const int32_t kind = item->GetQuickKind();
  const int32_t result = items->UseItem(quickSlots_[slot].id, true);
  // A kind without a timer, such as -1, is ignored by RestartQuickTimer. Refusals are shown in
  // red, result 5 as text 53 + 5 - 4 = 54.
  if (result == CDvItemMgr::kUsed) RestartQuickTimer(kind);
  else if (result >= 4 && result <= 6)
    SetNotice(GetSysString(kItemRefusalText + result - 4), kNoticeRed, kNoticeFrames);
  return result;
}

bool CDvGameUI::IsQuickItemUsable(const CDvItem* item) const {
  if (!item) return false;
  // Only items with 2 in this column can be held back by a timer; the others are always ready.
  if (item->Column(CDvItem::kColumnKind) != 2) return true;
  // Kind -1 has no timer.
  const int32_t kind = item->GetQuickKind();
  // Timer 0 belongs to the skills, so item timers begin at 1.
  return kind < 1 || kind >= kQuickTimerCount || QuickTimerLeft(kind) == 0;
}

bool CDvGameUI::IsQuickSkillUsable(int32_t slot) const {
  if (slot < 0 || slot >= kQuickSlotCount || quickSlots_[slot].kind != kQuickSkill) return false;
  const uint8_t id = quickSlots_[slot].id;
  CDvPlayer* player = DvHero();
  if (!player || id >= CDvPlayer::kSkillSlotCount) return false;
  // The skill is given the hero's SP and whether timer 0 has run out, so using one quick skill
  // makes the others wait too.
  return player->skills[id].UpdateUsable(player->sp, QuickTimerLeft(0) == 0);
}

// Points into the item manager's own array, so it is only good until the items change. The entry
// may be an empty one, which the caller has to test, as DrawQuickBar does.
const CDvItem* CDvGameUI::QuickItem(int32_t slot) const {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items || slot < 0 || slot >= kQuickSlotCount || quickSlots_[slot].kind != kQuickItem) return nullptr;
  const uint8_t id = quickSlots_[slot].id;
  return CItemSaveData::IsSlot(id) ? &items->items[id] : nullptr;
}

void CDvGameUI::RestartQuickTimer(int32_t k) {
  // Restarting replaces the time left instead of adding to it. Update takes off one per unpaused
  // call, so a total of 76 lasts 76 such calls.
  if (k >= 0 && k < kQuickTimerCount && timers_[k].total != 0) timers_[k].remaining = timers_[k].total;
}

int32_t CDvGameUI::QuickTimerLeft(int32_t k) const {
  return k >= 0 && k < kQuickTimerCount ? timers_[k].remaining : 0;
}

int32_t CDvGameUI::QuickTimerTotal(int32_t k) const { return k >= 0 && k < kQuickTimerCount ? timers_[k].total : 0; }

// Save block

void CDvGameUI::WriteSaveBlock(uint8_t* out) const {
  // Each record takes four bytes, kind, id and two spare ones, and the selected slot follows the
  // last record as a four-byte word. ReadSaveBlock depends on this layout.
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
  // The length is tested before the first byte is read; a short block is refused whole and leaves
  // the current slots alone.
  if (!KsAssertData(kSource, __LINE__, in != nullptr && length >= kSaveBlockBytes, kKsOutOfArrayIndex)) return false;
  for (int32_t r = 0; r < kQuickRecordCount; ++r) {
    const uint8_t* p = in + 4 * r;
    DvUiSaveBlock record;
    record.kind = p[0];
    record.id = p[1];
    record.spare[0] = p[2];
    record.spare[1] = p[3];
    // Only records that serve as quick slots are checked; the further ones are carried over as
    // they are.
    if (r < kQuickSlotCount && record.kind != kQuickEmpty) {
      // The id indexes the bag for an item and the hero's skills for a skill, so each kind has its
      // own limit.
      const int32_t limit = record.kind == kQuickItem ? CItemSaveData::kSlotCount : CDvPlayer::kSkillSlotCount;
      const bool sound = SlotTakes(r, record.kind) && record.id < limit;
      if (!KsAssertData(kSource, __LINE__, sound, kKsOutOfArrayIndex)) {
        // A bad record becomes an empty slot and loading goes on, so one wrong entry does not cost
        // the player the rest.
        record.kind = kQuickEmpty;
        record.id = 0;
      }
    }
    quickSlots_[r] = record;
  }
  selectedItemSlot_ = ReadU32(in + 4 * kQuickRecordCount);
  // Only 0 to 3 name an item slot; any larger value falls back to the first.
  if (!KsAssertData(kSource, __LINE__, selectedItemSlot_ < kItemSlotsShown, kKsOutOfArrayIndex)) selectedItemSlot_ = 0;
  return true;
}

// Map view

void CDvGameUI::ShowMinimap() {
  SendOverlayCommand(kHideMapButton);
  minimapOn_ = 1;
  const CDvMap* map = CDvMap::Instance();
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsMap) : nullptr;
  const char* name = map && table ? table->GetPtr(0, map->currentMap) : nullptr;
  // A map without a name, or a missing table, gives an empty notice instead of a null text.
  SetNotice(name ? name : "", kMapNameYellow, kNoticeFrames);
}

// Also switches the minimap off, which is the state in which STAR brings it back.
void CDvGameUI::ShowMapButton() {
  SendOverlayCommand(kShowMapButton);
  minimapOn_ = 0;
}

void CDvGameUI::OpenWorldMap() {
  SendOverlayCommand(kGameControl);
  SendOverlayCommand(kHideMapButton);
  // A second call must not load the map or hold the world again, since a single CloseWorldMap
  // undoes both.
  if (worldMapOpen_) return;
  if (CDvMap* map = CDvMap::Instance()) map->LoadWorldMap();
  ConsumeKey();
  if (CDvGameState* state = CDvGameState::Current()) state->HoldWorld();
  worldMapOpen_ = 1;
  if (CDvMap* map = CDvMap::Instance()) map->SetWorldMapCursorToTown();
}

void CDvGameUI::CloseWorldMap() {
  // With a menu open or a talk up, the world stays held, because whatever lies beneath the map
  // still needs it stopped.
  if (!menuOpen_ && !IsTalkUp()) {
    ConsumeKey();
    if (CDvGameState* state = CDvGameState::Current()) state->ReleaseWorld();
    SendOverlayCommand(kGameControl);
  } else {
    // Opened from the QUEST tab: the menu keeps the keys.
    SendOverlayCommand(kMenuControl);
  }
  // Cleared before the map's data is freed, since Draw uses that data whenever the flag is set.
  worldMapOpen_ = 0;
  if (CDvMap* map = CDvMap::Instance()) map->FreeWorldMap();
}

// Drawing

void CDvGameUI::DrawHud() {
  CKsUIData* hud = Layout(kHudSlot);
  CDvPlayer* player = DvHero();
  CKsGraphics* graphics = CKsGraphics::Instance();
  if (!hud || !player || !graphics) return;
  const int32_t frameCounter = FrameCounter();

  KsRect clock{};
  if (DvItemRect(hud, kHudPage, 8, &clock)) {
    const CDvTimeMgr* time = CDvTimeMgr::Instance();
    const int32_t minutes = time ? time->Minute() : 0;
    // The time is in minutes: 605 gives hour 10 and the text 10:05, and the hour also picks the
    // clock's picture.
    const int32_t hour = minutes / 60;
    if (CTxPZxMgr* set = ResourceSet(0, kClockEntry); set && set->frames && set->frames->cache) {
      if (hour >= 0 && hour < set->frames->cacheCount && set->frames->cache[hour])
        set->frames->cache[hour]->Draw(clock.x + 1, clock.y - 2, TX_EFFECT_NORMAL, 0, 0);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(hour), static_cast<int>(minutes % 60));
    CDvGraphics* game = CDvGraphics::Instance();
    const int width = game ? game->DrawNumberStringBlack(kNumberFont, text, 0, false) : 0;
    DrawNumberText(clock.x - width / 2, clock.y - 8, text);
  }

  DrawPortrait(hud, *player);
  hud->DrawVisibleGroups(0, 0);
  // Group 3 blinks while IsEquipmentWorn answers true, two counts on and two off, following bit 1
  // of the frame counter. It is set after the groups are drawn, so it takes effect on the next
  // draw.
  if (hud->GroupCount() > 3) {
    const CDvItemMgr* items = CDvItemMgr::Instance();
    *hud->visible.At(3) = (frameCounter & 2) && items && items->IsEquipmentWorn() ? 1 : 0;
  }
  DrawStatusBars(kHudSlot, kHudPage, 0, 0, 0, false, true);
  DrawQuickBar(hud, *player);

  KsRect levelRect{};
  if (DvItemRect(hud, kHudPage, 9, &levelRect)) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(player->level));
    DrawNumberText(levelRect.x - 2, levelRect.y - 5, text);
  }
  DrawPointMarkers(hud, *player);
}

void CDvGameUI::DrawPortrait(CKsUIData* hud, CDvPlayer& player) {
  CTxPZxFrame* frame = hud->GetFrame(1);
  if (!frame) return;
  // A recent hit colours the whole portrait red until Update has counted damageFlash_ down to 0.
  if (damageFlash_ > 0) frame->Draw(0, 0, TX_EFFECT_TINT, static_cast<int32_t>(CKsGraphics::PixelOf(kHpRed)), 0);
  else frame->Draw(0, 0, TX_EFFECT_NORMAL, 0, 0);
  DvStatusTint tint{};
  if (!player.GetStatusTint(&tint)) return;
  // The status whose tint shows: slot 3's timed kinds first, else slot 6.
  const CDvCharStatus& s3 = player.status[3];
  const CDvCharStatus& status = !s3.IsEmpty() && s3.Type() >= 10 && s3.Type() <= 15 && s3.Duration() != 0
                                    ? s3
                                    : player.status[6];
  // The share left needs a duration.
  if (status.Duration() <= 0) return;
  TxRect16 bounds{};
  frame->GetDrawRect(0, 0, &bounds, TX_EFFECT_NORMAL, 0);
  const int32_t left = std::max(0, int32_t{status.Duration()} - int32_t{status.Elapsed()});
  // The tint shrinks from the bottom up as the status runs out: a height of 40 with 25 of 100
  // elapsed leaves 40 x 75 / 100 = 30 rows. The minimum keeps it from growing past the portrait.
  const int32_t h = bounds.height * std::min(left, int32_t{status.Duration()}) / status.Duration();
  if (h > 0) TxScreenTint(bounds.x, bounds.y, bounds.width, h, static_cast<int32_t>(tint.value), kTintLevel);
}

void CDvGameUI::DrawQuickBar(CKsUIData* hud, CDvPlayer& player) {
  CDvGraphics* game = CDvGraphics::Instance();
  for (int32_t n = 0; n < 4; ++n) {
    KsRect rect{};
    if (!DvItemRect(hud, kHudPage, 3 + n, &rect)) continue;
    const int x = rect.x + kSkillBarShift[n];
    const DvUiSaveBlock& record = quickSlots_[n];
    // The rest of this loop is for skills, so it is skipped while the bar shows items.
    if (barShowsItems_ || record.kind == kQuickEmpty) continue;
    if (record.kind == kQuickSkill && record.id < CDvPlayer::kSkillSlotCount) {
      const CDvSkill& skill = player.skills[record.id];
      if (skill.level > 0) {
        skill.DrawIcon(x, rect.y);
        skill.DrawCoolDown(x, rect.y, rect.w, rect.h);
      }
    }
    // The red star marks a skill that cannot be used now and is drawn last, over the icon.
    if (!IsQuickSkillUsable(n) && game) game->DrawString("*", x - 1, rect.y - 1, static_cast<int32_t>(kHpRed), -1, 0);
  }
  const CDvItemMgr* items = CDvItemMgr::Instance();
  KsRect size{};
  if (!barShowsItems_ || !hudVisible_ || IsTalkUp() || worldMapOpen_ || !items || !DvItemRect(hud, kHudPage, 7, &size))
    return;
  // Drawing the item row sets the selection back to the first item slot, which is the one key 0
  // then uses.
  selectedItemSlot_ = 0;
  for (int32_t n = 0; n < 4; ++n) {
    const CDvItem* item = QuickItem(4 + n);
    if (!item || item->IsEmpty()) continue;
    // The cells have fixed places 34 pixels apart, so the fourth starts at 116 + 102 = 218; only
    // the size comes from the layout.
    const int x = 116 + 34 * n;
    const int y = size.y - 2;
    const int side = IconSide();
    const int32_t kind = item->GetQuickKind();
    const bool cooling = kind >= 1 && kind < kQuickTimerCount && QuickTimerLeft(kind) > 0;
    // Centred in its cell: a cell 24 wide and an icon of 16 leave 4 pixels on the left. The icon
    // is grey while its timer runs.
    item->DrawIcon(x + (size.w - side) / 2, y + (size.h - side) / 2, cooling ? TX_EFFECT_GRAY : TX_EFFECT_NORMAL, 0,
                   true);
    item->DrawQuickGauge(x, y, size.w + 1, size.h + 1);
  }
}

// The first icon's height serves as both width and height, so the centring expects square icons of
// one size. Without a loaded picture the answer is 0.
int CDvGameUI::IconSide() {
  CTxPZxMgr* set = CDvItem::GetIconSprite();
  if (!set || !set->images || !set->images->cache || set->images->cacheCount < 1) return 0;
  CTxPZxBitmap* image = set->images->cache[0];
  return image ? image->GetHeight() : 0;
}

void CDvGameUI::DrawPointMarkers(CKsUIData* hud, const CDvPlayer& player) {
  const CKsGraphics* graphics = CKsGraphics::Instance();
  CTxPZxBitmap* first = hud->GetImage(8);
  if (!graphics || !first) return;
  const bool stats = player.statPoints > 0;
  const bool skills = player.skillPoints > 0;
  const int x = graphics->ScreenWidth() - 40;
  const int w = first->GetWidth();
  const int h = first->GetHeight();
  // Changes every 8 frames, so the markers alternate between their normal and tinted look.
  const int effect = (FrameCounter() / 8) % 2 == 0 ? TX_EFFECT_NORMAL : TX_EFFECT_TINT;
  const auto pair = [&](int a, int b, int y) {
    if (CTxPZxBitmap* image = hud->GetImage(a)) image->DrawAt(x, y, effect, 0, 0);
    if (CTxPZxBitmap* image = hud->GetImage(b)) image->DrawAt(x + w + 2, y + 3, effect, 0, 0);
  };
  // The stat row moves up when both rows show. With pictures 12 high it sits at 58 - 24 = 34 and
  // the skill row at 47, one pixel apart; alone, it takes the lower place at 47.
  if (stats) pair(8, 10, skills ? 58 - 2 * h : 59 - h);
  if (skills) pair(9, 11, 59 - h);
}

void CDvGameUI::DrawTabPage() {
  CKsUIData* page = Layout(kMenuSlot);
  if (!page || !currentMenu_) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  page->DrawGroup(x0, y0, 0);
  KsRect title{};
  if (DvItemRect(page, 0, 2, &title)) {
    CKsStringBBF::Measure size{};
    // This call fills size so that the next one can centre the title: a width of 20 within 34
    // starts 7 pixels in.
    text_.DrawText(kTabTitles[currentTab_], 0, 0, -1, -1, -1, 0, -1, &size);
    text_.SetColor(CKsGraphics::PixelOf(kWhite));
    text_.DrawText(kTabTitles[currentTab_], x0 + title.x + (kTitleWidth - size.width) / 2, y0 + title.y + 1, -1, -1,
                   -1, 0, -1, nullptr);
  }
  // These two pages are laid over group 2, which is also the ITEM tab's own group, so it has to be
  // drawn before theirs.
  if (currentTab_ == kTabStore || currentTab_ == kTabBlacksmith) page->DrawGroup(x0, y0, 2);
  // Group 0 is the common frame, so tab n has group n + 1.
  page->DrawGroup(x0, y0, currentTab_ + 1);
  currentMenu_->Draw();
  if (!IsTabModal()) return;
  // Picks the area to darken: element 0 while the page has the focus, otherwise element 1, or 2 on
  // the STATS tab. The ITEM tab uses element 1 either way.
  const int element = currentMenu_->focus && currentTab_ != kTabItem ? 0 : currentTab_ == 0 ? 2 : 1;
  KsRect dim{};
  if (DvItemRect(page, 20, element, &dim)) TxScreenDarken(x0 + dim.x, y0 + dim.y, dim.w, dim.h, kDimLevel);
}

// Draws HP, SP and experience from three consecutive layout elements, starting at element; gauges
// and numbers are chosen separately. Each call that finds the SP element also reduces the hero's
// pending SP gain, so drawing the bars twice in a frame makes the SP gauge catch up twice as fast.
void CDvGameUI::DrawStatusBars(int32_t layoutSlot, int32_t page, int32_t element, int32_t dx, int32_t dy,
                               bool numbers, bool gauges) {
  CKsUIData* layout = Layout(layoutSlot);
  CDvPlayer* player = DvHero();
  if (!layout || !player) return;
  char text[32];
  KsRect rect{};
  if (DvItemRect(layout, page, element, &rect)) {
    const int32_t maximum = player->GetAbility(AbMaxHp);
    const uint32_t colour = player->IsLowHP(true) ? kWhite : kHpRed;
    if (gauges) KsDrawGauge(rect.x + dx, rect.y + dy, rect.w + 9, rect.h, Percent(player->hp, maximum), colour);
    if (numbers) {
      std::snprintf(text, sizeof text, "%7d / %7d", static_cast<int>(player->hp), static_cast<int>(maximum));
      DrawNumberText(rect.x + dx + 26, rect.y + dy, text);
    }
  }
  if (DvItemRect(layout, page, element + 1, &rect)) {
    const int32_t maxSp = player->GetAbility(AbMaxSp);
    // A cap other than 0 takes the place of Max SP, both in the gauge's share and in the number
    // shown.
    const int32_t maximum = player->spCap != 0 ? player->spCap : maxSp;
    int32_t width = rect.w + 9;
    // Scaled by the ceiling's share only when there is a Max SP to divide by.
    if (player->spCap != 0 && maxSp > 0) width = static_cast<int32_t>(int64_t{width} * player->spCap / maxSp);
    const int32_t pending = static_cast<int32_t>(std::min<uint32_t>(player->spGainAccumulator, INT32_MAX));
    if (gauges) {
      // Recently gained SP is held back so that the gauge rises gradually: SP 80 of 100 with 10
      // pending shows 70 percent, while the number already reads 80.
      KsDrawGauge(rect.x + dx, rect.y + dy, width, rect.h, Percent(player->sp - pending, maximum), kSpYellow);
      // A cap shortens the gauge, and the mark is drawn where it ends: for rect.w 91, half of Max
      // SP gives 100 / 2 = 50 pixels.
      if (width < rect.w) {
        if (CTxPZxBitmap* mark = layout->GetImage(17)) mark->DrawAt(rect.x + dx + width, rect.y + dy, 0, 0, 0);
      }
    }
    // One percent of the maximum per call, so 450 gives 4. The minimum of 1 lets the gain run out
    // even when the maximum is below 100.
    const uint32_t step = static_cast<uint32_t>(std::max(1, maximum / 100));
    player->spGainAccumulator = player->spGainAccumulator > step ? player->spGainAccumulator - step : 0;
    if (numbers) {
      std::snprintf(text, sizeof text, "%7d / %7d", static_cast<int>(player->sp), static_cast<int>(maximum));
      DrawNumberText(rect.x + dx + 26, rect.y + dy, text);
    }
  }
  if (DvItemRect(layout, page, element + 2, &rect)) {
    // The counters are unsigned; without the limit, a value above INT32_MAX would turn negative in
    // the percentage and in the text.
    const int32_t next = static_cast<int32_t>(std::min<uint32_t>(player->nextLevelExp, INT32_MAX));
    const int32_t current = static_cast<int32_t>(std::min<uint32_t>(player->experience, INT32_MAX));
    if (gauges) KsDrawGauge(rect.x + dx - 2, rect.y + dy, rect.w + 43, rect.h, Percent(current, next), kExpGreen);
    if (numbers) {
      std::snprintf(text, sizeof text, "%7d / %7d", static_cast<int>(current), static_cast<int>(next));
      DrawNumberText(rect.x + dx + 26, rect.y + dy - (gauges ? 3 : 0), text);
    }
  }
}

void CDvGameUI::DrawUiSprite(int32_t x, int32_t y, int32_t n, bool bob) {
  KsAssert(kSource, __LINE__, n >= 0 && n < kUiSpriteCount, kKsOutOfArrayIndex);
  if (n < 0 || n >= kUiSpriteCount) return;
  CKsUIData* page = Layout(kMenuSlot);
  CTxPZxBitmap* image = page ? page->GetImage(kUiSpriteFirst + n) : nullptr;
  if (!image) return;
  static constexpr int kBob[8] = {1, 2, 3, 4, 5, 4, 3, 2};
  // A bobbing sprite sinks by 1 to 5 pixels and rises again over 8 frames; a still one stays at 0.
  const int down = bob ? kBob[FrameCounter() % 8] : 0;
  // The point (x, y) is the middle of the picture's lower edge.
  image->DrawAt(x - image->GetWidth() / 2, y - image->GetHeight() + down, TX_EFFECT_NORMAL, 0, 0);
}

// Draws a text in a box and moves it left by step per call when it is too wide. The scroll
// position belongs to the whole UI, not to the text, so two texts scrolled in one frame would
// disturb each other.
void CDvGameUI::DrawScrollingText(const char* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t,
                                  int32_t step) {
  TcxGraphics* g = GetAppGraphics();
  if (!text || !g) return;
  // The application's clip is shared by all drawing, so it is saved here and put back at the end.
  const int16_t cx = g->clipX, cy = g->clipY, cw = g->clipWidth, ch = g->clipHeight;
  g->clipX = static_cast<int16_t>(x);
  g->clipY = static_cast<int16_t>(y);
  g->clipWidth = static_cast<int16_t>(std::max(0, w - 10));
  g->clipHeight = static_cast<int16_t>(h);
  char line[DvMessageLine::kTextBytes + 16];
  // The prefix sets the colour to white; a text too long for the buffer is cut.
  std::snprintf(line, sizeof line, "!cFFFFFF%s", text);
  CKsStringBBF::Measure size{};
  text_.DrawText(line, 0, 0, -1, -1, 1, 0, -1, &size);
  if (scrollRestart_) {
    scrollRestart_ = 0;
    // A new run begins at the box's right edge, so a wide text enters from there.
    scrollPos_ = static_cast<int16_t>(x + w);
    scrollShow_ = 50;
  }
  // Only a text wider than the visible part moves; a shorter one is drawn at x, although the
  // position keeps counting.
  scrollWide_ = size.width > w - 10 ? 1 : 0;
  // The font keeps a clip of its own; an empty one would be the whole screen.
  if (text_.font && w - 10 > 0 && h > 0) {
    const TxRect16 box{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w - 10),
                       static_cast<int16_t>(h)};
    text_.font->SetClipRect(&box);
    text_.DrawText(line, scrollWide_ ? scrollPos_ : x, y, -1, -1, 1, 0, -1, nullptr);
    text_.font->SetClipRect(nullptr);
  }
  // Runs until the text's end has passed the left edge: with x 20 and a width of 100, that is once
  // the position is below -80. The next call then starts over from the right.
  if (scrollPos_ + size.width >= x) {
    scrollPos_ = static_cast<int16_t>(scrollPos_ - step);
  } else {
    scrollShow_ = 0;
    scrollPos_ = 0;
    scrollRestart_ = 1;
  }
  g->clipX = cx;
  g->clipY = cy;
  g->clipWidth = cw;
  g->clipHeight = ch;
}

void CDvGameUI::ResetScrollingText() {
  scrollShow_ = 50;
  scrollPos_ = 0;
  scrollWide_ = 0;
  scrollRestart_ = 1;
}

void CDvGameUI::DrawQuestTargetMarker(int32_t x, int32_t y) {
  if (questMenu_) questMenu_->DrawWorldMapMarkers(x, y, currentTab_ == 3 ? -1 : 0);
}

// Null when the manager, the group, the entry or its loaded set is missing, so the caller tests
// the result before drawing. The entry is expected to be 0 or more.
CTxPZxMgr* CDvGameUI::ResourceSet(int group, int entry) {
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* mgr = resources ? resources->Group(group) : nullptr;
  if (!mgr || entry >= mgr->Count()) return nullptr;
  CKsPzxResource* resource = mgr->GetResource(entry, nullptr, true);
  return resource ? resource->set : nullptr;
}
