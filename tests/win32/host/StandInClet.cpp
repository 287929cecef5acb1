// A stand-in game library for the host's tests: it exports the 11 Clet entry points and writes
// one line per call to the file named by VALDRIS_STANDIN_LOG (nothing when it is not set):
//   attach <module path> | detach
//   startClet argc=<n> keep=<w0> window=<class of w1> data=<w2> resource=<w3> library=<w4> last=<w5>
//   pauseClet | resumeClet | destroyClet | event <type> <p1> <p2> | ...
//   pointer <type> {x,y,type,key,argument,value}   (events 23 and 24, with their record's words)
// Like the real library, it sends an overlay command from startClet and WM_CLET_DESTROYED from
// destroyClet. Two more exports let the overlay's tests act as the game: standInControl sends an
// overlay command, standInPresent draws the frame of StandInFrame.h, lets the host draw its
// overlay into it (WM_CLET_OVERLAYDC) and copies it to the window's top-left corner.
#include "HostMessages.h"
#include "StandInFrame.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

HMODULE self = nullptr;
HWND hostWindow = nullptr;

// The frame and its device context live as long as the game: the host keeps the first context
// it is given.
HDC frameDC = nullptr;
HBITMAP frameBitmap = nullptr;
HGDIOBJ frameHeld = nullptr;
uint32_t* frameBits = nullptr;

void Record(const char* format, ...) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"VALDRIS_STANDIN_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  const int size = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (size < 0) return;
  std::string text(line, static_cast<size_t>(size) < sizeof line - 1 ? static_cast<size_t>(size) : sizeof line - 2);
  text += '\n';
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

std::string Narrow(const wchar_t* text) {
  if (!text) return "(null)";
  std::string out;
  for (; *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

std::string ClassOf(uintptr_t word) {
  HWND window = reinterpret_cast<HWND>(word);
  if (!IsWindow(window)) return "none";
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Narrow(name);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    self = instance;
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(instance, path, MAX_PATH);
    Record("attach %s", Narrow(path).c_str());
  } else if (reason == DLL_PROCESS_DETACH) {
    Record("detach");
  }
  return TRUE;
}

int startClet(int argc, uintptr_t* argv) {
  if (argc < 6 || !argv) {
    Record("startClet argc=%d", argc);
    return 0;
  }
  Record("startClet argc=%d keep=%u window=%s data=%s resource=%s library=%s last=%u", argc,
         static_cast<unsigned>(argv[0]), ClassOf(argv[1]).c_str(), Narrow(reinterpret_cast<const wchar_t*>(argv[2])).c_str(),
         Narrow(reinterpret_cast<const wchar_t*>(argv[3])).c_str(),
         Narrow(reinterpret_cast<const wchar_t*>(argv[4])).c_str(), static_cast<unsigned>(argv[5]));
  hostWindow = reinterpret_cast<HWND>(argv[1]);
  // The real game chooses its first overlay layout while it starts.
  static const char kCommand[] = "changeToMainMenuControl";
  SendMessageW(hostWindow, WM_CLET_CONTROL, reinterpret_cast<WPARAM>(kCommand), 0);
  return 1;
}

void pauseClet() { Record("pauseClet"); }
void resumeClet() { Record("resumeClet"); }

void destroyClet() {
  Record("destroyClet");
  if (hostWindow) SendMessageW(hostWindow, WM_CLET_DESTROYED, 0, 0);
  if (frameDC) {
    SelectObject(frameDC, frameHeld);
    DeleteObject(frameBitmap);
    DeleteDC(frameDC);
    frameDC = nullptr;
  }
}

void paintClet() { Record("paintClet"); }

void handleCletEvent(int type, intptr_t p1, intptr_t p2) {
  if ((type == 23 || type == 24) && p1) {
    const auto* w = reinterpret_cast<const int32_t*>(p1);
    Record("pointer %d {%d,%d,%d,%d,%d,%d}", type, w[0], w[1], w[2], w[3], w[4], w[5]);
    return;
  }
  Record("event %d %ld %ld", type, static_cast<long>(p1), static_cast<long>(p2));
}

void standInControl(const char* command) {
  if (hostWindow) SendMessageW(hostWindow, WM_CLET_CONTROL, reinterpret_cast<WPARAM>(command), 0);
}

void standInPresent() {
  if (!hostWindow) return;
  if (!frameDC) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kStandInFrameWidth;
    info.bmiHeader.biHeight = -kStandInFrameHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    frameBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    frameDC = CreateCompatibleDC(nullptr);
    if (!frameBitmap || !frameDC) return;
    frameHeld = SelectObject(frameDC, frameBitmap);
    frameBits = static_cast<uint32_t*>(bits);
  }
  GdiFlush();
  for (int y = 0; y < kStandInFrameHeight; ++y) {
    for (int x = 0; x < kStandInFrameWidth; ++x) frameBits[y * kStandInFrameWidth + x] = StandInFramePixel(x, y);
  }
  SendMessageW(hostWindow, WM_CLET_OVERLAYDC, reinterpret_cast<WPARAM>(frameDC), 0);
  HDC window = GetDC(hostWindow);
  BitBlt(window, 0, 0, kStandInFrameWidth, kStandInFrameHeight, frameDC, 0, 0, SRCCOPY);
  ReleaseDC(hostWindow, window);
  GdiFlush();
}

void changeWndClet(uintptr_t) { Record("changeWndClet"); }
void graphNotifyClet() { Record("graphNotifyClet"); }
void magnifyNotifyClet(double) { Record("magnifyNotifyClet"); }
int setVolumeClet(int percent) {
  Record("setVolumeClet %d", percent);
  return 0;
}
int getVolumeClet() {
  Record("getVolumeClet");
  return 100;
}

}  // extern "C"
