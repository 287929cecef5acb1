/*
 * Loads ".gui" layouts into slots and runs a stack of popups, whose last element is the top one.
 * MessageBox builds a popup part by part and pushes it only when complete; PopupKey and
 * DrawTopPopup then work on the top popup, while PopupSelect looks down the stack for one that
 * closes itself. Each answer runs between setting answering_ and calling Finish, because a
 * callback may close the very popup whose handler is still running. Remove and Finish share that
 * state, so popups have to leave the stack through them.
 */
#include "CKsUIMgr.h"

#include "CKsDrawDataBase.h"
#include "CKsGraphics.h"
#include "CKsStringBBF.h"
#include "CKsUIData.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "CTcxFrame.h"
#include "CTxPZxBitmap.h"
#include "CletEntry.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsGuiReader.h"

#include <cstdio>

namespace {

constexpr const char kUnit[] = "KsUIMgr";
constexpr int kHeaderSize = 4;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 15;
// Room under the text for the buttons, and the button row's distance from the box's bottom.
constexpr int kButtonArea = 20;
constexpr uint32_t kButtonFill = 0xFFA0A0A0;
constexpr uint32_t kButtonBorder = 0xFF343134;
constexpr const char kOkText[] = "!C!c000000OK";
constexpr const char kYesText[] = "!C!c000000YES";
constexpr const char kNoText[] = "!C!c000000NO";

// A button with its label 3 rows lower.
void AddButton(CKsUIPopupUI* popup, int x, int y, const char* label, uint8_t style) {
  // The button goes in before its label, since parts are drawn in the order they were added.
  if (CKsUIPopupObj* button =
          popup->AddObj(CKsUIPopupObj::kButton, x, y, kButtonWidth, kButtonHeight, 0, kButtonBorder, kButtonFill)) {
    button->style = style;
  }
  popup->AddObj(CKsUIPopupObj::kText, x, y + 3, kButtonWidth, kButtonHeight - 3, reinterpret_cast<uintptr_t>(label),
                kButtonBorder, kButtonFill);
}

const char* Label(const char* const* texts, int i, const char* fallback) {
  return texts && texts[i] ? texts[i] : fallback;
}

}  // namespace

CKsUIMgr::CKsUIMgr(int count, const char* const* table) : names(table) {
  uiTimer.Init(nullptr, 0);
  if (count <= 0) return;
  slots = new CKsUIData*[static_cast<size_t>(count)];
  KS_ASSERT_IN(kUnit, slots != nullptr, kKsNotEnoughMemory);
  if (!slots) return;
  for (int i = 0; i < count; ++i) slots[i] = nullptr;
  // Set last: until the array exists and is cleared, slotCount stays 0 and ValidSlot refuses every
  // slot.
  slotCount = count;
}

CKsUIMgr::~CKsUIMgr() {
  // This also stops the timer, whose argument is the address of this manager.
  DeleteAllPopups();
  for (int i = 0; i < slotCount; ++i) delete slots[i];
  delete[] slots;
}

CKsUIData* CKsUIMgr::CreateUI(int slot, CTxPZxMgr* spriteSet) {
  if (!ValidSlot(slot) || !names || !names[slot]) return nullptr;
  char fileName[160];
  std::snprintf(fileName, sizeof fileName, "%s.gui", names[slot]);
  // The old list goes before the new one is read, so a failed load leaves the slot null, and
  // pointers taken earlier from GetPage or GetCurrent are dead either way.
  DeleteGui(slot);
  slots[slot] = LoadGui(fileName, spriteSet);
  return slots[slot];
}

CKsUIData* CKsUIMgr::LoadGui(const char* fileName, CTxPZxMgr* spriteSet) {
  int32_t size = 0;
  uint8_t* bytes = LoadWholeResource(fileName, &size);
  if (!bytes) return nullptr;
  const TcxGraphics* graphics = GetAppGraphics();
  CKsUIData* data = ParseGui(bytes, size, graphics ? graphics->topOffset : 0);
  // The bytes end here, so nothing that an item keeps from Load may point into them.
  FreeFileBuffer(bytes);
  if (data) data->spriteSet = spriteSet;
  return data;
}

