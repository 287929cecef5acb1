#pragma once
// The host's main dialog run inside the test process, with the program's own message loop, the
// stand-in library (drovane.dll beside the test program) and a recording touch overlay.
#include "CMainDlg.h"
#include "CMessageLoop.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class HostDialogFixture : public ::testing::Test {
 public:
  // What the recording overlays of the game window were asked for, their deletion included.
  static std::vector<std::string> overlayCalls;

 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // What the start page's start area does: the browser's status text "StartGame".
  void AskForGame() { dialog->OnStatusTextChange(L"StartGame"); }
  // AskForGame, then the loop until the game window shows.
  bool StartGame();

  // Runs the program's loop until done() holds (checked every 10 ms, never inside a modal
  // loop); false when the time is up first or the program quit.
  bool RunUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
  void RunFor(DWORD ms);

  // A message as the loop would take it from the queue, dispatched through the loop.
  void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // A click on one of the dialog's buttons.
  void Click(int id);

  std::vector<std::string> Log() const { return hosttest::ReadLines(logPath_); }
  int Count(const std::string& line) const;
  HWND Dialog() const { return dialog ? dialog->m_hWnd : nullptr; }
  HWND GameWindow() const { return hosttest::FindChild(Dialog(), L"Valdris"); }
  HWND Item(int id) const { return GetDlgItem(Dialog(), id); }
  SIZE DialogSize() const;

  hosttest::TempFolder temp;
  WTL::CMessageLoop loop;
  std::unique_ptr<hosttest::DialogAnswerer> answerer;
  std::unique_ptr<CMainDlg> dialog;
  int quitCode = -1;  // the program's quit code, once it quit

 private:
  std::wstring logPath_;
};
