#pragma once
// The UI manager: a fixed number of display-list slots, each loaded from a ".gui" layout with
// the sprite set its screen uses, and the stack of popup windows with the UI timer that lets a
// message close itself.
//
// ".gui" (little-endian): 4 header bytes, u16 group count, then per group a u16 item count and
// its items (CKsDrawDataBase and its kinds).
#include "CKsArray.h"
#include "CKsSingleton.h"
#include "CKsTimer.h"

#include <cstdint>

class CKsUIData;
class CKsUIPopupUI;
class CTxPZxBitmap;
class CTxPZxMgr;

class CKsUIMgr : public CKsSingleton<CKsUIMgr> {
 public:
  // Message boxes: 1 one button, 2 two buttons, 3 a message that closes itself after kMessageMs.
  enum BoxKind : int { kBoxPlain = 0, kBoxOk = 1, kBoxYesNo = 2, kBoxTimed = 3 };
  static constexpr int32_t kMessageMs = 3000;

  // names: one layout name per slot, not owned.
  CKsUIMgr(int slotCount, const char* const* names);
  ~CKsUIMgr() override;

  // Loads "<name of slot>.gui" into the slot (replacing what it held); null for a slot outside
  // the table or when the layout does not load.
  CKsUIData* CreateUI(int slot, CTxPZxMgr* spriteSet);
  // The resource's display list with the sprite set attached; null when it is missing or broken.
  static CKsUIData* LoadGui(const char* fileName, CTxPZxMgr* spriteSet);
  // A display list from the bytes of a ".gui" file, items moved up by the top offset; null when
  // a count or an item runs past size or an item type is unknown (asserted).
  static CKsUIData* ParseGui(const uint8_t* bytes, int32_t size, int topOffset);

  void SetCurrent(int slot);
  CKsUIData* GetCurrent();
  // null (asserted) for a slot outside the table.
  CKsUIData* GetPage(int slot);
  void DeleteGui(int slot);

  // A message box; the popup's index in the stack, or -1 when it could not be pushed.
  // buttonTexts (null, or two entries that may be null) replace "OK" or "YES" and "NO".
  int MessageBox(int kind, int x, int y, int w, int h, bool dim, const char* text, uint8_t style, uint32_t fill,
                 uint32_t border, int initialFocus, CTxPZxBitmap* titleImage, const char* const* buttonTexts);
  // The same centred on the screen below the top offset; h of -1 is measured from the text.
  int MessageBoxAuto(int kind, int w, int h, bool dim, const char* text, uint8_t style, uint32_t fill,
                     uint32_t border, int initialFocus, CTxPZxBitmap* titleImage, const char* const* buttonTexts);
  CKsUIPopupUI* GetTopPopup();
  int PopupCount() const { return popups.Count(); }
  // -1 without a popup or while the top one opens; else its answer, and an answer other than
  // -1 closes it.
  int PopupKey(int key);
  void DrawTopPopup();
  void ClosePopup();
  void DeleteAllPopups();
  // The UI timer's tick: the self-closing message nearest the top, once open, answers its
  // time-out and closes; popups above it are left alone. Nothing while it still opens.
  void PopupSelect();

  CKsUIData** slots = nullptr;
  int32_t slotCount = 0;
  int32_t current = -1;
  const char* const* names = nullptr;
  CKsArray<CKsUIPopupUI*> popups;
  CKsTimer uiTimer{};

 private:
  static void OnUiTimer(uintptr_t manager);
  bool ValidSlot(int slot) const { return slot >= 0 && slot < slotCount; }
  // Takes the popup out of the stack and deletes it, unless its own answer is running (then
  // PopupKey deletes it afterwards). The timer stops once no self-closing message is left.
  void Remove(CKsUIPopupUI* popup);
  // Delivers an answer: result is what the popup said; a popup that was closed meanwhile, or
  // one that decided, leaves the stack.
  int Finish(CKsUIPopupUI* popup, int result);
  bool HasSelfClosing() const;
  int IndexOf(const CKsUIPopupUI* popup) const;

  // The popup whose key handler or time-out is running, and whether it was closed meanwhile.
  CKsUIPopupUI* answering_ = nullptr;
  bool answeringClosed_ = false;
};
