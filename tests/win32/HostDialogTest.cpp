// The main dialog: start page, game start, Back, the size keys, the exit prompt and the keyboard
// focus, run in the test process against the stand-in game library.
#include "HostDialogFixture.h"
#include "OverlayHost.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kStartLine[] =
    "startClet argc=6 keep=1 window=Valdris data=.\\_drovane resource=Resource.dll library=drovane.dll last=0";

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

RECT WorkArea() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

class HostDialogTest : public HostDialogFixture {
 protected:
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& line : Log()) {
      if (line.rfind("event ", 0) == 0) events.push_back(line);
    }
    return events;
  }
  bool Shown(int id) const { return IsWindowVisible(Item(id)) && IsWindowEnabled(Item(id)); }
  bool Gone(int id) const { return !IsWindowVisible(Item(id)) && !IsWindowEnabled(Item(id)); }
  void Key(WORD key) { Post(Dialog(), WM_KEYDOWN, key, 1); }
};

TEST_F(HostDialogTest, TheFirstStartGameCreatesTheGameWindowAndStartsTheGame) {
  EXPECT_EQ(DialogSize().cx, 378);
  EXPECT_EQ(DialogSize().cy, 640);
  EXPECT_TRUE(Shown(IDC_BROWSER));
  EXPECT_FALSE(IsWindowVisible(Item(IDC_BACK)));
  ASSERT_TRUE(StartGame());

  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("attach ", 0), 0u);
  EXPECT_EQ(log[1], kStartLine);
  HWND game = GameWindow();
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), "64,29-544,349");
  EXPECT_TRUE(IsWindowEnabled(game));
  EXPECT_EQ(GetWindowLongW(game, GWL_STYLE) & (WS_CHILD | WS_CLIPCHILDREN), WS_CHILD | WS_CLIPCHILDREN);
  EXPECT_TRUE(Gone(IDC_BROWSER));
  EXPECT_TRUE(Gone(IDC_EXIT));
  EXPECT_TRUE(Shown(IDC_BACK));
  EXPECT_EQ(DialogSize().cx, 640);
  EXPECT_EQ(DialogSize().cy, 378);
  EXPECT_EQ(GetFocus(), Dialog());
  // The library's first command, sent while it starts, reaches the overlay before its set-up.
  EXPECT_EQ(overlayCalls, (std::vector<std::string>{"layout 2", "init 320x240", "visible"}));

  // The start page's failure is moot once the game was asked for: no message box comes.
  RunFor(200);
  EXPECT_TRUE(answerer->AnsweredDialogs().empty());
}

TEST_F(HostDialogTest, BackPausesAndTheNextStartGameResumesTheSameWindow) {
  ASSERT_TRUE(StartGame());
  HWND game = GameWindow();
  Click(IDC_BACK);
  EXPECT_EQ(Log().back(), "pauseClet");
  EXPECT_FALSE(IsWindowVisible(game));
  EXPECT_FALSE(IsWindowEnabled(game));
  EXPECT_TRUE(Shown(IDC_BROWSER));
  EXPECT_TRUE(Shown(IDC_EXIT));
  EXPECT_TRUE(Gone(IDC_BACK));
  EXPECT_EQ(DialogSize().cx, 378);

  ASSERT_TRUE(StartGame());
  EXPECT_EQ(GameWindow(), game);
  EXPECT_EQ(FindWindowExW(Dialog(), game, L"Valdris", nullptr), nullptr);
  EXPECT_EQ(Count(kStartLine), 1);
  EXPECT_EQ(Log().back(), "resumeClet");
  EXPECT_TRUE(IsWindowEnabled(game));
  EXPECT_EQ(GetFocus(), Dialog());
  EXPECT_EQ(DialogSize().cx, 640);
}

TEST_F(HostDialogTest, PageDownAndPageUpSizeTheGameWindow) {
  ASSERT_TRUE(StartGame());
  HWND game = GameWindow();
  Key(VK_NEXT);
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), "144,69-464,309");
  Key(VK_NEXT);
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), "144,69-464,309");
  Key(VK_PRIOR);
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), "64,29-544,349");
  Key(VK_PRIOR);
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), "64,29-544,349");
  // The size keys go on to the game too, where they are no phone keys.
  EXPECT_TRUE(Events().empty());
}

