// The talk box, the two message lines, the script's scrolling text box and the popups of the
// NPC services (inn, blacksmith, town travel).
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItemMenu.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "CTxBftFont.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "KsRandom.h"
#include "PlatformHooks.h"
#include "TxRect16.h"
#include "TxScreenEffects.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr char kSource[] = "DvGameUI";

// Layout slot 1 ("com/GameUI"): the box, the two name plates and the page mark.
constexpr int kHudSlot = 1;
constexpr int kBoxPart = 4;        // group and frame of the box
constexpr int kHeroPlatePart = 5;  // group and frame of the name plate with the hero's portrait
constexpr int kNpcPlatePart = 6;
constexpr int kPageMarkImage = 15;  // and 16, alternating
// DrawTalk divides the frame counter by this, so the page mark's two images swap every 4 counts.
constexpr int kPageMarkFrames = 4;

constexpr int kLinesPerPage = 3;
// DrawTalk adds this many lines per drawn frame, so a full page of three is up after two draws: 0,
// 2, then 3.
constexpr int kRevealStep = 2;
constexpr int kTextX = 10;
constexpr int kTextY = 7;
// Taken off the box's width both to count lines and to draw them. The two must agree, or the page
// count would not fit the text shown.
constexpr int kTextInset = 24;
constexpr int kPortraitRaise = 3;
constexpr int kButtonW = 32;
constexpr int kButtonH = 14;
constexpr int kButtonRaise = 34;
constexpr int kButtonRadius = 3;
constexpr int kMarkLeft = 19;
constexpr int kMarkRaise = 25;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kGrey127 = 0xFF7F7F7F;
constexpr uint32_t kGrey160 = 0xFFA0A0A0;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kNoticeRed = 0xC00000;
// The same red as kNoticeRed in a 5-6-5 pixel: 192 >> 3 is 24, and 24 << 11 is 0xC000.
constexpr uint32_t kNoticeRedPixel = 0xC000;

// Message lines.
constexpr int kLineSpacing = 21;
constexpr int kLineTextDrop = 4;
constexpr int kLineMargin = 5;
constexpr int kLinePad = 8;
constexpr int kShownAlpha = 191;
constexpr int kFadeFrames = 5;
// Darkening levels from this value up hide the text while the band fades. A timer of 4 gives alpha
// 128 and level 7, so the text still shows; a timer of 3 gives alpha 96 and level 9, so it does
// not.
constexpr int kTextShownBelowLevel = 8;

// Sounds and texts.
constexpr int kSoundRefused = 15;
constexpr int kSoundAsk = 16;
constexpr int kTextSmith = 46;
constexpr int kTextInn = 47;
constexpr int kTextDestination = 48;
constexpr int kTextFare = 49;
constexpr int kTextTownList = 50;
constexpr int kTextDestinationSet = 51;
constexpr int kTextNoTown = 52;
constexpr int kTextNoGold = 56;

constexpr int32_t kInnPrice = 100;
constexpr int32_t kFare = 500;
constexpr int kScriptInn = 1;
constexpr int kScriptTravelA = 7;
constexpr int kScriptTravelB = 8;
constexpr int kTravelChance = 50;

constexpr int kItemTab = 1;
constexpr int kBlacksmithTab = 6;
constexpr int kEquipmentPage = 1;
constexpr int kFacingDown = 2;
constexpr int kArriveByNpc = 255;
constexpr int kColName = 0;
constexpr int kNpcPortraitColumn = 0;

// The hand-built popups: the title bar 4 pixels below the top, the inner frame below it.
constexpr int kTitleTop = 4;
constexpr int kTitleH = 16;
// In the three choice popups the inner frame ends 4 pixels above the panel's bottom edge: 24 + 52
// of 80 for the blacksmith, 24 + 56 of 84 for travel. Change a height together with its inner
// height to keep that margin.
constexpr int kInnerTop = 24;
constexpr int kLabelDrop = 3;
constexpr int kSmithW = 140, kSmithH = 80, kSmithTitleW = 128, kSmithInnerW = 134, kSmithInnerH = 52;
constexpr int kSmithButtonX = 40, kSmithButtonW = 60, kSmithButtonH = 15;
constexpr int kSmithButtonY[2] = {35, 55};
constexpr int kTravelW = 160, kTravelH = 84, kTravelTitleW = 148, kTravelInnerW = 154, kTravelInnerH = 56;
constexpr int kTravelButtonX = 15, kTravelButtonW = 130, kTravelButtonH = 16;
constexpr int kTravelButtonY[2] = {32, 56};
// The list grows by one row per town. Three towns give a panel of 3 x 22 + 41 = 107 pixels and an
// inner frame of 3 x 22 + 13 = 79, which ends at 103.
constexpr int kListW = 144, kListTitleW = 132, kListInnerW = 138, kListRow = 22, kListExtra = 41, kListInnerExtra = 13;
constexpr int kListButtonX = 27, kListButtonY = 33, kListButtonW = 90, kListButtonH = 16;
constexpr int kAskW = 160;
constexpr int kFareW = 140;
constexpr int kDestinationSetW = 140;
// The game's usual message width.
constexpr int kRefusalW = 150;

constexpr const char* kSmithButtons[2] = {"Fix", "Combine"};
constexpr const char* kTravelButtons[2] = {"Select as Destination", "Move between towns"};

