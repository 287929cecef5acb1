// drovane.dll as the host runs it: loaded by a window in a working folder that holds a packed
// Resource.dll, started with the host's six argument words, driven by its own frame timer.
#include "CletHost.h"

#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kKeyPress = 2;
constexpr int kKeyRelease = 3;
constexpr intptr_t kKeyFive = 53;
constexpr UINT kDestroyed = 0x471;
constexpr UINT kOverlayDc = 0x1114;
constexpr UINT kPaint = 0xA600;
constexpr int kPointerPress = 23;
constexpr int kPointerRelease = 24;
constexpr intptr_t kKeyDown = -2;
constexpr intptr_t kKeyRight = -4;
constexpr intptr_t kKeySelect = -5;
constexpr intptr_t kKeyZero = 48;
constexpr intptr_t kKeyHash = 35;
// The main menu's overlay items.
constexpr int kContinue = 0;
constexpr int kNewGame = 1;
constexpr size_t kSaveFileBytes = 6292;

// The overlay's six-word pointer record.
struct PointerRecord {
  int32_t x, y, type, key, argument, value;
};

// The 320 x 240 frame the game presents, as 0x00RRGGBB words.
using Frame = std::vector<uint32_t>;

Frame ReadFrame(HDC dc) {
  Frame pixels;
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  BITMAP info = {};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return pixels;
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  pixels.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS)) pixels.clear();
  return pixels;
}

// The share of pixels that differ clearly between two frames of one size.
double DifferentShare(const Frame& a, const Frame& b) {
  if (a.empty() || a.size() != b.size()) return 1;
  size_t different = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
    different += d > 60;
  }
  return double(different) / a.size();
}

size_t NonBlack(const Frame& f) {
  size_t n = 0;
  for (uint32_t p : f) n += (p & 0xFFFFFF) != 0;
  return n;
}

class DllEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(L"sample\\Resource.dll"); }

  // The game library in a fresh working folder with the resource library given (relative to the
  // tests' folder): the sample pack, or the tests' own data without anything of the game.
  void Prepare(const std::wstring& library) {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    savedCwd_ = cwd;
    ASSERT_TRUE(CopyFileW((win32test::ExeDir() + library).c_str(), (temp / L"Resource.dll").c_str(), FALSE));
    // The host passes ".\_drovane": the data folder and the resource library are found from here.
    ASSERT_TRUE(SetCurrentDirectoryW(temp.Path().c_str()));
    ASSERT_TRUE(host.CreateHostWindow());
    ASSERT_TRUE(host.Load(win32test::ExeDir() + L"drovane.dll"));
    ASSERT_EQ(host.BoundCount(), 11);
  }

  void TearDown() override {
    if (started_ && !destroyed_) host.Clet().destroyClet();
    SetCurrentDirectoryW(savedCwd_.c_str());
  }

  void Start(uintptr_t keepData) {
    ASSERT_EQ(host.Start(keepData), 1);
    started_ = true;
  }
  void Destroy() {
    host.Clet().destroyClet();
    destroyed_ = true;
  }

  std::wstring Data(const std::wstring& name) const { return temp / (L"_drovane\\" + name); }
  size_t FileSize(const std::wstring& name) const {
    std::string bytes;
    return win32test::ReadWholeFile(Data(name), &bytes) ? bytes.size() : 0;
  }
  void Key(intptr_t code) {
    host.Clet().handleCletEvent(kKeyPress, code, 0);
    host.Pump(60);
    host.Clet().handleCletEvent(kKeyRelease, code, 0);
    host.Pump(60);
  }
  // An overlay button: the press with its index, the release that selects.
  void Button(int index) {
    PointerRecord press{160, 120, kPointerPress, static_cast<int32_t>(kKeyDown), index, 0};
    host.Clet().handleCletEvent(kPointerPress, reinterpret_cast<intptr_t>(&press), 0);
    host.Pump(60);
    PointerRecord release{160, 120, kPointerRelease, static_cast<int32_t>(kKeySelect), 0, 0};
    host.Clet().handleCletEvent(kPointerRelease, reinterpret_cast<intptr_t>(&release), 0);
    host.Pump(120);
  }
  // The overlay commands so far, for a failure's message.
  std::string Trace() const {
    std::string t;
    for (const std::string& c : host.Commands()) t += c + " ";
    std::string log;
    if (win32test::ReadWholeFile(Data(L"ks_assert.log"), &log)) t += "| " + std::string(log.c_str());
    return t;
  }
  // From the start to the main menu: the logo, the title, a key.
  void ToMainMenu() {
    ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("AnyTouch") >= 1; }, 20000));
    const int menus = CommandCount("changeToMainMenuControl");
    Key(kKeyFive);
    ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("changeToMainMenuControl") >= menus + 2; }, 5000));
  }
  // Frames until play has shown the HUD (the game controls come last in entering).
  void ToPlay(int controlsBefore) {
    ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("changeToGameControl") > controlsBefore; }, 20000));
    host.Pump(1500);
  }
  int CommandCount(const std::string& command) const {
    return static_cast<int>(std::count(host.Commands().begin(), host.Commands().end(), command));
  }

  win32test::TempFolder temp;  // outlives the host, which holds files in it
  CletHost host;

 private:
  std::wstring savedCwd_;
  bool started_ = false;
  bool destroyed_ = false;
};

