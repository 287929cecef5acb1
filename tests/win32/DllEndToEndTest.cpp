// drovane.dll as the host runs it: loaded by a window in a working folder that holds a packed
// Resource.dll, started with the host's six argument words, driven by its own frame timer.
#include "CletHost.h"

#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kKeyPress = 2;
constexpr int kKeyRelease = 3;
constexpr intptr_t kKeyFive = 53;
constexpr UINT kDestroyed = 0x471;
constexpr UINT kOverlayDc = 0x1114;
constexpr UINT kPaint = 0xA600;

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
