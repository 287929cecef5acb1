/*
 * Runs the SYSTEM tab with its options and help pages, and passes option changes on to sound,
 * vibration and music. Input arrives by two ways, KeyProcess with key indices and OptionKey with
 * the overlay's records, and both end in the same helpers for volume, vibration, help pages and
 * entries. The field mode picks the page, and with it the cursor that gets the key and the routine
 * that draws. OpenHelp has to lay out a help page before it is drawn, because the scroll bar and
 * the cursor depend on its line count. Popups answer later, through static callbacks.
 */
#include "CDvSystemMenu.h"

#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CDvStrMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsSound.h"
#include "CKsStringBBF.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CTxBftFont.h"
#include "CTxPZxBitmap.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "DvSaveSlot.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "KsUtility.h"
#include "PlatformHooks.h"
#include "TxEffect.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The order matches the Entry values, since DrawMain and RunEntry both go by the cursor's row: row
// 2 shows HELP and runs kEntryHelp.
constexpr const char* kEntryNames[CDvSystemMenu::kEntryCount] = {"SAVE", "OPTION", "HELP", "MAIN MENU"};
// Indexed by OptionRow, so the names have to follow the order of that enum.
constexpr const char* kOptionNames[CDvSystemMenu::kOptionRows] = {"SOUND", "VIBRATION", "QUALITY", "SPEED", "BGM"};
constexpr const char* kQualityNames[COptionSaveData::kMaxQuality + 1] = {"LOW", "MID", "HIGH"};
// Indexed by helpPage, which also picks the page's text in the help string table; titles and texts
// have to stay in the same order.
constexpr const char* kHelpTitles[CDvSystemMenu::kHelpPages] = {
    "How To Play",   "Characters", "Status",         "Skills",  "Items", "Time System",
    "Hunger System", "Quests",     "Attack Affects", "Contact", "About"};

// The help page whose text stops before its price notice, and the notice's first words
// ("정보이용료안내" in the game's two-byte code).
constexpr int32_t kContactPage = 9;
constexpr const char kPriceNotice[] = "\xC1\xA4\xBA\xB8\xC0\xCC\xBF\xEB\xB7\xE1\xBE\xC8\xB3\xBB";

// The help text is this much narrower than its element (the scroll bar's room).
constexpr int kHelpAreaLess = 13;
// The menu layout, whose sprite set holds the entries' mark.
constexpr int kMenuLayout = 2;

// Entries page: element row + 1 frames a row, element row + 5 holds its text; the marks sit
// this far left and right of the text's element, and this far down.
constexpr int kEntryFrameFirst = 1;
// Row 2, for example, has its frame in element 3 and its text in element 7.
constexpr int kEntryTextFirst = 5;
constexpr int kEntryRadius = 3;
constexpr int kMarkLeft = -11;
constexpr int kMarkRight = 71;
constexpr int kMarkDown = 4;

// Options page geometry.
constexpr int kRowPitch = 23;
constexpr int kValueBoxX = 93;
constexpr int kValueBoxW = 28;
constexpr int kValueBoxH = 14;
constexpr int kNameX = 17;
// 93 - 12 - 17 leaves 64 pixels, so the name's area from 17 ends at 81, where the arrows begin.
constexpr int kNameW = kValueBoxX - 12 - kNameX;  // up to the arrows
constexpr int kArrowsX = 81;
constexpr int kTitleBarY = 14;
constexpr int kBarHeight = 2;
constexpr int kScrollBarW = 5;
constexpr int kHelpTextMargin = 12;

// White as a 16-bit pixel, for DrawShadowString and the font's SetColor; the colours below are
// 32-bit with alpha in the top byte.
constexpr uint16_t kWhitePixel = 0xFFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF7F7F7F;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kDarkBox = 0xFF343134;  // (52, 49, 52)
constexpr uint32_t kBlack = 0xFF000000;

// Text colour codes of the same colours, for the text renderer.
constexpr const char* kOrangeCode = "!cFF7F00";
constexpr const char* kGreyCode = "!c7F7F7F";
constexpr const char* kBlackCode = "!c000000";

// value within 0 .. count - 1, wrapping either way.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

// A pointer value outside 0 .. high: above it gives 0, below it high.
int PointerChoice(int value, int high) {
  if (value > high) return 0;
  if (value < 0) return high;
  return value;
}

