/*
 * Keeps one byte per cell beside the base grid and repeats or blocks the base's moves according to
 * it. Init has to build that map first: until then cells_ is 0, every cell counts as disabled and
 * direction keys do nothing.
 */
#include "CKsKeymapStatus.h"

#include "KsAssert.h"

#include <cstddef>
#include <new>

CKsKeymapStatus::~CKsKeymapStatus() { delete[] enabled_; }

void CKsKeymapStatus::Init(int columns, int rows, int keyMode, int flags, bool feedback) {
  // The base runs first because it raises sizes below 1, so CellCount is at least 1 here.
  CKsKeymap::Init(columns, rows, keyMode, flags, feedback);
  delete[] enabled_;
  cells_ = CellCount();
  enabled_ = new (std::nothrow) uint8_t[static_cast<size_t>(cells_)];
  KS_ASSERT_IN("KsKeymap", enabled_ != nullptr, kKsNullPointer);
  if (!enabled_) {
    // The zero count keeps the other methods from reading the null map.
    cells_ = 0;
    return;
  }
  for (int i = 0; i < cells_; ++i) enabled_[i] = 1;
}

void CKsKeymapStatus::Init(int columns, int rows, int keyMode, int flags) {
  Init(columns, rows, keyMode, flags, feedback_);
}

void CKsKeymapStatus::SetStatus(int cell, bool enabled) {
  if (cell >= 0 && cell < cells_) enabled_[cell] = enabled ? 1 : 0;
}

bool CKsKeymapStatus::GetStatus(int cell) const { return cell >= 0 && cell < cells_ && enabled_[cell] != 0; }

bool CKsKeymapStatus::OtherCellEnabled(int cell) const {
  for (int i = 0; i < cells_; ++i) {
    if (i != cell && enabled_[i]) return true;
  }
  return false;
}

void CKsKeymapStatus::MoveByDirKey(int key) {
  if (!OtherCellEnabled(y_ * columns_ + x_)) return;
  const int startX = x_;
  const int startY = y_;
  // A wrapping path visits at most every cell before it repeats itself: one round is enough,
  // and a path that never meets an enabled cell (another row holds one) would loop for ever.
  for (int step = 0; step < CellCount(); ++step) {
    const int fromX = x_;
    const int fromY = y_;
    CKsKeymap::MoveByDirKey(key);
    // A step that changes nothing would do the same again, so the search ends here.
    if (x_ == fromX && y_ == fromY) break;
    if (GetStatus(y_ * columns_ + x_)) return;
  }
  // The steps so far ended on disabled cells. With the last of three cells disabled, moving right
  // from the middle one without wrapping comes back to the middle.
  x_ = startX;
  y_ = startY;
}

int CKsKeymapStatus::ProcessKey(int key) {
  const int digit = DigitCell(key);
  // Only these two modes treat the digit as a target cell; in the direction mode it passes on and
  // MoveByDirKey does the skipping.
  if (digit >= 0 && (keyMode_ == kDigitPicksLine || keyMode_ == kDigitPicksCell) && !GetStatus(digit)) return key;
  return CKsKeymap::ProcessKey(key);
}
