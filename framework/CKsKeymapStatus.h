#pragma once
// A keymap whose cells can be disabled: direction moves skip disabled cells and digits do not
// pick them.
#include "CKsKeymap.h"

#include <cstdint>

class CKsKeymapStatus : public CKsKeymap {
 public:
  CKsKeymapStatus() = default;
  ~CKsKeymapStatus() override;

  // Repeats the direction move until the cursor stands on an enabled cell; the cursor stays
  // when the move reaches an edge, or has gone one full round, before finding one.
  void MoveByDirKey(int key) override;
  // In the digit modes a digit naming a disabled cell is returned unchanged and moves nothing.
  int ProcessKey(int key) override;
  // The base's Init with a fresh map of enabled cells.
  void Init(int columns, int rows, int keyMode, int flags, bool feedback) override;
  // The same, leaving the feedback setting as it is.
  virtual void Init(int columns, int rows, int keyMode, int flags);

  // A cell outside the grid is never enabled and cannot be changed.
  void SetStatus(int cell, bool enabled);
  bool GetStatus(int cell) const;

 private:
  bool OtherCellEnabled(int cell) const;

  uint8_t* enabled_ = nullptr;
  int32_t cells_ = 0;  // size of enabled_
};