// The first place in [text, end) where needle starts on a character boundary (a byte of 0x80 or
// more starts a two-byte character), else end.
const char* FindText(const char* text, const char* end, const char* needle) {
  const size_t size = std::strlen(needle);
  // Stepping over a two-byte character whole keeps its second byte from being taken for the start
  // of a match. A lead byte at the very end moves p past end, which the loop test still stops.
  for (const char* p = text; p < end; p += static_cast<unsigned char>(*p) >= 0x80 ? 2 : 1) {
    if (static_cast<size_t>(end - p) < size) break;
    if (std::memcmp(p, needle, size) == 0) return p;
  }
  return end;
}

// The distance from one text line to the next; 0 without a font, which VisibleHelpLines tests
// before it divides.
int LineStep() {
  const CKsGraphics* graphics = CKsGraphics::Instance();
  const CTxBftFont* font = graphics ? graphics->GetFont() : nullptr;
  return font ? font->GetLineHeight() + font->GetLineGap() : 0;
}

int FontHeight() {
  const CKsGraphics* graphics = CKsGraphics::Instance();
  const CTxBftFont* font = graphics ? graphics->GetFont() : nullptr;
  return font ? font->GetLineHeight() : 0;
}

void FillRect(int x, int y, int w, int h, uint32_t colour) {
  if (CKsGraphics* graphics = CKsGraphics::Instance()) graphics->FillRect(x, y, w, h, colour);
}

void DrawTitle(const char* title, int x, int y) {
  if (CDvGraphics* graphics = CDvGraphics::Instance()) graphics->DrawShadowString(title, x, y, kWhitePixel, -1, 0);
}

// One line of text with its own codes, in width from x (for "!C" centring).
void DrawLine(const char* text, int x, int y, int width) { KsDrawText(text, x, y, width, -1, 1, 0, 0); }

CKsUIData* CurrentLayout() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  return ui ? ui->GetCurrent() : nullptr;
}

// The group, or the layout's last one when it has fewer; -1 for a layout without groups.
int LimitedGroup(const CKsUIData& page, int group) { return std::min(group, page.GroupCount() - 1); }

// Element 0 of the current layout's page group: the options and help pages' place.
bool PageRect(KsRect* rect) {
  CKsUIData* page = CurrentLayout();
  // The rectangle is relative to the page: Draw adds the origin from MenuPageOrigin, while
  // OpenHelpPage needs only the size.
  return page && DvItemRect(page, LimitedGroup(*page, CDvSystemMenu::kPageGroup), 0, rect);
}

void DrawMark(CTxPZxBitmap* image, int x, int y) {
  if (image) image->DrawAt(x, y, TX_EFFECT_NORMAL, 0, 0);
}

void ShowFatalMessage(const char* text) {
  if (!ShowMessagePopup(CKsUIMgr::kBoxOk, text, CDvSystemMenu::kFatalBoxSound, CDvSystemMenu::kFatalBoxWidth, -1, 0,
                        false))
    return;
  // The box just opened is the top popup, so the callback that shuts down goes to it and not to
  // one beneath.
  if (CKsUIPopupUI* box = CKsUIMgr::Instance()->GetTopPopup()) box->callback = &CDvSystemMenu::OnMessageClosed;
}

}  // namespace

CDvSystemMenu::CDvSystemMenu() {
  options.notEnoughMemory = &ShowNotEnoughMemory;
  Create();
}

CDvSystemMenu::~CDvSystemMenu() { Destroy(); }

// Cursors of an earlier call are freed first, so Create can run again without leaking them. A
// cursor that cannot be allocated stays null, which is why the other methods test each one before
// use.
void CDvSystemMenu::Create() {
  Destroy();
  options.SetDefaults();
  // In the order of cursors: entries, options, help. The help cursor has a single row until
  // OpenHelp knows the number of lines.
  const int rows[3] = {kEntryCount, kOptionRows, 1};
  for (int i = 0; i < 3; ++i) {
    cursors[i] = new (std::nothrow) CKsKeymap;
    KS_ASSERT(cursors[i] != nullptr, kKsNullPointer);
    if (!cursors[i]) continue;
    // The help cursor is sized by each help page and scrolls without wrapping.
    const bool help = i == 2;
    cursors[i]->Init(1, rows[i], CKsKeymap::kDigitsAsDirections, help ? 0 : CKsKeymap::kWrapY, !help);
  }
}

