/*
 * Runs the title menu as a set of sub-states: the main list, options, help, save slots, class
 * choice and a short return step. A page is opened by sending an overlay command and requesting a
 * sub-state; ApplySubState then pushes that sub-state's draw and key tasks. Starting a game leads
 * from the main list through the slots, by way of a yes/no popup where the slot does not suit the
 * choice, and on to the class choice unless an existing character is continued. The main cursor's
 * row is kept throughout, since the later pages read from it whether CONTINUE or NEW GAME was
 * chosen. The options, the slot summaries and the chosen slot and class live in CDvSystemMenu,
 * which must be filled in before the game state is set.
 */
#include "CDvMenuState.h"

#include "CDvApp.h"
#include "CDvSystemMenu.h"
#include "CDvTitleState.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsSound.h"
#include "CKsStringBBF.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "DvSlotSummary.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "KsPzxLoaders.h"
#include "PlatformHooks.h"
#include "TxBlitRegistry.h"
#include "TxEffect.h"

namespace {

constexpr const char* kSource = "DvMenuState";
constexpr int kTitleLayout = 0;  // display list 0, "menu/Title"
constexpr int kBackgroundGroup = 0;
constexpr int kPageGroup = 2;
constexpr int kClassGroup = 7;
constexpr int kPageBox = 0;
constexpr int kPageTitle = 1;
constexpr int kClassBox = 0;
constexpr int kClassNameBox = 2;
constexpr int kClassTextBox = 3;
constexpr int kPreviewBox = 7;
constexpr int kPageRise = 20;  // the menu page lies this much above the screen's centre
constexpr int kDarkLevel = 4;

constexpr uint32_t kTitleColour = 0xFFF2BF6D;
constexpr uint32_t kClassNameColour = 0xFFAFFF00;
constexpr uint32_t kSlotSelected = 0xFFF2B000;
constexpr uint32_t kSlotNormal = 0xFFA0A0A0;
constexpr uint32_t kSlotBevel = 0xFF7F7F7F;
// These are 16-bit 5-6-5 pixels, unlike the 32-bit colours above: 0xF800 sets just the five red
// bits.
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kRed = 0xF800;
constexpr int kMarkTintLevel = 5;

// Three 43-pixel buttons 6 apart in a 147-pixel column (its 6-pixel margins included).
constexpr int kSlotButtonHeight = 43;
constexpr int kSlotButtonStep = 49;
constexpr int kSlotColumn = 147;
// Added to the column's top as well: the buttons cover 6-49, 55-98 and 104-147, so the last one
// ends exactly at the column's lower edge.
constexpr int kSlotInset = 6;

constexpr int kHelpWidthLess = 24;
constexpr int kHelpHeightLess = 35;

// The slot questions: a 144 x 120 box, its title bar and the question's box.
constexpr int kAskWidth = 144;
constexpr int kAskHeight = 120;
constexpr int kAskDrop = 18;
constexpr int kAskBarWidth = 100;
constexpr int kAskBarHeight = 14;
constexpr int kAskBarTop = 3;
constexpr int kAskBoxWidth = 136;
constexpr int kAskBoxHeight = 70;
constexpr int kAskBoxTop = 20;
constexpr uint32_t kAskBorder = 0xFFDEDEDE;
constexpr uint32_t kAskFill = 0;  // native black
constexpr uint32_t kAskBoxFill = 0xFF343134;
constexpr uint8_t kAskStyle = 2;
constexpr int kAskSound = 16;
constexpr int kContinueEmptyText = 37;
constexpr int kNewGameUsedText = 38;
constexpr int kClassTextBase = 114;

// A class byte above this has flag bits set: the slot is marked.
constexpr uint8_t kPlainClassByteMax = 3;

// Indexed by item number, so the order must follow the item constants. Eleven bytes just hold MORE
// GAMES and its terminator.
const char kItemLabels[CDvMenuState::kItemCount][11] = {"CONTINUE", "NEW GAME", "OPTION", "HELP", "MORE GAMES"};
const char kClassNames[CDvMenuState::kClassCount][10] = {"PALADIN", "WARRIOR", "ASSASSIN"};

// Null when the UI manager is missing or has no title layout; the drawing methods then leave out
// what depends on the page.
CKsUIData* TitlePage() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  return ui && ui->slotCount > kTitleLayout ? ui->GetPage(kTitleLayout) : nullptr;
}

