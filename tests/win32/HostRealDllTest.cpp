// ValdrisWin32.exe with the shipped drovane.dll and the sample resource pack: the host starts the
// game and the game window shows the frames the library presents into it.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kTimeoutMs = 15000;

struct Pixel {
  int r, g, b;
};

// The screen under a window, read back from the desktop.
std::vector<Pixel> ScreenUnder(HWND window, int* width, int* height) {
  RECT rect;
  GetWindowRect(window, &rect);
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = *width;
  info.bmiHeader.biHeight = -*height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, *width, *height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  std::vector<Pixel> pixels;
  const auto* p = static_cast<const uint8_t*>(bits);
  for (int i = 0; i < *width * *height; ++i) pixels.push_back({p[4 * i + 2], p[4 * i + 1], p[4 * i]});
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

TEST(HostRealDllTest, TheGameWindowShowsThePresentedFrame) {
  const std::wstring real = hosttest::ExeDir() + L"real\\";
  if (GetFileAttributesW((real + L"drovane.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the shipped drovane.dll was not built";
  }
  hosttest::TempFolder folder;
  for (const wchar_t* name : {L"ValdrisWin32.exe", L"drovane.dll", L"Resource.dll"}) {
    ASSERT_TRUE(CopyFileW((real + name).c_str(), (folder / name).c_str(), FALSE));
  }
  hosttest::ChildProgram program;
  ASSERT_TRUE(program.Start(folder / L"ValdrisWin32.exe", folder.Path()));
  hosttest::DialogAnswerer answerer(0, program.ProcessId());
  answerer.Answer(L"Navigate2 Error", IDOK);
  HWND game = nullptr;
  ASSERT_TRUE(hosttest::WaitFor(
      [&] {
        game = hosttest::FindChild(program.MainDialog(), L"Valdris");
        return game && IsWindowVisible(game);
      },
      kTimeoutMs));
  SetForegroundWindow(program.MainDialog());
  Sleep(1000);  // some frames at 47 ms each

  // The placeholder game's frame: red 0, blue 96, green rising from the top row to the bottom
  // one, and a white bar; stretched from 320 x 240 to the window's 480 x 320.
  int width = 0, height = 0;
  const std::vector<Pixel> pixels = ScreenUnder(game, &width, &height);
  ASSERT_EQ(width, 480);
  ASSERT_EQ(height, 320);
  int framePixels = 0;
  for (const Pixel& p : pixels) framePixels += p.r < 24 && p.b >= 80 && p.b <= 112;
  EXPECT_GT(framePixels, width * height * 8 / 10);
  auto greenAt = [&](int y) {
    int most = 0;
    for (int x = 0; x < width; ++x) {
      const Pixel& p = pixels[static_cast<size_t>(y) * width + x];
      if (p.r < 24) most = std::max(most, p.g);
    }
    return most;
  };
  EXPECT_LT(greenAt(4), 24);
  EXPECT_GT(greenAt(height - 4), 220);

  hosttest::DialogAnswerer exitAnswerer(0, program.ProcessId());
  exitAnswerer.Answer(L"Do you want to exit?", IDOK);
  HWND dialog = program.MainDialog();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
  EXPECT_EQ(program.Wait(kTimeoutMs), 1001u);
  // Paused by Back, the placeholder game wrote down the frames it ran.
  EXPECT_FALSE(hosttest::ReadLines(folder / L"_drovane\\frames.txt").empty());
}

}  // namespace
