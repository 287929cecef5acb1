/*
 * Lists the player's quests and opens one to read it, see it on the world map or drop it. mode
 * selects the list, the detail page or the map, and both the keys and the drawing branch on it.
 * The list cursor's row is the quest slot itself, so each page finds its quest through
 * SelectedSlot. The detail cursor is sized when OnSelect opens a quest, from the height of that
 * quest's text, so the detail page relies on that step. Quest data stays with CDvQuestMgr and is
 * read anew at each draw; only a confirmed drop ends a quest here.
 */
#include "CDvQuestMenu.h"

#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsStringBBF.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CTxBftFont.h"
#include "CTxPZxBitmap.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "TxEffect.h"
#include "TxRect16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr char kSource[] = "DvQuestMenu";
// The list's rows are items 6-10 of the QUEST group; the detail page's group: 0 the name, 1-3
// the buttons, 4 the text.
constexpr int kListGroup = 4;
constexpr int kFirstRowItem = 6;
constexpr int kDetailGroup = 14;
constexpr int kNameElement = 0;
constexpr int kFirstButtonElement = 1;
constexpr int kTextElement = 4;
constexpr int kButtonCount = 3;
constexpr const char* kButtonLabels[kButtonCount] = {"Map", "OK", "Drop"};
// The side quests' mark: image 9 of the menu layout's set, 3 pixels into the row.
constexpr int kSideMarkImage = 9;
constexpr int kSideMarkInset = 3;
constexpr int kNameColumn = 1;
// Pixels reckoned per byte of a name, here for the list and below for the detail page. They only
// decide whether a name stands still or scrolls; centring uses the measured size.
constexpr int kListGlyph = 6;
constexpr int kDetailGlyph = 5;
constexpr int kDetailNameWidth = 145;
constexpr int kButtonRadius = 1;
constexpr int kTextDropped = 74;  // the main quest cannot be dropped
constexpr int kTextAskDrop = 62;
constexpr int kSoundRefused = 15;
constexpr int kSoundAsk = 16;
constexpr int kPopupWidth = 150;
constexpr int kTextBytes = 1024;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF7F7F7F;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kOrange = 0xFFFF7F00;

CDvQuestMgr* Quests() { return CDvQuestMgr::Instance(); }

// Null for a slot out of range, an empty slot or a missing manager, so callers test only the
// pointer.
const QuestSlot* Slot(int32_t slot) {
  const CDvQuestMgr* quests = Quests();
  if (!quests || slot < 0 || slot >= CQuestSaveData::kSlotCount) return nullptr;
  const QuestSlot& s = quests->slots[slot];
  return s.IsEmpty() ? nullptr : &s;
}

// The id is the low 16 bits of the field: 0x00030012 gives 0x12, which is 18.
int32_t QuestId(const QuestSlot& slot) { return static_cast<int32_t>(slot.quest & 0xFFFF); }

// XlsQUEST's name of the quest; "" for a row the table lacks.
const char* QuestName(int32_t quest) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsQUEST) : nullptr;
  if (!table) return "";
  if (!KsAssertData(kSource, __LINE__, quest >= 0 && quest < table->GetRowCount(), kKsOutOfArrayIndex)) return "";
  const char* name = table->GetPtr(kNameColumn, quest);
  return name ? name : "";
}

// Met quests are yellow, the main quest white, side quests grey.
uint32_t NameColour(const QuestSlot& slot, int32_t index) {
  // Tested first, so a main quest whose goals are met is yellow too.
  if (slot.AllMet()) return kYellow;
  return index == CQuestSaveData::kMainSlot ? kWhite : kGrey;
}

// Knows the two colours that need a code; white gives an empty string and leaves the scrolling
// text its own colour.
const char* ColourCode(uint32_t colour) {
  if (colour == kYellow) return "!cFFFF00";
  if (colour == kGrey) return "!c7F7F7F";
  return "";
}

// Uses the same DrawText as the real drawing, with a size to fill, so the result fits what is
// drawn as long as both calls pass the same width.
CKsStringBBF::Measure MeasureText(const char* text, int width) {
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure size{};
  renderer.DrawText(text, 0, 0, width, -1, -1, 0, -1, &size);
  return size;
}

void DrawText(const char* text, int x, int y, int width, uint32_t colour) {
  CKsStringBBF renderer(0);
  renderer.SetColor(CKsGraphics::PixelOf(colour));
  renderer.DrawText(text, x, y, width, -1, -1, 0, -1, nullptr);
}

