// drovane.dll with the sample Resource.dll: a new game plays its opening scene with the talk box
// up (the frame is kept as screens\opening-talk.bmp beside the test executable, and the frame
// after each key as opening-<n>.bmp), its lines go on by key, and play begins afterwards with
// the game's controls and the HUD on the screen.
#include "CletHost.h"

#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kKeyPress = 2;
constexpr int kKeyRelease = 3;
constexpr intptr_t kKeyFive = 53;
constexpr intptr_t kKeyZero = 48;
constexpr intptr_t kKeySelect = -5;
constexpr intptr_t kKeyDown = -2;
constexpr int kPointerPress = 23;
constexpr int kPointerRelease = 24;
constexpr UINT kDestroyed = 0x471;
constexpr int kNewGame = 1;

struct PointerRecord {
  int32_t x, y, type, key, argument, value;
};

// The presented 320 x 240 frame as 0x00RRGGBB words.
using Frame = std::vector<uint32_t>;

Frame ReadFrame(HDC dc) {
  Frame pixels;
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth != 320 || info.bmHeight != 240) return pixels;
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  pixels.resize(320u * 240u);
  if (!GetDIBits(dc, bitmap, 0, 240, pixels.data(), &header, DIB_RGB_COLORS)) pixels.clear();
  return pixels;
}

void SaveBmp(const std::wstring& path, const Frame& frame) {
  const int w = 320, h = 240, row = w * 3;
  std::string file(54 + static_cast<size_t>(row) * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = frame[static_cast<size_t>(y) * w + x];
      const size_t at = 54 + static_cast<size_t>(h - 1 - y) * row + 3 * x;
      file[at] = static_cast<char>(p & 0xFF);
      file[at + 1] = static_cast<char>((p >> 8) & 0xFF);
      file[at + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  win32test::WriteWholeFile(path, file);
}

size_t NonBlack(const Frame& f, int top = 0, int bottom = 240) {
  size_t n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < 320; ++x) n += (f[static_cast<size_t>(y) * 320 + x] & 0xFFFFFF) != 0;
  }
  return n;
}

class GameOpeningWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    savedCwd_ = cwd;
    ASSERT_TRUE(CopyFileW((win32test::ExeDir() + L"sample\\Resource.dll").c_str(), (temp / L"Resource.dll").c_str(),
                          FALSE));
    ASSERT_TRUE(SetCurrentDirectoryW(temp.Path().c_str()));
    ASSERT_TRUE(host.CreateHostWindow());
    ASSERT_TRUE(host.Load(win32test::ExeDir() + L"drovane.dll"));
    host.onFrame = [&](HDC dc) {
      Frame f = ReadFrame(dc);
      if (!f.empty()) last = std::move(f);
    };
    ASSERT_EQ(host.Start(0), 1);
    started_ = true;
  }
  void TearDown() override {
    if (started_) host.Clet().destroyClet();
    SetCurrentDirectoryW(savedCwd_.c_str());
  }

  void Key(intptr_t code) {
    host.Clet().handleCletEvent(kKeyPress, code, 0);
    host.Pump(60);
    host.Clet().handleCletEvent(kKeyRelease, code, 0);
    host.Pump(60);
  }
  void Button(int index) {
    PointerRecord press{160, 120, kPointerPress, static_cast<int32_t>(kKeyDown), index, 0};
    host.Clet().handleCletEvent(kPointerPress, reinterpret_cast<intptr_t>(&press), 0);
    host.Pump(60);
    PointerRecord release{160, 120, kPointerRelease, static_cast<int32_t>(kKeySelect), 0, 0};
    host.Clet().handleCletEvent(kPointerRelease, reinterpret_cast<intptr_t>(&release), 0);
    host.Pump(120);
  }
  int CommandCount(const std::string& command) const {
    return static_cast<int>(std::count(host.Commands().begin(), host.Commands().end(), command));
  }
  // Index of the last time the command was sent, -1 for never.
  int LastCommand(const std::string& command) const {
    const auto& c = host.Commands();
    for (size_t i = c.size(); i-- > 0;) {
      if (c[i] == command) return static_cast<int>(i);
    }
    return -1;
  }
  std::wstring Data(const std::wstring& name) const { return temp / (L"_drovane\\" + name); }
  std::string AssertLog() const {
    std::string log;
    return win32test::ReadWholeFile(Data(L"ks_assert.log"), &log) ? std::string(log.c_str()) : "";
  }

  win32test::TempFolder temp;
  CletHost host;
  Frame last;

 private:
  std::wstring savedCwd_;
  bool started_ = false;
};

TEST_F(GameOpeningWineTest, ANewGamePlaysTheOpeningSceneThenTheFirstMap) {
  ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("AnyTouch") >= 1; }, 20000));
  Key(kKeyFive);
  ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("changeToMainMenuControl") >= 2; }, 5000));
  Button(kNewGame);
  Button(0);
  Key(kKeyZero);  // the key the touch left held makes way
  Key(kKeySelect);

  // A running script keeps the overlay in the talk controls, one command a frame.
  ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("changeToSayControl") >= 30; }, 20000)) << AssertLog();
  // The talk box lies over the lower part of the screen, the picture over the upper one.
  host.Pump(500);
  ASSERT_EQ(last.size(), 320u * 240u);
  const Frame talk = last;
  CreateDirectoryW((win32test::ExeDir() + L"screens").c_str(), nullptr);
  SaveBmp(win32test::ExeDir() + L"screens\\opening-talk.bmp", talk);
  EXPECT_GT(NonBlack(talk, 160, 240), 320u * 80u / 4) << "no talk box";
  EXPECT_GT(NonBlack(talk, 0, 100), 320u * 100u / 4) << "no picture";

  // Keys take the lines one after the other until the scene ends and play sends the game's
  // controls after the last talk.
  int keys = 0;
  while (LastCommand("changeToGameControl") < LastCommand("changeToSayControl") && keys < 30) {
    Key(kKeySelect);
    host.Pump(150);
    ++keys;
    if (last.size() == 320u * 240u) {
      SaveBmp(win32test::ExeDir() + L"screens\\opening-" + std::to_wstring(keys) + L".bmp", last);
    }
  }
  EXPECT_GE(keys, 3);
  ASSERT_GT(LastCommand("changeToGameControl"), LastCommand("changeToSayControl")) << AssertLog();
  // Play on the town: the frame fills once the fade-in is over, and no script talks any more.
  const int says = CommandCount("changeToSayControl");
  EXPECT_TRUE(host.PumpUntil([&] { return NonBlack(last) > last.size() / 2; }, 10000));
  host.Pump(500);
  EXPECT_EQ(CommandCount("changeToSayControl"), says);
  EXPECT_EQ(host.Count(kDestroyed), 0);
  EXPECT_EQ(AssertLog(), "");
}

}  // namespace
