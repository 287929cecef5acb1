// The Win32 driver on the real system: sharing, attributes, listings, resource libraries and
// timers as the platform layer relies on them.
#include "win32/Win32Os.h"

#include "MCKernel.h"
#include "PlatformState.h"
#include "Win32TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using wipi::FileAccess;
using wipi::FileCreate;
using wipi::FileHandle;
using wipi::OsError;
using wipi::WString;
using win32test::U16;

namespace {

// GoogleTest builds this object anew for each test, so every test has its own driver and an empty
// folder. Handles opened through the driver must be closed by the test itself: TempFolder ignores
// a failed delete, so a file still held would stay on the disk with its folder.
class Win32OsTest : public ::testing::Test {
 protected:
  WString Path(const std::wstring& name) const { return U16(temp / name); }

  FileHandle Open(const std::wstring& name, FileAccess access, FileCreate create, uint32_t attributes = 0,
                  OsError* error = nullptr) {
    return os.OpenFile(Path(name), access, create, attributes, error);
  }

  wipi::Win32Os os;
  win32test::TempFolder temp;
};

TEST_F(Win32OsTest, CreatedFileGetsTheGivenAttributesAndLaterOpensKeepItsContent) {
  // Starts as Other so that the None expected below must have been written by the driver.
  OsError error = OsError::Other;
  FileHandle file = Open(L"save.bin", FileAccess::ReadWrite, FileCreate::OpenAlways, wipi::kAttrHidden, &error);
  ASSERT_GE(file, 0);
  EXPECT_EQ(error, OsError::None);
  uint32_t done = 0;
  ASSERT_TRUE(os.WriteFile(file, "01234567890123456789", 20, &done));
  EXPECT_EQ(done, 20u);
  ASSERT_TRUE(os.CloseFile(file));

  uint32_t attributes = 0;
  ASSERT_TRUE(os.GetAttributes(Path(L"save.bin"), &attributes));
  EXPECT_TRUE(attributes & wipi::kAttrHidden);

  // OpenAlways opens an existing file without cutting it. The position starts at 0, so these 10
  // bytes cover the first half of the 20 and the size stays 20.
  file = Open(L"save.bin", FileAccess::ReadWrite, FileCreate::OpenAlways);
  ASSERT_GE(file, 0);
  ASSERT_TRUE(os.WriteFile(file, "abcdefghij", 10, &done));
  uint64_t size = 0;
  ASSERT_TRUE(os.FileSize(file, &size));
  EXPECT_EQ(size, 20u);
  // After the write the position is 10. Without going back to the start the read would give just
  // the old second half.
  uint64_t position = 0;
  ASSERT_TRUE(os.SeekFile(file, 0, 0, &position));
  char bytes[21] = {};
  ASSERT_TRUE(os.ReadFile(file, bytes, 20, &done));
  EXPECT_EQ(std::string(bytes, done), "abcdefghij0123456789");
  EXPECT_TRUE(os.CloseFile(file));
}

TEST_F(Win32OsTest, MissingFilesAndFoldersAreNotFound) {
  // Starts as None, so NotFound can only come from the failed open.
  OsError error = OsError::None;
  EXPECT_EQ(Open(L"missing.bin", FileAccess::Read, FileCreate::OpenExisting, 0, &error), wipi::kNoFile);
  EXPECT_EQ(error, OsError::NotFound);
  // A file in a folder that does not exist: the system says "path", the driver still "not found".
  EXPECT_EQ(Open(L"data\\x.bin", FileAccess::Write, FileCreate::OpenAlways, 0, &error), wipi::kNoFile);
  EXPECT_EQ(error, OsError::NotFound);
  EXPECT_EQ(os.DeleteFile(Path(L"missing.bin")), OsError::NotFound);
  uint32_t attributes = 0;
  EXPECT_FALSE(os.GetAttributes(Path(L"missing.bin"), &attributes));
}

// One pair of opens on the same file. The first must succeed; expected is what the second reports
// while the first is still held.
struct SharingCase {
  const char* label;
  FileAccess first;
  FileAccess second;
  OsError expected;
};

class Win32OsSharingTest : public Win32OsTest, public ::testing::WithParamInterface<SharingCase> {};

// Every open shares reading only: two readers coexist, anything with a writer does not.
TEST_P(Win32OsSharingTest, SecondOpenOfAnOpenFile) {
  const SharingCase& c = GetParam();
  // The file must exist beforehand because the first open uses OpenExisting. For the same reason
  // OpenAlways in the second open has nothing to create, and its outcome depends on sharing alone.
  ASSERT_TRUE(win32test::WriteWholeFile(temp / L"shared.bin", "content"));
  FileHandle first = Open(L"shared.bin", c.first, FileCreate::OpenExisting);
  ASSERT_GE(first, 0);
  OsError error = OsError::Other;
  FileHandle second = Open(L"shared.bin", c.second, FileCreate::OpenAlways, 0, &error);
  EXPECT_EQ(error, c.expected);
  // Handle and error must agree: two readers give a handle and None, while a second writer gives a
  // negative handle and SharingViolation.
  EXPECT_EQ(second >= 0, c.expected == OsError::None);
  if (second >= 0) os.CloseFile(second);
  os.CloseFile(first);
}

// Windows checks sharing both ways. WriterAfterReader fails because the first handle does not
// share writing; ReaderAfterWriter fails because the second open does not tolerate the write
// access already granted. The labels become part of the test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Win32Os, Win32OsSharingTest,
                         ::testing::Values(SharingCase{"TwoReaders", FileAccess::Read, FileAccess::Read, OsError::None},
                                           SharingCase{"WriterAfterReader", FileAccess::Read, FileAccess::Write,
                                                       OsError::SharingViolation},
                                           SharingCase{"ReaderAfterWriter", FileAccess::Write, FileAccess::Read,
                                                       OsError::SharingViolation},
                                           SharingCase{"SecondWriter", FileAccess::ReadWrite, FileAccess::ReadWrite,
                                                       OsError::SharingViolation}),
                         [](const auto& p) { return std::string(p.param.label); });