// A name too long for its box runs through it as the HUD's scrolling text.
void DrawScrollingName(const char* name, uint32_t colour, int x, int y, int w, int h) {
  char line[DvMessageLine::kTextBytes];
  std::snprintf(line, sizeof line, "%s%s", ColourCode(colour), name);
  // The scroll position is kept by the HUD and not here, so OnSelect resets it when it opens a
  // quest.
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->DrawScrollingText(line, x, y, w, h, 0, 1);
}

const char* SysText(int n) {
  const char* text = GetSysString(n);
  return text ? text : "";
}

void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

}  // namespace

void CDvQuestMenu::OnClose() {}

void CDvQuestMenu::Create() {
  Destroy();
  for (CKsKeymap*& cursor : cursors_) cursor = new (std::nothrow) CKsKeymap;
  KsAssert(kSource, __LINE__, cursors_[0] && cursors_[1] && cursors_[2] && cursors_[3], kKsNotEnoughMemory);
  if (cursors_[0]) cursors_[0]->Init(1, kSlotCount, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  // Cursors 1 and 3 have a single cell. Cursor 2 gets no size here because its rows depend on the
  // text of the quest being opened.
  for (int i : {1, 3}) {
    if (cursors_[i]) cursors_[i]->Init(1, 1, CKsKeymap::kDigitsAsDirections, 0, false);
  }
  mode = kModeList;
}

void CDvQuestMenu::Destroy() {
  for (CKsKeymap*& cursor : cursors_) {
    delete cursor;
    cursor = nullptr;
  }
}

void CDvQuestMenu::ResetCursor() {
  for (CKsKeymap* cursor : cursors_) {
    if (cursor) cursor->SetPos(0, 0);
  }
  mode = kModeList;
}

int32_t CDvQuestMenu::SelectedSlot() const {
  // The clamp keeps the result a valid slot whatever the cursor holds; without a cursor it is slot
  // 0.
  return cursors_[0] ? std::clamp(cursors_[0]->Y(), 0, kSlotCount - 1) : 0;
}

int CDvQuestMenu::KeyProcess(int key) {
  // Up on the first row raises leaveUp, and any other key clears both flags. The row is tested
  // before the cursor takes the key, because afterwards a wrapping cursor would no longer stand on
  // row 0.
  if (key == KS_KEYIDX_UP && mode == kModeList && SelectedSlot() == 0) {
    leaveUp = 1;
    if (cursors_[0]) cursors_[0]->ProcessKey(KsKeyIndexToCode(key));
    return key;
  }
  leaveUp = 0;
  leaveDown = 0;
  if (key == KS_KEYIDX_SELECT) {
    OnSelect();
    return key;
  }
  if (key == KS_KEYIDX_BACK && mode != kModeList) {
    // The host closes the world map; from the detail page the key is spent here.
    if (mode == kModeWorldMap) {
      mode = kModeDetail;
      return key;
    }
    mode = kModeList;
    // Clears the stored input as well as returning -1, so that code reading CKsInputKey later does
    // not act on the same press.
    ConsumeKey();
    return -1;
  }
  // mode doubles as the index of the cursor that takes the key. Back on the list also arrives here
  // and is returned unchanged.
  if (CKsKeymap* cursor = Cursor(mode)) cursor->ProcessKey(KsKeyIndexToCode(key));
  return key;
}

void CDvQuestMenu::OnSelect() {
  CDvGameUI* ui = CDvGameUI::Instance();
  if (mode == kModeList) {
    const QuestSlot* slot = Slot(SelectedSlot());
    const CDvQuestMgr* quests = Quests();
    if (!slot || !quests) return;
    char text[kTextBytes];
    const int32_t height = quests->FormatQuestText(*slot, text, sizeof text, CDvQuestMgr::kDialogProgress);
    // A quest without text does not open; the list stays.
    if (height <= 0 || !cursors_[2]) return;
    // Columns are the buttons and rows the scroll position, one pixel each: a height of 60 gives
    // 54 rows and so offsets 0-53. Text of 7 pixels or less gets one row and does not scroll.
    cursors_[2]->Init(kButtonCount, std::max(1, height - 6), CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX,
                      false);
    // Must follow Init, which sets the size. The page opens with OK chosen and the text at its
    // top.
    cursors_[2]->SetPos(kButtonOk, 0);
    mode = kModeDetail;
    if (ui) ui->ResetScrollingText();
  } else if (mode == kModeWorldMap) {
    if (ui) ui->CloseWorldMap();
    mode = kModeDetail;
  } else if (mode == kModeDetail) {
    // Without the cursor the value is -1, which matches no button, so Select does nothing.
    switch (cursors_[2] ? cursors_[2]->X() : -1) {
      case kButtonMap:
        if (ui) ui->OpenWorldMap();
        mode = kModeWorldMap;
        break;
      case kButtonOk: mode = kModeList; break;
      case kButtonDrop: AskDrop(); break;
      default: break;
    }
  }
}

void CDvQuestMenu::AskDrop() {
  const int32_t slot = SelectedSlot();
  if (!Slot(slot)) return;
  // The main quest gets a plain message with an OK button and no callback, so its answer cannot
  // drop anything.
  if (slot == CQuestSaveData::kMainSlot) {
    ShowMessagePopup(CKsUIMgr::kBoxOk, SysText(kTextDropped), kSoundRefused, kPopupWidth, -1, 0, false);
    return;
  }
  if (!ShowMessagePopup(CKsUIMgr::kBoxYesNo, SysText(kTextAskDrop), kSoundAsk, kPopupWidth, -1, 0, false))
    return;
  // The callback is attached once the box is open and on top. The context is this menu's bare
  // address, so the menu must live until the question is answered.
  if (CKsUIPopupUI* box = CKsUIMgr::Instance()->GetTopPopup()) {
    box->callback = &CDvQuestMenu::OnDropConfirm;
    box->context = reinterpret_cast<uintptr_t>(this);
  }
}

int CDvQuestMenu::OnDropConfirm(uintptr_t context, int result) {
  // Back on the question answers as NO does.
  if (result == (CKsUIPopupUI::kButtonChosen | 1) || result == CKsUIPopupUI::kCancel) return CKsUIPopupUI::kCancel;
  // Only button 0, YES, goes on; any other result is reported as nothing decided.
  if (result != (CKsUIPopupUI::kButtonChosen | 0)) return CKsUIPopupUI::kNothing;
  auto* menu = reinterpret_cast<CDvQuestMenu*>(context);
  if (!menu) return 0;
  // The list returns even when the checks below find nothing to drop, so the detail page does not
  // stay open on an emptied slot.
  menu->mode = kModeList;
  const int32_t slot = menu->SelectedSlot();
  CDvQuestMgr* quests = Quests();
  // Checked again because the question stayed open in between: the slot must still hold a quest
  // and must not be the main one.
  if (slot != CQuestSaveData::kMainSlot && quests && Slot(slot)) {
    quests->EndQuest(slot, CDvQuestMgr::kEndDrop);
    // Has to follow EndQuest, so that the NPCs' states are worked out without the dropped quest.
    if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->UpdateNpcQuestStates();
  }
  return 0;
}

void CDvQuestMenu::Draw() {
  if (mode == kModeList) DrawList();
  else if (mode == kModeWorldMap || mode == kModeDetail) DrawDetail();
}

void CDvQuestMenu::DrawList() {
  CKsUIData* page = DvMenuLayout();
  CKsGraphics* g = CKsGraphics::Instance();
  if (!page || !g) return;
  // The list sits one pixel right of and below the page origin.
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  ++x0;
  ++y0;
  CTxPZxBitmap* mark = page->GetImage(kSideMarkImage);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const QuestSlot* slot = Slot(i);
    KsRect row{};
    // An empty slot leaves its row blank and the later ones do not move up, so a row on the screen
    // is always the slot the cursor selects.
    if (!slot || !DvItemRect(page, kListGroup, kFirstRowItem + i, &row)) continue;
    const int x = x0 + row.x;
    const int y = y0 + row.y;
    if (i != CQuestSaveData::kMainSlot && mark)
      mark->DrawAt(x + kSideMarkInset, y + kSideMarkInset, TX_EFFECT_NORMAL, 0, 0);
    const char* name = QuestName(QuestId(*slot));
    const uint32_t colour = NameColour(*slot, i);
    // In a row 121 pixels wide, 20 bytes make 120 and the name is centred; 21 make 126 and it
    // scrolls.
    if (kListGlyph * static_cast<int>(std::strlen(name)) <= row.w - 1) {
      const CKsStringBBF::Measure size = MeasureText(name, -1);
      DrawText(name, x + (row.w - size.width) / 2, y + (row.h - size.height) / 2, -1, colour);
    } else {
      DrawScrollingName(name, colour, x, y, row.w, row.h);
    }
  }
  // Drawn after the names and only with the focus. The outline also appears on an empty slot,
  // since the cursor can stand there.
  KsRect selected{};
  // The outline's width and height reach its far edges: one pixel outside the row all round.
  if (focus && DvItemRect(page, kListGroup, kFirstRowItem + SelectedSlot(), &selected))
    g->DrawRect(x0 + selected.x - 1, y0 + selected.y - 1, selected.w + 1, selected.h + 1, kOrange);
}