CKsGraphics* Screen() { return CKsGraphics::Instance(); }

int ScreenWidth() {
  const CKsGraphics* g = Screen();
  return g ? g->ScreenWidth() : 320;
}

int ScreenHeight() {
  const CKsGraphics* g = Screen();
  return g ? g->ScreenHeight() : 240;
}

int TopOffset() {
  const CKsGraphics* g = Screen();
  return g ? g->TopOffset() : 0;
}

bool ScriptRunning() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsScriptRunning();
}

// Drops the pending key, so that the press which opened or closed the talk box is not taken again
// by whatever reads keys next.
void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

// The counter is reached through a pointer that may be unset. The result is then 0, and the page
// mark stands still on its first image.
int32_t FrameCounter() {
  const CDvGraphics* g = CDvGraphics::Instance();
  return g && g->appFrameCounter ? *g->appFrameCounter : 0;
}

// The HUD layout, when its slot exists and holds one.
CKsUIData* HudLayout() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  // The slot count is tested before the page is asked for. Callers must still expect null, and
  // also a layout whose sprite set is missing.
  return ui && ui->slotCount > kHudSlot ? ui->GetPage(kHudSlot) : nullptr;
}

// A frame of the HUD layout's sprite set as a rectangle below the top offset (layout frames
// are placed for the full screen).
bool LayoutFrameRect(int i, KsRect* out) {
  *out = KsRect{0, 0, 0, 0};
  // The rectangle is already zeroed here, and a failure leaves it so. TalkBoxRect ignores the
  // result and relies on getting an empty box rather than stale numbers.
  CKsUIData* layout = HudLayout();
  CTxPZxMgr* set = layout ? layout->spriteSet : nullptr;
  if (!set || !set->frames || i >= set->frames->cacheCount) return false;
  CTxPZxFrame* frame = set->frames->GetFrame(i, set->images, 0, 0, 0);
  if (!frame) return false;
  *out = KsRect{frame->left, static_cast<int16_t>(frame->top - TopOffset()), frame->width, frame->height};
  // The numbers are copied out first, because the frame must not be used after its release. Each
  // frame or image obtained here and in DrawLayoutImage is released once.
  frame->Release();
  return true;
}

void DrawLayoutPart(int part) {
  if (CKsUIData* layout = HudLayout(); layout && layout->spriteSet) layout->Draw(0, 0, part, true, true);
}

void DrawLayoutImage(int i, int x, int y) {
  CKsUIData* layout = HudLayout();
  CTxPZxMgr* set = layout ? layout->spriteSet : nullptr;
  CTxPZDMgr* images = set ? set->images : nullptr;
  if (!images || i >= images->cacheCount) return;
  if (CTxPZxBitmap* image = images->GetImage(i, nullptr, 0, 0, 0, 0)) {
    image->DrawAt(x, y, 0, 0, 0);
    image->Release();
  }
}

CKsPzxResourceMgr* FaceGroup() {
  CDvResourceMgr* res = CDvResourceMgr::Instance();
  return res ? res->Group(DvResFace) : nullptr;
}

int32_t TableInt(int32_t table, int column, int row) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* t = xls ? xls->Get(table) : nullptr;
  return t ? t->GetInt(column, row) : 0;
}

// Gives an empty text instead of null when the table or the name is missing, so the result can go
// straight into a format argument or a button label.
const char* MapName(int32_t map) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsMap) : nullptr;
  const char* name = table ? table->GetPtr(kColName, map) : nullptr;
  return name ? name : "";
}

const char* SysText(int n) {
  const char* text = GetSysString(n);
  return text ? text : "";
}