TEST_F(HostDialogTest, HomeFillsTheWorkAreaAndEndBringsTheSkinBack) {
  ASSERT_TRUE(StartGame());
  HWND game = GameWindow();
  const RECT area = WorkArea();
  Key(VK_HOME);
  RECT dialogRect;
  GetWindowRect(Dialog(), &dialogRect);
  EXPECT_EQ(dialogRect.left, 0);
  EXPECT_EQ(dialogRect.top, 0);
  EXPECT_EQ(DialogSize().cx, area.right - area.left);
  EXPECT_EQ(DialogSize().cy, area.bottom - area.top);
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), RectText({0, 0, area.right - area.left, area.bottom - area.top}));

  Key(VK_END);
  EXPECT_EQ(DialogSize().cx, 640);
  EXPECT_EQ(DialogSize().cy, 378);
  GetWindowRect(Dialog(), &dialogRect);
  EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (area.left + area.right) / 2, 1);
  EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (area.top + area.bottom) / 2, 1);
  EXPECT_EQ(RectText(hosttest::ChildRect(game)), "64,29-544,349");
}

TEST_F(HostDialogTest, EndAndHomeDoNothingOnTheStartPage) {
  // No game window yet. Straight through the loop's filter: once the loop runs, the start
  // page's failure (no HTML engine under wine) would start the game.
  for (WPARAM key : {VK_END, VK_HOME}) {
    MSG msg = {Dialog(), WM_KEYDOWN, key, 1, 0, {}};
    EXPECT_FALSE(loop.PreTranslateMessage(&msg));
    EXPECT_EQ(DialogSize().cx, 378);
    EXPECT_EQ(DialogSize().cy, 640);
  }
  // A game window paused by Back is disabled.
  ASSERT_TRUE(StartGame());
  Click(IDC_BACK);
  Key(VK_END);
  Key(VK_HOME);
  EXPECT_EQ(DialogSize().cx, 378);
  EXPECT_EQ(DialogSize().cy, 640);
  EXPECT_EQ(RectText(hosttest::ChildRect(GameWindow())), "64,29-544,349");
}

TEST_F(HostDialogTest, ExitWithCancelLeavesEverythingRunning) {
  ASSERT_TRUE(StartGame());
  Click(IDC_BACK);
  answerer->Answer(L"Do you want to exit?", IDCANCEL);
  Click(IDC_EXIT);
  ASSERT_TRUE(RunUntil([this] { return answerer->Count(L"Do you want to exit?") == 1; }));
  RunFor(50);
  const auto answered = answerer->AnsweredDialogs();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].caption, L"ORBELLE");
  EXPECT_EQ(answered[0].owner, Dialog());
  EXPECT_EQ(quitCode, -1);
  EXPECT_TRUE(IsWindow(Dialog()));
  EXPECT_EQ(Count("destroyClet"), 0);

  ASSERT_TRUE(StartGame());
  EXPECT_EQ(Log().back(), "resumeClet");
}

TEST_F(HostDialogTest, ExitWithOkShutsTheGameDownAndQuitsWith1001) {
  ASSERT_TRUE(StartGame());
  Click(IDC_BACK);
  HWND window = Dialog();
  answerer->Answer(L"Do you want to exit?", IDOK);
  Click(IDC_EXIT);
  RunUntil([] { return false; }, 2000);
  EXPECT_EQ(quitCode, 1001);
  EXPECT_FALSE(IsWindow(window));
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2u);
  // The library is shut down and then freed.
  EXPECT_EQ(log[log.size() - 2], "destroyClet");
  EXPECT_EQ(log.back(), "detach");
  EXPECT_EQ(overlayCalls.back(), "deleted");
  EXPECT_EQ(TheOverlayHost().gameWindow, 0u);
  EXPECT_EQ(TheOverlayHost().handleCletEvent, nullptr);
}

TEST_F(HostDialogTest, AFailedStartPageShowsItsMessageThenStartsTheGame) {
  ASSERT_TRUE(RunUntil([this] { return GameWindow() && IsWindowVisible(GameWindow()); }));
  const auto answered = answerer->AnsweredDialogs();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].caption, L"ERROR");
  EXPECT_EQ(answered[0].owner, Dialog());
  EXPECT_EQ(Count(kStartLine), 1);
  EXPECT_TRUE(Shown(IDC_BACK));
}

