/*
 * Draws the hero's status pages and spends stat points on them. KeyProcess runs two modes: one
 * moves between pages, the other between stats, where SELECT applies a point to the hero at once
 * and counts it in pending. OpenConfirm then asks whether to keep the points, and its answer comes
 * back through OnConfirm to FinishAllocation, which keeps them or takes them back and returns to
 * page mode. Draw lays out the current page group, then adds the page's values, the hero, the
 * running charges and the alignment bar. Create must run before the cursors can move.
 */
#include "CDvStateMenu.h"

#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsDrawDataBase.h"
#include "CKsGraphics.h"
#include "CKsKeymap.h"
#include "CKsStringBBF.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "TxEffect.h"
#include "TxScreenEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr char kSource[] = "DvStateMenu";
constexpr int kMenuSlot = 2;
constexpr int kStatNumberFont = 3;
constexpr int kNumberFont = 2;

// Both tables are indexed by stat number, the same index used by pending, the stat cursor's row,
// GetBaseStat and RemoveStatPoints. BuildConfirmText also compares it with AbMovement, so the
// order cannot change here alone.
constexpr const char* kStatNames[CDvStateMenu::kStatCount] = {"Strength", "Movement", "Health", "Stamina"};
constexpr const char* kStatRaises[CDvStateMenu::kStatCount] = {"Attack/Weight", "Critical/Evade", "HP/Heal",
                                                               "SP/Heal"};

// Colours are written as 0xAARRGGBB. Number strings, FillRect and DrawRoundRect get them as they
// are; text, tints, bitmaps and layout items get them through CKsGraphics::PixelOf.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kLime = 0xFFAFFF00;  // (175, 255, 0)
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kGrey = 0xFF7F7F7F;
constexpr uint32_t kAlignRedBright = 0xFFDC3232;  // (220, 50, 50)
constexpr uint32_t kAlignRedDark = 0xFF640A0A;    // (100, 10, 10)
constexpr uint32_t kAlignBlueDark = 0xFF0A0A82;   // (10, 10, 130)
constexpr uint32_t kAlignBlueBright = 0xFF3250F0; // (50, 80, 240)
constexpr int kChargeTintLevel = 8;

// Page elements.
constexpr int kCursorElement = 7;
constexpr int kPointsElement = 5;
constexpr int kPointsDx = 29;
constexpr int kPointsDy = 2;
// Stat i is written at element 10 + i, so stat 2 uses element 12.
constexpr int kStatTextFirst = 10;
constexpr int kItemTextWidth = 36;
constexpr int kItemTextLeft = 2;
// Group 1's elements.
constexpr int kFigureElement = 1;
constexpr int kFigureDrop = 13;
constexpr int kGaugesElement = 3;
constexpr int kAlignmentElement = 8;
constexpr int kLevelElement = 9;
// The charge shown at position k uses element 10 + k of the hero group.
constexpr int kChargeElementFirst = 10;
constexpr int kChargeItemColumn = 3;
constexpr int kChargeDurationColumn = 8;

void DrawNumbers(int font, int x, int y, const char* text, uint32_t colour) {
  if (CDvGraphics* graphics = CDvGraphics::Instance())
    graphics->DrawNumberString(font, x, y, text, 0, static_cast<int32_t>(colour), false, true);
}

// An item text of a page: centred in 36 pixels from 2 left of the item's place.
void DrawItemText(CKsUIData* page, int group, int item, int x0, int y0, const char* text, uint32_t colour) {
  // The first DrawText yields the width the second needs for centring. A text 20 wide starts at
  // rect.x - 2 + 8; one 44 wide gives (36 - 44) / 2 = -4 and overhangs both sides equally.
  KsRect rect{};
  if (!DvItemRect(page, group, item, &rect)) return;
  CKsStringBBF renderer(0);
  CKsStringBBF::Measure size{};
  renderer.DrawText(text, 0, 0, -1, -1, -1, 0, -1, &size);
  renderer.SetColor(CKsGraphics::PixelOf(colour));
  renderer.DrawText(text, x0 + rect.x - kItemTextLeft + (kItemTextWidth - size.width) / 2, y0 + rect.y, -1, -1, -1,
                    0, -1, nullptr);
}

// Gives 0 when the table is not there. DrawCharges reads a duration of 0 as nothing to tint.
int32_t ChargeColumn(int column, int32_t row) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsChargeItem) : nullptr;
  return table ? table->GetInt(column, row) : 0;
}