CKsUIData* CKsUIMgr::ParseGui(const uint8_t* bytes, int32_t size, int topOffset) {
  if (!bytes || size < kHeaderSize) return nullptr;
  // The header bytes are skipped unread. The group count is at offset 4 and the first group's item
  // count at 6, so its first item starts at 8 with its type byte.
  KsGuiReader reader(bytes + kHeaderSize, bytes + size);
  const int groupCount = reader.U16();
  if (!KsAssertData(kUnit, __LINE__, reader.ok, kKsOutOfArrayIndex)) return nullptr;
  auto* data = new CKsUIData();
  if (!data) return nullptr;
  for (int g = 0; g < groupCount; ++g) {
    const int itemCount = reader.U16();
    CKsUIData::Group* group = reader.ok ? data->AddGroup() : nullptr;
    if (!KsAssertData(kUnit, __LINE__, reader.ok, kKsOutOfArrayIndex) || !group) {
      delete data;
      return nullptr;
    }
    for (int i = 0; i < itemCount; ++i) {
      const uint8_t type = reader.U8();
      if (!KsAssertData(kUnit, __LINE__, reader.ok, kKsOutOfArrayIndex)) {
        delete data;
        return nullptr;
      }
      // An unknown type has no length, so nothing after it can be read.
      const bool known = type >= CKsDrawDataBase::kRect && type <= CKsDrawDataBase::kUserDef;
      KS_ASSERT_IN(kUnit, known, kKsWrongParameter);
      CKsDrawDataBase* item = known ? CKsDrawDataBase::Create(type) : nullptr;
      if (known) KS_ASSERT_IN(kUnit, item != nullptr, kKsNullPointer);
      if (!item) {
        delete data;
        return nullptr;
      }
      const bool loaded = item->Load(reader);
      if (!KsAssertData(kUnit, __LINE__, loaded, kKsOutOfArrayIndex) || !group->Append(item)) {
        // The item is not in the group yet, so deleting the list would not reach it.
        delete item;
        delete data;
        return nullptr;
      }
      item->Move(topOffset);
    }
  }
  return data;
}

void CKsUIMgr::SetCurrent(int slot) {
  // A slot outside the table leaves the current one as it was; a valid but empty slot is accepted,
  // and GetCurrent then gives null.
  if (ValidSlot(slot)) current = slot;
}

CKsUIData* CKsUIMgr::GetCurrent() { return ValidSlot(current) ? slots[current] : nullptr; }

CKsUIData* CKsUIMgr::GetPage(int slot) {
  KS_ASSERT_IN(kUnit, ValidSlot(slot), kKsOutOfArrayIndex);
  return ValidSlot(slot) ? slots[slot] : nullptr;
}

void CKsUIMgr::DeleteGui(int slot) {
  if (!ValidSlot(slot)) return;
  delete slots[slot];
  slots[slot] = nullptr;
}

int CKsUIMgr::MessageBox(int kind, int x, int y, int w, int h, bool dim, const char* text, uint8_t style,
                         uint32_t fill, uint32_t border, int initialFocus, CTxPZxBitmap* titleImage,
                         const char* const* buttonTexts) {
  auto* popup = new CKsUIPopupUI();
  KS_ASSERT_IN(kUnit, popup != nullptr, kKsNullPointer);
  if (!popup) return -1;
  popup->dim = dim ? 1 : 0;
  // The panel has to be the first part: the popup's opening steps take their place, size and
  // colours from part 0.
  if (CKsUIPopupObj* panel = popup->AddObj(CKsUIPopupObj::kPlane, x, y, w, h, 0, border, fill)) panel->style = style;
  if (titleImage) {
    const int imageH = titleImage->GetHeight();
    // The image hangs over the box's top edge: with y 100 and an image 20 high it covers rows 85
    // to 104, the last 5 of them inside the box.
    popup->AddObj(CKsUIPopupObj::kImage, x + 8, y + 5 - imageH, titleImage->GetWidth(), imageH,
                  reinterpret_cast<uintptr_t>(titleImage), border, fill);
  }
  int textH = h;
  if (kind == kBoxOk || kind == kBoxYesNo) {
    // With h 80 the buttons start 60 rows down and end at 75, leaving 5 rows free; the text plane
    // gets 52 rows and the text 46.
    textH = h - kButtonArea;
    const int buttonY = y + h - kButtonArea;
    if (kind == kBoxOk) {
      AddButton(popup, x + (w - kButtonWidth) / 2, buttonY, Label(buttonTexts, 0, kOkText), style);
    } else {
      // The pair is centred with 6 columns between: in a box 120 wide, YES covers columns 17 to 56
      // and NO 63 to 102.
      AddButton(popup, x + w / 2 - 43, buttonY, Label(buttonTexts, 0, kYesText), style);
      AddButton(popup, x + w / 2 + 3, buttonY, Label(buttonTexts, 1, kNoText), style);
    }
    // Counts buttons in the order they were added, so 0 is OK or YES and 1 is NO; with -1 the
    // popup answers only the back key.
    popup->focus = static_cast<int16_t>(initialFocus);
  }
  if (text) {
    if (CKsUIPopupObj* plane = popup->AddObj(CKsUIPopupObj::kTextPlane, x + 4, y + 4, w - 8, textH - 8, 0, border,
                                             fill)) {
      plane->style = style;
    }
    popup->AddObj(CKsUIPopupObj::kText, x + 8, y + 10, w - 15, textH - 14, reinterpret_cast<uintptr_t>(text), border,
                  fill);
  }
  if (!popups.Append(popup)) {
    delete popup;
    return -1;
  }
  if (kind == kBoxTimed) {
    // It has no buttons: the timer answers for it (PopupSelect).
    popup->selfClosing = true;
    // The static callback gets the manager back from this argument.
    uiTimer.StartWith(kMessageMs, &CKsUIMgr::OnUiTimer, reinterpret_cast<uintptr_t>(this));
  }
  // The index holds only until a popup below leaves the stack, which PopupSelect can cause.
  return popups.Count() - 1;
}