void CDvSystemMenu::Destroy() {
  // Taken by reference, so the null lands in the array itself and a second Destroy deletes
  // nothing.
  for (CKsKeymap*& cursor : cursors) {
    delete cursor;
    cursor = nullptr;
  }
}

void CDvSystemMenu::ResetCursor() {
  for (CKsKeymap* cursor : cursors)
    if (cursor) cursor->SetPos(0, 0);
  mode = kPageEntries;
  focus = 0;
  leaveUp = 0;
  leaveDown = 0;
}

void CDvSystemMenu::ResetAll() {
  currentSlot = -1;
  chosenClass = -1;
  helpPage = 0;
  ResetCursor();
}

CKsKeymap* CDvSystemMenu::PageCursor() const {
  if (mode == kPageOptions) return cursors[1];
  if (mode == kPageHelp) return cursors[2];
  return nullptr;
}

// The mode has to change last: both the save and PageCursor go by it to know which page is being
// left.
void CDvSystemMenu::LeavePage() {
  if (mode == kPageOptions) options.Save(-1);
  if (CKsKeymap* cursor = PageCursor()) cursor->SetPos(0, 0);
  helpPage = 0;
  SendOverlayCommand("hideHowToImg");
  mode = kPageEntries;
}

int CDvSystemMenu::KeyProcess(int key) {
  // No key leaves the leave flags as the last real key set them.
  if (key == -1) return -1;
  // Up on the top row raises leaveUp, and the key still goes on to the cursor below. Any other
  // key, or up from a lower row, drops both flags.
  if (mode == kPageEntries && key == KS_KEYIDX_UP && cursors[0] && cursors[0]->Y() == 0) {
    leaveUp = 1;
  } else {
    leaveUp = 0;
    leaveDown = 0;
  }

  if (mode == kPageEntries) {
    if (key == KS_KEYIDX_SELECT) {
      RunEntry();
      return key;
    }
    if (cursors[0]) cursors[0]->ProcessKey(KsKeyIndexToCode(key));
    return key;
  }
  CKsKeymap* cursor = PageCursor();
  if (!cursor) return -1;
  if (key == KS_KEYIDX_BACK) {
    LeavePage();
    return -1;
  }
  // Select counts as a step to the right. The change is made first and the key then goes to the
  // cursor as well, so after a turned help page the cursor already has the new page's row count.
  if (key == KS_KEYIDX_LEFT || key == KS_KEYIDX_RIGHT || key == KS_KEYIDX_SELECT) {
    const int step = key == KS_KEYIDX_LEFT ? -1 : 1;
    if (mode == kPageOptions) StepOption(step);
    else TurnHelpPage(step);
  }
  cursor->ProcessKey(KsKeyIndexToCode(key));
  return key;
}

void CDvSystemMenu::ChangeVolume(int delta) {
  // The sum is an int, so it may go below 0 before Wrap brings it back: at volume 0 a step of -1
  // gives kMaxVolume, and at kMaxVolume a step of 1 gives 0.
  options.volume = static_cast<uint8_t>(Wrap(options.volume + delta, COptionSaveData::kMaxVolume + 1));
  options.Apply();
  if (CKsSound* sound = CKsSound::Instance()) {
    // A sample of the new level; silence needs none.
    if (options.volume > 0) sound->Play(kSoundOptionChanged, -1, false);
    else sound->Stop();
  }
  // The music player keeps a level of its own, 25 for each volume step: volume 2 sets 50.
  BgmPlayer::Instance().SetVolume(options.volume * 25);
}

void CDvSystemMenu::FeelVibration() {
  // Applied before the test buzz, so that the request is made with the new setting in place.
  options.Apply();
  if (CKsSound* sound = CKsSound::Instance()) sound->Vibrate(kVibrateMs, kVibrateStrength);
}

void CDvSystemMenu::TurnHelpPage(int delta) {
  // From page 0 a step of -1 wraps to 10, and from 10 a step of 1 goes to 0. The layout is redone
  // at once, since the line count and the cursor's rows belong to one page.
  helpPage = Wrap(helpPage + delta, kHelpPages);
  OpenHelp();
}