// Deleting needs the open handles to share deletion, which a handle that shares reading only does
// not. The same call after CloseFile succeeds, which shows that the handle was the obstacle.
TEST_F(Win32OsTest, DeletingAnOpenFileIsASharingViolation) {
  ASSERT_TRUE(win32test::WriteWholeFile(temp / L"open.bin", "x"));
  FileHandle file = Open(L"open.bin", FileAccess::Read, FileCreate::OpenExisting);
  ASSERT_GE(file, 0);
  EXPECT_EQ(os.DeleteFile(Path(L"open.bin")), OsError::SharingViolation);
  EXPECT_TRUE(win32test::Exists(temp / L"open.bin"));
  os.CloseFile(file);
  EXPECT_EQ(os.DeleteFile(Path(L"open.bin")), OsError::None);
  EXPECT_FALSE(win32test::Exists(temp / L"open.bin"));
}

TEST_F(Win32OsTest, MoveFileReplaceSwapsInTheNewFileAndRefusesWhileEitherIsOpen) {
  // The hidden attribute is given to the source alone, so that it can be recognised on the target
  // after the move.
  FileHandle file = Open(L"slot.tmp", FileAccess::ReadWrite, FileCreate::OpenAlways, wipi::kAttrHidden);
  ASSERT_GE(file, 0);
  uint32_t done = 0;
  ASSERT_TRUE(os.WriteFile(file, "new", 3, &done));
  ASSERT_TRUE(win32test::WriteWholeFile(temp / L"slot.dat", "old save"));
  // Neither file may be replaced while a handle holds it.
  EXPECT_FALSE(os.MoveFileReplace(Path(L"slot.tmp"), Path(L"slot.dat")));
  // From here the source is free, and the handle opened next on the target is the one thing that
  // can make the move fail.
  os.CloseFile(file);
  FileHandle target = Open(L"slot.dat", FileAccess::Read, FileCreate::OpenExisting);
  EXPECT_FALSE(os.MoveFileReplace(Path(L"slot.tmp"), Path(L"slot.dat")));
  os.CloseFile(target);

  ASSERT_TRUE(os.MoveFileReplace(Path(L"slot.tmp"), Path(L"slot.dat")));
  EXPECT_FALSE(win32test::Exists(temp / L"slot.tmp"));
  // slot.dat was written with normal attributes, so a hidden slot.dat shows that the moved file
  // brought its own attributes along.
  uint32_t attributes = 0;
  ASSERT_TRUE(os.GetAttributes(Path(L"slot.dat"), &attributes));
  EXPECT_TRUE(attributes & wipi::kAttrHidden);
  file = Open(L"slot.dat", FileAccess::Read, FileCreate::OpenExisting);
  // Eight bytes would hold all of "old save", so leftovers of the old content would show; the read
  // must return just the 3 bytes of "new".
  char bytes[8] = {};
  ASSERT_TRUE(os.ReadFile(file, bytes, sizeof bytes, &done));
  EXPECT_EQ(std::string(bytes, done), "new");
  os.CloseFile(file);
}