void CDvQuestMenu::DrawDetail() {
  CKsUIData* page = DvMenuLayout();
  CKsGraphics* g = CKsGraphics::Instance();
  const CDvQuestMgr* quests = Quests();
  const int32_t index = SelectedSlot();
  const QuestSlot* slot = Slot(index);
  // With no quest in the selected slot the whole page is left out, its frame included.
  if (!page || !g || !quests || !slot) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  page->DrawGroup(x0, y0, kDetailGroup);
  KsRect box{};
  if (DvItemRect(page, kDetailGroup, kNameElement, &box)) {
    const char* name = QuestName(QuestId(*slot));
    const uint32_t colour = NameColour(*slot, index);
    const int x = x0 + box.x;
    const int y = y0 + box.y;
    // The limit is a fixed 145 pixels and not the width of the box: 29 bytes are centred, 30 make
    // 150 and scroll.
    if (kDetailGlyph * static_cast<int>(std::strlen(name)) <= kDetailNameWidth) {
      const CKsStringBBF::Measure size = MeasureText(name, -1);
      if (CDvGraphics* graphics = CDvGraphics::Instance())
        graphics->DrawShadowString(name, x + (box.w - size.width) / 2, y + (box.h - size.height) / 2,
                                   static_cast<int32_t>(colour), -1, 0);
    } else {
      DrawScrollingName(name, colour, x, y, box.w, box.h);
    }
  }
  CKsKeymap* cursor = cursors_[2];
  if (DvItemRect(page, kDetailGroup, kTextElement, &box)) {
    char text[kTextBytes];
    // The arguments match those in OnSelect, so the text drawn is the kind the cursor's rows were
    // counted for; a change to one call must be made in both.
    if (quests->FormatQuestText(*slot, text, sizeof text, CDvQuestMgr::kDialogProgress) > 0) {
      // Scrolled by the cursor's row, a pixel a row, inside the element (an empty clip would
      // be the whole screen to the font).
      CKsStringBBF renderer(0);
      if (renderer.font && box.w > 0 && box.h > 0) {
        const TxRect16 clip{static_cast<int16_t>(x0 + box.x), static_cast<int16_t>(y0 + box.y),
                            static_cast<int16_t>(box.w), static_cast<int16_t>(box.h)};
        renderer.font->SetClipRect(&clip);
        renderer.SetColor(CKsGraphics::PixelOf(kWhite));
        // Cursor row 10 moves the text up by 10 pixels, and the clip hides what leaves the element
        // at the top.
        renderer.DrawText(text, x0 + box.x, y0 + box.y - (cursor ? cursor->Y() : 0), box.w, -1, -1, 0, -1, nullptr);
        // The clip belongs to the font and outlives this renderer, so it must be lifted here or
        // later text in that font would be cut to this box.
        renderer.font->SetClipRect(nullptr);
      }
    }
  }
  const int column = cursor ? cursor->X() : -1;
  // The buttons need a chosen column, so none are drawn without the cursor.
  if (column < 0) return;
  for (int b = 0; b < kButtonCount; ++b) {
    if (!DvItemRect(page, kDetailGroup, kFirstButtonElement + b, &box)) continue;
    const bool chosen = b == column;
    const int x = x0 + box.x;
    const int y = y0 + box.y;
    g->FillRoundRect(x, y, box.w, box.h, kButtonRadius, chosen ? kOrange : kWhite);
    char label[32];
    // The label carries its own colour, which overrides the white passed below: white text on the
    // orange of the chosen button, black on the white of the others.
    std::snprintf(label, sizeof label, chosen ? "!C!cFFFFFF%s" : "!C!c000000%s", kButtonLabels[b]);
    const CKsStringBBF::Measure size = MeasureText(label, box.w);
    DrawText(label, x, y + (box.h - size.height) / 2, box.w, kWhite);
  }
}

void CDvQuestMenu::DrawWorldMapMarkers(int32_t x, int32_t y, int32_t flag) {
  CDvMap* map = CDvMap::Instance();
  if (!map || !Quests()) return;
  // On the QUEST tab a quest opened there shows alone.
  if (flag == -1 && (mode == kModeDetail || mode == kModeWorldMap)) {
    // If the selected slot is empty, control falls through to the loop, and the markers of all
    // held quests are drawn instead.
    if (const QuestSlot* slot = Slot(SelectedSlot())) {
      map->DrawQuestMarker(x, y, QuestId(*slot));
      return;
    }
  }
  // For any other flag or on the list page, each filled slot gets a marker, the main quest and
  // side quests alike.
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (const QuestSlot* slot = Slot(i)) map->DrawQuestMarker(x, y, QuestId(*slot));
  }
}
