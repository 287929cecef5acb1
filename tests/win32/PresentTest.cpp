// Presentation of the frame under wine: one flush gives the host window one 0x1114 whose device
// context holds the front DIB with the back pixels, what the host draws there reaches the
// window, and the window shows the frame 1:1 at 320 x 240 and halftone-stretched at 640 x 480.
// The stretched window is saved as present-stretched-640x480.bmp beside the test executable.
#include "CWIPI2WIN32MainFrm.h"
#include "HostMessages.h"
#include "MCGraphics.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "mTxDisplay.h"
#include "mTxImgSurface.h"
#include "win32/mTxDisplayWnd.h"

#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#undef GetClassName

namespace {

constexpr wchar_t kClassName[] = L"DrovanePresentTestWindow";

// The overlay the host paints into every frame: pure blue over the top right corner.
constexpr RECT kOverlay{300, 0, 320, 20};
// Inside the red bar of the test pattern.
constexpr POINT kRedSpot{40, 40};

struct Rgb {
  int r, g, b;
};

// The client area of a window read back through GDI as 32-bit pixels, top row first.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  Rgb At(int x, int y) const {
    const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
};

Capture ReadWindow(HWND window, int width, int height) {
  Capture capture;
  capture.width = width;
  capture.height = height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* words = static_cast<const uint32_t*>(bits);
  capture.pixels.assign(words, words + static_cast<size_t>(width) * height);
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return capture;
}

// A 24-bit bottom-up BMP file of the capture.
bool SaveBmp(const Capture& capture, const std::wstring& path) {
  const int stride = (capture.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = capture.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(stride * capture.height);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  for (int y = capture.height - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < capture.width; ++x) {
      const Rgb c = capture.At(x, y);
      row[3 * x] = static_cast<char>(c.b);
      row[3 * x + 1] = static_cast<char>(c.g);
      row[3 * x + 2] = static_cast<char>(c.r);
    }
    bytes += row;
  }
  return win32test::WriteWholeFile(path, bytes);
}

// A borderless window of an exact client size that records the overlay messages it gets.
class HostWindow {
 public:
  HostWindow(int x, int width, int height) : width_(width), height_(height) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &HostWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // a second registration fails harmlessly
    // Topmost, so no other test's window can cover what is read back.
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, L"present", WS_POPUP, x, 0, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd_);
    Pump();
  }
  ~HostWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  HWND Handle() const { return hwnd_; }
  uintptr_t Word() const { return reinterpret_cast<uintptr_t>(hwnd_); }
  Capture Read() const { return ReadWindow(hwnd_, width_, height_); }

  // What the last 0x1114 showed.
  int overlayMessages = 0;
  WPARAM overlayContext = 0;
  bool dibHeldBackPixels = false;
  bool windowShowedFrameAlready = false;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_CLET_OVERLAYDC) {
      self->OnOverlay(reinterpret_cast<HDC>(wParam));
      return 1;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  void OnOverlay(HDC dc) {
    ++overlayMessages;
    overlayContext = reinterpret_cast<WPARAM>(dc);
    // The context holds the front DIB section, which must already be a copy of the back surface.
    DIBSECTION dib{};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    const MC_GrpFrameBuffer* screen = MC_grpGetScreenFrameBuffer(0);
    dibHeldBackPixels = bitmap && screen && GetObjectW(bitmap, sizeof dib, &dib) == sizeof dib &&
                        dib.dsBm.bmBits && dib.dsBm.bmWidth == 320 && dib.dsBm.bmHeight == 240 &&
                        dib.dsBm.bmWidthBytes == screen->bytesPerLine &&
                        std::memcmp(dib.dsBm.bmBits, screen->pixels, static_cast<size_t>(640 * 240)) == 0;
    // The frame has not reached the window yet.
    const int scale = width_ / 320;
    const Capture now = Read();
    const Rgb spot = now.At(kRedSpot.x * scale, kRedSpot.y * scale);
    windowShowedFrameAlready = spot.r > 200 && spot.g < 50 && spot.b < 50;
    // The host's overlay.
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &kOverlay, blue);
    DeleteObject(blue);
  }

  HWND hwnd_ = nullptr;
  int width_;
  int height_;
};