TEST_F(Win32OsTest, FindFilesListsDotEntriesAndAttributes) {
  ASSERT_TRUE(os.CreateDirectory(Path(L"sub")));
  FileHandle file = Open(L"hidden.txt", FileAccess::Write, FileCreate::OpenAlways, wipi::kAttrHidden);
  ASSERT_GE(file, 0);
  os.CloseFile(file);

  std::vector<wipi::DirEntry> entries;
  ASSERT_TRUE(os.FindFiles(Path(L"*.*"), &entries));
  // Answers 0 for a name that is not listed, so a missing entry fails the flag checks below just
  // as a wrong attribute does.
  auto attributesOf = [&](const WString& name) -> uint32_t {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const wipi::DirEntry& e) { return e.name == name; });
    return it == entries.end() ? 0 : it->attributes;
  };
  // The two dot entries, sub and hidden.txt. The pattern *.* also matches names without a dot,
  // such as sub, and hidden files are not left out.
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_TRUE(attributesOf(u".") & wipi::kAttrDirectory);
  EXPECT_TRUE(attributesOf(u"..") & wipi::kAttrDirectory);
  EXPECT_TRUE(attributesOf(u"sub") & wipi::kAttrDirectory);
  EXPECT_TRUE(attributesOf(u"hidden.txt") & wipi::kAttrHidden);

  EXPECT_FALSE(os.FindFiles(Path(L"nowhere\\*.*"), &entries));
  // The folder is empty, so the first removal works; the second fails because the folder is gone.
  EXPECT_TRUE(os.RemoveDirectory(Path(L"sub")));
  EXPECT_FALSE(os.RemoveDirectory(Path(L"sub")));
}

TEST_F(Win32OsTest, SeeksReadsAndBadHandles) {
  ASSERT_TRUE(win32test::WriteWholeFile(temp / L"seek.bin", "0123456789"));
  FileHandle file = Open(L"seek.bin", FileAccess::Read, FileCreate::OpenExisting);
  ASSERT_GE(file, 0);
  uint64_t position = 0;
  // The third argument is the origin: 0 the start, 1 the current position, 2 the end. In this file
  // of 10 bytes, the end plus 0 gives 10, and 4 back from there gives 6.
  EXPECT_TRUE(os.SeekFile(file, 0, 2, &position));
  EXPECT_EQ(position, 10u);
  EXPECT_TRUE(os.SeekFile(file, -4, 1, &position));
  EXPECT_EQ(position, 6u);
  EXPECT_FALSE(os.SeekFile(file, -1, 0, &position));  // before the start
  EXPECT_FALSE(os.SeekFile(file, 0, 3, &position));   // no such origin
  char bytes[8] = {};
  // Any value but 0 would do: the check for 0 then proves that the driver stored the count even
  // though nothing was read.
  uint32_t done = 99;
  ASSERT_TRUE(os.SeekFile(file, 0, 2, &position));
  EXPECT_TRUE(os.ReadFile(file, bytes, sizeof bytes, &done));  // at the end: success, nothing read
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(os.WriteFile(file, "x", 1, &done));  // opened for reading

  uint64_t created = 0;
  EXPECT_TRUE(os.FileCreationTime(file, &created));
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // A FILETIME is two 32-bit halves counting units of 100 nanoseconds, joined here into one 64-bit
  // number.
  const uint64_t nowValue = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // 24 * 3600 seconds of 10,000,000 units each, 864,000,000,000 in all. A day either way also
  // admits a value that is off by a time zone, so this checks the unit and the epoch rather than
  // the exact moment.
  const uint64_t day = 24ull * 3600 * 10000000;
  EXPECT_LT(created, nowValue + day);
  EXPECT_GT(created, nowValue - day);
  EXPECT_TRUE(os.CloseFile(file));

  // -1 would name the current process to the system; the driver refuses it.
  EXPECT_FALSE(os.CloseFile(wipi::kNoFile));
  EXPECT_FALSE(os.ReadFile(wipi::kNoFile, bytes, 1, &done));
  EXPECT_FALSE(os.SeekFile(wipi::kNoFile, 0, 0, &position));
}