// The rectangle of a layout element; false (nothing to draw) when the layout lacks it.
bool ElementRect(CKsUIData* page, int group, int item, KsRect* rect) {
  // The group is checked before its items are counted, because the group number is itself an
  // index.
  if (!page || group >= page->GroupCount() || item >= page->ItemCount(group)) return false;
  return page->GetItemRect(group, item, rect);
}

void Darken(int x, int y, int w, int h) {
  // The darkening is an optional hook; without it the page is drawn over an undimmed background.
  if (TxScreenDarkenFunc) TxScreenDarkenFunc(x, y, w, h, kDarkLevel);
}

void PlaySound(int sound) {
  if (CKsSound* s = CKsSound::Instance()) s->Play(sound, -1, false);
}

// The title sprite set's first animation from its start, as the main cursor moves.
void RestartTitleAnimation() {
  // Every assertion here is followed by its own return, so a missing set, an empty cache or a null
  // first entry ends the call without being dereferenced.
  CTxPZxMgr* set = TitleLayoutSet();
  CTxPZAMgr* anis = set ? set->anis : nullptr;
  KsAssert(kSource, __LINE__, anis != nullptr, kKsNullPointer);
  if (!anis) return;
  const bool hasFirst = anis->cache && anis->cacheCount > 0;
  KsAssert(kSource, __LINE__, hasFirst, kKsOutOfArrayIndex);
  if (!hasFirst) return;
  CTxPZxAni* first = anis->cache[0];
  KsAssert(kSource, __LINE__, first != nullptr, kKsNullPointer);
  PlayFromStart(first);
}

// Key index of this frame's fresh press; -1 when none.
int FreshKey(const CKsInputKey* input) { return input && input->IsPressed() ? input->Index() : -1; }

// The overlay's last pointer record, or null when it has been taken.
const CletPointerEvent* PointerRecord(const CKsInputKey* input) {
  // An x of -1 marks a record already taken. Looking at it here does not take it.
  if (!input || input->Record().x == -1) return nullptr;
  return &input->Record();
}

}  // namespace

CDvMenuState::CDvMenuState() = default;

// Leave is called here because by the time a base destructor runs, this class's members and
// overrides are gone.
CDvMenuState::~CDvMenuState() { Leave(); }

// Falls back to CONTINUE for a number outside the list, so the result is never null.
const char* CDvMenuState::ItemLabel(int item) {
  if (item < 0 || item >= kItemCount) item = kContinue;
  return kItemLabels[item];
}

// Clamps to the nearest class, so -1 gives PALADIN and 3 gives ASSASSIN.
const char* CDvMenuState::ClassName(int playerClass) {
  if (playerClass < 0) playerClass = 0;
  if (playerClass >= kClassCount) playerClass = kClassCount - 1;
  return kClassNames[playerClass];
}

void CDvMenuState::FormatSlotSummary(const DvSlotSummary& summary, char* out, size_t size) {
  if (!out || size == 0) return;
  // Year 0 marks an empty slot, as the year is stored as an offset from 2000: 24 prints as 2024.
  if (summary.year == 0) {
    WipiFormat(out, size, "%s", "!CEMPTY");
    return;
  }
  // Hours and minutes come from whole seconds by integer division: 9000 gives 2:30. The results
  // are cast to int to match %d in the variable arguments.
  const uint32_t seconds = summary.playSeconds;
  WipiFormat(out, size, "!C%d.%d.%d %02d:%02d!NPLAYING TIME:%d:%d!N%s(LVL %d)", summary.year + 2000, summary.month,
             summary.day, summary.hour, summary.minute, static_cast<int>(seconds / 3600),
             static_cast<int>(seconds % 3600 / 60), ClassName(summary.Class()), summary.level);
}

