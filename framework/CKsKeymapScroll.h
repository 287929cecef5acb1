#pragma once
// A status keymap with a visible window of w x h cells that follows the cursor.
#include "CKsKeymapStatus.h"

#include <cstdint>

class CKsKeymapScroll : public CKsKeymapStatus {
 public:
  CKsKeymapScroll() = default;

  // The key as CKsKeymapStatus handles it, then the window follows the cursor.
  int ProcessKey(int key) override;
  // Moves the window just far enough that the cursor lies inside it again.
  virtual void UpdateScroll();

  void SetScrollWindow(int x, int y, int w, int h);
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  int ScrollW() const { return scrollW_; }
  int ScrollH() const { return scrollH_; }

 private:
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int32_t scrollW_ = 0;
  int32_t scrollH_ = 0;
};