TEST_F(Win32OsTest, AnsiTextsAreCutToTheLimit) {
  EXPECT_EQ(os.AnsiToWide("map/001.map", 260), u"map/001.map");
  // The limit counts characters of the result with no place kept for a terminator: 3 leaves "abc",
  // and the 300 characters below come out as exactly 260.
  EXPECT_EQ(os.AnsiToWide("abcdef", 3), u"abc");
  EXPECT_EQ(os.AnsiToWide("", 10), u"");
  EXPECT_EQ(os.AnsiToWide(nullptr, 10), u"");
  const std::string longName(300, 'n');
  EXPECT_EQ(os.AnsiToWide(longName.c_str(), 260).size(), 260u);
}

TEST_F(Win32OsTest, TheFirstFixedDriveHasFreeBytes) {
  // Starts at 0, so the check for more than 0 also shows that the driver filled it in.
  uint64_t bytes = 0;
  EXPECT_TRUE(os.FirstFixedDriveFreeBytes(&bytes));
  EXPECT_GT(bytes, 0u);
  EXPECT_GT(os.TotalPhysicalMemory(), 0u);
  EXPECT_GE(os.TotalPhysicalMemory(), os.AvailablePhysicalMemory());
}

// The test data packed by drovane_pack_resources (tests/win32/data).
struct PackedCase {
  const char* label;
  const wchar_t* name;
  const wchar_t* type;
  // The exact size in bytes, whereas start is compared just as a prefix of the data.
  uint32_t size;
  const char* start;
};

// Loads Resource.dll before each test and frees it afterwards. Pointers from ResourceData lie
// inside the loaded module, so they must not be used after TearDown.
class PackedResourceTest : public ::testing::TestWithParam<PackedCase> {
 protected:
  void SetUp() override {
    OsError error = OsError::Other;
    module = os.LoadResourceLibrary(U16(win32test::ExeDir() + L"Resource.dll"), &error);
    ASSERT_NE(module, 0u);
    EXPECT_EQ(error, OsError::None);
  }
  void TearDown() override { os.FreeResourceLibrary(module); }

  wipi::Win32Os os;
  uintptr_t module = 0;
};