class KeepDataTest : public DllEndToEndTest, public ::testing::WithParamInterface<uintptr_t> {};

// 0 empties the data folder (read-only files and sub-folders included); 1 keeps it as it was.
TEST_P(KeepDataTest, StartPreparesTheDataFolder) {
  const bool keep = GetParam() != 0;
  ASSERT_TRUE(CreateDirectoryW((temp / L"_drovane").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Data(L"sub").c_str(), nullptr));
  ASSERT_TRUE(win32test::WriteWholeFile(Data(L"old.txt"), "old"));
  ASSERT_TRUE(win32test::WriteWholeFile(Data(L"locked.txt"), "locked"));
  ASSERT_TRUE(SetFileAttributesW(Data(L"locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(win32test::WriteWholeFile(Data(L"sub\\inner.txt"), "inner"));

  Start(GetParam());

  EXPECT_TRUE(GetFileAttributesW((temp / L"_drovane").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(win32test::Exists(Data(L"old.txt")), keep);
  EXPECT_EQ(win32test::Exists(Data(L"locked.txt")), keep);
  EXPECT_EQ(win32test::Exists(Data(L"sub\\inner.txt")), keep);
  EXPECT_EQ(win32test::Exists(Data(L"sub")), keep);
}

INSTANTIATE_TEST_SUITE_P(DllEndToEnd, KeepDataTest, ::testing::Values(uintptr_t{0}, uintptr_t{1}),
                         [](const auto& p) { return p.param ? "Keep" : "Empty"; });

TEST_F(DllEndToEndTest, TheFrameTimerRunsFramesUntilPaused) {
  Start(0);
  // Each presented frame offers its device context to the host's overlay first, so the count
  // of those messages counts frames; they come only from the timer on the host window.
  const DWORD start = GetTickCount();
  host.Pump(1500);
  const DWORD elapsed = GetTickCount() - start;
  const int frames = host.Count(kOverlayDc);
  EXPECT_GE(frames, 5);
  // Paced by the speed option (34 ms by default): neither the 15 ms floor nor a stall.
  if (frames > 1) {
    const double gap = double(elapsed) / frames;
    EXPECT_GT(gap, 25.0);
    EXPECT_LT(gap, 150.0);
  }

  // Paused: the timer is stopped, so the count stands still.
  host.Clet().pauseClet();
  const int paused = host.Count(kOverlayDc);
  host.Pump(300);
  EXPECT_EQ(host.Count(kOverlayDc), paused);
  host.Clet().resumeClet();
  EXPECT_TRUE(host.PumpUntil([&] { return host.Count(kOverlayDc) > paused; }, 5000));
}

TEST_F(DllEndToEndTest, TheFirstStartWritesTheDefaultOptions) {
  Start(0);
  std::string options;
  ASSERT_TRUE(win32test::ReadWholeFile(Data(L"option.sav"), &options));
  ASSERT_EQ(options.size(), 104u);
  EXPECT_EQ(options.substr(0, 8), std::string("\x04\x03\x01\x02\x01\x00\x00\x00", 8));
}

TEST_F(DllEndToEndTest, TheGameShowsTheLogoThenTheTitleThenTheMainMenu) {
  Start(0);
  // The title tells the overlay to take any touch once the logo and the fade are over.
  ASSERT_TRUE(host.PumpUntil([&] { return CommandCount("AnyTouch") == 1; }, 20000));
  EXPECT_EQ(CommandCount("changeToMainMenuControl"), 0);
  host.Clet().handleCletEvent(kKeyPress, kKeyFive, 0);
  host.Clet().handleCletEvent(kKeyRelease, kKeyFive, 0);
  // Once when the application switches to the menu and once from the menu itself.
  EXPECT_TRUE(host.PumpUntil([&] { return CommandCount("changeToMainMenuControl") == 2; }, 5000));
  host.Pump(200);
  EXPECT_EQ(host.Count(kDestroyed), 0);
  EXPECT_FALSE(win32test::Exists(Data(L"ks_assert.log")));
}

// A new game plays until the autosave has written its slot; a second start of the library
// continues that slot into play, on the same screen.
TEST_F(DllEndToEndTest, ANewGameAutosavesAndASecondStartContinuesIt) {
  Frame last;
  host.onFrame = [&](HDC dc) { last = ReadFrame(dc); };
  Start(0);
  ToMainMenu();
  // NEW GAME, slot 0, the second class.
  Button(kNewGame);
  Button(0);
  Key(kKeyZero);  // the key the touch left held makes way
  Key(kKeyRight);
  int controls = CommandCount("changeToGameControl");
  Key(kKeySelect);
  ToPlay(controls);
  // The opening scene: "#" skips it.
  controls = CommandCount("changeToGameControl");
  Key(kKeyHash);
  ToPlay(controls);
  // The autosave comes 16 seconds into play.
  ASSERT_TRUE(host.PumpUntil([&] { return FileSize(L"Save0.dat") > 0; }, 30000)) << Trace();
  host.Pump(500);
  const Frame first = last;
  ASSERT_EQ(first.size(), 320u * 240u);
  EXPECT_GT(NonBlack(first), first.size() / 2) << Trace();
  EXPECT_EQ(FileSize(L"Save0.dat"), kSaveFileBytes);
  EXPECT_FALSE(win32test::Exists(Data(L"Save0.dat.tmp")));
  Destroy();

  // Started again, keeping the data: CONTINUE, slot 0.
  CletHost again;
  ASSERT_TRUE(again.CreateHostWindow());
  ASSERT_TRUE(again.Load(win32test::ExeDir() + L"drovane.dll"));
  again.onFrame = [&](HDC dc) { last = ReadFrame(dc); };
  ASSERT_EQ(again.Start(1), 1);
  auto commands = [&](const char* c) {
    return static_cast<int>(std::count(again.Commands().begin(), again.Commands().end(), std::string(c)));
  };
  ASSERT_TRUE(again.PumpUntil([&] { return commands("AnyTouch") >= 1; }, 20000));
  again.Clet().handleCletEvent(kKeyPress, kKeyFive, 0);
  again.Clet().handleCletEvent(kKeyRelease, kKeyFive, 0);
  ASSERT_TRUE(again.PumpUntil([&] { return commands("changeToMainMenuControl") >= 2; }, 5000));
  for (int index : {kContinue, 0}) {
    PointerRecord press{160, 120, kPointerPress, static_cast<int32_t>(kKeyDown), index, 0};
    again.Clet().handleCletEvent(kPointerPress, reinterpret_cast<intptr_t>(&press), 0);
    again.Pump(60);
    PointerRecord release{160, 120, kPointerRelease, static_cast<int32_t>(kKeySelect), 0, 0};
    again.Clet().handleCletEvent(kPointerRelease, reinterpret_cast<intptr_t>(&release), 0);
    again.Pump(120);
  }
  ASSERT_TRUE(again.PumpUntil([&] { return commands("changeToGameControl") >= 1; }, 20000));
  // Once the fade-in is over.
  again.Pump(1000);
  EXPECT_TRUE(again.PumpUntil([&] { return NonBlack(last) > last.size() / 2; }, 10000));
  again.Pump(500);
  // The same map round the same hero with the same HUD: the clock's digits and the clouds may
  // differ.
  ASSERT_EQ(last.size(), first.size());
  EXPECT_LT(DifferentShare(first, last), 0.15);
  EXPECT_EQ(again.Count(kDestroyed), 0);
  EXPECT_FALSE(win32test::Exists(Data(L"ks_assert.log")));
  again.Clet().destroyClet();
}

TEST_F(DllEndToEndTest, PaintPostsTheEventToTheWindow) {
  Start(1);
  const int before = host.Count(kPaint);
  host.Clet().paintClet();
  EXPECT_EQ(host.Count(kPaint), before);  // posted, not sent
  EXPECT_TRUE(host.PumpUntil([&] { return host.Count(kPaint) == before + 1; }, 5000));
}

TEST_F(DllEndToEndTest, DestroyTellsTheHostAndStopsTheFrames) {
  Start(1);
  host.Pump(150);
  EXPECT_EQ(host.Count(kDestroyed), 0);
  Destroy();
  EXPECT_EQ(host.Count(kDestroyed), 1);
  // A tick into the freed application would bring the process down here.
  host.Pump(200);
  EXPECT_EQ(host.Count(kDestroyed), 1);
}

// Without the game's data the start fails an assertion: it is logged and the platform is shut
// down, and the library stays safe to drive.
class BrokenInstallTest : public DllEndToEndTest {
 protected:
  void SetUp() override { Prepare(L"Resource.dll"); }
};

TEST_F(BrokenInstallTest, AFailedAssertionLogsAndShutsThePlatformDown) {
  Start(0);
  // Sent during the start, once for each failed assertion: the start goes on after them.
  const int told = host.Count(kDestroyed);
  EXPECT_GE(told, 1);

  std::string log;
  ASSERT_TRUE(win32test::ReadWholeFile(Data(L"ks_assert.log"), &log));
  ASSERT_EQ(log.size(), 512u);
  EXPECT_EQ(log.rfind("ASSERT FAILE[", 0), 0u) << log.c_str();
  const size_t end = log.find('\0');
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(log.find_first_not_of('\0', end), std::string::npos);  // zeros after the text

  // The platform is down and its timers with it; keys, pauses and destroying afterwards do no
  // harm, and destroying only tells the host again.
  host.Pump(200);
  EXPECT_EQ(host.Count(kOverlayDc), 0);
  host.Clet().handleCletEvent(kKeyPress, kKeyFive, 0);
  host.Clet().pauseClet();
  host.Clet().resumeClet();
  Destroy();
  host.Pump(100);
  EXPECT_EQ(host.Count(kDestroyed), told + 1);
}

}  // namespace