// A test pattern drawn through the graphics API only.
void DrawPattern() {
  MC_GrpFrameBuffer* screen = MC_grpGetScreenFrameBuffer(0);
  MC_GrpContext context;
  MC_grpInitContext(&context);
  auto colour = [&](int r, int g, int b) { MC_grpSetContext(&context, 1, MC_grpGetPixelFromRGB(r, g, b)); };
  colour(0, 0, 96);
  MC_grpFillRect(screen, 0, 0, 319, 240, &context);  // columns 0 to 319
  const int bars[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int i = 0; i < 4; ++i) {
    colour(bars[i][0], bars[i][1], bars[i][2]);
    MC_grpFillRect(screen, 10 + i * 75, 10, 60, 60, &context);
  }
  colour(255, 255, 0);
  const int32_t triangle[] = {30, 100, 140, 100, 85, 210};
  MC_grpFillPolygon(screen, triangle, 3, &context);
  colour(0, 255, 255);
  MC_grpDrawRect(screen, 170, 95, 130, 110, &context);
  colour(255, 0, 255);
  MC_grpDrawArc(screen, 180, 105, 110, 90, 0, 360, &context);
  colour(255, 128, 0);
  const int32_t xs[] = {235, 255, 235, 215};
  const int32_t ys[] = {120, 150, 180, 150};
  MC_grpDrawPolygon(screen, xs, ys, 4, &context);
  colour(255, 255, 255);
  MC_grpDrawLine(screen, 0, 239, 319, 215, &context);
  MC_grpPutPixel(screen, 160, 230, &context);
}

// What the window should show, in the 5, 6 and 5 bits of the frame's pixels: the back pixels
// with the host's overlay over them.
Rgb Expected(const MC_GrpFrameBuffer* screen, int x, int y) {
  if (x >= kOverlay.left && x < kOverlay.right && y >= kOverlay.top && y < kOverlay.bottom) return {0, 0, 31};
  const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->bytesPerLine);
  return {row[x] >> 11, (row[x] >> 5) & 63, row[x] & 31};
}

// A window pixel cut to the frame's bits: any expansion of 5 and 6 bits to 8 keeps the top ones.
Rgb Shown(const Capture& capture, int x, int y) {
  const Rgb c = capture.At(x, y);
  return {c.r >> 3, c.g >> 2, c.b >> 3};
}

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class PresentTest : public ::testing::Test {
 protected:
  void Start(HWND window) {
    wipi::ResetPlatformForTest();
    dataFolder_ = win32test::ExeDir() + L"_present";
    const uintptr_t args[5] = {1, reinterpret_cast<uintptr_t>(window), reinterpret_cast<uintptr_t>(dataFolder_.c_str()),
                               reinterpret_cast<uintptr_t>(L"Resource.dll"), reinterpret_cast<uintptr_t>(L"drovane.dll")};
    WipiStartup(5, args);
    screen = MC_grpGetScreenFrameBuffer(0);
  }
  void TearDown() override {
    wipi::ResetPlatformForTest();
    win32test::RemoveTree(dataFolder_);
  }
  mTxDisplay* Display() const { return wipi::Platform().mainFrame->GetDisplay(); }

  std::wstring dataFolder_;
  MC_GrpFrameBuffer* screen = nullptr;
};

TEST_F(PresentTest, StartBuildsTheGdiFrame) {
  HostWindow host(0, 320, 240);
  Start(host.Handle());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width, 320);
  EXPECT_EQ(screen->height, 240);
  EXPECT_EQ(screen->bytesPerLine, 640);
  EXPECT_EQ(screen->bitsPerPixel, 16);
  EXPECT_STREQ(Display()->GetClassName(), "mTxDisplayWnd");
  EXPECT_TRUE(Display()->GetBackSurface()->IsKindOf("mTxImgSurfaceWin32"));
  EXPECT_EQ(screen->pixels, Display()->GetBackSurface()->Pixels());
  EXPECT_EQ(GetDisplayWindow(), host.Word());
}