TEST_P(PackedResourceTest, EveryFileIsFoundByTheLookupRule) {
  const PackedCase& c = GetParam();
  // A found resource has a positive number, which the size and data calls take together with the
  // module; 0 means not found.
  const int32_t resource = os.FindResource(module, U16(c.name), U16(c.type));
  ASSERT_GT(resource, 0);
  EXPECT_EQ(os.ResourceSize(module, resource), c.size);
  const auto* data = static_cast<const char*>(os.ResourceData(module, resource));
  ASSERT_NE(data, nullptr);
  // Resource data has no terminator, so the length is given: 25 of the 40 bytes for Map, 4 of 444
  // for WaveUnderWave. The minimum keeps the comparison inside a resource that is shorter than the
  // expected text.
  EXPECT_EQ(std::string(data, std::min<size_t>(c.size, std::strlen(c.start))), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Win32Os, PackedResourceTest,
    ::testing::Values(PackedCase{"Map", L"MAP_001_MAP", L"MAP", 40, "map 001: the packed bytes"},
                      // A name that begins with a digit would read as a number to windres.
                      PackedCase{"LeadingDigit", L"1_ZT1", L"ZT1", 15, "text table one"},
                      // HTML is a predefined type to windres; the file keeps a text type.
                      PackedCase{"KeywordType", L"HELP_PAGE_HTML", L"HTML", 12, "<p>help</p>"},
                      PackedCase{"WaveUnderWave", L"SOUND_LOOP_WAV", L"WAVE", 444, "RIFF"}),
    [](const auto& p) { return std::string(p.param.label); });

// A plain TEST_F on the parameterized fixture: it runs once, and GetParam must not be called in it
// because there is no parameter.
TEST_F(PackedResourceTest, AbsentNamesAndTypesAreNotFound) {
  EXPECT_EQ(os.FindResource(module, u"MAP_002_MAP", u"MAP"), 0);
  // Both names exist, but under other types: MAP_001_MAP under MAP and SOUND_LOOP_WAV under WAVE.
  // Name and type have to match together.
  EXPECT_EQ(os.FindResource(module, u"MAP_001_MAP", u"ZT1"), 0);
  EXPECT_EQ(os.FindResource(module, u"SOUND_LOOP_WAV", u"WAV"), 0);
  // To the system a null module means the running executable; the driver is expected to answer 0
  // here.
  EXPECT_EQ(os.FindResource(0, u"MAP_001_MAP", u"MAP"), 0);
}

// probe.dll's DllMain marks the process; a resource-library load must not run it, yet its
// resources are there.
TEST(Win32OsResourceLibrary, LoadsWithoutRunningTheModulesCode) {
  wipi::Win32Os os;
  // A null value deletes the variable, so a mark made earlier in this process cannot be mistaken
  // for one made by this load.
  SetEnvironmentVariableW(L"DROVANE_PROBE_RAN", nullptr);
  OsError error = OsError::Other;
  uintptr_t module = os.LoadResourceLibrary(U16(win32test::ExeDir() + L"probe.dll"), &error);
  ASSERT_NE(module, 0u);
  // With no buffer the call returns the size it would need, terminator included, so 0 means that
  // the variable does not exist.
  EXPECT_EQ(GetEnvironmentVariableW(L"DROVANE_PROBE_RAN", nullptr, 0), 0u);
  const int32_t resource = os.FindResource(module, u"PROBE_TXT", u"TXT");
  ASSERT_GT(resource, 0);
  // An ASSERT because the next line reads 5 bytes from the data whatever its real size.
  ASSERT_EQ(os.ResourceSize(module, resource), 5u);
  EXPECT_EQ(std::string(static_cast<const char*>(os.ResourceData(module, resource)), 5), "probe");
  os.FreeResourceLibrary(module);
}

struct LoadFailureCase {
  const char* label;
  const wchar_t* path;     // inside the test's folder
  const char* content;     // written there first unless null
  OsError expected;
};

class ResourceLibraryFailureTest : public Win32OsTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(ResourceLibraryFailureTest, ReportsWhyTheLoadFailed) {
  const LoadFailureCase& c = GetParam();
  if (c.content) {
    ASSERT_TRUE(win32test::WriteWholeFile(temp / c.path, c.content));
  }
  OsError error = OsError::None;
  EXPECT_EQ(os.LoadResourceLibrary(Path(c.path), &error), 0u);
  EXPECT_EQ(error, c.expected);
}

// Both missing paths give ModuleNotFound, while a file that is there but cannot be loaded gives
// Other. A caller can thus tell an absent library from a damaged one.
INSTANTIATE_TEST_SUITE_P(
    Win32Os, ResourceLibraryFailureTest,
    ::testing::Values(LoadFailureCase{"MissingFile", L"Resource.dll", nullptr, OsError::ModuleNotFound},
                      LoadFailureCase{"MissingFolder", L"gone\\Resource.dll", nullptr, OsError::ModuleNotFound},
                      LoadFailureCase{"TextFile", L"Resource.dll", "this is not a module\r\n", OsError::Other},
                      LoadFailureCase{"EmptyFile", L"Resource.dll", "", OsError::Other}),
    [](const auto& p) { return std::string(p.param.label); });

// A window whose procedure answers every message with its number plus one and counts posts.
class MessageWindow {
 public:
  // The result of RegisterClassW is not looked at: for a second object in the same process it
  // fails because the class exists, and CreateWindowExW then uses the class registered first.
  MessageWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &MessageWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DrovaneDriverTestWindow";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
  }
  // DestroyWindow works just on the thread that created the window, so the object must end on the
  // thread that built it.
  ~MessageWindow() {
    if (window) DestroyWindow(window);
  }
  uintptr_t Handle() const { return reinterpret_cast<uintptr_t>(window); }

  // Static because the window procedure is given no object. All instances share it, so a test has
  // to clear it before counting.
  static inline std::vector<UINT> received;
  HWND window = nullptr;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages below WM_USER, those of window creation among them, get the default handling and
    // are not recorded. Of the test's own, 0x471 is recorded and answered with 0x472.
    if (message < WM_USER) return DefWindowProcW(w, message, wParam, lParam);
    received.push_back(message);
    return static_cast<LRESULT>(message) + 1;
  }
};