// A system text is data, not a printf format: each %s or %d takes the next argument (a text),
// %% is one %, anything else stands as it is. Always terminated within size.
void FormatSys(char* out, size_t size, int textNumber, const char* const* args, int count) {
  size_t n = 0;
  int next = 0;
  // Stops one byte short of the buffer's end, which leaves room for the terminator. A long
  // argument is cut rather than refused.
  auto put = [&](const char* s) {
    while (*s && n + 1 < size) out[n++] = *s++;
  };
  for (const char* p = SysText(textNumber); *p && n + 1 < size; ++p) {
    // Both marks take a text, so a number must be printed by the caller first, as AskPayment100
    // does with its price. "%s: 50%%" with the argument "Inn" becomes "Inn: 50%".
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      // A mark with no argument left, or with a null one, puts nothing. The translated text may
      // therefore hold more marks than the caller has arguments.
      put(next < count && args[next] ? args[next] : "");
      ++next;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out[n++] = '%';
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = '\0';
}

CDvItemMgr* Items() { return CDvItemMgr::Instance(); }

// Without an item manager the purse counts as empty, so the inn and the fare are refused rather
// than given away.
uint32_t Gold() {
  const CDvItemMgr* items = Items();
  return items ? items->gold : 0;
}

// Makes no check of its own: the caller compares Gold() with the price first.
void Pay(int32_t amount) {
  if (CDvItemMgr* items = Items()) items->SubtractGold(amount);
}

// False also when there is no script manager. FareAnswer needs the result to know whether a script
// has taken over or the controls must go back to the game.
bool StartCommonScript(int n) {
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  return scripts && scripts->StartCommonScript(n);
}

void CloseAllPopups() {
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
}

// A message popup of the game's style; its answers go to callback (when given).
void Message(int kind, const char* text, int sound, int width, CKsUIPopupUI::Callback callback) {
  // A popup that was not shown must end the method here. The top popup would then be somebody
  // else's, and its callback would be overwritten.
  if (!ShowMessagePopup(kind, text, sound, width, -1, 0, false) || !callback) return;
  // The new message is found as the top popup, so nothing may be pushed between showing it and
  // this line.
  if (CKsUIPopupUI* popup = CKsUIMgr::Instance()->GetTopPopup()) popup->callback = callback;
}

// Has no callback, so closing it triggers nothing further. A caller that must give the controls
// back sends that command itself, as OpenTownList and FareAnswer do.
void Refusal(int text, int width) { Message(CKsUIMgr::kBoxOk, SysText(text), kSoundRefused, width, nullptr); }

// An answer is the flag kButtonChosen joined with the button's number. The comparison is exact, so
// cancel and other buttons do not match.
bool Chosen(int result, int button) { return result == (CKsUIPopupUI::kButtonChosen | button); }

int ChosenButton(int result) {
  // Strips the flag to leave the button's number. An answer without the flag gives -1, which
  // callers must test before using it as an index.
  return (result & CKsUIPopupUI::kButtonChosen) ? result & ~CKsUIPopupUI::kButtonChosen : -1;
}

// A choice popup centred on the screen: the panel, the title bar with a system text and the
// inner frame; the caller adds the buttons. Its top-left corner goes to x, y.
CKsUIPopupUI* NewChoicePopup(int w, int h, int titleW, int innerW, int innerH, int titleText,
                             CKsUIPopupUI::Callback callback, int* x, int* y) {
  // Until Push takes it, the popup belongs to the caller. Null comes back when memory runs out,
  // and x and y are then left unset.
  auto* popup = new (std::nothrow) CKsUIPopupUI;
  KsAssert(kSource, __LINE__, popup != nullptr, kKsNotEnoughMemory);
  if (!popup) return nullptr;
  *x = (ScreenWidth() - w) / 2;
  *y = (ScreenHeight() - h) / 2;
  popup->dim = 1;
  popup->callback = callback;
  char title[128];
  WipiFormat(title, sizeof title, "!C%s", SysText(titleText));
  popup->AddObj(CKsUIPopupObj::kPlane, *x, *y, w, h, 0, kGrey127, kBlack);
  // The bar is centred in the panel: the blacksmith's 128 pixels in 140 leave 6 on either side.
  const int titleX = *x + (w - titleW) / 2;
  popup->AddObj(CKsUIPopupObj::kTextPlane, titleX, *y + kTitleTop, titleW, kTitleH, 0, kGrey127, kBlack);
  popup->AddObj(CKsUIPopupObj::kText, titleX, *y + kTitleTop + 2, titleW, kTitleH - 2,
                reinterpret_cast<uintptr_t>(title), kGrey127, kBlack);
  popup->AddObj(CKsUIPopupObj::kPlane, *x + (w - innerW) / 2, *y + kInnerTop, innerW, innerH, 0, kGrey127, kBlack);
  return popup;
}

void AddButton(CKsUIPopupUI* popup, int x, int y, int w, int h, const char* label) {
  char text[64];
  WipiFormat(text, sizeof text, "!C!c000000%s", label);
  // A button is two objects, the plate and its label, but answers number the buttons alone.
  // OnTownAnswer uses that number directly as an index into towns_, so the order of the AddButton
  // calls decides what an answer means.
  popup->AddObj(CKsUIPopupObj::kButton, x, y, w, h, 0, kBlack, kGrey160);
  // The label's height shrinks by the same 3 pixels it is moved down, so its area ends at the
  // button's bottom edge.
  popup->AddObj(CKsUIPopupObj::kText, x, y + kLabelDrop, w, h - kLabelDrop, reinterpret_cast<uintptr_t>(text),
                kBlack, kGrey160);
}

// Pushed with the first button focused and the asking sound; deleted when it cannot be kept.
void Push(CKsUIPopupUI* popup) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  popup->focus = 0;
  // Ownership passes to the manager here. The popup is deleted when there is no manager or the
  // list cannot take it, so callers must not touch it after Push, and no sound is played for it.
  if (!ui || !ui->popups.Append(popup)) {
    delete popup;
    return;
  }
  PlaySound(kSoundAsk);
}

int InnAnswer(uintptr_t, int result) {
  // No answer has been given yet. Going on would hand the controls back while the question is
  // still up.
  if (result == CKsUIPopupUI::kNothing) return result;
  SendOverlayCommand("changeToGameControl");
  if (!Chosen(result, 0)) return result;
  // A purse of exactly 100 is enough; 99 is refused.
  if (Gold() < static_cast<uint32_t>(kInnPrice)) {
    // The question goes before the refusal comes up. In the other order this call would delete the
    // refusal as well.
    CloseAllPopups();
    Refusal(kTextNoGold, kRefusalW);
    return result;
  }
  // The gold is known to suffice at this point. The hero is restored through Revive before the
  // inn's script starts.
  Pay(kInnPrice);
  if (const CDvObjectMgr* objects = CDvObjectMgr::Instance()) {
    if (CDvPlayer* hero = objects->GetPlayer()) hero->Revive();
  }
  StartCommonScript(kScriptInn);
  return result;
}

