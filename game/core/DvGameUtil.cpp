/*
 * Supplies small helpers for arithmetic, tiles, directions, names and menus. Those that look up a
 * manager test for it first and fall back to 0, null, false or no action, so callers need no check
 * of their own before the call. The direction functions differ in the sign of the delta they take
 * and in how they measure range, so a delta made for one cannot simply be given to another.
 */
#include "DvGameUtil.h"

#include "CDvGameState.h"
#include "CDvObjectMgr.h"
#include "CDvStrMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsSound.h"
#include "CKsStringTable.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "HostMessages.h"
#include "KsRandom.h"
#include "PlatformHooks.h"

namespace {

constexpr int kSoundCursorMoved = 18;
constexpr int kSoundSelected = 17;
constexpr int kMenuLayoutSlot = 2;

int Sign(int32_t v) { return (v > 0) - (v < 0); }

}  // namespace

int32_t PercentOf(int32_t a, int32_t b, bool keepSign) {
  // Zero leaves here because the keepSign line below would turn a zero product into -1.
  if (a == 0 || b == 0) return 0;
  // Abilities times percentages can pass 2^31 in 32 bits.
  const int64_t product = int64_t{a} * b;
  const int64_t result = product / 100;
  // PercentOf(30, 3, true) has product 90, which truncates to 0 and so becomes 1; with -30 it
  // becomes -1.
  if (result == 0 && keepSign) return product > 0 ? 1 : -1;
  return static_cast<int32_t>(result);
}

int32_t PercentRatio(int32_t a, int32_t b) {
  if (b == 0) return 0;
  return static_cast<int32_t>(int64_t{a} * 100 / b);
}

// The + 1 makes b reachable: for 4 to 6 the draw is Random(3), added to 4.
int32_t RandomRange(int32_t a, int32_t b) { return a + Random(b - a + 1); }

int32_t Balance(int n) {
  CDvXlsMgr* mgr = CDvXlsMgr::Instance();
  CKsDataTable* table = mgr ? mgr->Get(XlsBalance) : nullptr;
  return table ? table->GetInt(0, n) : 0;
}

int32_t DvAbs(int32_t v) { return v < 0 ? -v : v; }

int32_t ChebyshevDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = DvAbs(x1 - x2);
  const int32_t dy = DvAbs(y1 - y2);
  return dx > dy ? dx : dy;
}

bool PointInRect(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool PointInBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
  // The far edges count as inside: left 0 and width 10 accept x from 0 to 10.
  return PointInRect(x, y, left, top, left + width, top + height);
}

bool StepToward(int32_t& x, int32_t& y, int32_t tx, int32_t ty, int32_t sx, int32_t sy) {
  if (x == tx && y == ty) return true;
  // A step is not cut short at the target, so it must divide the distance. From 0 to 6 by 3, x
  // goes to 3, then 6, and the third call answers true.
  if (x != tx) x += x < tx ? sx : -sx;
  if (y != ty) y += y < ty ? sy : -sy;
  return false;
}

bool IsTileWater(uint8_t attr) { return (attr & 0x02) != 0; }
bool IsTileGround2(uint8_t attr) { return (attr & 0x04) != 0; }
bool IsTileFootprint(uint8_t attr) { return (attr & 0x08) != 0; }
bool IsTileHeroHere(uint8_t attr) { return (attr & 0x40) != 0; }
bool IsTileObjectHere(uint8_t attr) { return (attr & 0x80) != 0; }
bool IsTileOccupied(uint8_t attr) { return (attr & 0xC0) != 0; }

int Direction4(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return kDvNoDirection;
  const int32_t ax = DvAbs(dx);
  const int32_t ay = DvAbs(dy);
  bool horizontal = ax > ay;
  // Random(100) + 1 runs from 1 to 100, and 1 to 50 picks the horizontal, an even chance.
  if (ax == ay) horizontal = Random(100) + 1 < 51;
  if (horizontal) return dx < 0 ? 3 : 1;
  return dy < 0 ? 0 : 2;
}

int DirectionToward(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t range) {
  // The distance counts a diagonal tile as one, so an offset of (3, 3) is within range 3.
  if (range != -1 && ChebyshevDistance(fromX, fromY, toX, toY) > range) return kDvNoDirection;
  return Direction4(toX - fromX, toY - fromY);
}

