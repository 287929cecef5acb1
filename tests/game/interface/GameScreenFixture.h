#pragma once
// The title's and the main menu's world for tests: the platform started on the headless
// stand-in with the game's application object, the managers those screens use (graphics with
// solid fonts, resource groups, layouts, key input, silent sounds, particles, text tables, the
// system menu), small resources (the title layout and its sprite set, the digit sprites, the
// title's flash, the class previews), helpers that press keys and send overlay pointer records
// through the application object, one frame at a time, and a log of the overlay commands the
// game sent.
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CDvApp;
class CDvGraphics;
class CDvResourceMgr;
class CDvStrMgr;
class CDvSystemMenu;
class CKsInputKey;
class CKsParticleMgr;
class CKsSound;
class CKsUIMgr;

namespace wipi {

class GameScreenTest : public PlatformTest {
 protected:
  // The layout "menu/Title" as the fixture makes it, in page units (PageX, PageY).
  // Group 2, element 0: the page box; element 1: the title bar.
  static constexpr int kBoxX = 10, kBoxY = 80, kBoxW = 220, kBoxH = 200;
  static constexpr int kTitleBarX = 10, kTitleBarY = 66, kTitleBarW = 220, kTitleBarH = 12;
  // Group 7, element 7: the class preview's box.
  static constexpr int kPreviewX = 90, kPreviewY = 150, kPreviewW = 60, kPreviewH = 60;
  // Pixels of the fixture's pictures.
  static constexpr uint16_t kBackground = 0x0010;  // group 0 fills the screen with it
  static constexpr uint16_t kPreviewColours[3] = {0xF800, 0x07E0, 0x001F};
  static constexpr int kPreviewSize = 8;  // a solid square centred on the animation's point
  // Null command texts are logged as this.
  static constexpr const char* kClearCommand = "<clear>";

  void SetUp() override;
  void TearDown() override;

  // Resources of a suite, added before the platform starts.
  virtual void AddResources() {}

  // A key event through the application object (to the top popup, or to the key tracker).
  void PressKey(int32_t code);
  void ReleaseKey(int32_t code);
  // Press, one frame, release: a keyboard stroke. The tracker counts a press as fresh only
  // after a release, and an overlay touch leaves its key held: after a touch use the overlay's
  // own buttons below.
  void TapKey(int32_t code);
  // The overlay's back button: release, press and release of the back key, then a frame.
  void TouchBack();
  // A character pad of the overlay (code -3, -4 or -5): the press record, a frame, the release
  // record (which the tracker takes as a fresh press), a frame.
  void TouchPad(int32_t code);
  // An overlay pointer record {x, y, type, key, argument, value} through the application
  // object: type 23 as a press, 24 as a release.
  void SendPointer(int32_t type, int32_t key, int32_t argument, int32_t value = 0);
  // A main-menu or slot button of the overlay: the press with its index, a frame, the release
  // (which selects), and the frame that handles it.
  void TouchButton(int32_t index);
  // One frame of the application (draw, update, state change).
  void Frame();
  void Frames(int n);

  // The main menu made current as the title makes it (ChangeState, then Enter), and the frame
  // that applies its first page; the command log starts empty before it.
  void OpenMainMenu();
  // The popups have opened (three frames of drawing).
  void LetPopupsOpen();

  // The origin of the menus' 240 x 320 page on the screen.
  static int PageX();
  static int PageY();
  // A pixel of the screen, in screen rows below the top offset.
  uint16_t Pixel(int x, int y) const;
  // Whether a KsAssert has written its log (it also shuts the platform down).
  bool Asserted() const;
  // Overlay commands sent since the last clear.
  std::vector<std::string> TakeCommands();

  CDvApp* app = nullptr;
  CDvGraphics* graphics = nullptr;
  CDvResourceMgr* resources = nullptr;
  CDvStrMgr* strings = nullptr;
  CKsParticleMgr* particles = nullptr;
  CKsUIMgr* ui = nullptr;
  CKsSound* sound = nullptr;
  CKsInputKey* input = nullptr;
  CDvSystemMenu* systemMenu = nullptr;
  std::vector<std::string> commands;
  // Resource paths the fixture leaves out; set before SetUp.
  std::set<std::string> leaveOut;

  // The fixture's resources, for suites that change them.
  static std::vector<uint8_t> TitleLayout();
  static std::vector<uint8_t> TitleSpriteSet();
  static std::vector<uint8_t> ClassSpriteSet(int playerClass);
  // System text n of the fixture's popup table.
  static std::string SysText(int n);
};

}  // namespace wipi