void CDvSystemMenu::StepOption(int step) {
  const int row = cursors[1] ? cursors[1]->Y() : 0;
  switch (row) {
    case kRowSound:
      ChangeVolume(step);
      break;
    case kRowVibration:
      // With two values either direction toggles: 0 - 1 and 0 + 1 both wrap to 1.
      options.vibration = static_cast<uint8_t>(Wrap(options.vibration + step, 2));
      FeelVibration();
      break;
    case kRowQuality:
      // Two choices only: left gives HIGH, right and select MID.
      options.quality = step < 0 ? 2 : 1;
      options.Apply();
      break;
    case kRowSpeed:
      options.speed = static_cast<uint8_t>(Wrap(options.speed + step, COptionSaveData::kMaxSpeed + 1));
      options.Apply();
      break;
    case kRowBgm:
      // The cast keeps the sum signed, so 0 - 1 is -1 and wraps to 1.
      options.music = static_cast<uint32_t>(Wrap(static_cast<int>(options.music) + step, 2));
      options.Apply();
      break;
    default:
      break;
  }
}

void CDvSystemMenu::RunEntry() {
  switch (cursors[0] ? cursors[0]->Y() : 0) {
    case kEntrySave:
      AskToSave();
      break;
    case kEntryOption:
      // Only the mode changes here: the option rows are drawn straight from options, whereas help
      // needs its text laid out first.
      mode = kPageOptions;
      break;
    case kEntryHelp:
      OpenHelpPage();
      break;
    case kEntryMainMenu:
      LeaveToMainMenu();
      break;
    default:
      break;
  }
}

void CDvSystemMenu::AskToSave() {
  // Boss dungeons below the special maps keep no saves.
  const CDvMap* map = CDvMap::Instance();
  if (map && map->GetMapType(0) == kDvMapBossDungeon) {
    const char* refusal = GetSysString(kNoSaveHereText);
    ShowMessagePopup(CKsUIMgr::kBoxOk, refusal ? refusal : "", kRefusalSound, kBoxWidth, -1, 0, false);
    return;
  }
  const char* question = GetSysString(kSaveQuestionText);
  if (!ShowMessagePopup(CKsUIMgr::kBoxYesNo, question ? question : "", kQuestionSound, kBoxWidth, -1, 0, false))
    return;
  // Nothing is saved yet; the answer arrives later in OnSaveConfirm.
  if (CKsUIPopupUI* box = CKsUIMgr::Instance()->GetTopPopup()) box->callback = &CDvSystemMenu::OnSaveConfirm;
}

int CDvSystemMenu::OnSaveConfirm(uintptr_t, int result) {
  // kNothing is passed on untouched. Any other result that is not a chosen button turns into
  // kCancel, so just one answer goes on to the save.
  if (result == CKsUIPopupUI::kNothing) return result;
  if (result != CKsUIPopupUI::kButtonChosen) return CKsUIPopupUI::kCancel;
  // The popups go before the save, because the confirmation opened after it would otherwise be
  // deleted with them.
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
  // The player asked for it: none of the periodic save's permission tests.
  CDvGameState* state = CDvGameState::Current();
  if (state && state->AutoSave(false)) {
    const char* saved = GetSysString(kSavedText);
    ShowMessagePopup(CKsUIMgr::kBoxOk, saved ? saved : "", kQuestionSound, kBoxWidth, -1, 0, false);
  }
  return result;
}

void CDvSystemMenu::OpenHelpPage() {
  // The help page shows the overlay's own pictures: the game's buttons go.
  SendOverlayCommand(nullptr);
  KsRect rect{};
  // The size has to be known before OpenHelp, which breaks the text at helpWidth. Without a
  // rectangle the earlier values stay, and a width of 0 lays out no lines.
  if (PageRect(&rect)) {
    helpWidth = rect.w - kHelpAreaLess;
    helpHeight = rect.h;
  }
  OpenHelp();
  mode = kPageHelp;
}

void CDvSystemMenu::LeaveToMainMenu() {
  if (CDvApp* app = DvApp()) app->SetState(DV_STATE_MENU, false);
  BgmPlayer& music = BgmPlayer::Instance();
  music.Stop(nullptr);
  music.Play(kMainMenuMusic);
}