void CDvMenuState::Enter() {
  keepSlot = 0;
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (menu) menu->ResetAll();
  LoadTitleUI();
  // One column with a row per item. Its digit mode picks a cell directly, while the other cursors
  // treat digits as directions.
  mainCursor.Init(1, kItemCount, CKsKeymap::kDigitPicksCell, CKsKeymap::kWrapY, true);
  slotCursor.Init(1, kSlotCount, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  int lastSlot = menu ? menu->options.lastSlot : 0;
  // A stored number past the last slot selects the last slot, keeping the cursor inside its grid.
  if (lastSlot > kSlotCount - 1) lastSlot = kSlotCount - 1;
  slotCursor.SetPos(0, lastSlot);
  classCursor.Init(kClassCount, 1, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX, false);
  returnCursor.Init(1, kItemCount, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  RequestSubState(kMain);
  SendOverlayCommand("changeToMainMenuControl");
  currentCursor = &mainCursor;
  // The key that opened the menu must not act on it.
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void CDvMenuState::Exit() {
  // The preview outlives the class page: neither Back nor starting the game frees it, so it is
  // released here.
  FreePreview();
  keepSlot = 0;
  UnloadTitleUI();
}

void CDvMenuState::ApplySubState() {
  // On false both task lists stay as they are.
  if (!BeginSubState()) return;
  // Pushed at the head: the page's task first, so that the background runs before it.
  switch (subState) {
    case kMain:
      drawTasks_.Push(&CDvMenuState::DrawMainPage);
      keyTasks_.Push(&CDvMenuState::MainKey);
      break;
    case kOptions:
      drawTasks_.Push(&CDvMenuState::DrawOptionsPage);
      keyTasks_.Push(&CDvMenuState::OptionsKey);
      break;
    case kHelp:
      drawTasks_.Push(&CDvMenuState::DrawHelpPage);
      keyTasks_.Push(&CDvMenuState::HelpKey);
      break;
    case kSlots:
      drawTasks_.Push(&CDvMenuState::DrawSlotsPage);
      keyTasks_.Push(&CDvMenuState::SlotsKey);
      break;
    case kClassChoice:
      drawTasks_.Push(&CDvMenuState::DrawClassPage);
      keyTasks_.Push(&CDvMenuState::ClassKey);
      break;
    // This sub-state has no page of its own, only the background, and its key task asks for the
    // main page as soon as it runs.
    case kReturn:
      keyTasks_.Push(&CDvMenuState::ReturnKey);
      break;
    default:
      break;
  }
  drawTasks_.Push(&CDvMenuState::DrawBackground);
}

void CDvMenuState::DrawBackground() {
  if (CKsUIData* page = TitlePage()) page->Draw(0, 0, kBackgroundGroup, false, false);
}

// Draws the frame and title shared by several pages and gives the caller the content box in screen
// coordinates. False means there is no box to draw in, though the frame itself may have been
// drawn; body is then untouched.
bool CDvMenuState::DrawPageFrame(const char* title, KsRect* body) {
  CKsUIData* page = TitlePage();
  if (!page) return false;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  KsRect box{};
  const bool hasBody = ElementRect(page, kPageGroup, kPageBox, &box);
  // Darkened before the page is drawn, so that the frame and title are not dimmed with the
  // background.
  if (hasBody) Darken(x0 + box.x, y0 + box.y, box.w, box.h);
  page->Draw(x0, y0, kPageGroup, false, false);
  KsRect bar{};
  if (ElementRect(page, kPageGroup, kPageTitle, &bar)) {
    page->DrawItemText(kPageGroup, kPageTitle, title, kTitleColour, CKsUIData::kAlignCentreX | CKsUIData::kAlignCentreY,
                       x0, y0);
  }
  if (!hasBody) return false;
  if (body) {
    *body = box;
    // The layout's rectangle is relative to the page's origin, so the origin is added; width and
    // height stay as they are.
    body->x = static_cast<int16_t>(x0 + box.x);
    body->y = static_cast<int16_t>(y0 + box.y);
  }
  return true;
}

// No box is asked for, since nothing is drawn inside the frame here.
void CDvMenuState::DrawMainPage() { DrawPageFrame("MENU", nullptr); }

void CDvMenuState::DrawOptionsPage() {
  KsRect body{};
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (DrawPageFrame("OPTION", &body) && menu) menu->DrawOptions(body.x + 6, body.y, body.w, body.h, false);
}

void CDvMenuState::DrawHelpPage() {
  KsRect body{};
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  // The help text sits lower than the page by the page's rise.
  if (DrawPageFrame("HELP", &body) && menu)
    menu->DrawHelpText(body.x + 6, body.y + kPageRise + 2, body.w - 12, body.h - kHelpHeightLess, false);
}

void CDvMenuState::DrawSlotsPage() {
  KsRect body{};
  // One page serves both CONTINUE and NEW GAME; the title tells the player which one is running.
  if (!DrawPageFrame(ItemLabel(SlotItem()), &body)) return;
  const int x = body.x + kSlotInset;
  // Centres the column in the box. With a height of 187 the first button starts (187 - 147) / 2 +
  // 6 = 26 below the top, the next ones at 75 and 124.
  const int y = body.y + (body.h - kSlotColumn) / 2 + kSlotInset;
  const int w = body.w - 2 * kSlotInset;
  for (int slot = 0; slot < kSlotCount; ++slot) DrawSlotButton(slot, x, y + slot * kSlotButtonStep, w);
}

// Paints in layers: fill, bevel, text and, for a marked slot that is not selected, a red tint over
// all of them.
void CDvMenuState::DrawSlotButton(int slot, int x, int y, int w) {
  CKsGraphics* g = CKsGraphics::Instance();
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (!g || !menu || w <= 0) return;
  const DvSlotSummary& summary = menu->options.Slot(slot);
  const bool selected = slotCursor.Y() == slot;
  const bool marked = summary.classBits > kPlainClassByteMax;
  // The platform's fill reaches one column past the width.
  g->FillRect(x, y, w - 1, kSlotButtonHeight, selected ? kSlotSelected : kSlotNormal);
  g->DrawBevel(x, y, w, kSlotButtonHeight, CKsGraphics::PixelOf(kSlotBevel), 0, true);
  char text[kSummaryBytes];
  FormatSlotSummary(summary, text, sizeof text);
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure size{};
  // This first call is there for the text's height, which the second one needs for centring: a
  // text 33 high starts 5 below the top of the 43-pixel button.
  renderer.DrawText(text, 0, 0, w, -1, -1, 0, -1, &size);
  // A marked slot shows red in either state: as red text when selected, as a tint over black text
  // when not.
  renderer.SetColor(selected ? (marked ? kRed : kWhite) : kBlack);
  renderer.DrawText(text, x, y + (kSlotButtonHeight - size.height) / 2, w, -1, -1, 0, -1, nullptr);
  if (marked && !selected && TxScreenTintFunc) TxScreenTintFunc(x, y, w, kSlotButtonHeight, kRed, kMarkTintLevel);
}

void CDvMenuState::DrawClassPage() {
  CKsUIData* page = TitlePage();
  if (!page) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  KsRect box{};
  // Shrunk by one pixel on each side, so the outermost pixels of the box are not dimmed: a box 100
  // wide is darkened over 98.
  if (ElementRect(page, kClassGroup, kClassBox, &box)) Darken(x0 + box.x + 1, y0 + box.y + 1, box.w - 2, box.h - 2);
  page->Draw(x0, y0, kClassGroup, false, false);
  const int playerClass = classCursor.X();
  char name[32];
  WipiFormat(name, sizeof name, "!C%s", ClassName(playerClass));
  // Here the rectangle only proves that the layout has the element; DrawItemText finds the place
  // from the group and item numbers.
  if (ElementRect(page, kClassGroup, kClassNameBox, &box)) {
    page->DrawItemText(kClassGroup, kClassNameBox, name, kClassNameColour,
                       CKsUIData::kAlignCentreX | CKsUIData::kAlignCentreY, x0, y0 + 1);
  }
  // The texts follow the class order: 114 for PALADIN, 115 for WARRIOR, 116 for ASSASSIN.
  const char* about = GetSysString(kClassTextBase + playerClass);
  if (about && ElementRect(page, kClassGroup, kClassTextBox, &box)) {
    CKsStringBBF renderer(0);
    renderer.SetColor(kWhite);
    renderer.DrawText(about, x0 + box.x + 1, y0 + box.y + 1 + 5, box.w, -1, -1, 0, -1, nullptr);
  }
  if (preview && ElementRect(page, kClassGroup, kPreviewBox, &box)) {
    preview->Draw(x0 + box.x + box.w / 2, y0 + box.y + box.h / 2 + 5, TX_EFFECT_NORMAL, 0, 0);
    // Updated after drawing, once per drawn frame, so a newly loaded preview is shown from its
    // first frame and its pace follows the page's drawing.
    preview->Update();
  }
}

// The pointer is handled before the key, so a Select in the same frame runs the row the pointer
// has just moved to.
void CDvMenuState::MainKey() {
  const CKsInputKey* input = CKsInputKey::Instance();
  if (const CletPointerEvent* record = PointerRecord(input)) {
    const int row = mainCursor.Y();
    mainCursor.ProcessPointer(record->type, record->argument);
    // Restarted only when the row really changes; otherwise every record would set the animation
    // back to its start.
    if (mainCursor.Y() != row) RestartTitleAnimation();
  }
  const int key = FreshKey(input);
  if (key == KS_KEYIDX_SELECT) {
    RunMainItem(mainCursor.Y());
  } else if (key == KS_KEYIDX_BACK) {
    if (CDvApp* app = DvApp()) {
      // The title then opens on its title screen, without the logo.
      app->SetFirstStart(false);
      app->SetState(DV_STATE_TITLE, false);
    }
  }
}

// Leaves the main cursor where it is: SlotItem reads it later to tell CONTINUE from NEW GAME.
void CDvMenuState::RunMainItem(int item) {
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  switch (item) {
    case kContinue:
    case kNewGame:
      OpenSlots();
      break;
    case kOption:
      SendOverlayCommand("changeToOptionMenuControl");
      if (menu) menu->mode = CDvSystemMenu::kPageOptions;
      RequestSubState(kOptions);
      break;
    case kHelpItem: {
      SendOverlayCommand("changeToHelp");
      if (menu) {
        menu->mode = CDvSystemMenu::kPageHelp;
        KsRect box{};
        // The help text's size comes from the page box less its margins, so a box of 200 x 180
        // gives 176 x 145. It is set before OpenHelp; without the element the former size stays.
        if (ElementRect(TitlePage(), kPageGroup, kPageBox, &box)) {
          menu->helpWidth = box.w - kHelpWidthLess;
          menu->helpHeight = box.h - kHelpHeightLess;
        }
        menu->OpenHelp();
      }
      RequestSubState(kHelp);
      break;
    }
    case kMoreGames:
      currentCursor = &returnCursor;
      RequestSubState(kReturn);
      break;
    default:
      break;
  }
}

void CDvMenuState::OpenSlots() {
  SendOverlayCommand("GameSlotBoard");
  currentCursor = &slotCursor;
  RequestSubState(kSlots);
}

// The main cursor is not reset, so the player returns to the item that was opened.
void CDvMenuState::BackToMain() {
  RequestSubState(kMain);
  SendOverlayCommand("changeToMainMenuControl");
  currentCursor = &mainCursor;
}

void CDvMenuState::OptionsKey() {
  CKsInputKey* input = CKsInputKey::Instance();
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  // Back is the one key index handled here, and the options are saved only on this way out. Other
  // input reaches the options through the pointer record below.
  if (FreshKey(input) == KS_KEYIDX_BACK) {
    if (menu) {
      menu->options.Save(-1);
      menu->ResetAll();
    }
    BackToMain();
    return;
  }
  const CletPointerEvent* record = PointerRecord(input);
  if (record && menu) menu->OptionKey(record->key, record->argument);
}

void CDvMenuState::HelpKey() {
  const int key = FreshKey(CKsInputKey::Instance());
  if (key == -1) return;
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (key == KS_KEYIDX_BACK) {
    if (menu) menu->ResetAll();
    BackToMain();
    return;
  }
  // The other keys go to the system menu, whose mode RunMainItem set to the help page.
  if (menu) menu->KeyProcess(key);
}

// Any row but CONTINUE counts as NEW GAME. The answer holds on the slot and class pages because
// nothing there moves the main cursor.
int CDvMenuState::SlotItem() const { return mainCursor.Y() == kContinue ? kContinue : kNewGame; }

void CDvMenuState::SlotsKey() {
  const CKsInputKey* input = CKsInputKey::Instance();
  if (const CletPointerEvent* record = PointerRecord(input)) slotCursor.ProcessPointer(record->type, record->argument);
  const int key = FreshKey(input);
  if (key == KS_KEYIDX_BACK) {
    // After Back the cursor starts at the first slot; the last used slot is preselected only by
    // Enter.
    slotCursor.SetPos(0, 0);
    BackToMain();
    return;
  }
  if (key != KS_KEYIDX_SELECT) return;
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (!menu) return;
  const int slot = slotCursor.Y();
  // Stored before the branches, since both the class choice and the game state can follow from
  // here without asking for the slot again.
  menu->currentSlot = slot;
  const DvSlotSummary& summary = menu->options.Slot(slot);
  const bool used = summary.IsUsed();
  if (SlotItem() == kContinue) {
    // An empty slot cannot be continued, so the popup offers to start a character in it. A yes
    // leads to the same class choice as NEW GAME.
    if (!used) {
      AskAboutSlot(kContinueEmptyText);
    } else if (summary.classBits > kPlainClassByteMax && summary.level == 0) {
      // A marked slot without a character yet: only its class is chosen.
      OpenClassChoice(true);
    } else if (CDvApp* app = DvApp()) {
      app->SetState(DV_STATE_GAME, false);
    }
    return;
  }
  // A used slot is cleared only after two steps, a yes here and then a class chosen in ClassKey;
  // backing out before that keeps it.
  if (used) AskAboutSlot(kNewGameUsedText);
  else OpenClassChoice(false);
}

// Builds the yes/no popup by hand: an empty message box, then a title bar and a question box, each
// a plane with its text added after it. The answer arrives later in OnSlotQuestion.
void CDvMenuState::AskAboutSlot(int text) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  const CKsGraphics* g = CKsGraphics::Instance();
  SendOverlayCommand("SlotPopUpBoard");
  if (!ui) return;
  const int width = g ? g->ScreenWidth() : 0;
  const int height = g ? g->ScreenHeight() : 0;
  // Centred across, and 18 pixels below the centre in height: on a 320 x 240 screen the box starts
  // at 88, 78.
  const int x = (width - kAskWidth) / 2;
  const int y = (height - kAskHeight) / 2 + kAskDrop;
  // A negative result means no box was opened, so the top popup would not be the one to fill in.
  if (ui->MessageBox(CKsUIMgr::kBoxYesNo, x, y, kAskWidth, kAskHeight, true, nullptr, kAskStyle, kAskFill, kAskBorder,
                     0, nullptr, nullptr) < 0) {
    return;
  }
  CKsUIPopupUI* popup = ui->GetTopPopup();
  if (!popup) return;
  popup->callback = &CDvMenuState::OnSlotQuestion;
  // Converted to the base pointer first, because the callback compares this number with the
  // address of the application's current state, which is held as the base type.
  popup->context = reinterpret_cast<uintptr_t>(static_cast<CKsState*>(this));
  char title[32];
  WipiFormat(title, sizeof title, "!C%s", ItemLabel(SlotItem()));
  const int barX = x + (kAskWidth - kAskBarWidth) / 2;
  popup->AddObj(CKsUIPopupObj::kPlane, barX, y + kAskBarTop, kAskBarWidth, kAskBarHeight, 0, kAskFill, kAskBoxFill);
  popup->AddObj(CKsUIPopupObj::kText, barX, y + kAskBarTop + 2, kAskBarWidth, kAskBarHeight - 2,
                reinterpret_cast<uintptr_t>(title), kAskFill, kAskBoxFill);
  const int boxX = x + (kAskWidth - kAskBoxWidth) / 2;
  popup->AddObj(CKsUIPopupObj::kPlane, boxX, y + kAskBoxTop, kAskBoxWidth, kAskBoxHeight, 0, kAskFill, kAskBoxFill);
  const char* question = GetSysString(text);
  popup->AddObj(CKsUIPopupObj::kText, boxX + 4, y + kAskBoxTop + 4, kAskBoxWidth - 8, kAskBoxHeight - 8,
                reinterpret_cast<uintptr_t>(question ? question : ""), kAskFill, kAskBoxFill);
  PlaySound(kAskSound);
}

int CDvMenuState::OnSlotQuestion(uintptr_t context, int result) {
  // No answer yet: the popup stays open and nothing changes.
  if (result == CKsUIPopupUI::kNothing) return result;
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
  // The asking state may be gone; only the current one is answered.
  CDvApp* app = DvApp();
  // The context is compared as a number and never dereferenced, so a state that has since been
  // deleted does no harm. The match also justifies the cast below.
  if (!app || !app->State() || reinterpret_cast<uintptr_t>(app->State()) != context) return result;
  auto* self = static_cast<CDvMenuState*>(app->State());
  // Yes always opens the choice without keeping the slot. Any other answer puts the slot page's
  // overlay back; its sub-state and cursor were never changed.
  if (result == CKsUIPopupUI::kButtonChosen) self->OpenClassChoice(false);
  else SendOverlayCommand("GameSlotBoard");
  return result;
}

// With keep set, ClassKey changes only the class in the slot's summary; otherwise it clears the
// slot. The flag must be reset when the page is left, or it would carry over.
void CDvMenuState::OpenClassChoice(bool keep) {
  SendOverlayCommand("CreateCharacterBoard");
  currentCursor = &classCursor;
  keepSlot = keep ? 1 : 0;
  // Loaded before the sub-state is requested, so the page has its preview from the first drawing.
  LoadPreview();
  RequestSubState(kClassChoice);
}

void CDvMenuState::ClassKey() {
  const int key = FreshKey(CKsInputKey::Instance());
  if (key == -1) return;
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (key == KS_KEYIDX_SELECT) {
    const int playerClass = classCursor.X();
    if (menu) {
      if (keepSlot) {
        // The slot number is checked before it indexes the summaries; outside the range only the
        // chosen class is recorded.
        if (menu->currentSlot >= 0 && menu->currentSlot < kSlotCount) {
          DvSlotSummary& summary = menu->options.Slot(menu->currentSlot);
          // Replaces the class bits alone. The flag bits survive, so the slot stays marked.
          summary.classBits = static_cast<uint8_t>((summary.classBits & ~DvSlotSummary::kClassMask) | playerClass);
        }
      } else {
        // The same slot as currentSlot: SlotsKey copied it from this cursor, which does not move
        // on the class page.
        menu->ClearSlot(slotCursor.Y());
      }
      menu->chosenClass = playerClass;
    }
    keepSlot = 0;
    if (CDvApp* app = DvApp()) app->SetState(DV_STATE_GAME, false);
    return;
  }
  if (key == KS_KEYIDX_BACK) {
    // The next class choice starts again at the first class, and OpenClassChoice loads the preview
    // to match.
    classCursor.SetPos(0, 0);
    SendOverlayCommand("GameSlotBoard");
    currentCursor = &slotCursor;
    RequestSubState(kSlots);
    keepSlot = 0;
    return;
  }
  const int column = classCursor.X();
  // The cursor works on key codes, whereas the input gives key indices, hence the conversion.
  classCursor.ProcessKey(KsKeyIndexToCode(key));
  // Reloaded only for another class; a key that leaves the column alone must not restart the
  // animation.
  if (classCursor.X() != column) LoadPreview();
}

void CDvMenuState::ReturnKey() {
  returnCursor.SetPos(0, 0);
  BackToMain();
}

// Replaces the preview with the one for the class under the cursor; the name has three digits, so
// class 1 loads pc/001.pzx.
void CDvMenuState::LoadPreview() {
  FreePreview();
  char name[32];
  WipiFormat(name, sizeof name, "pc/%03d.pzx", classCursor.X());
  // Kind 2 answers an animation.
  preview = static_cast<CTxPZxAni*>(KsLoadPzxPart(name, 2, 0, true));
  KsAssert(kSource, __LINE__, preview != nullptr, kKsNullPointer);
  // An animation that cannot be started is dropped at once. The preview is therefore either null
  // or playing, and DrawClassPage needs only a null test.
  if (preview && !PlayFromStart(preview)) FreePreview();
}

// Also runs with nothing loaded, as before the first preview or when Exit comes without a class
// choice, so the release has to accept null.
void CDvMenuState::FreePreview() { TxRelease(preview); }