int CKsUIMgr::MessageBoxAuto(int kind, int w, int h, bool dim, const char* text, uint8_t style, uint32_t fill,
                             uint32_t border, int initialFocus, CTxPZxBitmap* titleImage,
                             const char* const* buttonTexts) {
  if (h == -1) {
    CKsStringBBF::Measure size{};
    if (text) CKsStringBBF(0).DrawText(text, 0, 0, w - 16, -1, -1, 0, -1, &size);
    // Matches the margins of MessageBox: a text 24 high gives 59 with buttons or 39 without, and
    // both leave a text part of 25 rows. Without a text the height is 35 or 15.
    h = (kind == kBoxOk || kind == kBoxYesNo ? 30 : 10) + 5 + size.height;
  }
  // If neither source below gives a size, these stay 0 and the box is centred on the origin.
  int screenW = 0;
  int screenH = 0;
  if (const CKsGraphics* g = CKsGraphics::Instance()) {
    screenW = g->ScreenWidth();
    screenH = g->ScreenHeight();
  } else if (const TcxGraphics* block = GetAppGraphics()) {
    screenW = block->displayInfo.width;
    // The top offset's rows are taken off: 320 rows with an offset of 20 leave 300, so a box 100
    // high starts at 100.
    screenH = block->displayInfo.height - block->topOffset;
  }
  return MessageBox(kind, (screenW - w) / 2, (screenH - h) / 2, w, h, dim, text, style, fill, border, initialFocus,
                    titleImage, buttonTexts);
}

CKsUIPopupUI* CKsUIMgr::GetTopPopup() { return popups.Count() ? *popups.At(popups.Count() - 1) : nullptr; }

int CKsUIMgr::IndexOf(const CKsUIPopupUI* popup) const {
  for (int i = 0; i < popups.Count(); ++i) {
    if (*popups.At(i) == popup) return i;
  }
  return -1;
}

bool CKsUIMgr::HasSelfClosing() const {
  for (int i = 0; i < popups.Count(); ++i) {
    if ((*popups.At(i))->selfClosing) return true;
  }
  return false;
}

void CKsUIMgr::Remove(CKsUIPopupUI* popup) {
  const int index = IndexOf(popup);
  if (index >= 0) popups.RemoveAt(index);
  // While its answer runs, the popup's own method is still on the call stack, so it is only marked
  // here and Finish deletes it.
  if (popup == answering_) answeringClosed_ = true;
  else delete popup;
  // One timer serves the self-closing messages; it stays while one of them still waits.
  if (!HasSelfClosing()) uiTimer.Stop();
}

int CKsUIMgr::Finish(CKsUIPopupUI* popup, int result) {
  const bool closed = answeringClosed_;
  // Cleared before Remove is called, which would otherwise only mark the popup again and never
  // delete it.
  answering_ = nullptr;
  answeringClosed_ = false;
  // Closed by its own callback: already out of the stack.
  if (closed) delete popup;
  else if (result != CKsUIPopupUI::kNothing) Remove(popup);
  return result;
}

int CKsUIMgr::PopupKey(int key) {
  CKsUIPopupUI* top = GetTopPopup();
  // Only one answer can run at a time, so a key sent from inside a callback is ignored.
  if (!top || !top->IsOpen() || answering_) return CKsUIPopupUI::kNothing;
  answering_ = top;
  // KeyHandler returns before Finish starts, so Finish sees whether the callback closed the popup.
  return Finish(top, top->KeyHandler(key));
}

void CKsUIMgr::DrawTopPopup() {
  // Popups below the top are not drawn. Draw also advances the opening, so a popup still opening
  // has to be drawn before it takes keys.
  if (CKsUIPopupUI* top = GetTopPopup()) top->Draw(0, 0);
}

void CKsUIMgr::ClosePopup() {
  if (CKsUIPopupUI* top = GetTopPopup()) Remove(top);
}

void CKsUIMgr::DeleteAllPopups() {
  while (CKsUIPopupUI* top = GetTopPopup()) Remove(top);
  uiTimer.Stop();
}

void CKsUIMgr::PopupSelect() {
  CKsUIPopupUI* target = nullptr;
  for (int i = popups.Count() - 1; i >= 0 && !target; --i) {
    if ((*popups.At(i))->selfClosing) target = *popups.At(i);
  }
  if (!target) {
    uiTimer.Stop();
    return;
  }
  // The timer fires again after its period.
  if (!target->IsOpen() || answering_) return;
  answering_ = target;
  // Without a callback TimeOut gives 0, which closes the message; a callback that returns kNothing
  // keeps it up until a later tick.
  Finish(target, target->TimeOut());
}

void CKsUIMgr::OnUiTimer(uintptr_t manager) { reinterpret_cast<CKsUIMgr*>(manager)->PopupSelect(); }
