// ValdrisWin32.exe with the shipped drovane.dll and the sample resource pack: the host starts the
// game, and the game window shows the logo, then the title, then the main menu after a key.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// Bottom-up 24-bit BMP, to look at what the test saw.
void SaveBmp(const std::wstring& path, const std::vector<Pixel>& pixels, int width, int height) {
  const int row = (width * 3 + 3) & ~3;
  std::vector<uint8_t> file(54 + static_cast<size_t>(row) * height);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = &file[54 + static_cast<size_t>(height - 1 - y) * row];
    for (int x = 0; x < width; ++x) {
      const Pixel& p = pixels[static_cast<size_t>(y) * width + x];
      out[3 * x] = static_cast<uint8_t>(p.b);
      out[3 * x + 1] = static_cast<uint8_t>(p.g);
      out[3 * x + 2] = static_cast<uint8_t>(p.r);
    }
  }
  if (FILE* f = _wfopen(path.c_str(), L"wb")) {
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
  }
}

double WhiteShare(const std::vector<Pixel>& pixels) {
  if (pixels.empty()) return 0;
  size_t white = 0;
  for (const Pixel& p : pixels) white += p.r > 230 && p.g > 230 && p.b > 230;
  return double(white) / pixels.size();
}

// The share of pixels that differ clearly between two screens of one size.
double DifferentShare(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
  if (a.empty() || a.size() != b.size()) return 1;
  size_t different = 0;
  for (size_t i = 0; i < a.size(); ++i)
    different += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 60;
  return double(different) / a.size();
}

TEST(HostRealDllTest, TheGameShowsTheLogoThenTheTitleThenTheMainMenu) {
  const std::wstring real = hosttest::ExeDir() + L"real\\";
  if (GetFileAttributesW((real + L"drovane.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the shipped drovane.dll was not built";
  }
  hosttest::TempFolder folder;
  for (const wchar_t* name : {L"ValdrisWin32.exe", L"drovane.dll", L"Resource.dll"}) {
    ASSERT_TRUE(CopyFileW((real + name).c_str(), (folder / name).c_str(), FALSE));
  }
  const std::wstring screens = hosttest::ExeDir() + L"screens\\";
  CreateDirectoryW(screens.c_str(), nullptr);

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

  // The logo: the maker's mark on a white screen, stretched from 320 x 240 to 480 x 320.
  int width = 0, height = 0;
  std::vector<Pixel> logo;
  ASSERT_TRUE(hosttest::WaitFor(
      [&] {
        logo = ScreenUnder(game, &width, &height);
        const double white = WhiteShare(logo);
        return white > 0.6 && white < 0.99;
      },
      kTimeoutMs));
  ASSERT_EQ(width, 480);
  ASSERT_EQ(height, 320);
  SaveBmp(screens + L"1-logo.bmp", logo, width, height);

  // The title replaces the white once the logo and the fade from white are over.
  std::vector<Pixel> title;
  ASSERT_TRUE(hosttest::WaitFor(
      [&] {
        title = ScreenUnder(game, &width, &height);
        return WhiteShare(title) < 0.3;
      },
      kTimeoutMs));
  Sleep(500);  // past the title's own fade from white
  title = ScreenUnder(game, &width, &height);
  SaveBmp(screens + L"2-title.bmp", title, width, height);
  EXPECT_LT(WhiteShare(title), 0.3);

  // Any key leads to the main menu, whose page lies over the title's background.
  PostMessageW(game, WM_KEYDOWN, VK_RETURN, 1);
  Sleep(60);
  PostMessageW(game, WM_KEYUP, VK_RETURN, 0xC0000001);
  std::vector<Pixel> menu;
  EXPECT_TRUE(hosttest::WaitFor(
      [&] {
        menu = ScreenUnder(game, &width, &height);
        return DifferentShare(title, menu) > 0.15;
      },
      kTimeoutMs));
  Sleep(500);  // the overlay's buttons come at once, the game's page with its next frames
  menu = ScreenUnder(game, &width, &height);
  SaveBmp(screens + L"3-menu.bmp", menu, width, height);
  EXPECT_GT(DifferentShare(title, menu), 0.3) << "the menu's darkened page covers much of the title";

  hosttest::DialogAnswerer exitAnswerer(0, program.ProcessId());
  exitAnswerer.Answer(L"Do you want to exit?", IDOK);
  HWND dialog = program.MainDialog();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
  EXPECT_EQ(program.Wait(kTimeoutMs), 1001u);
  EXPECT_TRUE(hosttest::ReadLines(folder / L"_drovane\\ks_assert.log").empty()) << "no assertion failed";
}

}  // namespace