// A missing table counts as 0 rows, so every row number fails the range check in DrawCharges.
int32_t ChargeRowCount() {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  const CKsDataTable* table = xls ? xls->Get(XlsChargeItem) : nullptr;
  return table ? table->GetRowCount() : 0;
}

void Fill(int x, int y, int w, int h, uint32_t colour) {
  if (CKsGraphics* g = CKsGraphics::Instance()) g->FillRect(x, y, w, h, colour);
}

}  // namespace

void CDvStateMenu::OnClose() {}

void CDvStateMenu::Create() {
  // Frees the cursors of an earlier Create, so a repeated call does not leak. Both pointers must
  // be null or owned by this menu on entry.
  Destroy();
  pageCursor = new (std::nothrow) CKsKeymap;
  statCursor = new (std::nothrow) CKsKeymap;
  KsAssert(kSource, __LINE__, pageCursor && statCursor, kKsNotEnoughMemory);
  // One column with a row for each page, so the cursor's Y is the page number; statCursor is built
  // the same way for stats. Each is checked for null because the allocation does not throw.
  if (pageCursor) pageCursor->Init(1, kPageCount, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  if (statCursor) statCursor->Init(1, kStatCount, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapY, false);
  std::fill(pending, pending + kStatCount, 0);
}

void CDvStateMenu::Destroy() {
  delete pageCursor;
  pageCursor = nullptr;
  delete statCursor;
  statCursor = nullptr;
}

// Leaves pending alone: points already applied to the hero would otherwise lose the count needed
// to take them back.
void CDvStateMenu::ResetCursor() {
  if (pageCursor) pageCursor->SetPos(0, 0);
  if (statCursor) statCursor->SetPos(0, 0);
  mode = kModePages;
}

int32_t CDvStateMenu::Page() const { return pageCursor ? pageCursor->Y() : 0; }
int32_t CDvStateMenu::SelectedStat() const { return statCursor ? statCursor->Y() : 0; }

// Counts the points already applied to the hero but not yet confirmed; 0 means there is nothing to
// ask about.
int32_t CDvStateMenu::PendingSum() const {
  int32_t sum = 0;
  for (int32_t n : pending) sum += n;
  return sum;
}

int CDvStateMenu::KeyProcess(int key) {
  if (key == KS_KEYIDX_UP && mode == kModePages && Page() == 0) {
    leaveUp = 1;
  } else {
    // The leave flag holds for a single key: whatever comes next, other than UP on the first page,
    // clears it.
    leaveUp = 0;
    leaveDown = 0;
  }
  CDvPlayer* hero = DvHero();
  const int32_t points = hero ? hero->statPoints : 0;
  if (mode == kModePages) {
    if (Page() == 0 && points > 0 && (key == KS_KEYIDX_RIGHT || key == KS_KEYIDX_SELECT)) {
      mode = kModeAllocate;
      // Returning here keeps the key that entered allocation from also moving the stat cursor or
      // spending a point.
      return key;
    }
  } else if (mode == kModeAllocate) {
    if (key == KS_KEYIDX_SELECT) {
      const int32_t stat = SelectedStat();
      // A point: the stat gains one and the pool gives it.
      if (hero && hero->statPoints > 0 && hero->RemoveStatPoints(stat, -1)) {
        // Counted only when RemoveStatPoints succeeded, so pending matches what the hero really
        // received. FinishAllocation relies on that to undo exactly these points.
        ++pending[stat];
        // Spending the last point opens the question at once. The mode stays on allocation until
        // the answer arrives.
        if (hero->statPoints <= 0) OpenConfirm();
      }
      return key;
    }
    if (key == KS_KEYIDX_LEFT) {
      if (PendingSum() == 0) {
        mode = kModePages;
        return key;
      }
      // With points pending, the mode may not change before the question is answered; -1 replaces
      // the key in the result. BACK below does the same.
      OpenConfirm();
      return -1;
    }
    if (key == KS_KEYIDX_BACK) {
      if (PendingSum() == 0) return key;
      OpenConfirm();
      return -1;
    }
  }
  // Only keys not handled above get here, and they move the cursor of the current mode.
  CKsKeymap* cursor = mode == kModeAllocate ? statCursor : pageCursor;
  if (cursor) cursor->ProcessKey(KsKeyIndexToCode(key));
  return key;
}

void CDvStateMenu::BuildConfirmText(char* out, int size) const {
  if (!out || size <= 0) return;
  out[0] = '\0';
  const CDvPlayer* hero = DvHero();
  int used = 0;
  auto append = [&](const char* text) {
    // snprintf returns the length it wanted, not what it wrote, so used is capped at size - 1.
    // With size 16, used 10 and a text of 9, five characters fit, used becomes 15 and later
    // appends do nothing.
    if (used >= size - 1) return;
    const int n = std::snprintf(out + used, static_cast<size_t>(size - used), "%s", text);
    used = std::min(size - 1, used + std::max(n, 0));
  };
  for (int i = 0; i < kStatCount; ++i) {
    if (pending[i] <= 0) continue;
    char line[128];
    // For one class with one learned skill, Movement raises attack too, and the line says so. The
    // const_cast is there because GetLearnedSkill is called on a non-const hero.
    const bool attackToo = i == AbMovement && hero && hero->GetClass() == kMovementAttackClass &&
                           const_cast<CDvPlayer*>(hero)->GetLearnedSkill(kMovementAttackSkill) != nullptr;
    if (attackToo) {
      std::snprintf(line, sizeof line, "!L!c00FF00%s+%d!N!cFFFF00->(Attack/%s UP)!N", kStatNames[i],
                    static_cast<int>(pending[i]), kStatRaises[i]);
    } else {
      // Three points on Strength give "Strength+3" followed by "->(Attack/Weight UP)", with the
      // markup codes around them.
      std::snprintf(line, sizeof line, "!L!c00FF00%s+%d!N!cFFFF00->(%s UP)!N", kStatNames[i],
                    static_cast<int>(pending[i]), kStatRaises[i]);
    }
    append(line);
  }
  const char* closing = GetSysString(kConfirmText);
  append(closing ? closing : "");
}

void CDvStateMenu::OpenConfirm() {
  char text[kConfirmBytes];
  BuildConfirmText(text, sizeof text);
  // If the box cannot be shown, pending and the mode stay as they are, and LEFT or BACK asks
  // again.
  if (!ShowMessagePopup(CKsUIMgr::kBoxYesNo, text, kConfirmSound, kConfirmWidth, -1, 0, false)) return;
  // The callback goes to the topmost popup, so this has to follow directly after showing the box.
  // The context is a bare pointer to this menu, which must outlive the box.
  if (CKsUIPopupUI* box = CKsUIMgr::Instance()->GetTopPopup()) {
    box->callback = &CDvStateMenu::OnConfirm;
    box->context = reinterpret_cast<uintptr_t>(this);
  }
}

int CDvStateMenu::OnConfirm(uintptr_t context, int result) {
  // No answer yet: the points stay pending.
  if (result == CKsUIPopupUI::kNothing) return result;
  auto* menu = reinterpret_cast<CDvStateMenu*>(context);
  // Only button 0 keeps the points; any other outcome takes them back.
  if (menu) menu->FinishAllocation(result == (CKsUIPopupUI::kButtonChosen | 0));
  return result;
}

void CDvStateMenu::FinishAllocation(bool keep) {
  if (!keep) {
    if (CDvPlayer* hero = DvHero()) {
      for (int i = 0; i < kStatCount; ++i) {
        // The positive count reverses the -1 calls made in KeyProcess: three points put on a stat
        // are removed with 3. This must come before pending is cleared.
        if (pending[i] > 0) hero->RemoveStatPoints(i, pending[i]);
      }
    }
  }
  // Closes every popup, including the box whose callback is running, so the box must not be used
  // after this.
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
  std::fill(pending, pending + kStatCount, 0);
  mode = kModePages;
  ResetCursor();
}

void CDvStateMenu::Draw() {
  CKsUIData* page = DvMenuLayout();
  if (!page) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  // The page groups follow one another from kFirstPageGroup; the clamp keeps the group within
  // them.
  const int group = kFirstPageGroup + std::clamp(Page(), 0, kPageCount - 1);
  page->DrawGroup(x0, y0, group);
  // The page cursor's element, green while the cursor has the keys.
  if (focus && mode == kModePages && group < page->GroupCount() && kCursorElement < page->ItemCount(group)) {
    if (CKsDrawDataBase* item = page->GetItem(group, kCursorElement)) {
      if (CKsGraphics* g = CKsGraphics::Instance()) item->Draw(g, x0, y0, CKsGraphics::PixelOf(kGreen));
    }
  }
  DrawPage(x0, y0, Page());
  DrawHero(x0, y0);
  DrawCharges(x0, y0);
  DrawAlignment(x0, y0);
}

void CDvStateMenu::DrawPage(int x0, int y0, int pageNumber) {
  CKsUIData* page = DvMenuLayout();
  CDvPlayer* hero = DvHero();
  if (!page || !hero) return;
  const int group = kFirstPageGroup + pageNumber;
  char text[32];
  // The lambda captures text by reference, so each call draws whatever was formatted just before
  // it.
  auto item = [&](int element, uint32_t colour) { DrawItemText(page, group, element, x0, y0, text, colour); };
  if (pageNumber == 0) {
    KsRect rect{};
    if (DvItemRect(page, group, kPointsElement, &rect)) {
      std::snprintf(text, sizeof text, "%3d", static_cast<int>(hero->statPoints));
      DrawNumbers(kStatNumberFont, x0 + rect.x + kPointsDx, y0 + rect.y + kPointsDy, text,
                  hero->statPoints > 0 ? kLime : kRed);
    }
    const bool allocating = focus && mode == kModeAllocate;
    for (int i = 0; i < kStatCount; ++i) {
      // The base stat already includes pending points, since SELECT applies them to the hero
      // immediately.
      std::snprintf(text, sizeof text, "%3d", static_cast<int>(hero->GetBaseStat(i)));
      item(kStatTextFirst + i, allocating && i == SelectedStat() ? kLime : kWhite);
    }
    if (!allocating) return;
    const int stat = SelectedStat();
    if (DvItemRect(page, group, kStatTextFirst + stat, &rect)) {
      if (CKsGraphics* g = CKsGraphics::Instance())
        g->DrawRoundRect(x0 + rect.x - 1, y0 + rect.y - 1, rect.w + 2, rect.h + 2, 2, kOrange);
    }
    if (hero->statPoints == PendingSum()) return;
    // The marker: frame 9's layer of the selected stat, where the frame has one.
    CTxPZxFrame* frame = page->GetFrame(kStatMarkerFrame);
    if (!KsAssertData(kSource, __LINE__, frame && stat < frame->layerCount, kKsOutOfArrayIndex)) return;
    const TxPZxLayer& layer = frame->layers[stat];
    if (layer.bitmap)
      layer.bitmap->DrawAt(x0 + layer.x, y0 + layer.y, TX_EFFECT_ADDCOLOR,
                           static_cast<int32_t>(CKsGraphics::PixelOf(kOrange)), 0);
  } else if (pageNumber == 1) {
    std::snprintf(text, sizeof text, "%d-%d", static_cast<int>(hero->GetAbility(AbAttackMin)),
                  static_cast<int>(hero->GetAbility(AbAttackMax)));
    item(6, kWhite);
    // Abilities shown as percentages are stored in hundredths of a percent. Accuracy shows only
    // the part above the class base: 9500 against a base of 9000 gives 5%. The division drops
    // fractions.
    std::snprintf(text, sizeof text, "%d%%",
                  static_cast<int>((hero->GetAbility(AbAccuracy) - hero->GetClassBaseAccuracy()) / 100));
    item(10, kWhite);
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(hero->GetAbility(AbCritical) / 100));
    item(11, kWhite);
    const int element = hero->GetAttackElement();
    // The four element attacks are consecutive abilities in the numbering GetAttackElement uses.
    // The hero's own element is white; a result outside 0-3 leaves all four grey.
    for (int e = 0; e < 4; ++e) {
      std::snprintf(text, sizeof text, "%2d", static_cast<int>(hero->GetAbility(AbFlareAttack + e)));
      item(12 + e, e == element ? kWhite : kGrey);
    }
  } else {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(hero->GetAbility(AbDefense)));
    item(6, kWhite);
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(hero->GetAbility(AbEvade) / 100));
    item(10, kWhite);
    // Resistances are consecutive in the same way, but here they start at element 11 and none is
    // highlighted.
    for (int e = 0; e < 4; ++e) {
      std::snprintf(text, sizeof text, "%2d", static_cast<int>(hero->GetAbility(AbFlareResist + e)));
      item(11 + e, kWhite);
    }
  }
}

