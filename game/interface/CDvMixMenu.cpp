/*
 * Drives the combining page: keys move the player between the three mix slots and the bag by
 * changing mode, and the draw pass shows the result. The page keeps no copy of the set; the item
 * manager's mixSlots holds inventory indices, and MixItem turns one into an item or null. Select
 * and hash go to the item manager as SelectForMix, ClearMixSlot or DoMix, and the next draw reads
 * what came of it. While mixReady is set, each draw also asks the host to show its mix button.
 * OnClose empties the slots, so a later opening starts without a set.
 */
#include "CDvMixMenu.h"

#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CItemSaveData.h"
#include "CKsGraphics.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "KsKeyCode.h"
#include "TxEffect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Indexed by an item's grade; the longest names take seven of the eight bytes with their
// terminator.
const char CDvMixMenu::kGradeNames[5][kGradeNameBytes] = {"Normal", "Magic", "Rare", "Epic", "Unique"};

namespace {

constexpr int kGroupMix = 7;
constexpr int kFirstSlotElement = 2;
constexpr int kReadyElement = 1;
constexpr int kReadyImage = 6;
constexpr int kArrowImage = 5;
constexpr int kNameDx = 18;
constexpr int kNameDy = 1;
constexpr const char* kShowMixButton = "showMixButton";
constexpr const char* kHideMixButton = "hideMixButton";
constexpr uint32_t kGrey = 0xFF7F7F7F;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kOrange = 0xFFFF7F00;

// Null stands for a slot out of range, a slot without a valid index and an index whose inventory
// entry is empty, so callers need only one test.
const CDvItem* MixItem(int32_t slot) {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items || slot < 0 || slot >= CDvItemMgr::kMixSlotCount) return nullptr;
  const int32_t index = items->mixSlots[slot];
  if (!CItemSaveData::IsSlot(index) || items->items[index].IsEmpty()) return nullptr;
  return &items->items[index];
}

// A drawing colour (RGB565 below 0x10000, else 0xAARRGGBB) as "!cRRGGBB".
void ColourCode(uint32_t colour, char* out, size_t size) {
  // The low bits of an RGB565 colour stay zero: 0xF800 gives a red of 31 << 3 = 248 and so
  // "!cF80000", while 0xFFFF7F00 keeps its bytes and gives "!cFF7F00".
  unsigned r = 0, g = 0, b = 0;
  if (colour < 0x10000) {
    r = (colour >> 11 & 0x1F) << 3;
    g = (colour >> 5 & 0x3F) << 2;
    b = (colour & 0x1F) << 3;
  } else {
    r = colour >> 16 & 0xFF;
    g = colour >> 8 & 0xFF;
    b = colour & 0xFF;
  }
  std::snprintf(out, size, "!c%02X%02X%02X", r, g, b);
}

// The colour code takes 8 of the 96 bytes, which leaves room for 87 bytes of text; a longer text
// is cut.
void DrawColoured(const char* text, uint32_t colour, int x, int y) {
  char line[96];
  ColourCode(colour, line, sizeof line);
  const size_t n = std::strlen(line);
  std::snprintf(line + n, sizeof line - n, "%s", text);
  KsDrawText(line, x, y, 240, -1, 1, 0, 0);
}

// The height of the first cached icon serves as both width and height when an icon is centred in
// its slot. Without an image it is 0.
int IconSide() {
  CTxPZxMgr* set = CDvItem::GetIconSprite();
  CTxPZxBitmap* image = nullptr;
  if (set && set->images && set->images->cache && set->images->cacheCount > 0) image = set->images->cache[0];
  return image ? image->GetHeight() : 0;
}

}  // namespace

void CDvMixMenu::CutName(const char* name, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = '\0';
  if (!name) return;
  const size_t length = std::strlen(name);
  // Lengths count bytes: a name of 20 is shown whole, one of 21 gets at most 17 bytes and three
  // dots, so no result is longer than 20.
  if (length <= kLongName) {
    std::snprintf(out, size, "%s", name);
    return;
  }
  // A two-byte character is never split: its lead byte has the high bit set.
  size_t cut = 0;
  // If a two-byte character starts at byte 16, cut stops there because 16 + 2 is over 17, and the
  // result is 16 bytes and the dots.
  while (cut < kCutBytes) {
    const size_t step = (static_cast<uint8_t>(name[cut]) & 0x80) && name[cut + 1] ? 2 : 1;
    if (cut + step > kCutBytes) break;
    cut += step;
  }
  std::snprintf(out, size, "%.*s...", static_cast<int>(cut), name);
}

