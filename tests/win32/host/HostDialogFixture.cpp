/*
 * Runs the program's main dialog inside a test, on the test's own thread and message loop. SetUp
 * prepares the log path, the overlay factory and the box answerer before it creates the dialog,
 * and TearDown undoes this after destroying it. Tests act through Post, Click and StartGame, which
 * all let the loop run by way of RunUntil. A thread timer calls CheckRun meanwhile, which ends the
 * loop with a quit code of its own.
 */
#include "HostDialogFixture.h"

#include "AxHost.h"
#include "CAppModule.h"
#include "RecordingTouchOverlay.h"
#include "TouchOverlayFactory.h"

#include <commctrl.h>
#include <objbase.h>

std::vector<std::string> HostDialogFixture::overlayCalls;

namespace {

// Tells the fixture's quit from the program's: any other code out of the loop counts as the
// program ending itself.
constexpr int kTestQuit = 0x7E57;

// Lives on the stack of RunUntil, and running points to it just while the loop runs. A nested
// RunUntil would replace and then clear that pointer, so runs must not overlap.
struct RunState {
  const std::function<bool()>* done;
  HWND dialog;
  DWORD start;
  DWORD timeoutMs;
  bool met;
};
RunState* running = nullptr;

void CALLBACK CheckRun(HWND, UINT, UINT_PTR, DWORD) {
  if (!running) return;
  // A modal loop (message box, prompt) disables the dialog: quitting inside it would end it.
  if (running->dialog && IsWindow(running->dialog) && !IsWindowEnabled(running->dialog)) return;
  // Asked before the time limit, so a condition that holds at the last check still counts as met.
  if ((*running->done)()) {
    running->met = true;
    PostQuitMessage(kTestQuit);
  } else if (GetTickCount() - running->start >= running->timeoutMs) {
    PostQuitMessage(kTestQuit);
  }
}

std::unique_ptr<TouchOverlay> MakeRecordingOverlay() {
  return std::make_unique<RecordingTouchOverlay>(HostDialogFixture::overlayCalls);
}

}  // namespace

void HostDialogFixture::SetUpTestSuite() {
  // GoogleTest calls this for each suite built on the fixture, but the setup is needed once per
  // process.
  static bool ready = false;
  if (ready) return;
  ready = true;
  CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WTL::AppModule().Init(GetModuleHandleW(nullptr));
  ATL::AtlAxWinInit();
}

void HostDialogFixture::SetUp() {
  logPath_ = temp / L"calls.txt";
  SetEnvironmentVariableW(L"VALDRIS_STANDIN_LOG", logPath_.c_str());
  overlayCalls.clear();
  SetTouchOverlayFactory(&MakeRecordingOverlay);
  answerer = std::make_unique<hosttest::DialogAnswerer>(GetCurrentThreadId(), GetCurrentProcessId());
  // The program's own boxes are answered in every test: left open, they would stop the loop.
  answerer->Answer(L"Navigate2 Error", IDOK);
  answerer->Answer(L"Check window mobile version!", IDOK);
  ASSERT_TRUE(WTL::AppModule().AddMessageLoop(&loop));
  dialog = std::make_unique<CMainDlg>();
  ASSERT_TRUE(dialog->Create(nullptr));
  dialog->ShowWindow(SW_SHOW);
}

void HostDialogFixture::TearDown() {
  dialog.reset();  // destroys the dialog and with it the game window
  WTL::AppModule().RemoveMessageLoop();
  answerer.reset();
  SetTouchOverlayFactory(nullptr);
  SetEnvironmentVariableW(L"VALDRIS_STANDIN_LOG", nullptr);
  // Messages left for windows that are gone.
  MSG msg;
  // Also takes out a leftover WM_QUIT, which would end the next test's loop at once.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

bool HostDialogFixture::StartGame() {
  AskForGame();
  return RunUntil([this] { return GameWindow() && IsWindowVisible(GameWindow()); });
}

bool HostDialogFixture::RunUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  // Once the program has quit, later runs fail at once instead of starting the loop again.
  if (quitCode != -1) return false;
  RunState state{&done, Dialog(), GetTickCount(), timeoutMs, false};
  running = &state;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, &CheckRun);
  const int code = loop.Run();
  KillTimer(nullptr, timer);
  running = nullptr;
  if (code != kTestQuit) {
    quitCode = code;
    return false;
  }
  return state.met;
}

void HostDialogFixture::RunFor(DWORD ms) {
  const DWORD start = GetTickCount();
  // The extra second lets the condition come true before the limit: RunFor(30) has a limit of 1030
  // ms.
  RunUntil([start, ms] { return GetTickCount() - start >= ms; }, ms + 1000);
}

void HostDialogFixture::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageW(window, message, wParam, lParam);
  RunFor(30);
}

void HostDialogFixture::Click(int id) {
  Post(Dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

int HostDialogFixture::Count(const std::string& line) const {
  int count = 0;
  // Each comparison adds 1 or 0; the whole line must match, not a part of it.
  for (const std::string& l : Log()) count += l == line;
  return count;
}

SIZE HostDialogFixture::DialogSize() const {
  RECT rect = {};
  GetWindowRect(Dialog(), &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}
