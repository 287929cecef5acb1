// The program's own touch overlay in the game window, with the stand-in library acting as the
// game: it sends overlay commands and presents frames. The buttons' pictures must appear over
// the frame with magenta left out, read back pixel for pixel, and clicks on the buttons must
// reach handleCletEvent.
#include "GdiOverlayPainter.h"
#include "HostDialogFixture.h"
#include "OverlayPictures.h"
#include "StandInFrame.h"
#include "TouchOverlayFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ControlFn = void (*)(const char*);
using PresentFn = void (*)();

constexpr uint32_t kMagenta = 0xFF00FF;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The pixels of a bitmap as 32-bit top-down rows.
Image PixelsOf(HBITMAP bitmap, HDC dc) {
  BITMAP info = {};
  GetObjectW(bitmap, sizeof info, &info);
  Image image;
  image.width = info.bmWidth;
  image.height = info.bmHeight;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  BITMAPINFO request = {};
  request.bmiHeader.biSize = sizeof request.bmiHeader;
  request.bmiHeader.biWidth = image.width;
  request.bmiHeader.biHeight = -image.height;
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(image.height), image.pixels.data(), &request, DIB_RGB_COLORS);
  for (uint32_t& p : image.pixels) p &= 0xFFFFFF;
  return image;
}

// A picture of the program's resources (linked into this test).
Image Picture(int id) {
  HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
  HDC screen = GetDC(nullptr);
  Image image = bitmap ? PixelsOf(bitmap, screen) : Image{};
  ReleaseDC(nullptr, screen);
  if (bitmap) DeleteObject(bitmap);
  return image;
}

struct Placed {
  int id;
  int x, y;
};

