// The game window: key and mouse messages, the library's overlay messages and the values the
// overlay's buttons use, against the stand-in game library and a recording overlay.
#include "HostDialogFixture.h"
#include "HostMessages.h"
#include "OverlayHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HostGameWindowTest : public HostDialogFixture {
 protected:
  void SetUp() override {
    HostDialogFixture::SetUp();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null game
    // window.
    ASSERT_TRUE(StartGame());
    game = GameWindow();
    // Starting the game already makes overlay calls; dropping them lets each test list only its
    // own.
    overlayCalls.clear();
  }
  std::string LastLog() const {
    const std::vector<std::string> log = Log();
    return log.empty() ? "" : log.back();
  }
  HWND game = nullptr;
};

// Only lines logged after `before` are compared, so the start's own lines don't count. In an
// event, 2 is a press and 3 a release, then come the phone key and the Windows key code: F4 gives
// -12 and 115.
TEST_F(HostGameWindowTest, KeyMessagesBecomeKeyPressesAndReleases) {
  const size_t before = Log().size();
  SendMessageW(game, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(LastLog(), "event 2 -5 13");
  // An auto-repeated press is one more press.
  SendMessageW(game, WM_KEYDOWN, VK_RETURN, 0x40000001);
  SendMessageW(game, WM_KEYUP, VK_RETURN, 0xC0000001);
  SendMessageW(game, WM_KEYDOWN, 'M', 1);
  SendMessageW(game, WM_KEYDOWN, VK_F4, 1);
  // Keys without a phone key send nothing.
  SendMessageW(game, WM_KEYDOWN, VK_PRIOR, 1);
  SendMessageW(game, WM_KEYDOWN, 'B', 1);
  SendMessageW(game, WM_KEYDOWN, VK_F5, 1);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
            (std::vector<std::string>{"event 2 -5 13", "event 2 -5 13", "event 3 -5 13", "event 2 42 77",
                                      "event 2 -12 115"}));
}

// Positions scale from the window's current size to the 320 x 240 frame, rounding down: in the 480
// x 320 window, 479 * 320 / 480 gives 319 and 319 * 240 / 320 gives 239. At 320 x 240 they pass
// unchanged. The move adds no touch.
TEST_F(HostGameWindowTest, ClicksReachTheOverlayInFrameCoordinates) {
  Post(game, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(479, 0));
  Post(game, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 100));
  Post(game, WM_LBUTTONUP, 0, MAKELPARAM(240, 160));
  // A quick second press comes as a double click: a press all the same.
  Post(game, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(0, 319));
  Post(Dialog(), WM_KEYDOWN, VK_NEXT, 1);  // the game window at 320 x 240
  Post(game, WM_LBUTTONUP, 0, MAKELPARAM(319, 239));
  EXPECT_EQ(overlayCalls, (std::vector<std::string>{"touch 319,0 1", "touch 160,120 2", "touch 0,239 1",
                                                    "touch 319,239 2"}));
}

TEST_F(HostGameWindowTest, OverlayCommandsComeThroughWmCletControl) {
  static const char kGame[] = "changeToGameControl";
  static const char kHowTo[] = "showHowToImg";
  static const char kEmpty[] = "changeToEmpty";
  EXPECT_EQ(SendMessageW(game, WM_CLET_CONTROL, reinterpret_cast<WPARAM>(kGame), 0), 0);
  // The second parameter travels along as a number: 'D' arrives as 68.
  SendMessageW(game, WM_CLET_CONTROL, reinterpret_cast<WPARAM>(kHowTo), 'D');
  // A null command gives layout 0, just as changeToEmpty does.
  SendMessageW(game, WM_CLET_CONTROL, 0, 0);
  SendMessageW(game, WM_CLET_CONTROL, reinterpret_cast<WPARAM>(kEmpty), 0);
  EXPECT_EQ(overlayCalls, (std::vector<std::string>{"layout 4", "showHowToImg 68", "layout 0", "layout 0"}));
}

TEST_F(HostGameWindowTest, TheFirstFrameContextStaysTheOverlaysTarget) {
  HDC first = CreateCompatibleDC(nullptr);
  // Both contexts exist at once, so their handles differ and the repeated first handle proves the
  // second was not adopted.
  HDC second = CreateCompatibleDC(nullptr);
  SendMessageW(game, WM_CLET_OVERLAYDC, reinterpret_cast<WPARAM>(first), 0);
  SendMessageW(game, WM_CLET_OVERLAYDC, reinterpret_cast<WPARAM>(second), 0);
  const std::string drawn = "draw " + std::to_string(reinterpret_cast<uintptr_t>(first));
  EXPECT_EQ(overlayCalls, (std::vector<std::string>{drawn, drawn}));
  EXPECT_EQ(TheOverlayHost().drawTarget, reinterpret_cast<uintptr_t>(first));
  DeleteDC(first);
  DeleteDC(second);
}

TEST_F(HostGameWindowTest, TheOverlaysButtonsReachTheBoundLibrary) {
  // GetModuleHandleW loads nothing and takes no reference, so a non-null result shows the host has
  // the library loaded, and nothing needs freeing.
  HMODULE library = GetModuleHandleW(L"drovane.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(TheOverlayHost().handleCletEvent),
            reinterpret_cast<void*>(GetProcAddress(library, "handleCletEvent")));
  EXPECT_EQ(TheOverlayHost().gameWindow, reinterpret_cast<uintptr_t>(game));
}

TEST_F(HostGameWindowTest, TheLibrarysShutdownMessageChangesNothing) {
  EXPECT_EQ(SendMessageW(game, 0x471 /* WM_CLET_DESTROYED */, 0, 0), 0);
  EXPECT_TRUE(IsWindowVisible(game));
  // A key still reaching the library shows that the message did not unbind it.
  SendMessageW(game, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(LastLog(), "event 2 -5 32");
}

}  // namespace
