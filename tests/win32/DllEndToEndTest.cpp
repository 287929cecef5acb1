// drovane.dll as the host runs it: loaded by a window in a working folder that holds a packed
// Resource.dll, started with the host's six argument words, driven by its own frame timer.
#include "CletHost.h"

#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kKeyPress = 2;
constexpr intptr_t kAssertKey = 35;  // the placeholder application fails an assertion on "#"
constexpr UINT kDestroyed = 0x471;
constexpr UINT kOverlayDc = 0x1114;
constexpr UINT kPaint = 0xA600;

class DllEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    savedCwd_ = cwd;
    ASSERT_TRUE(CopyFileW((win32test::ExeDir() + L"Resource.dll").c_str(), (temp / L"Resource.dll").c_str(), FALSE));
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

  // The report the placeholder application writes on pause: frames run, the clock at the first
  // and the last, its period and whether map/001.map was found in the resource library.
  struct Report {
    int frames = -1;
    long long first = 0, last = 0;
    int period = 0, map = 0;
  };
  Report ReadReport() const {
    Report r;
    std::string text;
    if (!win32test::ReadWholeFile(Data(L"frames.txt"), &text)) return r;
    if (std::sscanf(text.c_str(), "frames=%d first=%lld last=%lld period=%d map=%d", &r.frames, &r.first, &r.last,
                    &r.period, &r.map) != 5)
      return Report{};
    return r;
  }
  int ReportedFrames() const { return ReadReport().frames; }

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
  // Frames come only from the timer on the host window, so pumping its queue must produce some.
  int frames = -1;
  const DWORD start = GetTickCount();
  do {
    host.Pump(250);
    host.Clet().pauseClet();
    frames = ReportedFrames();
    if (frames >= 3) break;
    host.Clet().resumeClet();
  } while (GetTickCount() - start < 20000);
  EXPECT_GE(frames, 3);
  const Report report = ReadReport();
  EXPECT_EQ(report.period, 47);
  EXPECT_EQ(report.map, 1) << "map/001.map is MAP_001_MAP of the packed Resource.dll";
  // Paced at the period: the mean gap is near 47 ms, neither the 15 ms floor nor a stall.
  if (report.frames > 1) {
    const double gap = double(report.last - report.first) / (report.frames - 1);
    EXPECT_GT(gap, 35.0);
    EXPECT_LT(gap, 120.0);
  }
  // Each presented frame offers its device context to the host's overlay first.
  EXPECT_GE(host.Count(kOverlayDc), 1);

  // Paused: the timer is stopped, so the count stands still.
  host.Pump(200);
  host.Clet().resumeClet();
  host.Clet().pauseClet();
  EXPECT_EQ(ReportedFrames(), frames);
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

TEST_F(DllEndToEndTest, AFailedAssertionLogsAndShutsThePlatformDown) {
  Start(0);
  host.Pump(100);
  host.Clet().handleCletEvent(kKeyPress, kAssertKey, 0);
  EXPECT_EQ(host.Count(kDestroyed), 1);  // sent during the call

  std::string log;
  ASSERT_TRUE(win32test::ReadWholeFile(Data(L"ks_assert.log"), &log));
  ASSERT_EQ(log.size(), 512u);
  EXPECT_EQ(log.rfind("ASSERT FAILE[PlaceholderApp/", 0), 0u) << log.c_str();
  const size_t end = log.find('\0');
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(log.find_first_not_of('\0', end), std::string::npos);  // zeros after the text

  // The platform is down and its timers with it; destroying afterwards only tells the host again.
  host.Pump(200);
  Destroy();
  host.Pump(100);
  EXPECT_EQ(host.Count(kDestroyed), 2);
}

}  // namespace