TEST_F(HostDialogTest, TheSkinsCutTheWindowToTheirOutline) {
  // Portrait: a 256-colour skin. Its corners are magenta, its middle is not. (Looked at before
  // the loop runs, which would start the game on the start page's failure.)
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Dialog(), region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(PtInRegion(region, 377, 639));
  EXPECT_FALSE(PtInRegion(region, 100, 5));  // beside the crest
  EXPECT_TRUE(PtInRegion(region, 189, 5));   // the crest
  EXPECT_TRUE(PtInRegion(region, 189, 320));
  UpdateWindow(Dialog());
  HDC dc = GetDC(Dialog());
  EXPECT_EQ(GetPixel(dc, 2, 320), RGB(196, 160, 84));  // the painted skin's gold border
  ReleaseDC(Dialog(), dc);

  // Landscape: a 16-bit skin, whose key colour must match the bitmap's own 16-bit layout.
  ASSERT_TRUE(StartGame());
  ASSERT_NE(GetWindowRgn(Dialog(), region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  EXPECT_FALSE(PtInRegion(region, 639, 377));
  EXPECT_FALSE(PtInRegion(region, 5, 100));
  EXPECT_TRUE(PtInRegion(region, 5, 189));
  EXPECT_TRUE(PtInRegion(region, 320, 189));
  DeleteObject(region);
}

TEST_F(HostDialogTest, DraggingTheSkinMovesTheWindow) {
  ASSERT_TRUE(StartGame());
  RECT before;
  GetWindowRect(Dialog(), &before);
  Post(Dialog(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(GetCapture(), Dialog());
  Post(Dialog(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
  RECT moved;
  GetWindowRect(Dialog(), &moved);
  EXPECT_EQ(moved.left - before.left, 20);
  EXPECT_EQ(moved.top - before.top, 15);
  EXPECT_EQ(moved.right - moved.left, 640);
  Post(Dialog(), WM_LBUTTONUP, 0, MAKELPARAM(30, 25));
  EXPECT_EQ(GetCapture(), nullptr);
  Post(Dialog(), WM_MOUSEMOVE, 0, MAKELPARAM(80, 80));
  RECT after;
  GetWindowRect(Dialog(), &after);
  EXPECT_EQ(RectText(after), RectText(moved));
}

// Keys typed by the user: the dialog keeps the focus (no control takes it, so Space and Enter
// never click Back) and the loop runs no IsDialogMessage (Tab, Enter, Escape reach the game).
TEST_F(HostDialogTest, KeysReachTheGameAndNeverClickBack) {
  ASSERT_TRUE(StartGame());
  SetForegroundWindow(Dialog());
  RunFor(50);
  ASSERT_EQ(GetFocus(), Dialog());
  for (WORD key : {VK_SPACE, VK_RETURN, VK_TAB, VK_ESCAPE}) {
    hosttest::SendKey(key, true);
    RunFor(40);
    hosttest::SendKey(key, false);
    RunFor(40);
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"event 2 -5 32", "event 3 -5 32", "event 2 -5 13", "event 3 -5 13",
                                                "event 2 35 9", "event 3 35 9", "event 2 -16 27", "event 3 -16 27"}));
  EXPECT_EQ(Count("pauseClet"), 0);
  EXPECT_TRUE(IsWindowVisible(GameWindow()));
  EXPECT_EQ(GetFocus(), Dialog());
}

TEST_F(HostDialogTest, DirectionKeysMakeDiagonalsFromTheKeysHeld) {
  ASSERT_TRUE(StartGame());
  SetForegroundWindow(Dialog());
  RunFor(50);
  // Up, then Left with Up held; Up let go while Left is held; Left let go alone.
  const std::pair<WORD, bool> strokes[] = {{VK_UP, true}, {VK_LEFT, true}, {VK_UP, false}, {VK_LEFT, false}};
  for (const auto& [key, down] : strokes) {
    hosttest::SendKey(key, down);
    RunFor(40);
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"event 2 -1 38", "event 2 49 37", "event 3 49 38", "event 3 -3 37"}));
}

}  // namespace