void CDvMixMenu::Create() {
  // With one column and three rows, the cursor's Y is the mix slot itself and needs no conversion
  // elsewhere.
  if (equipCursor_) equipCursor_->Init(1, kMixSlots, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  CDvItemMenu::ResetCursor();
  focus = 1;
}

int32_t CDvMixMenu::GetSelectedInventoryIndex() const {
  if (mode == kModeSlots && equipCursor_) return equipCursor_->Y();
  // Bag cells count by page, then row, then column, behind the three mix slots: the first cell of
  // page 0 is 3.
  if (mode == kModeBag && bagCursor_)
    return kMixSlots + Page() * CItemSaveData::kTabSlotCount + bagCursor_->Y() * kBagColumns + bagCursor_->X();
  return kNoIndex;
}

bool CDvMixMenu::GetMixSlotRect(int32_t slot, KsRect* out) const {
  if (!out || slot < 0 || slot >= kMixSlots) return false;
  KsRect r{};
  // The slots are elements 2-4 of the group, so the scroll slot 2 is element 4. The layout's
  // rectangles are relative to the page origin, which is added below; out is written only on
  // success.
  if (!DvItemRect(DvMenuLayout(), kGroupMix, kFirstSlotElement + slot, &r)) return false;
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  r.x = static_cast<int16_t>(r.x + x0);
  r.y = static_cast<int16_t>(r.y + y0);
  *out = r;
  return true;
}

int CDvMixMenu::KeyProcess(int key) {
  CDvItemMgr* items = CDvItemMgr::Instance();
  // Tested before the cursors and the mode, so the hash key works from every part of the page. If
  // mixReady is still set afterwards, the next draw shows the button again.
  if (key == KS_KEYIDX_HASH) {
    if (items) items->DoMix(nullptr);
    SendOverlayCommand(kHideMixButton);
    return -1;
  }
  if (!equipCursor_ || !bagCursor_) return CDvItemMenu::KeyProcess(key);
  // Going up from the first page enters the slots at the lowest one, the scroll slot. On a later
  // page the key goes to the item menu.
  if (mode == kModePages && key == KS_KEYIDX_UP && Page() == 0) {
    mode = kModeSlots;
    equipCursor_->SetPos(0, kScrollSlot);
    return key;
  }
  if (mode == kModeSlots) {
    if (key == KS_KEYIDX_SELECT) {
      if (items) items->ClearMixSlot(equipCursor_->Y());
      return key;
    }
    // This must come before the general direction test, or the wrapping cursor would take the key
    // and the player could not leave the slots downwards.
    if (key == KS_KEYIDX_DOWN && equipCursor_->Y() == kScrollSlot) {
      mode = kModePages;
      return key;
    }
    // The range test relies on the four direction indices being consecutive, with up first and
    // right last.
    if (key >= KS_KEYIDX_UP && key <= KS_KEYIDX_RIGHT) {
      equipCursor_->ProcessKey(KsKeyIndexToCode(key));
      return key;
    }
  } else if (mode == kModeBag) {
    // Y counts from the top of the bag and not from the first visible row, so a scrolled bag
    // scrolls back before this leaves it.
    if (key == KS_KEYIDX_UP && bagCursor_->Y() == 0) {
      mode = kModeSlots;
      equipCursor_->SetPos(0, kScrollSlot);
      return key;
    }
    if (key == KS_KEYIDX_SELECT) {
      if (items) items->SelectForMix(BagIndex());
      return key;
    }
  }
  if (key == KS_KEYIDX_BACK) SendOverlayCommand(kHideMixButton);
  return CDvItemMenu::KeyProcess(key);
}

void CDvMixMenu::Draw() {
  int x0 = 0, y0 = 0;
  // The item info is drawn last so that it lies over both pages.
  MenuPageOrigin(&x0, &y0);
  DrawBagPage(x0, y0);
  DrawMixPage();
  ShowItemInfo();
}

void CDvMixMenu::DrawMixPage() {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  CKsGraphics* g = CKsGraphics::Instance();
  if (!items || !g) return;
  uint32_t colour = kGrey;
  const CDvItem* remembered = nullptr;
  // Only the two equipment slots are searched; when both are filled, the second one sets the
  // hint's grade and colour.
  for (int32_t s = 0; s < kScrollSlot; ++s) {
    if (const CDvItem* item = MixItem(s)) {
      remembered = item;
      colour = item->GetGradeColor();
    }
  }
  for (int32_t s = 0; s < kMixSlots; ++s) {
    KsRect r{};
    if (!GetMixSlotRect(s, &r)) continue;
    const CDvItem* item = MixItem(s);
    char text[64];
    if (item) {
      const int side = IconSide();
      item->DrawIcon(r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, TX_EFFECT_NORMAL, 0, false);
      CutName(item->GetName(), text, sizeof text);
      DrawColoured(text, item->GetGradeColor(), r.x + kNameDx, r.y + kNameDy);
    } else if (s == kScrollSlot) {
      DrawColoured("Combine Scroll", kGrey, r.x + kNameDx, r.y + kNameDy);
    } else if (!remembered) {
      DrawColoured("Magic or Above", kGrey, r.x + kNameDx, r.y + kNameDy);
    } else {
      // With a grade 2 item in slot 0 and slot 1 empty, slot 1 reads "Rare LVL Item" in that
      // item's colour. The clamp keeps an unexpected grade inside the names.
      const uint32_t grade = std::min<uint32_t>(remembered->grade, CDvItem::kGradeCount - 1);
      std::snprintf(text, sizeof text, "%s LVL Item", kGradeNames[grade]);
      DrawColoured(text, colour, r.x + kNameDx, r.y + kNameDy);
    }
  }
  // Everything below belongs to a complete set, including the command for the host's button, which
  // is sent again on each draw.
  if (!items->mixReady) return;
  CKsUIData* page = DvMenuLayout();
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  if (CTxPZxBitmap* image = page ? page->GetImage(kReadyImage) : nullptr)
    image->DrawAt(x0, y0, TX_EFFECT_TINT, static_cast<int32_t>(CKsGraphics::PixelOf(kYellow)), 0);
  KsRect r{};
  if (DvItemRect(page, kGroupMix, kReadyElement, &r)) {
    const int x = r.x + x0;
    const int y = r.y + y0;
    g->FillRoundRect(x, y, r.w, r.h, 3, kOrange);
    g->DrawRect(x + 1, y + 1, r.w - 2, r.h - 2, kYellow);
    if (CTxPZxBitmap* arrow = page->GetImage(kArrowImage))
      arrow->DrawAt(x + r.w - 6 - arrow->GetWidth(), y + (r.h - arrow->GetHeight()) / 2, TX_EFFECT_NORMAL, 0, 0);
  }
  SendOverlayCommand(kShowMixButton);
}

void CDvMixMenu::ShowItemInfo() {
  if (!focus) return;
  KsRect r{};
  const CDvItem* item = nullptr;
  int32_t index = kNoIndex;
  if (mode == kModeSlots && equipCursor_) {
    if (!GetMixSlotRect(equipCursor_->Y(), &r)) return;
    item = MixItem(equipCursor_->Y());
    const CDvItemMgr* items = CDvItemMgr::Instance();
    index = items ? items->mixSlots[equipCursor_->Y()] : kNoIndex;
  } else if (mode == kModeBag && bagCursor_) {
    // The rectangle follows the row on the screen, the item the row in the bag: with Y 5 and
    // ScrollY 3 the box is placed at visible row 2, while BagIndex picks the item.
    const int32_t cell = (bagCursor_->Y() - bagCursor_->ScrollY()) * kBagColumns + bagCursor_->X();
    if (!GetSlotRect(CItemSaveData::kBagFirst + cell, &r)) return;
    index = BagIndex();
    const CDvItemMgr* items = CDvItemMgr::Instance();
    if (items && CItemSaveData::IsSlot(index) && !items->items[index].IsEmpty()) item = &items->items[index];
  } else {
    return;
  }
  DrawItemInfo(index, r, item, true);
}

void CDvMixMenu::OnClose() {
  ItemMenuMode = kItemMenuNormal;
  if (CDvItemMgr* items = CDvItemMgr::Instance()) {
    // Dropped together with the slots, so that DrawMixPage does not offer a mix for a set that is
    // gone.
    items->mixReady = 0;
    for (int32_t s = 0; s < CDvItemMgr::kMixSlotCount; ++s) items->ClearMixSlot(s);
  }
  CDvItemMenu::ResetCursor();
}
