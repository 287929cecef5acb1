/*
 * Moves a cursor over a grid from direction keys, digit keys or pointer rows. ProcessKey records
 * the old cell, turns the key into a call of Move, directly or through the virtual MoveByDirKey,
 * and ends in FinishKey, which compares old and new position. Move changes only x_ and y_, so
 * cellIndex_ still names the old cell until FinishKey recomputes it, and the digit modes rely on
 * that.
 */
#include "CKsKeymap.h"

#include "KsAssert.h"
#include "KsEventType.h"
#include "KsKeyCode.h"

// Null until it is set; FinishKey tests it, so a keymap with feedback on simply stays silent
// without it.
KsKeymapFeedbackProc KsKeymapFeedbackFunc = nullptr;

namespace {

constexpr const char kUnit[] = "KsKeymap";

int Sign(int v) { return (v > 0) - (v < 0); }

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// A digit's move can be many cells long, so the wrap must not go negative the way % does.
int WrapInto(int v, int n) {
  // The remainder takes the sign of v: -4 with n 3 gives -1, which becomes 2.
  const int r = v % n;
  return r < 0 ? r + n : r;
}

}  // namespace

void CKsKeymap::MoveByDirKey(int key) {
  switch (key) {
    case KS_KEY_LEFT: Move(-1, 0, 0); break;
    case KS_KEY_RIGHT: Move(1, 0, 0); break;
    case KS_KEY_UP: Move(0, -1, 0); break;
    case KS_KEY_DOWN: Move(0, 1, 0); break;
    default: Move(0, 0, 0); break;
  }
}

// Handles x before y. In a 3 x 2 grid with kWrapX and kWrapXMovesRow, moving right from (2, 0)
// gives x (2 + 3 + 1) % 3 = 0, and the nested call then moves the row to 1. The nested call has
// depth 1, so a wrap of its own cannot start a further one.
void CKsKeymap::Move(int dx, int dy, int depth) {
  KS_ASSERT_IN(kUnit, columns_ + rows_ >= 2, kKsMissOfCalculate);
  if ((flags_ & kWrapX) && (x_ + dx < 0 || x_ + dx > columns_ - 1)) {
    x_ = WrapInto(x_ + columns_ + dx, columns_);
    if ((flags_ & kWrapXMovesRow) && rows_ >= 2 && depth == 0) Move(0, Sign(dx), depth + 1);
  } else {
    x_ = Clamp(x_ + dx, 0, columns_ - 1);
  }
  if ((flags_ & kWrapY) && (y_ + dy < 0 || y_ + dy > rows_ - 1)) {
    y_ = WrapInto(y_ + rows_ + dy, rows_);
    if ((flags_ & kWrapYMovesColumn) && columns_ >= 2 && depth == 0) Move(Sign(dy), 0, depth + 1);
  } else {
    y_ = Clamp(y_ + dy, 0, rows_ - 1);
  }
}

void CKsKeymap::Init(int columns, int rows, int keyMode, int flags, bool feedback) {
  const bool sized = columns >= 1 && rows >= 1;
  KS_ASSERT_IN(kUnit, sized, kKsOutOfArrayIndex);
  // A size of at least 1 keeps the divisor in WrapInto from being zero and gives Clamp a valid
  // range.
  columns_ = columns >= 1 ? columns : 1;
  rows_ = rows >= 1 ? rows : 1;
  keyMode_ = keyMode;
  flags_ = flags;
  feedback_ = feedback;
  x_ = 0;
  y_ = 0;
  cellIndex_ = 0;
  moved_ = false;
}

bool CKsKeymap::SetPos(int x, int y) {
  if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return false;
  x_ = x;
  y_ = y;
  cellIndex_ = y_ * columns_ + x_;
  return true;
}

int CKsKeymap::DigitCell(int key) {
  if (key == KS_KEY_0) return 9;
  if (key >= KS_KEY_1 && key <= KS_KEY_9) return key - KS_KEY_1;
  return -1;
}

int CKsKeymap::ProcessKey(int key) {
  cellIndex_ = y_ * columns_ + x_;
  KS_ASSERT_IN(kUnit, cellIndex_ >= 0 && cellIndex_ < CellCount(), kKsOutOfArrayIndex);
  moved_ = false;
  const int oldX = x_;
  const int oldY = y_;
  const int digit = DigitCell(key);
  if (digit >= 0) {
    switch (keyMode_) {
      case kDigitsAsDirections:
        // The call is virtual, so a derived keymap's rules for direction keys hold for these
        // digits too.
        if (key == KS_KEY_2) MoveByDirKey(KS_KEY_UP);
        else if (key == KS_KEY_4) MoveByDirKey(KS_KEY_LEFT);
        else if (key == KS_KEY_6) MoveByDirKey(KS_KEY_RIGHT);
        else if (key == KS_KEY_8) MoveByDirKey(KS_KEY_DOWN);
        else if (key == KS_KEY_5) key = KS_KEY_SELECT;
        break;
      case kDigitPicksLine:
        // A digit beyond the last cell moves nothing and is returned as it came. In one column of
        // five rows with kWrapY, key 4 on row 1 is digit 3: the offset 2 leads to row 3 and the
        // result is a selection.
        if (digit < CellCount()) {
          if (flags_ & kWrapY) Move(0, digit - cellIndex_, 0);
          else Move(digit - cellIndex_, 0, 0);
          key = KS_KEY_SELECT;
        }
        break;
      case kDigitPicksCell:
        Move(digit - cellIndex_, 0, 0);
        // cellIndex_ is still the cell before the move, so equality means the cursor did not leave
        // it.
        if (y_ * columns_ + x_ == cellIndex_) key = KS_KEY_SELECT;
        break;
      default:
        break;
    }
  } else if (key >= KS_KEY_RIGHT && key <= KS_KEY_UP) {
    MoveByDirKey(key);
  }
  FinishKey(key, oldX, oldY);
  return key;
}

void CKsKeymap::ProcessPointer(int code, int value) {
  moved_ = false;
  const int oldX = x_;
  const int oldY = y_;
  // A row outside the grid is refused by SetPos and the cursor stays, yet FinishKey still
  // refreshes the flags.
  if (code == KS_EVT_POINTER_PRESS || code == KS_EVT_POINTER_3) SetPos(0, value);
  FinishKey(code, oldX, oldY);
}

void CKsKeymap::FinishKey(int key, int oldX, int oldY) {
  const bool wrapX = (flags_ & kWrapX) != 0;
  const bool wrapY = (flags_ & kWrapY) != 0;
  canLeft_ = wrapX || x_ > 0;
  canRight_ = wrapX || x_ < columns_ - 1;
  canUp_ = wrapY || y_ > 0;
  canDown_ = wrapY || y_ < rows_ - 1;
  moved_ = x_ != oldX || y_ != oldY;
  cellIndex_ = y_ * columns_ + x_;
  if (!feedback_ || !KsKeymapFeedbackFunc) return;
  // At most one event goes out per key; a digit that both moves and selects reports only the
  // selection.
  if (key == KS_KEY_SELECT) KsKeymapFeedbackFunc(kFeedbackSelected);
  else if (key == 3) KsKeymapFeedbackFunc(kFeedbackKey3);
  else if (moved_) KsKeymapFeedbackFunc(kFeedbackMoved);
}