int CDvSystemMenu::OptionKey(int keyCode, int argument) {
  const int key = KsKeyCodeToIndex(keyCode);
  if (key == -1) return -1;
  if (key == KS_KEYIDX_BACK) {
    if (PageCursor()) LeavePage();
    return -1;
  }
  CKsInputKey* input = CKsInputKey::Instance();
  const CletPointerEvent record = input ? input->Record() : CletPointerEvent{-1, -1, -1, -1, -1, -1};
  // Chosen before the key is acted on: RunEntry may change the mode, and the key at the end still
  // goes to the cursor of the page it was pressed on.
  CKsKeymap* cursor = mode == kPageEntries ? cursors[0] : PageCursor();
  if (key == KS_KEYIDX_DOWN) {
    // The overlay's press on a row.
    if (cursor) cursor->ProcessPointer(record.type, argument);
    return key;
  }

  // The record's value has two meanings. For the volume and the help pages it is an amount to add;
  // for vibration, quality and speed it is the new choice itself. On the vibration row 2 is above
  // the highest choice and gives 0, OFF, while -1 gives 1, ON.
  const int v = record.value;
  if (mode == kPageOptions) {
    switch (cursors[1] ? cursors[1]->Y() : 0) {
      case kRowSound:
        ChangeVolume(v);
        break;
      case kRowVibration:
        options.vibration = static_cast<uint8_t>(PointerChoice(v, 1));
        FeelVibration();
        break;
      case kRowQuality:
        options.quality = static_cast<uint8_t>(PointerChoice(v, COptionSaveData::kMaxQuality));
        options.Apply();
        break;
      case kRowSpeed:
        options.speed = static_cast<uint8_t>(PointerChoice(v, COptionSaveData::kMaxSpeed));
        options.Apply();
        break;
      default:
        // The overlay switches the music itself.
        break;
    }
  } else if (mode == kPageHelp) {
    TurnHelpPage(v);
  } else if (mode == kPageEntries && key == KS_KEYIDX_SELECT) {
    RunEntry();
  }

  if (cursor) cursor->ProcessKey(keyCode);
  // The record is used up: it reads as no touch until the next one.
  if (input) input->UseUpRecord();
  return key;
}

const char* CDvSystemMenu::HelpText(int* length) const {
  *length = 0;
  CDvStrMgr* strings = CDvStrMgr::Instance();
  CKsStringTable* table = strings ? strings->Get(StrHelp) : nullptr;
  const char* text = table ? table->GetString(helpPage) : nullptr;
  if (!text) return KsEmptyString();
  const char* end = text + std::strlen(text);
  // Just the length is cut. The text itself runs on to its terminator, so callers have to draw by
  // length. If the notice is not found, the whole text is kept.
  if (helpPage == kContactPage) end = FindText(text, end, kPriceNotice);
  *length = static_cast<int>(end - text);
  return text;
}

int CDvSystemMenu::VisibleHelpLines(int height) const {
  const int step = LineStep();
  if (step <= 0) return 0;
  // With a height of 121 and a step of 14, (121 - 21) / 14 gives 7 whole lines. A page shorter
  // than the title area gives 0 and not a negative count.
  return std::max(0, (height - kHelpTextTop) / step);
}

void CDvSystemMenu::OpenHelp() {
  int length = 0;
  const char* text = HelpText(&length);
  helpLines_ = 0;
  if (length > 0 && helpWidth > 0) {
    CKsStringBBF layout(0);
    CKsStringBBF::Measure measure{};
    // The result is the number of lines at this width. A measure record is passed here, while
    // DrawHelpText passes none when it draws.
    helpLines_ = layout.DrawText(text, 0, 0, helpWidth, length, -1, 0, -1, &measure);
  }
  const int rows = std::max(1, helpLines_ - VisibleHelpLines(helpHeight) + 2);
  if (cursors[2]) cursors[2]->Init(1, rows, CKsKeymap::kDigitsAsDirections, 0, false);
}

bool CDvSystemMenu::ClearSlot(int slot) {
  if (slot < 0 || slot >= COptionSaveData::kSlots) return false;
  // The result is kept and tested at the end, so the summary is cleared and written even when
  // deleting fails, and the caller still gets false.
  const bool deleted = DeleteSaveSlot(slot);
  options.Slot(slot) = DvSlotSummary{};
  const bool saved = options.Save(-1);
  return deleted && saved;
}