void CDvStateMenu::DrawHero(int x0, int y0) {
  CKsUIData* page = DvMenuLayout();
  CDvPlayer* hero = DvHero();
  if (!page || !hero) return;
  KsRect rect{};
  // The figure is placed by its element's middle, 13 pixels lower: a 40 by 60 element puts it at
  // 20, 43 from the corner.
  if (DvItemRect(page, kHeroGroup, kFigureElement, &rect))
    hero->DrawBody(x0 + rect.x + rect.w / 2, y0 + rect.y + rect.h / 2 + kFigureDrop);
  if (CDvGameUI* ui = CDvGameUI::Instance())
    ui->DrawStatusBars(kMenuSlot, kHeroGroup, kGaugesElement, x0, y0, true, true);
  if (DvItemRect(page, kHeroGroup, kLevelElement, &rect)) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(hero->level));
    DrawNumbers(kNumberFont, x0 + rect.x, y0 + rect.y, text, kWhite);
  }
}

void CDvStateMenu::DrawCharges(int x0, int y0) {
  CKsUIData* page = DvMenuLayout();
  const CDvPlayer* hero = DvHero();
  if (!page || !hero) return;
  for (int k = 0; k < kChargeSlotsShown; ++k) {
    // One word packs a charge: the table row in the high 16 bits, the turns left in the low 16.
    // 0x00050064 is row 5 with 100 turns. The row can't be negative, so only the upper bound needs
    // checking below.
    const uint32_t word = hero->itemEffects[kChargeSlots[k]];
    const int32_t row = static_cast<int32_t>(word >> 16);
    const int32_t turns = static_cast<int32_t>(word & 0xFFFFu);
    KsRect rect{};
    if (word == 0 || turns <= 0 || !DvItemRect(page, kHeroGroup, kChargeElementFirst + k, &rect)) continue;
    // A save's row past the table, or naming another item, shows nothing.
    if (!KsAssertData(kSource, __LINE__, row < ChargeRowCount(), kKsOutOfArrayIndex)) continue;
    const int32_t itemId = ChargeColumn(kChargeItemColumn, row);
    if (!KsAssertData(kSource, __LINE__, std::find(std::begin(kChargeItems), std::end(kChargeItems), itemId) !=
                                             std::end(kChargeItems),
                      kKsWrongResult))
      continue;
    const int x = x0 + rect.x;
    const int y = y0 + rect.y;
    Fill(x, y, rect.w, rect.h, kLime);
    // A temporary item that exists only to draw the icon over the lime background.
    CDvItem icon;
    icon.id = static_cast<int16_t>(itemId);
    icon.quantity = 1;
    icon.DrawIcon(x, y, TX_EFFECT_NORMAL, 0, false);
    const int32_t duration = ChargeColumn(kChargeDurationColumn, row);
    // Guards the division and the clamp below: a height of 1 would give a lower limit of 1 above
    // an upper limit of 0.
    if (duration <= 0 || rect.h <= 1) continue;
    // The time used, from the top: at least a pixel, never the whole element.
    const int32_t used = std::max(0, duration - turns);
    // With height 16, duration 200 and 150 turns left, 50 are used and 16 * 50 / 200 tints 4
    // pixels. The 64-bit product cannot overflow. More turns than the duration count as 0 used and
    // still tint one pixel.
    const int h = std::clamp(static_cast<int>(int64_t{rect.h} * used / duration), 1, rect.h - 1);
    TxScreenTint(x, y, rect.w, h, static_cast<int32_t>(CKsGraphics::PixelOf(kRed)), kChargeTintLevel);
  }
}