// Dispatches this thread's messages until done() holds or the time is up. It does not say which,
// so the caller must check the condition afterwards. The unsigned subtraction survives a wrap of
// the tick count: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
void PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < timeoutMs) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Sleeps until a message arrives but 20 ms at most, so that a condition or a timeout depending
    // on time alone is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

TEST(Win32OsWindow, SendAnswersAndPostQueues) {
  wipi::Win32Os os;
  MessageWindow target;
  ASSERT_TRUE(os.IsWindow(target.Handle()));
  MessageWindow::received.clear();
  // Within one thread a send calls the window procedure directly, so the answer is there and 0x471
  // is recorded before the call returns.
  EXPECT_EQ(os.SendMessage(target.Handle(), 0x471, 0, 0), 0x472);
  EXPECT_TRUE(os.PostMessage(target.Handle(), 0xA600, 0, 0));
  // The posted message is recorded when the pump dispatches it, which makes it the second entry
  // after the sent one.
  PumpUntil([] { return MessageWindow::received.size() == 2; }, 5000);
  EXPECT_EQ(MessageWindow::received, (std::vector<UINT>{0x471, 0xA600}));
  EXPECT_FALSE(os.IsWindow(0));
  DestroyWindow(target.window);
  EXPECT_FALSE(os.IsWindow(target.Handle()));
  // The window is already destroyed; clearing the handle keeps the destructor from destroying it
  // again.
  target.window = nullptr;
}

// The platform's timers tick through the driver's timer procedure into WipiTimerProc with the
// record's address, until they are unset.
struct TickLog {
  int ticks = 0;
  MC_Timer* timer = nullptr;
  uintptr_t param = 0;
};
// Global because the timer callback below is a lambda without captures, passed as a plain
// function, and has no other place to leave its results.
TickLog g_ticks;

TEST(Win32OsTimer, TicksReachTheRecordUntilUnset) {
  wipi::Win32Os os;
  EXPECT_FALSE(os.SetTimer(0, 1, 10));  // no window: the identifier would not be ours
  MessageWindow target;
  auto& state = wipi::Platform();
  // The platform state is shared by the whole process. The old window is put back at the end,
  // before target is destroyed, so that no later test finds the handle of a dead window there.
  const uintptr_t savedWindow = state.hostWindow;
  state.hostWindow = target.Handle();
  state.down = false;

  g_ticks = {};
  MC_Timer timer{};
  MC_knlDefTimer(&timer, [](MC_Timer* t, uintptr_t param) {
    ++g_ticks.ticks;
    g_ticks.timer = t;
    g_ticks.param = param;
  });
  ASSERT_EQ(MC_knlSetTimer(&timer, 10, 77), 0);
  // The callback does not set the timer again, so three ticks show that it repeats by itself.
  PumpUntil([] { return g_ticks.ticks >= 3; }, 5000);
  EXPECT_GE(g_ticks.ticks, 3);
  EXPECT_EQ(g_ticks.timer, &timer);
  EXPECT_EQ(g_ticks.param, 77u);
  // The two calls report success differently: setting the timer gives 0, unsetting it gives a
  // value other than 0.
  EXPECT_NE(MC_knlUnsetTimer(&timer), 0);
  const int ticksAtUnset = g_ticks.ticks;
  // The condition cannot hold, so this pumps for the full 100 ms, about ten periods. Ticks arrive
  // through dispatched messages, so a plain sleep would prove nothing.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(g_ticks.ticks, ticksAtUnset);
  state.hostWindow = savedWindow;
}

}  // namespace