TEST_F(PresentTest, OneFlushSendsOneOverlayMessageBeforeTheFrameIsShown1To1) {
  HostWindow host(0, 320, 240);
  Start(host.Handle());
  ASSERT_NE(screen, nullptr);
  DrawPattern();
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  EXPECT_EQ(host.overlayMessages, 1);
  EXPECT_EQ(host.overlayContext, static_cast<mTxDisplayWnd*>(Display())->FrontContext());
  EXPECT_TRUE(host.dibHeldBackPixels);
  EXPECT_FALSE(host.windowShowedFrameAlready);

  // 1:1, exact to the 5 and 6 bits of each channel, the overlay included.
  const Capture shown = host.Read();
  int wrong = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const Rgb want = Expected(screen, x, y);
      const Rgb got = Shown(shown, x, y);
      if (Distance(got, want) != 0 && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << got.r << "/" << got.g << "/" << got.b;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The overlay stays on the front surface: the back surface keeps the frame.
  const auto* back = static_cast<const uint16_t*>(screen->pixels);
  EXPECT_EQ(back[310], MC_grpGetPixelFromRGB(0, 0, 96));
}

TEST_F(PresentTest, LargerWindowGetsTheFrameStretchedWithHalftone) {
  HostWindow host(0, 640, 480);
  Start(host.Handle());
  ASSERT_NE(screen, nullptr);
  DrawPattern();
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  EXPECT_EQ(host.overlayMessages, 1);
  EXPECT_TRUE(host.dibHeldBackPixels);
  EXPECT_FALSE(host.windowShowedFrameAlready);

  const Capture shown = host.Read();
  EXPECT_TRUE(SaveBmp(shown, win32test::ExeDir() + L"present-stretched-640x480.bmp"));
  // Where the source is uniform around a pixel the filter must give its colour; at edges it
  // blends, so there only the average error is bounded. Errors are in 5/6/5-bit steps summed
  // over the channels.
  constexpr int kSolidTolerance = 2;
  constexpr double kMeanTolerance = 2.0;  // wine measures about 1: the edges of the pattern
  int compared = 0;
  int wrong = 0;
  long long totalError = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int sx = x / 2;
      const int sy = y / 2;
      const Rgb want = Expected(screen, sx, sy);
      const Rgb got = Shown(shown, x, y);
      const int error = Distance(got, want);
      totalError += error;
      bool uniform = true;
      for (int dy = -1; dy <= 1 && uniform; ++dy) {
        for (int dx = -1; dx <= 1 && uniform; ++dx) {
          const int nx = std::min(std::max(sx + dx, 0), 319);
          const int ny = std::min(std::max(sy + dy, 0), 239);
          const Rgb n = Expected(screen, nx, ny);
          uniform = Distance(n, want) == 0;
        }
      }
      if (!uniform) continue;
      ++compared;
      if (error > kSolidTolerance && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << got.r << "/" << got.g << "/" << got.b << " for "
                      << want.r << "/" << want.g << "/" << want.b;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(compared, 640 * 480 * 9 / 10);
  std::printf("stretched: %d of %d pixels in solid areas, mean error %.3f\n", compared, 640 * 480,
              static_cast<double>(totalError) / (640 * 480));
  EXPECT_LT(static_cast<double>(totalError) / (640 * 480), kMeanTolerance);
}

TEST_F(PresentTest, ChangedWindowGetsTheFramesAndTheOldOneNoMore) {
  HostWindow first(0, 320, 240);
  HostWindow second(660, 320, 240);
  Start(first.Handle());
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(Display()->Reattach(first.Word()));
  EXPECT_EQ(ChangeHostWindow(second.Word()), second.Word());
  DrawPattern();
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  EXPECT_EQ(first.overlayMessages, 0);
  EXPECT_EQ(second.overlayMessages, 1);
  EXPECT_TRUE(second.dibHeldBackPixels);
  const Capture shown = second.Read();
  EXPECT_EQ(Distance(Shown(shown, kRedSpot.x, kRedSpot.y), Rgb{31, 0, 0}), 0);
  EXPECT_EQ(Distance(Shown(shown, 310, 5), Rgb{0, 0, 31}), 0);
  // Back to the first window and presenting again works too.
  EXPECT_EQ(ChangeHostWindow(first.Word()), first.Word());
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  EXPECT_EQ(first.overlayMessages, 1);
  EXPECT_EQ(second.overlayMessages, 1);
}

TEST_F(PresentTest, EveryFlushIsOnePresent) {
  HostWindow host(0, 320, 240);
  Start(host.Handle());
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < 5; ++i) MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  EXPECT_EQ(host.overlayMessages, 5);
  // Nothing of the layer is left after shutdown: no more presents.
  wipi::ResetPlatformForTest();
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  EXPECT_EQ(host.overlayMessages, 5);
}

}  // namespace