void CDvSystemMenu::Draw() {
  if (mode == kPageEntries) {
    DrawMain();
    return;
  }
  if (mode != kPageOptions && mode != kPageHelp) return;
  KsRect rect{};
  if (!PageRect(&rect)) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  if (mode == kPageOptions) DrawOptions(x0 + rect.x, y0 + rect.y, rect.w, rect.h, true);
  else DrawHelpText(x0 + rect.x, y0 + rect.y, rect.w, rect.h, false);
}

void CDvSystemMenu::DrawMain() {
  CKsUIData* page = CurrentLayout();
  CKsGraphics* graphics = CKsGraphics::Instance();
  if (!page || !graphics || page->GroupCount() < 1) return;
  const int group = LimitedGroup(*page, kEntriesGroup);
  const int row = cursors[0] ? std::clamp(cursors[0]->Y(), 0, kEntryCount - 1) : 0;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);

  KsRect rect{};
  // The highlight is laid down before the texts, which would otherwise be covered: the filled
  // frame, its orange outline when the tab has the focus, then the black box behind the text.
  if (DvItemRect(page, group, kEntryFrameFirst + row, &rect)) {
    graphics->FillRoundRect(x0 + rect.x, y0 + rect.y, rect.w, rect.h, kEntryRadius, kGrey);
    if (focus) graphics->DrawRoundRect(x0 + rect.x, y0 + rect.y, rect.w, rect.h, kEntryRadius, kOrange);
  }
  KsRect text{};
  const bool hasText = DvItemRect(page, group, kEntryTextFirst + row, &text);
  if (hasText) FillRect(x0 + text.x, y0 + text.y, text.w, text.h, kBlack);
  for (int i = 0; i < kEntryCount; ++i) {
    KsRect unused{};
    if (!DvItemRect(page, group, kEntryTextFirst + i, &unused)) continue;
    const uint32_t colour = i == row && focus ? kOrange : kGrey;
    page->DrawItemText(group, kEntryTextFirst + i, kEntryNames[i], colour,
                       CKsUIData::kAlignCentreX | CKsUIData::kAlignCentreY, x0, y0);
  }

  // The marks come from the menu layout's sprite set.
  CKsUIMgr* ui = CKsUIMgr::Instance();
  // The manager needs no null test here, as page came from it. The slot count is checked before
  // slots is indexed.
  CKsUIData* menuLayout = ui->slotCount > kMenuLayout ? ui->slots[kMenuLayout] : nullptr;
  if (!hasText || !menuLayout || !menuLayout->spriteSet) return;
  CTxPZxBitmap* mark = menuLayout->GetImage(kEntryMarkImage);
  DrawMark(mark, x0 + text.x + kMarkLeft, y0 + text.y + kMarkDown);
  DrawMark(mark, x0 + text.x + kMarkRight, y0 + text.y + kMarkDown);
}

void CDvSystemMenu::DrawOptions(int x, int y, int width, int height, bool framed) {
  // Unframed is the main menu's page, where the overlay's own option controls show the rows.
  if (!framed) return;
  DrawTitle("OPTION", x + 1, y);
  FillRect(x, y + kTitleBarY, width, kBarHeight, kGrey);
  const int selected = cursors[1] ? cursors[1]->Y() : -1;
  // Four pitches of 23 and one box of 14 make 106; in a height of 160 the block starts 27 below y.
  const int blockHeight = (kOptionRows - 1) * kRowPitch + kValueBoxH;
  const int top = y + (height - blockHeight) / 2;
  // Centres the text in its box: a font 10 high starts 2 down, and one taller than the box starts
  // at its top.
  const int textDown = std::max(0, (kValueBoxH - FontHeight()) / 2);
  char text[64];
  for (int row = 0; row < kOptionRows; ++row) {
    const bool on = row == selected;
    const int rowY = top + row * kRowPitch;
    FillRect(x + kValueBoxX, rowY, kValueBoxW, kValueBoxH, on ? kWhite : kDarkBox);

    WipiFormat(text, sizeof text, "!C%s%s", on ? kOrangeCode : kGreyCode, kOptionNames[row]);
    DrawLine(text, x + kNameX, rowY + textDown, kNameW);

    const char* colour = on ? kBlackCode : kGreyCode;
    switch (row) {
      case kRowSound:
        if (options.volume == 0) WipiFormat(text, sizeof text, "!C%sOFF", colour);
        else WipiFormat(text, sizeof text, "!C%s%d", colour, options.volume);
        break;
      case kRowVibration:
        WipiFormat(text, sizeof text, "!C%s%s", colour, options.vibration ? "ON" : "OFF");
        break;
      case kRowQuality:
        // The index is held to 2, so a larger stored quality shows HIGH and does not read past the
        // names.
        WipiFormat(text, sizeof text, "!C%s%s", colour, kQualityNames[std::min<int>(options.quality, 2)]);
        break;
      case kRowSpeed:
        // Speed is stored from 0 and shown from 1.
        WipiFormat(text, sizeof text, "!C%s%d", colour, options.speed + 1);
        break;
      default:
        WipiFormat(text, sizeof text, "!C%s%s", colour, options.music ? "ON" : "OFF");
        break;
    }
    DrawLine(text, x + kValueBoxX, rowY + textDown, kValueBoxW);

    if (on) {
      // One string holds both arrows: it starts left of the value box, and the spaces carry the
      // closing arrow over the value.
      WipiFormat(text, sizeof text, "%s<       >", kOrangeCode);
      DrawLine(text, x + kArrowsX, rowY + textDown, -1);
    }
  }
}