class HostTouchOverlayTest : public HostDialogFixture {
 protected:
  void SetUp() override {
    HostDialogFixture::SetUp();
    SetTouchOverlayFactory(nullptr);  // the program's overlay, not the recording one
    ASSERT_TRUE(StartGame());
    game = GameWindow();
    // The game window at 320 x 240: clicks and frame pixels are one to one.
    Post(Dialog(), WM_KEYDOWN, VK_NEXT, 1);
    RECT client = {};
    GetClientRect(game, &client);
    ASSERT_EQ(client.right, kStandInFrameWidth);
    ASSERT_EQ(client.bottom, kStandInFrameHeight);
    HMODULE library = GetModuleHandleW(L"drovane.dll");
    ASSERT_NE(library, nullptr);
    control = reinterpret_cast<ControlFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "standInControl")));
    present = reinterpret_cast<PresentFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "standInPresent")));
    ASSERT_TRUE(control && present);
  }

  // The game window's picture right after the library presented a frame (no message is served
  // in between, so nothing paints over it).
  Image PresentedFrame() {
    present();
    HDC window = GetDC(game);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP copy = CreateCompatibleBitmap(window, kStandInFrameWidth, kStandInFrameHeight);
    HGDIOBJ held = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, kStandInFrameWidth, kStandInFrameHeight, window, 0, 0, SRCCOPY);
    SelectObject(memory, held);
    Image image = PixelsOf(copy, memory);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(game, window);
    return image;
  }

  // Compares the presented frame with the stand-in's frame under the given pictures; the number
  // of picture pixels left out as magenta goes to keyed.
  void ExpectFrameWith(const std::vector<Placed>& pictures, int* keyed = nullptr) {
    Image expected;
    expected.width = kStandInFrameWidth;
    expected.height = kStandInFrameHeight;
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) expected.pixels.push_back(StandInFramePixel(x, y));
    }
    int left = 0;
    for (const Placed& placed : pictures) {
      const Image picture = Picture(placed.id);
      ASSERT_GT(picture.width, 0) << "picture " << placed.id;
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
          const int fx = placed.x + x, fy = placed.y + y;
          if (fx < 0 || fy < 0 || fx >= expected.width || fy >= expected.height) continue;
          if (picture.At(x, y) == kMagenta) {
            ++left;
          } else {
            expected.pixels[static_cast<size_t>(fy) * expected.width + fx] = picture.At(x, y);
          }
        }
      }
    }
    if (keyed) *keyed = left;
    const Image shown = PresentedFrame();
    ASSERT_EQ(shown.pixels.size(), expected.pixels.size());
    int wrong = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        if (shown.At(x, y) == expected.At(x, y)) continue;
        if (wrong++ == 0) {
          char text[96];
          snprintf(text, sizeof text, "(%d, %d): %06X, expected %06X", x, y, static_cast<unsigned>(shown.At(x, y)),
                   static_cast<unsigned>(expected.At(x, y)));
          first = text;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
  }

  void Click(int x, int y) {
    Post(game, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Post(game, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The stand-in's log lines from the given count on.
  std::vector<std::string> LogFrom(size_t from) const {
    const std::vector<std::string> log = Log();
    return from < log.size() ? std::vector<std::string>(log.begin() + static_cast<long>(from), log.end())
                             : std::vector<std::string>{};
  }

  HWND game = nullptr;
  ControlFn control = nullptr;
  PresentFn present = nullptr;
};

TEST_F(HostTouchOverlayTest, TheGameLayoutsPicturesShowOverTheFrameWithMagentaLeftOut) {
  control("changeToGameControl");
  int keyed = 0;
  ExpectFrameWith({{IDB_OVERLAY_MENU, 300, 4}}, &keyed);
  EXPECT_GT(keyed, 0);  // the rounded corners: the frame shows through them

  control("showMapButton");
  ExpectFrameWith({{IDB_OVERLAY_MENU, 300, 4}, {IDB_OVERLAY_MAP, 5, 2}}, &keyed);
  EXPECT_GT(keyed, 0);
  control("changeToEmpty");
  ExpectFrameWith({});
}

TEST_F(HostTouchOverlayTest, ClicksOnTheGameButtonsReachTheLibrary) {
  control("changeToGameControl");
  const size_t before = Log().size();
  Click(305, 8);   // the menu button
  Click(150, 220);  // the first quick slot
  Click(30, 30);    // where the map button is when it is hidden
  Click(160, 120);  // no button
  EXPECT_EQ(LogFrom(before), (std::vector<std::string>{"event 2 -16 0", "event 3 0 0", "event 2 49 0", "event 3 0 0",
                                                        "event 2 42 0", "event 3 0 0"}));
}

// The stand-in, like the game, asks for the main menu while it starts, before the overlay is set
// up: that request builds nothing, and the same command afterwards must build the buttons.
TEST_F(HostTouchOverlayTest, TheFirstMainMenuCommandAfterTheSetUpBuildsItsButtons) {
  const size_t before = Log().size();
  ExpectFrameWith({});
  Click(160, 60);
  EXPECT_EQ(LogFrom(before), std::vector<std::string>{});

  control("changeToMainMenuControl");
  const Image entry = Picture(IDB_OVERLAY_CONTINUE);
  const int x = 160 - entry.width / 2;
  ExpectFrameWith({{IDB_OVERLAY_BACK, 285, 4},
                   {IDB_OVERLAY_CONTINUE, x, 55},
                   {IDB_OVERLAY_NEW_GAME, x, 95},
                   {IDB_OVERLAY_OPTION, x, 135},
                   {IDB_OVERLAY_HELP, x, 175}});

  // Pressed, the entry shows its pressed picture; released, the pointer records go out.
  Post(game, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 100));
  ExpectFrameWith({{IDB_OVERLAY_BACK, 285, 4},
                   {IDB_OVERLAY_CONTINUE, x, 55},
                   {IDB_OVERLAY_NEW_GAME_PRESSED, x, 95},
                   {IDB_OVERLAY_OPTION, x, 135},
                   {IDB_OVERLAY_HELP, x, 175}});
  Post(game, WM_LBUTTONUP, 0, MAKELPARAM(161, 101));
  EXPECT_EQ(LogFrom(before),
            (std::vector<std::string>{"pointer 23 {160,100,23,-2,1,0}", "pointer 24 {161,101,24,-5,0,0}"}));
}

TEST_F(HostTouchOverlayTest, TheQualitySliderSqueezesItsBarToTheStep) {
  control("changeToOptionMenuControl");
  const size_t before = Log().size();
  Click(120, 110);  // design x 240: the lowest of three steps
  EXPECT_EQ(LogFrom(before),
            (std::vector<std::string>{"pointer 23 {240,220,23,-2,2,0}", "pointer 24 {120,110,24,-5,2,0}"}));
  // The bar, 90 wide, drawn 30 wide from x 116; the row's empty slot shows beside it. Both are the
  // same down each column, so the squeeze leaves their colours exact.
  const Image bar = Picture(IDB_OVERLAY_QUALITY_BAR);
  const Image row = Picture(IDB_OVERLAY_QUALITY_ROW);
  ASSERT_EQ(bar.width, 90);
  const Image shown = PresentedFrame();
  const int y = 20;  // a row inside the bar
  EXPECT_EQ(shown.At(116, 107 + y), bar.At(0, y));
  EXPECT_EQ(shown.At(145, 107 + y), bar.At(89, y));
  EXPECT_EQ(shown.At(150, 107 + y), row.At(50, y));
  EXPECT_EQ(shown.At(200, 107 + y), row.At(100, y));
  EXPECT_NE(bar.At(0, y), row.At(50, y));
  // Above and below the bar its magenta lets the row show.
  EXPECT_EQ(shown.At(130, 107 + 2), row.At(30, 2));
}

// The library's frame is an RGB565 DIB section: the key must hold in that depth too.
TEST(GdiOverlayPainterTest, LeavesMagentaOutOfAnRgb565Frame) {
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info = {};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = 40;
  info.header.biHeight = -40;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  HBITMAP frame = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(frame, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ held = SelectObject(dc, frame);
  auto* pixels = static_cast<uint16_t*>(bits);
  constexpr uint16_t kUnder = 0x1234;
  std::fill(pixels, pixels + 40 * 40, kUnder);

  GdiOverlayPainter painter(GetModuleHandleW(nullptr));
  const OverlayPicture picture = painter.LoadPicture(IDB_OVERLAY_MENU);
  ASSERT_NE(picture.handle, 0u);
  painter.DrawPicture(reinterpret_cast<uintptr_t>(dc), picture, 3, 5, picture.width, picture.height);
  GdiFlush();
  const Image source = Picture(IDB_OVERLAY_MENU);
  int keyed = 0, wrong = 0;
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const uint32_t p = source.At(x, y);
      const uint16_t want = p == kMagenta ? kUnder
                                          : static_cast<uint16_t>(((p >> 19) << 11) | (((p >> 10) & 0x3F) << 5) |
                                                                  ((p >> 3) & 0x1F));
      keyed += p == kMagenta;
      wrong += pixels[(5 + y) * 40 + 3 + x] != want;
    }
  }
  EXPECT_GT(keyed, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(pixels[0], kUnder);
  painter.DeletePicture(picture.handle);
  SelectObject(dc, held);
  DeleteObject(frame);
  DeleteDC(dc);
}

}  // namespace