int SmithAnswer(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  // Only cancelling gives the controls back here. A chosen button goes on to a menu, which needs
  // the overlay to stay as it is.
  if (result == CKsUIPopupUI::kCancel) {
    SendOverlayCommand("changeToGameControl");
    return result;
  }
  CDvGameUI* hud = CDvGameUI::Instance();
  if (!hud) return result;
  const int button = ChosenButton(result);
  if (button == 0) {
    // The mode changes only after the menu has opened. A refused menu must not leave ItemMenuMode
    // on repair, because IsTabModal and the other menus read it.
    if (!hud->OpenMenu(kItemTab)) return result;
    ItemMenuMode = kItemMenuRepair;
    if (CDvItemMenu* menu = hud->ItemMenu()) {
      menu->focus = 1;
      menu->mode = kEquipmentPage;
      // Comes last, once focus and mode already hold the values of the repair page.
      menu->ResetKeymaps();
    }
  } else if (button == 1) {
    // The combining mode follows the same rule as repair: it is set only when the tab did open.
    if (hud->OpenMenu(kBlacksmithTab)) ItemMenuMode = kItemMenuCombine;
  }
  return result;
}

int FareAnswer(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  // Stays false on cancel, on NO, on too little gold and on a script that does not start, so all
  // of these endings reach the command at the bottom.
  bool travelling = false;
  if (result != CKsUIPopupUI::kCancel) {
    // Clears the fare question before a refusal can be pushed; a later call would remove the
    // refusal too.
    CloseAllPopups();
    if (Chosen(result, 0)) {
      if (Gold() < static_cast<uint32_t>(kFare)) {
        Refusal(kTextNoGold, kRefusalW);
      } else {
        // With Random(100) giving 0 to 99, a roll of 1 to 50 starts script 7 and 51 to 100 script
        // 8, an even chance. The destination is not passed along: OnTownAnswer has already given
        // it to the map.
        travelling = StartCommonScript(Random(100) + 1 <= kTravelChance ? kScriptTravelA : kScriptTravelB);
        Pay(kFare);
      }
    }
  }
  // A travel script keeps the overlay; any other ending gives the game its controls back.
  if (!travelling) SendOverlayCommand("changeToGameControl");
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Talk box

namespace {

// The caller owns the copy and frees it with delete[]. A null text becomes an empty copy, so a
// null result can only mean that memory ran out; TalkOpenText depends on that difference.
char* CopyText(const char* text) {
  if (!text) text = "";
  const size_t n = std::strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  KsAssert(kSource, __LINE__, copy != nullptr, kKsNotEnoughMemory);
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

KsRect TalkBoxRect() {
  KsRect box;
  LayoutFrameRect(kBoxPart, &box);
  return box;
}

// Kept at 1 or more: a missing layout gives an empty box, and 0 - 24 would be a negative width.
// SetMessageLine passes -1 when it wants its text unwrapped.
int TalkTextWidth(const KsRect& box) { return std::max(1, box.w - kTextInset); }

}  // namespace

CKsStringBBF& CDvGameUI::TalkRenderer() {
  // The font is fetched on first need and asked for again at later calls until there is one, so
  // the HUD may exist before the graphics do.
  if (!text_.font) {
    if (const CDvGraphics* g = CDvGraphics::Instance()) text_.font = g->GetFont();
  }
  return text_;
}

// Wraps the text at the width DrawTalk uses and takes the line count from the renderer. A missing
// or empty text has 0 lines, which makes 0 pages.
int32_t CDvGameUI::TalkLineCount() {
  if (!talk_.text || !*talk_.text) return 0;
  CKsStringBBF::Measure m{};
  return TalkRenderer().DrawText(talk_.text, 0, 0, TalkTextWidth(TalkBoxRect()), -1, -1, 0, -1, &m);
}

int32_t CDvGameUI::TalkPageEnd() {
  // Counted from the start of the text, not of the page. Seven lines end their pages at 3, 6 and
  // 7.
  return std::min(TalkLineCount(), (talk_.page + 1) * kLinesPerPage);
}

void CDvGameUI::PrepareTalk(const char* text) {
  // The old pointer is overwritten without being freed, so an earlier talk must be closed first.
  // Both callers do that, and they set the speaker or title before coming here so that IsTalkUp
  // holds from now on.
  talk_.text = CopyText(text);
  talk_.choice = 0;
  talk_.revealedLines = 0;
  talk_.page = 0;
  const int32_t lines = TalkLineCount();
  // Rounds up: 7 lines give (7 + 2) / 3 = 3 pages, 6 lines give 2, and no lines give 0.
  talk_.pageCount = (lines + kLinesPerPage - 1) / kLinesPerPage;
  // A running script manages the world and the keys itself. Otherwise this hold is paired with the
  // release in TalkClose, which makes the same test; change both together.
  if (!ScriptRunning()) {
    ConsumeKey();
    if (CDvGameState* state = CDvGameState::Current()) state->HoldWorld();
  }
}

void CDvGameUI::TalkOpen(CDvCharacter* speaker, const char* text, int32_t portraitFrame, bool yesNo) {
  // Closing first frees the old texts and releases the old hold, so that holds do not pile up when
  // one talk replaces another.
  if (IsTalkUp()) TalkClose();
  // A box without a speaker would never be up, and the world would stay held.
  if (!speaker) return;
  // The speaker is borrowed, not owned. It is read at each draw for its name and portrait, so it
  // must outlive the box or the box must be closed first.
  talk_.speaker = speaker;
  talk_.portraitFrame = portraitFrame;
  talk_.yesNo = yesNo ? 1 : 0;
  // DrawTalk prefers a title to the speaker's name, so none may remain here.
  delete[] talk_.title;
  talk_.title = nullptr;
  PrepareTalk(text);
}

void CDvGameUI::TalkOpenText(const char* title, const char* text, bool yesNo) {
  if (IsTalkUp()) TalkClose();
  talk_.title = CopyText(title);
  // No memory for the title means the box would not count as up, and a world held for it would
  // never be released. Leave before PrepareTalk.
  if (!talk_.title) return;
  talk_.speaker = nullptr;
  talk_.yesNo = yesNo ? 1 : 0;
  PrepareTalk(text);
}

// One press does one thing: it completes the page being revealed, or turns to the next page, or on
// the last page closes the box or moves the choice. A key that finishes the reveal therefore never
// also answers a question.
bool CDvGameUI::TalkNextPage(int32_t key) {
  if (!IsTalkUp()) return false;
  const int32_t pageEnd = TalkPageEnd();
  if (talk_.revealedLines < pageEnd) {
    talk_.revealedLines = pageEnd;
    return false;
  }
  if (talk_.page + 1 < talk_.pageCount) {
    // The revealed count is left alone. It already equals the old page's end, for example 3, so
    // the new page starts with none of its lines showing and fills up over the next draws.
    ++talk_.page;
    return false;
  }
  // Without a question the key does not matter. With one, only SELECT closes the box, and the
  // answer can still be read from talk_.choice afterwards: TalkClose leaves it, and the next
  // PrepareTalk resets it to YES.
  if (!talk_.yesNo || key == KS_KEYIDX_SELECT) {
    TalkClose();
    return true;
  }
  if (key == KS_KEYIDX_LEFT) talk_.choice = 0;
  else if (key == KS_KEYIDX_RIGHT) talk_.choice = 1;
  return false;
}

void CDvGameUI::TalkClose() {
  // Taken before the fields are cleared, because IsTalkUp reads those same fields.
  const bool wasUp = IsTalkUp();
  talk_.speaker = nullptr;
  delete[] talk_.title;
  delete[] talk_.text;
  talk_.title = nullptr;
  talk_.text = nullptr;
  // Nothing was up: the pause flag is someone else's.
  if (!wasUp) return;
  if (!ScriptRunning()) {
    ConsumeKey();
    if (CDvGameState* state = CDvGameState::Current()) state->ReleaseWorld();
  }
  if (CKsPzxResourceMgr* faces = FaceGroup()) {
    // The loaded faces are freed as soon as the talk ends, whoever was speaking; DrawTalk asks for
    // the face it needs again at each draw.
    for (int32_t i = 0; i < faces->Count(); ++i) {
      if (CKsPzxResourceInfo* entry = faces->Entry(i)) entry->Free();
    }
  }
}

// Gives the entry in the face group: 0 for the hero, the table's number for an NPC, and -1 for no
// portrait, which covers title-only boxes, nameless speakers and other kinds of object.
int32_t CDvGameUI::TalkPortraitId() const {
  const CDvCharacter* speaker = talk_.speaker;
  if (!speaker || !speaker->name[0]) return -1;
  if (speaker->id.type == DvObjHero) return 0;
  if (speaker->id.type == DvObjNPC) return TableInt(XlsNPC, kNpcPortraitColumn, speaker->tableRow);
  return -1;
}

// Must run once per frame while the box is up: the reveal advances here, so the number of draws
// sets its speed. The order is back to front, from the darkened strip through box, plate, portrait
// and text to the buttons and the page mark.
void CDvGameUI::DrawTalk(int32_t darkenLevel) {
  if (!IsTalkUp()) return;
  const KsRect box = TalkBoxRect();
  const int sw = ScreenWidth();
  const int top = box.y - 2;
  TxScreenDarken(0, top, sw, ScreenHeight() - top, darkenLevel);
  DrawLayoutPart(kBoxPart);

  const int32_t portrait = TalkPortraitId();
  // A title-only box has portrait -1 and so takes the NPC plate's place for its title, although
  // the plate itself is drawn only for a named speaker.
  const int plate = portrait == 0 ? kHeroPlatePart : kNpcPlatePart;
  if (talk_.speaker && talk_.speaker->name[0]) {
    DrawLayoutPart(plate);
    CKsPzxResourceMgr* faces = FaceGroup();
    // An id past the group has no portrait (the group's look-up would end the game).
    if (portrait >= 0 && faces && portrait < faces->Count()) {
      CKsPzxResource* face = faces->GetResourceWithPalette(portrait, -1, false);
      CTxPZxMgr* set = face ? face->set : nullptr;
      if (set && set->frames && set->frames->cacheCount > 0) {
        // The clamp needs at least one frame, which the test above ensures. With five frames, a
        // request for 9 shows frame 4.
        const int f = std::clamp(talk_.portraitFrame, 0, set->frames->cacheCount - 1);
        if (CTxPZxFrame* frame = set->frames->GetFrame(f, set->images, 0, 0, 0)) {
          // The hero's portrait is anchored at the right edge of the screen and the others at the
          // left.
          frame->Draw(portrait == 0 ? sw : 0, box.y - kPortraitRaise, 0, 0, 0);
          frame->Release();
        }
      }
    }
  }

  const int32_t pageEnd = TalkPageEnd();
  // The count runs through the whole text. On the second page it goes 3, 5, 6, and the cap keeps
  // it from running into the next page.
  talk_.revealedLines = std::min(talk_.revealedLines + kRevealStep, pageEnd);
  CKsStringBBF& renderer = TalkRenderer();
  const int32_t first = talk_.page * kLinesPerPage;
  const int32_t shown = std::min(talk_.revealedLines - first, kLinesPerPage);
  if (talk_.text && shown > 0) {
    renderer.SetColor(CKsGraphics::PixelOf(kWhite));
    renderer.DrawText(talk_.text, box.x + kTextX, box.y + kTextY, TalkTextWidth(box), -1, shown, first, -1, nullptr);
  }

  const char* name = talk_.title ? talk_.title : talk_.speaker ? talk_.speaker->name : "";
  KsRect plateRect;
  if (*name && LayoutFrameRect(plate, &plateRect)) {
    TxScreenDarken(plateRect.x + 1, plateRect.y + 1, plateRect.w - 2, plateRect.h - 2, darkenLevel);
    char label[DvMessageLine::kTextBytes];
    WipiFormat(label, sizeof label, "!C%s", name);
    CKsStringBBF::Measure m{};
    // A first pass only for the height, which the second needs to centre the name: a text 12 high
    // in a plate of 20 starts 4 pixels down.
    renderer.DrawText(label, plateRect.x, 0, plateRect.w, -1, 1, 0, -1, &m);
    renderer.SetColor(CKsGraphics::PixelOf(kYellow));
    renderer.DrawText(label, plateRect.x, plateRect.y + (plateRect.h - m.height) / 2, plateRect.w, -1, 1, 0, -1,
                      nullptr);
  }

  // The buttons and the mark wait until the page is complete. This is the test TalkNextPage makes,
  // so they appear just when a key would turn the page or answer.
  if (talk_.revealedLines < pageEnd) return;
  CKsGraphics* g = Screen();
  // The last page only, which is where TalkNextPage lets the cursor keys change the choice. A text
  // without lines has 0 pages and passes too.
  if (g && talk_.yesNo && talk_.page + 1 >= talk_.pageCount) {
    // Places two buttons of 32 pixels with 20 between them in the middle of the box. For x 0 and
    // width 220, centre is 100 and the buttons start at 68 and 120, evenly about 110.
    const int centre = box.x + (box.w - 20) / 2;
    const int y = box.y + box.h - kButtonRaise;
    const int xs[2] = {centre - 32, centre + 20};
    static const char* const kLabels[2] = {"!C!c000000YES", "!C!c000000NO"};
    for (int b = 0; b < 2; ++b) {
      const uint32_t fill = talk_.choice == b ? kOrange : kGrey127;
      g->FillRoundRect(xs[b], y, kButtonW, kButtonH, kButtonRadius, fill);
      g->DrawBevel(xs[b], y, kButtonW, kButtonH, CKsGraphics::PixelOf(kGrey127), 1, true);
      renderer.DrawText(kLabels[b], xs[b], y + 3, kButtonW, -1, 1, 0, -1, nullptr);
    }
  }
  // Counts 0 to 3 show image 15, 4 to 7 image 16, and 8 is back at 15.
  const int mark = kPageMarkImage + (FrameCounter() / kPageMarkFrames) % 2;
  DrawLayoutImage(mark, box.x + box.w - kMarkLeft, box.y + box.h - kMarkRaise);
}

// ---------------------------------------------------------------------------------------------
// Message lines

bool CDvGameUI::SetMessageLine(int32_t line, const char* text, uint32_t colour, int32_t duration) {
  if (!KsAssertData(kSource, __LINE__, line == 0 || line == 1, kKsOutOfArrayIndex)) return false;
  DvMessageLine& l = lines_[line];
  if (!text) text = "";
  // A repeat while the line is showing does not restart its timer, so callers may set the same
  // message every frame. Once the timer has reached 0, the same text is accepted again.
  if (l.timer != 0 && std::strcmp(l.text, text) == 0) return false;
  // Texts come from the tables: one that does not fit is refused, the line left as it is.
  const size_t n = strnlen(text, sizeof l.text);
  if (!KsAssertData(kSource, __LINE__, n < sizeof l.text, kKsOutOfArrayIndex)) return false;
  l.colour = colour;
  l.timer = duration;
  std::memcpy(l.text, text, n + 1);
  CKsStringBBF::Measure m{};
  TalkRenderer().DrawText(l.text, 0, 0, -1, -1, -1, 0, -1, &m);
  // The width of the text measured without wrapping.
  l.size = m.width;
  return true;
}

void CDvGameUI::SetNotice(const char* text, uint32_t colour, int32_t duration) {
  // RGB 192,0,0 as a colour value or as its native pixel.
  const bool red = colour >= 0x10000 ? (colour & 0xFFFFFF) == kNoticeRed : colour == kNoticeRedPixel;
  // The sound depends on the line having changed, so a refusal repeated while it is still showing
  // is heard once. Colours of 0x10000 and above are compared without their top byte: 0xC00000 and
  // 0xFFC00000 both count as red.
  if (SetMessageLine(0, text, colour, duration) && red) PlaySound(kSoundRefused);
}

void CDvGameUI::SetInfoLine(const char* text, uint32_t colour, int32_t duration) {
  SetMessageLine(1, text, colour, duration);
}

// Also runs the timers down, so a duration is counted in draws of this method, not in game
// updates.
void CDvGameUI::DrawMessageLines() {
  CKsGraphics* g = Screen();
  if (!g) return;
  CKsStringBBF& renderer = TalkRenderer();
  const int sw = ScreenWidth();
  const int lineHeight = renderer.font ? renderer.font->GetLineHeight() : 0;
  const int lineGap = renderer.font ? renderer.font->GetLineGap() : 0;
  for (int i = 0; i < 2; ++i) {
    DvMessageLine& l = lines_[i];
    if (l.timer == 0) continue;
    // Counted before use, so the last draw of a message has timer 0. Negative timers are left
    // alone and keep the line up.
    if (l.timer > 0) --l.timer;
    // A duration of 6 draws at alpha 191 for timer 5, then 128, 96, 64, 32 and 0. A line without
    // end is fully opaque.
    const int alpha = l.timer < 0 ? 255 : l.timer < kFadeFrames ? l.timer * 32 : kShownAlpha;
    // A lower level is a darker band: alpha 191 gives 15 - 11 = 4, 255 gives 0 and 0 gives 15.
    const int level = 15 - alpha / 16;
    const uint32_t edge = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFF;
    const int top = ScreenHeight() / 16 + i * kLineSpacing;
    CKsStringBBF::Measure m{};
    const int lines = renderer.DrawText(l.text, 0, 0, sw - 2 * kLineMargin, -1, -1, 0, -1, &m);
    // Gaps lie between lines only, so two lines need two heights and one gap, plus 8 for padding.
    // The lower bound keeps an empty text from subtracting a gap.
    const int h = lines * lineHeight + std::max(lines - 1, 0) * lineGap + kLinePad;
    if (i == 0) {
      TxScreenDarken(0, top, sw, h, level);
      g->DrawLine(0, top, sw - 1, top, edge);
      g->DrawLine(0, top + h - 1, sw - 1, top + h - 1, edge);
    } else {
      // The info line's frame hugs its text, unlike the notice's full-width band. The bound keeps
      // a very wide text from starting left of the screen.
      const int x = std::max((sw - m.width) / 2 - kLineMargin, 0);
      TxScreenDarken(x, top, m.width + 2 * kLineMargin, h, level);
      g->DrawRect(x, top, m.width + 2 * kLineMargin, h, edge);
    }
    if (level >= kTextShownBelowLevel) continue;
    renderer.SetColor(CKsGraphics::PixelOf(l.colour));
    const int y = top + kLineTextDrop;
    // Wrapped text is drawn at the width it was measured with, so it breaks into the same lines
    // the band was sized for. A single line is centred by its own width.
    if (lines > 1) renderer.DrawText(l.text, kLineMargin, y, sw - 2 * kLineMargin, -1, -1, 0, -1, nullptr);
    else renderer.DrawText(l.text, (sw - m.width) / 2, y, m.width, -1, -1, 0, -1, nullptr);
  }
}

bool CDvGameUI::DrawTextBox(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t colour,
                            int32_t scroll) {
  CKsStringBBF& renderer = TalkRenderer();
  CTxBftFont* font = renderer.font;
  // Without a text or a font there is nothing to scroll. Reporting it as done lets a caller that
  // waits for the end go on.
  if (!text || !font) return true;
  CKsStringBBF::Measure m{};
  const int lines = renderer.DrawText(text, x, 0, w, -1, -1, 0, -1, &m);
  // An empty clip would mean the whole screen to the font.
  if (w > 0 && h > 0) {
    const TxRect16 clip{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                        static_cast<int16_t>(h)};
    font->SetClipRect(&clip);
    renderer.SetColor(CKsGraphics::PixelOf(colour));
    // Scroll 0 puts the first line just under the box, and a growing scroll moves the text up into
    // it.
    renderer.DrawText(text, x, y + h - scroll, w, -1, -1, 0, -1, nullptr);
    // The clip belongs to the shared font. Left in place, it would cut off texts drawn elsewhere
    // later.
    font->SetClipRect(nullptr);
  }
  // The text must travel its own height plus the box's. Three lines of 14 pixels in a box of 100
  // need 142, so 143 is the first scroll to return true.
  return scroll > (font->GetLineHeight() + font->GetLineGap()) * lines + h;
}

// ---------------------------------------------------------------------------------------------
// Services

void CDvGameUI::AskPayment100() {
  char price[16];
  // Printed from the constant InnAnswer charges, so the price asked and the price paid cannot
  // drift apart.
  WipiFormat(price, sizeof price, "%d", static_cast<int>(kInnPrice));
  const char* const args[] = {price};
  char text[256];
  FormatSys(text, sizeof text, kTextInn, args, 1);
  Message(CKsUIMgr::kBoxYesNo, text, kSoundAsk, kAskW, &InnAnswer);
}

void CDvGameUI::OpenBlacksmithPopup() {
  int x = 0, y = 0;
  CKsUIPopupUI* popup =
      NewChoicePopup(kSmithW, kSmithH, kSmithTitleW, kSmithInnerW, kSmithInnerH, kTextSmith, &SmithAnswer, &x, &y);
  if (!popup) return;
  // The order fixes the answers: SmithAnswer takes button 0 as repair and button 1 as combining.
  for (int b = 0; b < 2; ++b) {
    AddButton(popup, x + kSmithButtonX, y + kSmithButtonY[b], kSmithButtonW, kSmithButtonH, kSmithButtons[b]);
  }
  Push(popup);
}

void CDvGameUI::OpenTownTravelPopup() {
  int x = 0, y = 0;
  CKsUIPopupUI* popup = NewChoicePopup(kTravelW, kTravelH, kTravelTitleW, kTravelInnerW, kTravelInnerH, kTextSmith,
                                       &OnTravelAnswer, &x, &y);
  if (!popup) return;
  for (int b = 0; b < 2; ++b) {
    AddButton(popup, x + kTravelButtonX, y + kTravelButtonY[b], kTravelButtonW, kTravelButtonH, kTravelButtons[b]);
  }
  Push(popup);
}

int CDvGameUI::OnTravelAnswer(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  // The travel popup must be gone before the next step pushes its own; closing later would delete
  // that one. The controls are given back here only when no step follows.
  CloseAllPopups();
  CDvGameUI* hud = Instance();
  if (result == CKsUIPopupUI::kCancel || !hud) SendOverlayCommand("changeToGameControl");
  else if (Chosen(result, 0)) hud->AskDestination();
  else if (Chosen(result, 1)) hud->OpenTownList();
  return result;
}

void CDvGameUI::AskDestination() {
  const CDvMap* map = CDvMap::Instance();
  const char* const args[] = {MapName(map ? map->currentMap : 0)};
  char text[256];
  FormatSys(text, sizeof text, kTextDestination, args, 1);
  Message(CKsUIMgr::kBoxYesNo, text, kSoundAsk, kAskW, &OnDestinationAnswer);
}

int CDvGameUI::OnDestinationAnswer(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  SendOverlayCommand("changeToGameControl");
  if (!Chosen(result, 0)) return result;
  CloseAllPopups();
  CDvMap* map = CDvMap::Instance();
  const char* const args[] = {MapName(map ? map->currentMap : 0), ""};
  char text[256];
  FormatSys(text, sizeof text, kTextDestinationSet, args, 2);
  Message(CKsUIMgr::kBoxOk, text, kSoundAsk, kDestinationSetW, nullptr);
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  uint16_t spot = 0;
  const bool found = objects && objects->GetWarpNpcSpot(&spot);
  KsAssert(kSource, __LINE__, found, kKsNullPointer);
  // The town and its two coordinates are stored together or not at all, so a failed look-up leaves
  // the earlier destination whole.
  if (!map || !found) return result;
  map->savedTown = map->currentMap;
  // The spot packs x in the low byte and y in the high one: 0x0C05 means x 5, y 12.
  map->savedX = static_cast<uint8_t>(spot & 0xFF);
  map->savedY = static_cast<uint8_t>(spot >> 8);
  return result;
}

void CDvGameUI::OpenTownList() {
  const CDvMap* map = CDvMap::Instance();
  uint8_t towns[kTownListSize] = {};
  const int32_t count = map ? map->GetVisitedTowns(towns, kTownListSize) : 0;
  // Kept in the object because the answer arrives later, when this method has long returned.
  // Unused entries become 0, which OnTownAnswer refuses.
  for (int32_t i = 0; i < kTownListSize; ++i) towns_[i] = i < count ? towns[i] : 0;
  // A list without towns would be a popup with no buttons, so a refusal is shown and the controls
  // go back at once.
  if (count <= 0) {
    Refusal(kTextNoTown, kAskW);
    SendOverlayCommand("changeToGameControl");
    return;
  }
  const int h = count * kListRow + kListExtra;
  int x = 0, y = 0;
  CKsUIPopupUI* popup = NewChoicePopup(kListW, h, kListTitleW, kListInnerW, count * kListRow + kListInnerExtra,
                                       kTextTownList, &OnTownAnswer, &x, &y);
  if (!popup) return;
  // The list never holds the current map: every entry is a button, in list order.
  for (int32_t n = 0; n < count; ++n) {
    AddButton(popup, x + kListButtonX, y + kListButtonY + kListRow * n, kListButtonW, kListButtonH,
              MapName(static_cast<int32_t>(towns_[n])));
  }
  Push(popup);
}

int CDvGameUI::OnTownAnswer(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  CDvGameUI* hud = Instance();
  if (result == CKsUIPopupUI::kCancel || !hud) {
    SendOverlayCommand("changeToGameControl");
    return result;
  }
  const int n = ChosenButton(result);
  // Filters out answers without a button, numbers past the list and unused entries before the
  // number picks a town.
  if (n < 0 || n >= kTownListSize || hud->towns_[n] == 0) return result;
  const auto town = static_cast<int32_t>(hud->towns_[n]);
  // Set before the fare is agreed, because FareAnswer is not told the town. It just starts the
  // travel script.
  if (CDvMap* map = CDvMap::Instance()) map->SetNextMap(town, kArriveByNpc, kArriveByNpc, kFacingDown);
  const char* const args[] = {MapName(town)};
  char text[256];
  FormatSys(text, sizeof text, kTextFare, args, 1);
  Message(CKsUIMgr::kBoxYesNo, text, kSoundAsk, kFareW, &FareAnswer);
  return result;
}
