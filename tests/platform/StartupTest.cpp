// Start-up, shutdown, the host window and the platform timers.
#include "CWIPI2WIN32MainFrm.h"
#include "HostMessages.h"
#include "MCGraphics.h"
#include "MCKernel.h"
#include "PlatformFixture.h"
#include "PlatformHooks.h"
#include "PlatformState.h"

#include <fstream>

namespace fs = std::filesystem;
using wipi::Platform;
using wipi::PlatformTest;

namespace {

// Each test prepares the data folder, the library name or the window in the fixture, calls Start
// and then looks at Platform() and at what os recorded. Settings have to be made before Start,
// because the start reads them. Many tests go on through MC_knlExit, which notifies the host,
// stops timers and frees the library, and some start a second time to show that everything is
// built again. Timers run on the clock of os, so ticks come only when a test advances it.
class StartupTest : public PlatformTest {
 protected:
  // The contents cover what a delete has to cope with: a plain file, a read-only file and a file
  // two folders down, which needs the inner folders emptied first.
  void FillDataFolder() {
    WriteDataFile("Save0.dat", "save");
    WriteDataFile("locked.dat", "ro");
    os->SetAttributes(u".\\_drovane\\locked.dat", wipi::kAttrReadOnly);
    fs::create_directories(DataDir() / "sub" / "deeper");
    std::ofstream(DataDir() / "sub" / "deeper" / "x.bin") << "x";
  }
};

TEST_F(StartupTest, KeepDataZeroEmptiesTheDataFolderAndKeepDataOneKeepsIt) {
  FillDataFolder();
  Start(1);
  EXPECT_TRUE(fs::exists(DataDir() / "Save0.dat"));
  EXPECT_TRUE(fs::exists(DataDir() / "sub" / "deeper" / "x.bin"));

  // The folder is not filled again, so this start removes what the one before kept. The folder
  // itself stays, only its contents go.
  Start(0);
  ASSERT_TRUE(fs::is_directory(DataDir()));
  EXPECT_TRUE(fs::is_empty(DataDir()));
}

TEST_F(StartupTest, DotFoldersSurviveTheDeleteAndKeepTheDataFolder) {
  FillDataFolder();
  // One dot folder is enough to keep the data folder from ending up empty, while the entries
  // beside it are still deleted.
  fs::create_directories(DataDir() / ".cache");
  std::ofstream(DataDir() / ".cache" / "kept") << "k";
  Start(0);
  EXPECT_FALSE(fs::exists(DataDir() / "Save0.dat"));
  EXPECT_FALSE(fs::exists(DataDir() / "sub"));
  EXPECT_TRUE(fs::exists(DataDir() / ".cache" / "kept"));
}

TEST_F(StartupTest, DataFolderOfFourCharactersIsNeverDeleted) {
  // The length counts the whole path: dot, backslash, a and b make four characters. Start(0) would
  // empty a folder with a longer name.
  dataFolder = u".\\ab";
  fs::create_directories(temp_.path() / "ab");
  std::ofstream(temp_.path() / "ab" / "f") << "f";
  Start(0);
  EXPECT_TRUE(fs::exists(temp_.path() / "ab" / "f"));
}

TEST_F(StartupTest, StartMakesTheScreenDescriptorAndLoadsTheLibrary) {
  Start();
  MC_GrpFrameBuffer* screen = MC_grpGetScreenFrameBuffer(0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width, 320);
  EXPECT_EQ(screen->height, 240);
  // 320 pixels of 16 bits take 640 bytes, with no padding at the end of the row.
  EXPECT_EQ(screen->bytesPerLine, 640);
  EXPECT_EQ(screen->bitsPerPixel, 16);
  EXPECT_NE(screen->pixels, nullptr);
  EXPECT_NE(Platform().resourceLibrary, 0u);
  EXPECT_EQ(GetDisplayWindow(), window);
  EXPECT_TRUE(os->messageBoxes.empty());
}

TEST_F(StartupTest, LongPathsAreCutTo129Characters) {
  // The path has 202 characters, the two of the prefix and 200 letters, so 73 are cut off.
  dataFolder = u".\\" + std::u16string(200, u'd');
  Start();
  EXPECT_EQ(Platform().dataFolder.size(), 129u);
}

TEST_F(StartupTest, ExitTearsDownAndASecondStartBuildsAgain) {
  Start();
  EXPECT_EQ(os->librariesLoaded, 1);
  // The host's answer to the sent message is made 7 to show that MC_knlExit passes that answer on
  // as its own result.
  os->onSend = [](const wipi::HeadlessOs::Message&) -> intptr_t { return 7; };
  EXPECT_EQ(MC_knlExit(0), 7);
  EXPECT_EQ(CountMessages(WM_CLET_DESTROYED), 1u);
  EXPECT_EQ(MC_grpGetScreenFrameBuffer(0), nullptr);
  EXPECT_EQ(Platform().resourceLibrary, 0u);
  EXPECT_EQ(os->librariesFreed, 1);
  // The host window outlives the exit, unlike the screen and the library.
  EXPECT_EQ(Platform().hostWindow, window);

  // A second exit finds nothing left to free.
  MC_knlExit(0);
  EXPECT_EQ(os->librariesFreed, 1);

  Start();
  EXPECT_NE(MC_grpGetScreenFrameBuffer(0), nullptr);
  EXPECT_EQ(os->librariesLoaded, 2);
}

TEST_F(StartupTest, ExitStopsTheLoopedMusicBeforeFreeingTheLibrary) {
  Start();
  MC_knlExit(0);
  EXPECT_GE(os->loopedSoundStops, 1);
}

TEST_F(StartupTest, MissingLibraryShowsInstallErrorAndEndsWithZero) {
  libraryName = u"Absent.dll";
  Start();
  ASSERT_EQ(os->messageBoxes.size(), 1u);
  EXPECT_EQ(os->messageBoxes[0].first, u"Install Error!");
  EXPECT_EQ(os->messageBoxes[0].second, u"ERROR");
  // The exit code is only recorded by os, so the test carries on after the platform has asked to
  // end.
  EXPECT_EQ(os->exitCode, 0);
}

TEST_F(StartupTest, LibraryOfTheWrongKindGivesLooseFileModeSilently) {
  libraryName = u"NotAModule.dll";
  // The file exists but cannot be loaded as a module. That is what separates this quiet case from
  // the missing file, which shows a message box and ends.
  std::ofstream(temp_.path() / "NotAModule.dll") << "plain text";
  Start();
  EXPECT_TRUE(os->messageBoxes.empty());
  EXPECT_FALSE(os->exitCode.has_value());
  EXPECT_EQ(Platform().resourceLibrary, 0u);
}

TEST_F(StartupTest, InvalidWindowKeepsTheOldHostWindow) {
  Start();
  // The second start argument carries the host window. This value was never added to os as a
  // window, so the start does not take it over.
  args[1] = 0xDEAD0;
  WipiStartup(6, args);
  EXPECT_EQ(Platform().hostWindow, window);
}

TEST_F(StartupTest, ChangeHostWindowRetargetsTheDisplayOnly) {
  Start();
  uintptr_t other = os->AddWindow();
  // Success returns the new window and an unknown window returns 0. The host window is a separate
  // field and keeps its value.
  EXPECT_EQ(ChangeHostWindow(other), other);
  EXPECT_EQ(GetDisplayWindow(), other);
  EXPECT_EQ(Platform().hostWindow, window);
  EXPECT_EQ(ChangeHostWindow(0xBAD0), 0u);
}

// The timer hands back the number given to MC_knlSetTimer, here the address of the recorder, which
// therefore has to live as long as the timer runs.
struct TickRecorder {
  int ticks = 0;
  static void OnTick(MC_Timer*, uintptr_t self) { ++reinterpret_cast<TickRecorder*>(self)->ticks; }
};

TEST_F(StartupTest, TimerTicksAtItsPeriodUntilUnset) {
  Start();
  TickRecorder rec;
  MC_Timer timer{};
  MC_knlDefTimer(&timer, &TickRecorder::OnTick);
  ASSERT_EQ(MC_knlSetTimer(&timer, 47, reinterpret_cast<uintptr_t>(&rec)), 0);
  EXPECT_EQ(timer.timeout, 47);
  os->AdvanceClock(47 * 4);
  EXPECT_EQ(rec.ticks, 4);
  // Setting a running record again restarts it with the new period.
  MC_knlSetTimer(&timer, 10, reinterpret_cast<uintptr_t>(&rec));
  // Three periods of 10 fit into 30, so the count goes from 4 to 7.
  os->AdvanceClock(30);
  EXPECT_EQ(rec.ticks, 7);
  MC_knlUnsetTimer(&timer);
  os->AdvanceClock(500);
  EXPECT_EQ(rec.ticks, 7);
}

TEST_F(StartupTest, ExitStopsEveryTimerAndRefusesNewOnesUntilTheNextStart) {
  Start();
  TickRecorder rec;
  MC_Timer timer{};
  MC_knlDefTimer(&timer, &TickRecorder::OnTick);
  MC_knlSetTimer(&timer, 20, reinterpret_cast<uintptr_t>(&rec));
  MC_knlExit(0);
  // At a period of 20 this advance would bring five ticks if the timer had survived the exit.
  os->AdvanceClock(100);
  EXPECT_EQ(rec.ticks, 0);
  EXPECT_EQ(MC_knlSetTimer(&timer, 20, reinterpret_cast<uintptr_t>(&rec)), -1);
  EXPECT_TRUE(os->Timers().empty());

  Start();
  // The same record is set again without another MC_knlDefTimer, so its callback is still in place
  // after the exit.
  EXPECT_EQ(MC_knlSetTimer(&timer, 20, reinterpret_cast<uintptr_t>(&rec)), 0);
  os->AdvanceClock(20);
  EXPECT_EQ(rec.ticks, 1);
}

TEST_F(StartupTest, TimerWithoutHostWindowIsRefused) {
  // There is no Start in this test, so no host window has been set yet.
  MC_Timer timer{};
  MC_knlDefTimer(&timer, &TickRecorder::OnTick);
  EXPECT_EQ(MC_knlSetTimer(&timer, 20, 0), -1);
}

TEST_F(StartupTest, HostMessagesGoToTheHostWindow) {
  EXPECT_EQ(SendHostMessage(WM_CLET_CONTROL, 0, 0), 0);  // no host window yet
  EXPECT_TRUE(os->messages.empty());
  Start();
  static const char kCommand[] = "changeToGameControl";
  SendHostMessage(WM_CLET_CONTROL, reinterpret_cast<uintptr_t>(kCommand), 0);
  EXPECT_EQ(PostHostMessage(0, 0xA600, 0, 0), 1);
  // Exactly two messages: the send before the start was dropped, and Start itself sends nothing to
  // the host.
  ASSERT_EQ(os->messages.size(), 2u);
  EXPECT_EQ(os->messages[0].window, window);
  EXPECT_FALSE(os->messages[0].posted);
  EXPECT_EQ(os->messages[0].wParam, reinterpret_cast<uintptr_t>(kCommand));
  EXPECT_TRUE(os->messages[1].posted);
  EXPECT_EQ(os->messages[1].message, 0xA600u);
}

}  // namespace