void CDvSystemMenu::DrawHelpText(int x, int y, int width, int height, bool mainMenu) {
  DrawTitle(kHelpTitles[Wrap(helpPage, kHelpPages)], x + 1, y);
  FillRect(x, y + kTitleBarY, width, kBarHeight, kGrey);

  const int visible = VisibleHelpLines(height);
  const int step = LineStep();
  // Two rows or more mean that the page scrolls, as sized by OpenHelp. The main menu's view starts
  // at the first line and has no bar.
  const int scrollRows = cursors[2] ? cursors[2]->Rows() : 1;
  const int first = mainMenu || !cursors[2] ? 0 : cursors[2]->Y();
  int length = 0;
  const char* text = HelpText(&length);
  if (visible > 0 && length > 0) {
    if (CKsGraphics* graphics = CKsGraphics::Instance())
      if (CTxBftFont* font = graphics->GetFont()) font->SetColor(kWhitePixel);
    CKsStringBBF renderer(0);
    renderer.DrawText(text, x + 1, y + kHelpTextTop, width - kHelpTextMargin, length, visible, first, -1, nullptr);
  }
  if (!mainMenu && scrollRows >= 2 && visible > 0) {
    if (CKsGraphics* graphics = CKsGraphics::Instance())
      graphics->DrawBar(x + width - kScrollBarW, y + kHelpTextTop, kScrollBarW, visible * step, helpLines_, first,
                        visible, kOrange, kGrey);
  }

  // The page counter under the text, between the arrows.
  const int counterY = y + kHelpTextTop + visible * step;
  char counter[48];
  WipiFormat(counter, sizeof counter, "!C!cFFFFFF%2d / %2d", Wrap(helpPage, kHelpPages) + 1, kHelpPages);
  DrawLine(counter, x, counterY, width);
  // Drawn as a second centred line over the counter, so the arrows keep their place whatever the
  // width of the numbers.
  WipiFormat(counter, sizeof counter, "!C%s<          >", kOrangeCode);
  DrawLine(counter, x, counterY, width);
}

int CDvSystemMenu::OnMessageClosed(uintptr_t, int result) {
  KsExit();
  return result;
}

void ShowNotEnoughMemory(int32_t bytes) {
  char text[96];
  // Widened to 64 bits because adding 1023 near the top of int32_t would overflow. 1024 bytes give
  // 1 KB, 1025 give 2.
  const int64_t kilobytes = (static_cast<int64_t>(bytes) + 1023) / 1024;
  WipiFormat(text, sizeof text, "!C!cFF2F2F[Not Enough Memory]!N!L %dKB Free Space Needed.",
             static_cast<int>(kilobytes));
  ShowFatalMessage(text);
}

void ShowInvalidDataFile() {
  char text[160];
  WipiFormat(text, sizeof text, "!C!cFF2F2F[Invalid Data File]!N!L!cFFFF00Cusomer Support(%s)",
             kDvCustomerSupportAddress);
  ShowFatalMessage(text);
}
