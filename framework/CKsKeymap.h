#pragma once
// A cursor over a grid of cells (menu items, inventory slots, option rows) that moves with the
// direction and digit keys and tells the feedback callback when it moved or something was
// selected.
#include <cstdint>

// The game's menu-sound hook: 1 the cursor moved, 2 a selection, 3 the key of code 3.
using KsKeymapFeedbackProc = void (*)(int event);
extern KsKeymapFeedbackProc KsKeymapFeedbackFunc;

class CKsKeymap {
 public:
  // How digit keys act.
  enum KeyMode : int32_t {
    kDigitsAsDirections = 1,  // 2, 4, 6, 8 move, 5 selects
    kDigitPicksLine = 2,      // a digit picks a row (flag kWrapY) or a column
    kDigitPicksCell = 3,      // a digit moves to its cell; the same digit again selects
  };
  enum Flags : int32_t {
    kWrapX = 16,
    kWrapY = 32,
    kWrapXMovesRow = 0x100,     // a horizontal wrap also moves one row
    kWrapYMovesColumn = 0x200,  // a vertical wrap also moves one column
  };
  enum FeedbackEvent : int { kFeedbackMoved = 1, kFeedbackSelected = 2, kFeedbackKey3 = 3 };

  CKsKeymap() = default;
  virtual ~CKsKeymap() = default;

  CKsKeymap(const CKsKeymap&) = delete;
  CKsKeymap& operator=(const CKsKeymap&) = delete;

  virtual void MoveByDirKey(int key);
  // Moves by (dx, dy) within the grid, wrapping where the flags say; depth stops a wrap's
  // one-line move from moving again.
  virtual void Move(int dx, int dy, int depth);
  // A grid of columns x rows (each at least 1; a smaller size is asserted and taken as 1) with
  // the cursor at (0, 0).
  virtual void Init(int columns, int rows, int keyMode, int flags, bool feedback);
  virtual bool SetPos(int x, int y);
  // Moves for the key; the key, or -5 where a digit selected.
  virtual int ProcessKey(int key);
  // Pointer events 23 and 25 put the cursor at column 0 of row value (when that row exists).
  void ProcessPointer(int code, int value);

  int X() const { return x_; }
  int Y() const { return y_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int CellIndex() const { return cellIndex_; }
  int CellCount() const { return columns_ * rows_; }
  int GetKeyMode() const { return keyMode_; }
  int GetFlags() const { return flags_; }
  bool FeedbackEnabled() const { return feedback_; }
  bool CanMoveLeft() const { return canLeft_; }
  bool CanMoveRight() const { return canRight_; }
  bool CanMoveUp() const { return canUp_; }
  bool CanMoveDown() const { return canDown_; }
  bool Moved() const { return moved_; }

 protected:
  // The cell a digit key names ("1" to "9" cells 0 to 8, "0" cell 9), -1 for other keys.
  static int DigitCell(int key);
  // The can-move flags, the moved flag and the feedback after a key.
  void FinishKey(int key, int oldX, int oldY);

  int32_t keyMode_ = 0;
  int32_t flags_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  int32_t cellIndex_ = 0;
  bool feedback_ = false;
  bool canLeft_ = false;
  bool canRight_ = false;
  bool canUp_ = false;
  bool canDown_ = false;
  bool moved_ = false;
};