void CDvStateMenu::DrawAlignment(int x0, int y0) {
  CKsUIData* page = DvMenuLayout();
  const CDvPlayer* hero = DvHero();
  KsRect rect{};
  if (!page || !hero || !DvItemRect(page, kHeroGroup, kAlignmentElement, &rect)) return;
  const int a = std::clamp(hero->GetAlignment(), 0, 100);
  const int p = 100 - a;
  const int x = x0 + rect.x;
  const int y = y0 + rect.y;
  // Rounded down, with the rest going to blue, so the two parts fill the width exactly. Alignment
  // 30 gives p = 70: of 50 pixels, 35 are red and 15 blue.
  const int red = rect.w * p / 100;
  // The larger share gets the bright shade and the other the dark one; at 50 to 50 blue is the
  // bright one.
  const bool lower = a < p;
  Fill(x, y, red, rect.h, lower ? kAlignRedBright : kAlignRedDark);
  Fill(x + red, y, rect.w - red, rect.h, lower ? kAlignBlueDark : kAlignBlueBright);
  char text[16];
  std::snprintf(text, sizeof text, "%3d/%3d", p, a);
  // The red share is printed first. The text starts 40 pixels in when red holds half or less,
  // otherwise 5.
  DrawNumbers(kNumberFont, x + (p <= 50 ? 40 : 5), y - 2, text, kWhite);
}
