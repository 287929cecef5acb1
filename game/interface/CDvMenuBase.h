#pragma once
// Base of the game's menus: a page or mode number, whether the menu's content has the keys, and
// the flags by which a menu hands the keys back to the tab bar.
#include <cstdint>

class CDvMenuBase {
 public:
  CDvMenuBase() = default;
  virtual ~CDvMenuBase() = default;
  CDvMenuBase(const CDvMenuBase&) = delete;
  CDvMenuBase& operator=(const CDvMenuBase&) = delete;

  // The menu is being closed.
  virtual void OnClose() = 0;
  // Cursors and transient state back to their start.
  virtual void ResetCursor() = 0;
  // A key index; -1 when the menu did not take the key.
  virtual int KeyProcess(int key) = 0;
  virtual void Draw() = 0;
  // Per-frame hook; most menus have nothing to do.
  virtual void Update() {}
  // Builds the menu's cursors.
  virtual void Create() = 0;

  int32_t mode = -1;
  uint8_t focus = 0;
  uint8_t leaveUp = 0;
  uint8_t leaveDown = 0;
};
