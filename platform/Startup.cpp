// Life cycle of the platform layer: start-up, shutdown, the host window and its timers.
#include "BgmPlayer.h"
#include "CWIPI2WIN32MainFrm.h"
#include "HostMessages.h"
#include "MCKernel.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "SoundPlayer.h"

#include <cstdlib>
#include <set>

using wipi::Os;
using wipi::Platform;
using wipi::WString;

bool DeleteTree(const WString& folder);
void CloseLooseResources();

namespace wipi {

PlatformState& Platform() {
  static PlatformState state;
  return state;
}

}  // namespace wipi

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kRgb565 = 5;

PlatformShutdownListener g_shutdownListener = nullptr;

// Timers armed through MC_knlSetTimer; a tick of any other identifier is ignored.
std::set<MC_Timer*>& ArmedTimers() {
  static std::set<MC_Timer*> timers;
  return timers;
}

// A start argument that holds a wide text; at most 129 characters are read.
WString ArgText(int argc, CletStartArgs argv, int index) {
  WString text;
  if (index >= argc) return text;
  const auto* p = reinterpret_cast<const char16_t*>(argv[index]);
  for (size_t i = 0; p && i < wipi::kPathChars - 1 && p[i]; ++i) text.push_back(p[i]);
  return text;
}

void DestroyMainFrame() {
  auto& st = Platform();
  if (!st.mainFrame) return;
  st.mainFrame->Destroy();
  st.mainFrame->Release();
  st.mainFrame = nullptr;
}

// The library makes its main frame when it loads and removes it at process exit.
struct LoadTimeFrame {
  LoadTimeFrame() {
    Platform().mainFrame = CWIPI2WIN32MainFrm::Make();
    std::atexit(DestroyMainFrame);
  }
} g_loadTimeFrame;

}  // namespace

int WipiStartup(int argc, CletStartArgs argv) {
  auto& st = Platform();
  if (!argv) argc = 0;
  st.keepData = argc > 0 ? static_cast<uint32_t>(argv[0]) : 0;
  const uintptr_t window = argc > 1 ? argv[1] : 0;
  if (Os().IsWindow(window)) {
    st.hostWindow = window;
    if (st.mainFrame) st.mainFrame->Reattach(window);
  }
  st.dataFolder = ArgText(argc, argv, 2);
  st.resourceLibraryName = ArgText(argc, argv, 3);
  if (argc > 5) Os().MoveConsoleToCorner();

  if (st.keepData == 0) DeleteTree(st.dataFolder);
  Os().CreateDirectory(st.dataFolder);

  if (!st.mainFrame) st.mainFrame = CWIPI2WIN32MainFrm::Make();
  if (st.mainFrame && !st.mainFrame->Create(window, kScreenWidth, kScreenHeight, kRgb565)) {
    st.mainFrame->Release();
    st.mainFrame = nullptr;
  }

  if (!st.resourceLibrary) {
    // The library lies in the data folder's parent; a folder without a backslash has none, so
    // the current folder is taken.
    WString path = st.dataFolder;
    size_t cut = path.rfind(u'\\');
    path = cut == WString::npos ? WString() : wipi::FitPath(path.substr(0, cut) + u"\\");
    path = wipi::FitPath(path + st.resourceLibraryName);
    wipi::OsError error = wipi::OsError::None;
    st.resourceLibrary = Os().LoadResourceLibrary(path, &error);
    if (!st.resourceLibrary && error == wipi::OsError::ModuleNotFound) {
      Os().MessageBox(st.hostWindow, u"Install Error!", u"ERROR");
      Os().ExitProcess(0);
    }
  }
  st.down = false;
  return 0;
}

int32_t MC_knlExit(int32_t) {
  auto& st = Platform();
  // Nothing may tick into a layer that is gone: its timers stop until the next start-up.
  for (MC_Timer* timer : ArmedTimers()) Os().KillTimer(st.hostWindow, reinterpret_cast<uintptr_t>(timer));
  ArmedTimers().clear();
  st.down = true;
  if (g_shutdownListener) g_shutdownListener();

  if (st.clipPlayer) {
    delete st.clipPlayer;
    st.clipPlayer = nullptr;
  }
  DestroyMainFrame();
  CloseLooseResources();
  if (st.resourceLibrary) {
    // The looped music plays from the library's memory.
    BgmPlayer::Instance().Stop(nullptr);
    Os().FreeResourceLibrary(st.resourceLibrary);
    st.resourceLibrary = 0;
  }
  if (!st.hostWindow) return 0;
  return static_cast<int32_t>(Os().SendMessage(st.hostWindow, WM_CLET_DESTROYED, 0, 0));
}

void SetPlatformShutdownListener(PlatformShutdownListener listener) { g_shutdownListener = listener; }

uintptr_t ChangeHostWindow(uintptr_t window) {
  auto& st = Platform();
  if (!st.mainFrame || !Os().IsWindow(window)) return 0;
  st.mainFrame->Reattach(window);
  return window;
}

uintptr_t GetDisplayWindow() {
  auto* frame = Platform().mainFrame;
  return frame ? frame->DisplayWindow() : 0;
}

void SetZoomFactor(double) {}

int PostHostMessage(uintptr_t, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Os().PostMessage(Platform().hostWindow, message, wParam, lParam);
  return 1;
}

intptr_t SendHostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto& st = Platform();
  if (!st.hostWindow) return 0;
  return Os().SendMessage(st.hostWindow, message, wParam, lParam);
}

extern "C" void MC_knlDefTimer(MC_Timer* timer, MC_TimerCallback callback) {
  if (timer) timer->callback = callback;
}

extern "C" int32_t MC_knlSetTimer(MC_Timer* timer, int64_t timeoutMs, uintptr_t param) {
  auto& st = Platform();
  if (!timer) return M_E_INVALID;
  timer->timeout = timeoutMs;
  timer->param = param;
  // Without a host window the system would pick an identifier of its own, and the record could
  // no longer be found from its ticks.
  if (st.down || !st.hostWindow) return M_E_ERROR;
  const auto id = reinterpret_cast<uintptr_t>(timer);
  if (!Os().SetTimer(st.hostWindow, id, static_cast<uint32_t>(timeoutMs))) return M_E_ERROR;
  ArmedTimers().insert(timer);
  return M_E_SUCCESS;
}

extern "C" int32_t MC_knlUnsetTimer(MC_Timer* timer) {
  if (!timer) return 0;
  ArmedTimers().erase(timer);
  return Os().KillTimer(Platform().hostWindow, reinterpret_cast<uintptr_t>(timer));
}

void WipiTimerProc(uintptr_t id) {
  auto* timer = reinterpret_cast<MC_Timer*>(id);
  if (!ArmedTimers().count(timer)) return;
  if (timer->callback) timer->callback(timer, timer->param);
}

void wipi::ResetPlatformForTest() {
  auto& st = Platform();
  MC_knlExit(0);
  st = PlatformState{};
  st.mainFrame = CWIPI2WIN32MainFrm::Make();
  g_shutdownListener = nullptr;
}
