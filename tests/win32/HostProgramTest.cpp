// ValdrisWin32.exe as a user starts it. Under wine the start page fails (no HTML engine), so the
// program reports "Navigate2 Error" and starts the game at once; the tests answer its boxes.
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTimeoutMs = 15000;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logPath = temp / L"calls.txt";
    // The child program inherits it, and the stand-in library reads it there.
    SetEnvironmentVariableW(L"VALDRIS_STANDIN_LOG", logPath.c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"VALDRIS_STANDIN_LOG", nullptr); }

  std::vector<std::string> Log() const { return hosttest::ReadLines(logPath); }
  bool Logged(const std::string& line) const {
    const std::vector<std::string> log = Log();
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  // Back, then Exit with OK: the way out of the game; the program's exit code.
  DWORD ExitThroughThePrompt(hosttest::ChildProgram& program, hosttest::DialogAnswerer& answerer) {
    HWND dialog = program.MainDialog();
    if (!dialog) return STILL_ACTIVE;
    answerer.Answer(L"Do you want to exit?", IDOK);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
    return program.Wait(kTimeoutMs);
  }

  hosttest::TempFolder temp;
  std::wstring logPath;
};

TEST_F(HostProgramTest, RunsTheLibraryBesideItAndEndsWithCode1001) {
  hosttest::ChildProgram program;
  ASSERT_TRUE(program.Start(hosttest::ExeDir() + L"ValdrisWin32.exe", temp.Path()));
  hosttest::DialogAnswerer answerer(0, program.ProcessId());
  answerer.Answer(L"Navigate2 Error", IDOK);
  ASSERT_TRUE(hosttest::WaitFor([&] { return Log().size() >= 2; }, kTimeoutMs));
  // The game window shows once startClet has returned.
  ASSERT_TRUE(hosttest::WaitFor(
      [&] {
        HWND game = hosttest::FindChild(program.MainDialog(), L"Valdris");
        return game && IsWindowVisible(game);
      },
      kTimeoutMs));

  EXPECT_EQ(ExitThroughThePrompt(program, answerer), 1001u);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(Lower(log[0]), Lower("attach " + Narrow(hosttest::ExeDir()) + "drovane.dll"));
  EXPECT_EQ(log[1],
            "startClet argc=6 keep=1 window=Valdris data=.\\_drovane resource=Resource.dll library=drovane.dll last=0");
  EXPECT_EQ(log[2], "pauseClet");
  EXPECT_EQ(log[3], "destroyClet");
  EXPECT_EQ(log[4], "detach");
  EXPECT_EQ(answerer.Count(L"Navigate2 Error"), 1);
  EXPECT_EQ(answerer.Count(L"Do you want to exit?"), 1);
}

// The program's folder holds no drovane.dll, the current folder does: that one must not run. The
// program reports the missing library once and goes on without a game.
TEST_F(HostProgramTest, ALibraryInTheCurrentFolderNeverRuns) {
  hosttest::TempFolder programFolder;
  ASSERT_TRUE(CopyFileW((hosttest::ExeDir() + L"ValdrisWin32.exe").c_str(), (programFolder / L"ValdrisWin32.exe").c_str(),
                        FALSE));
  ASSERT_TRUE(CopyFileW((hosttest::ExeDir() + L"drovane.dll").c_str(), (temp / L"drovane.dll").c_str(), FALSE));

  hosttest::ChildProgram program;
  ASSERT_TRUE(program.Start(programFolder / L"ValdrisWin32.exe", temp.Path()));
  hosttest::DialogAnswerer answerer(0, program.ProcessId());
  answerer.Answer(L"Navigate2 Error", IDOK);
  answerer.Answer(L"Check window mobile version!", IDOK);
  ASSERT_TRUE(hosttest::WaitFor([&] { return answerer.Count(L"Check window mobile version!") == 1; }, kTimeoutMs));
  ASSERT_TRUE(hosttest::WaitFor(
      [&] {
        HWND game = hosttest::FindChild(program.MainDialog(), L"Valdris");
        return game && IsWindowVisible(game);
      },
      kTimeoutMs));
  const auto answered = answerer.AnsweredDialogs();
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[1].caption, L"");
  EXPECT_EQ(answered[1].owner, program.MainDialog());

  // Without a game, keys and clicks do nothing and the program still runs.
  HWND dialog = program.MainDialog();
  HWND game = hosttest::FindChild(dialog, L"Valdris");
  PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(game, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(program.Wait(200), STILL_ACTIVE);

  EXPECT_EQ(ExitThroughThePrompt(program, answerer), 1001u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(answerer.Count(L"Check window mobile version!"), 1);
}

// The library's path must fit the host's 130-character buffer: one character too many and it is
// refused, not cut (cut, it would name the "drovane.dl" planted beside it).
class HostLibraryPathTest : public HostProgramTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(HostLibraryPathTest, APathThatDoesNotFitIsRefused) {
  const size_t pathLength = GetParam();
  const std::wstring library = L"\\drovane.dll";
  ASSERT_GT(pathLength, temp.Path().size() + 1 + library.size());
  const std::wstring folder = temp / std::wstring(pathLength - library.size() - temp.Path().size() - 1, L'p');
  ASSERT_EQ((folder + library).size(), pathLength);
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring standIn = hosttest::ExeDir() + L"drovane.dll";
  ASSERT_TRUE(CopyFileW((hosttest::ExeDir() + L"ValdrisWin32.exe").c_str(), (folder + L"\\ValdrisWin32.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(standIn.c_str(), (folder + library).c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(standIn.c_str(), (folder + L"\\drovane.dl").c_str(), FALSE));

  hosttest::ChildProgram program;
  ASSERT_TRUE(program.Start(folder + L"\\ValdrisWin32.exe", temp.Path()));
  hosttest::DialogAnswerer answerer(0, program.ProcessId());
  answerer.Answer(L"Navigate2 Error", IDOK);
  answerer.Answer(L"Check window mobile version!", IDOK);
  const bool fits = pathLength < 130;
  ASSERT_TRUE(hosttest::WaitFor(
      [&] { return fits ? Log().size() >= 2 : answerer.Count(L"Check window mobile version!") == 1; }, kTimeoutMs));
  ASSERT_TRUE(hosttest::WaitFor(
      [&] {
        HWND game = hosttest::FindChild(program.MainDialog(), L"Valdris");
        return game && IsWindowVisible(game);
      },
      kTimeoutMs));
  EXPECT_EQ(ExitThroughThePrompt(program, answerer), 1001u);
  const std::vector<std::string> log = Log();
  if (fits) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Lower(log[0]), Lower("attach " + Narrow(folder + library)));
  } else {
    EXPECT_TRUE(log.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, HostLibraryPathTest, ::testing::Values(129u, 130u));

}  // namespace