namespace {

// The two refusals that Direction4Range and Direction8Range share.
bool OutOfRange(int32_t dx, int32_t dy, int32_t range, bool allowDiagonal) {
  const int32_t ax = DvAbs(dx);
  const int32_t ay = DvAbs(dy);
  // (0, 0) is a tie too, so it is refused here whatever the range. The next line adds the axes:
  // (3, 3) counts as 6, unlike in DirectionToward.
  if (!allowDiagonal && ax == ay) return true;
  return range > 0 && (ax + ay == 0 || ax + ay > range);
}

}  // namespace

int Direction4Range(int32_t dx, int32_t dy, int32_t range, bool allowDiagonal) {
  if (OutOfRange(dx, dy, range, allowDiagonal)) return kDvNoDirectionRange;
  // A horizontal difference wins even when the vertical one is longer: (-1, 5) gives 1. The last
  // line is reached only with dx 0.
  if (dx < 0) return 1;
  if (dx > 0) return 3;
  return dy > 0 ? 0 : 2;
}

int Direction8Range(int32_t dx, int32_t dy, int32_t range, bool allowDiagonal) {
  if (OutOfRange(dx, dy, range, allowDiagonal)) return kDvNoDirectionRange;
  const int s = Sign(dy);
  // Up-left (-1, -1) has s = -1 and gives 7, plain left 6, down-left 5.
  if (dx < 0) return 6 - s;
  // Straight up gives 0 and straight down 4; a (0, 0) that was not refused gives 2.
  if (dx == 0) return 2 + 2 * s;
  return 2 + s;
}

bool IsValidName(const char* text) {
  if (!text || !*text) return false;
  // Plain char may be signed, and a lead byte such as 0xB0 would then compare as negative.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char c = *p;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      ++p;
      continue;
    }
    // A trail byte of 0 (the text's end) fails the 0x41 bound, so nothing reads past it.
    if (c >= 0xB0 && c <= 0xC8 && p[1] >= 0x41 && p[1] <= 0xFE) {
      // Both bytes are taken together, so a trail byte is not judged as a character of its own.
      p += 2;
      continue;
    }
    return false;
  }
  return true;
}

const char* GetSysString(int n) {
  CDvStrMgr* mgr = CDvStrMgr::Instance();
  if (!mgr) return nullptr;
  CKsStringTable* table = mgr->Get(StrPopup);
  return table ? table->GetString(n) : nullptr;
}

// A 320 x 480 screen gives x = 40 and y = 80 - 20 = 60. A screen smaller than the page gives
// negative origins, as does a missing graphics object: (-120, -180).
void MenuPageOrigin(int* x, int* y) {
  constexpr int kPageWidth = 240;
  constexpr int kPageHeight = 320;
  constexpr int kPageRise = 20;
  const CKsGraphics* g = CKsGraphics::Instance();
  // Screen height below the top offset.
  const int width = g ? g->ScreenWidth() : 0;
  const int height = g ? g->ScreenHeight() : 0;
  *x = (width - kPageWidth) / 2;
  *y = (height - kPageHeight) / 2 - kPageRise;
}

void SendOverlayCommand(const char* command) {
  SendHostMessage(WM_CLET_CONTROL, reinterpret_cast<uintptr_t>(command), 0);
}

// Other event numbers play nothing.
void PlayMenuSound(int event) {
  CKsSound* sound = CKsSound::Instance();
  if (!sound) return;
  if (event == 1) sound->Play(kSoundCursorMoved, -1, false);
  else if (event == 2) sound->Play(kSoundSelected, -1, false);
}

CDvPlayer* DvHero() {
  const CDvObjectMgr* objects = CDvObjectMgr::Instance();
  return objects ? objects->GetPlayer() : nullptr;
}

bool DvWorldHeld() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsWorldHeld();
}

CKsUIData* DvMenuLayout() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  return ui && kMenuLayoutSlot < ui->slotCount ? ui->slots[kMenuLayoutSlot] : nullptr;
}

bool DvItemRect(CKsUIData* page, int group, int item, KsRect* rect) {
  // The group is checked before ItemCount is asked about it; || stops at the first failure.
  if (!page || group < 0 || group >= page->GroupCount() || item < 0 || item >= page->ItemCount(group)) return false;
  return page->GetItemRect(group, item, rect);
}
