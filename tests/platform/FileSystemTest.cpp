/*
 * Pins down the file layer's results: which open modes create, read and write, what seeks return,
 * which code a failure gives and how names and free space are limited. A test prepares files
 * directly in the data folder or through Put, calls the layer, then checks the folder or the OS
 * driver, so the layer is not its own witness. An open handle blocks other calls on its file, so
 * tests close theirs and several count the open files to see that the layer closes its own.
 */
#include "HeadlessOs.h"
#include "MCFileSystem.h"
#include "MCKernel.h"
#include "OsDriver.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using wipi::WString;

// The layer started as the host starts it, so the data folder is the one start-up recorded.
class FileSystemTest : public wipi::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Start();
  }

  // The path the layer should build for a name.
  WString PathOf(const std::string& name) const { return dataFolder + u"\\" + wipi::Widen(name); }

  // Asks the disk and not the layer; a folder of that name would not count.
  bool Exists(const std::string& name) const { return std::filesystem::is_regular_file(DataDir() / name); }

  // Writes a file through the layer and closes it.
  void Put(const char* name, const std::string& bytes) {
    // Creates a missing file but does not shorten an existing one, so it suits names that are new
    // to the test.
    int32_t h = MC_fsOpen(name, MC_FILE_OPEN_RDWR, 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(MC_fsWrite(h, bytes.data(), static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(MC_fsClose(h), 0);
  }
};

// Open modes on a file that does not exist yet.
struct MissingCase {
  const char* label;
  int32_t mode;
  int32_t result;  // the code, or 0 for "a handle"
  // Decides which branch runs; for a mode that creates, the result field is not looked at.
  bool creates;
};

class FileSystemMissingOpen : public FileSystemTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(FileSystemMissingOpen, GivesTheModesResult) {
  const MissingCase& c = GetParam();
  int32_t h = MC_fsOpen("new.bin", c.mode, 0);
  if (c.creates) {
    // Handle 0 is valid; failures are the negative codes.
    ASSERT_GE(h, 0);
    EXPECT_EQ(MC_fsSeek(h, 0, MC_FILE_SEEK_END), 0);
    EXPECT_EQ(MC_fsClose(h), 0);
    uint32_t attributes = 0;
    // Asks the driver under the full path the layer should have built, so this checks the path as
    // well as the attribute.
    ASSERT_TRUE(os->GetAttributes(PathOf("new.bin"), &attributes));
    EXPECT_NE(attributes & wipi::kAttrHidden, 0u);
  } else {
    EXPECT_EQ(h, c.result);
    EXPECT_FALSE(Exists("new.bin"));
  }
  // Holds on both branches: a refused open must not leave a handle behind.
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

// WRONLY needs an existing file and reports a plain error without one, whereas RDONLY reports not
// found. Values other than the four modes are refused and create nothing.
INSTANTIATE_TEST_SUITE_P(Modes, FileSystemMissingOpen,
                         ::testing::Values(MissingCase{"ReadOnlyNotFound", MC_FILE_OPEN_RDONLY, M_E_NOTFOUND, false},
                                           MissingCase{"WriteOnlyFails", MC_FILE_OPEN_WRONLY, M_E_ERROR, false},
                                           MissingCase{"WriteCreatesHidden", MC_FILE_OPEN_WRTRUNC, 0, true},
                                           MissingCase{"ReadWriteCreatesHidden", MC_FILE_OPEN_RDWR, 0, true},
                                           MissingCase{"ModeZero", 0, M_E_ERROR, false},
                                           MissingCase{"ModeThree", 3, M_E_ERROR, false},
                                           MissingCase{"ModeSixteen", 16, M_E_ERROR, false}),
                         [](const auto& param) { return std::string(param.param.label); });

// Open modes on an existing file: position 0, content kept, and the access the mode grants.
struct ExistingCase {
  const char* label;
  int32_t mode;
  bool reads;
  bool writes;
};

class FileSystemExistingOpen : public FileSystemTest, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(FileSystemExistingOpen, KeepsContentAndGrantsTheModesAccess) {
  const ExistingCase& c = GetParam();
  WriteDataFile("old.bin", "ABCDEFGHIJKLMNOPQRST");
  int32_t h = MC_fsOpen("old.bin", c.mode, 0);
  ASSERT_GE(h, 0);
  // Moving by 0 from the current position reports where the open left it.
  EXPECT_EQ(MC_fsSeek(h, 0, MC_FILE_SEEK_CUR), 0);
  EXPECT_EQ(MC_fsSeek(h, 0, MC_FILE_SEEK_END), 20);
  EXPECT_EQ(MC_fsSeek(h, 0, MC_FILE_SEEK_SET), 0);
  char buffer[4] = {};
  // A refused read must not move the position. That decides where the write below lands: at 4
  // after a successful read, at 0 in the write-only modes.
  EXPECT_EQ(MC_fsRead(h, buffer, 4), c.reads ? 4 : M_E_ERROR);
  EXPECT_EQ(MC_fsWrite(h, "xy", 2), c.writes ? 2 : M_E_ERROR);
  EXPECT_EQ(MC_fsClose(h), 0);
  // ReadWrite has read ABCD, so xy replaces EF; the write-only modes replace AB. The length stays
  // 20 in each case.
  const std::string expected = !c.writes ? "ABCDEFGHIJKLMNOPQRST" : c.reads ? "ABCDxyGHIJKLMNOPQRST" : "xyCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(ReadDataFile("old.bin"), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, FileSystemExistingOpen,
                         ::testing::Values(ExistingCase{"ReadOnly", MC_FILE_OPEN_RDONLY, true, false},
                                           ExistingCase{"WriteOnly", MC_FILE_OPEN_WRONLY, false, true},
                                           ExistingCase{"WriteCreating", MC_FILE_OPEN_WRTRUNC, false, true},
                                           ExistingCase{"ReadWrite", MC_FILE_OPEN_RDWR, true, true}),
                         [](const auto& param) { return std::string(param.param.label); });

// WRTRUNC belongs in this list: in spite of its name it keeps what lies behind the written bytes.
// A caller that saves a shorter record must therefore not take the file's size for the record's
// length.
TEST_F(FileSystemTest, ShorterWriteLeavesTheOldTailInEveryWritingMode) {
  for (int32_t mode : {MC_FILE_OPEN_WRONLY, MC_FILE_OPEN_WRTRUNC, MC_FILE_OPEN_RDWR}) {
    SCOPED_TRACE(mode);
    WriteDataFile("slot.dat", "abcdefghijklmnopqrst");
    int32_t h = MC_fsOpen("slot.dat", mode, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(MC_fsWrite(h, "0123456789", 10), 10);
    EXPECT_EQ(MC_fsClose(h), 0);
    EXPECT_EQ(ReadDataFile("slot.dat"), "0123456789klmnopqrst");
    // Removed so that the next mode starts with a newly written file.
    ASSERT_EQ(MC_fsRemove("slot.dat", 0), 0);
  }
}

TEST_F(FileSystemTest, SeekReportsPositionsFromTheStart) {
  WriteDataFile("seek.bin", std::string(20, 'z'));
  int32_t h = MC_fsOpen("seek.bin", MC_FILE_OPEN_RDONLY, 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(MC_fsSeek(h, 0, MC_FILE_SEEK_END), 20);
  // The result is counted from the start whatever the origin: 20 - 5 = 15.
  EXPECT_EQ(MC_fsSeek(h, -5, MC_FILE_SEEK_CUR), 15);
  EXPECT_EQ(MC_fsSeek(h, 3, MC_FILE_SEEK_SET), 3);
  // A target before the start is an error, as is an origin other than the three known ones.
  EXPECT_EQ(MC_fsSeek(h, -4, MC_FILE_SEEK_SET), M_E_ERROR);
  EXPECT_EQ(MC_fsSeek(h, 0, 3), M_E_ERROR);
  char buffer[32];
  EXPECT_EQ(MC_fsSeek(h, 18, MC_FILE_SEEK_SET), 18);
  // From 18 of 20 just 2 of the 32 bytes asked for are left. The next read gives 0 and no error,
  // which is how the end of the file shows.
  EXPECT_EQ(MC_fsRead(h, buffer, sizeof buffer), 2);
  EXPECT_EQ(MC_fsRead(h, buffer, sizeof buffer), 0);
  EXPECT_EQ(MC_fsClose(h), 0);
}

TEST_F(FileSystemTest, BadHandlesAndArgumentsFail) {
  WriteDataFile("f.bin", "data");
  int32_t h = MC_fsOpen("f.bin", MC_FILE_OPEN_RDWR, 0);
  ASSERT_GE(h, 0);
  char buffer[4];
  // The handle is still open here, so these four calls fail for their arguments alone.
  EXPECT_EQ(MC_fsRead(h, buffer, -1), M_E_ERROR);
  EXPECT_EQ(MC_fsRead(h, nullptr, 4), M_E_ERROR);
  EXPECT_EQ(MC_fsWrite(h, buffer, -1), M_E_ERROR);
  EXPECT_EQ(MC_fsWrite(h, nullptr, 4), M_E_ERROR);
  EXPECT_EQ(MC_fsClose(h), 0);
  // Closing ends the handle's validity: a second close fails, and so do reads, writes and seeks
  // through it.
  EXPECT_EQ(MC_fsClose(h), M_E_ERROR);
  EXPECT_EQ(MC_fsRead(h, buffer, 4), M_E_ERROR);
  EXPECT_EQ(MC_fsWrite(h, buffer, 4), M_E_ERROR);
  EXPECT_EQ(MC_fsSeek(h, 0, MC_FILE_SEEK_SET), M_E_ERROR);
  EXPECT_EQ(MC_fsClose(-1), M_E_ERROR);
  // None of the refused writes may have reached the file.
  EXPECT_EQ(ReadDataFile("f.bin"), "data");
}

TEST_F(FileSystemTest, RemoveAndExistReportTheFilesState) {
  EXPECT_EQ(MC_fsRemove("gone.bin", 0), M_E_NOTFOUND);
  WriteDataFile("held.bin", "x");
  int32_t h = MC_fsOpen("held.bin", MC_FILE_OPEN_RDONLY, 0);
  ASSERT_GE(h, 0);
  // An open file has its own code, so a caller can tell it from a missing one.
  EXPECT_EQ(MC_fsRemove("held.bin", 0), M_E_SHARINGVIOLATION);
  EXPECT_EQ(MC_fsClose(h), 0);
  // Success is 0, so the result must not be used as a truth value. The count below shows that the
  // query leaves no file open.
  EXPECT_EQ(MC_fsIsExist("held.bin", 0), 0);
  EXPECT_EQ(os->OpenFileCount(), 0u);
  EXPECT_EQ(MC_fsRemove("held.bin", 0), 0);
  EXPECT_EQ(MC_fsIsExist("held.bin", 0), M_E_NOTFOUND);
}

TEST_F(FileSystemTest, ExistFailsWhileAWriterHoldsTheFile) {
  WriteDataFile("busy.bin", "x");
  int32_t h = MC_fsOpen("busy.bin", MC_FILE_OPEN_RDWR, 0);
  ASSERT_GE(h, 0);
  // The file is there, yet the query fails while a writer holds it. The code differs from
  // M_E_NOTFOUND, so a nonzero result does not prove that the file is missing.
  EXPECT_EQ(MC_fsIsExist("busy.bin", 0), M_E_ERROR);
  // A second writer is refused too: opens share reading only.
  EXPECT_EQ(MC_fsOpen("busy.bin", MC_FILE_OPEN_WRTRUNC, 0), M_E_ERROR);
  EXPECT_EQ(MC_fsClose(h), 0);
}

TEST_F(FileSystemTest, SubFoldersCannotBeMade) {
  // Reports success but makes no folder, as the attribute query below shows. A creating open
  // inside it therefore fails, and a reading open finds nothing.
  EXPECT_EQ(MC_fsMkDir("data", 0), 0);
  EXPECT_EQ(MC_fsOpen("data/x.bin", MC_FILE_OPEN_RDWR, 0), M_E_ERROR);
  EXPECT_EQ(MC_fsOpen("data/x.bin", MC_FILE_OPEN_RDONLY, 0), M_E_NOTFOUND);
  uint32_t attributes = 0;
  EXPECT_FALSE(os->GetAttributes(PathOf("data"), &attributes));
  EXPECT_EQ(MC_fsRmDir("data", 0), 0);
  char buffer[8] = "keepme";
  // Listing succeeds without writing to the buffer, so the caller's old text stays in it.
  EXPECT_EQ(MC_fsList("", buffer, sizeof buffer, 0), 0);
  EXPECT_STREQ(buffer, "keepme");
}

TEST_F(FileSystemTest, LongNamesAreCutToTheLayersPathBuffer) {
  // Data folder (10) + "\" + 118 characters of the name make the 129 that fit.
  const std::string stem(200, 'n');
  // The two names differ from character 201 on, far behind the cut at 118, so both lead to the
  // same file. Long names must therefore differ early.
  Put((stem + "first.bin").c_str(), "long");
  EXPECT_EQ(MC_fsIsExist((stem + "other.txt").c_str(), 0), 0);
  EXPECT_EQ(ReadDataFile(std::string(118, 'n')), "long");
  // One character fewer gives another path, which fixes the cut at exactly 118.
  EXPECT_EQ(MC_fsIsExist(std::string(117, 'n').c_str(), 0), M_E_NOTFOUND);
}

TEST_F(FileSystemTest, FileAttributeFillsAttributesCreationTimeAndSize) {
  // Set before the file is made, so that its creation time comes from a known clock.
  os->SetClock(7);
  Put("info.bin", std::string(1234, 'i'));
  MC_FileInfo info{};
  EXPECT_EQ(MC_fsFileAttribute("info.bin", &info, 0), 0);
  EXPECT_NE(info.attributes & wipi::kAttrHidden, 0u);
  uint64_t created = 0;
  // Opened just to ask the driver for the creation time the record is compared with; the layer's
  // handle serves as the driver's too.
  int32_t h = MC_fsOpen("info.bin", MC_FILE_OPEN_RDONLY, 0);
  ASSERT_TRUE(os->FileCreationTime(h, &created));
  MC_fsClose(h);
  // The record has room for the low 32 bits of the 64-bit time.
  EXPECT_EQ(info.creationTimeLow, static_cast<uint32_t>(created));
  EXPECT_EQ(info.size, 1234u);
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

TEST_F(FileSystemTest, FileAttributeLeavesTheRecordAloneOnFailure) {
  // Three different patterns, so that a write to one of the fields, or a swap, would show.
  const MC_FileInfo untouched{0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC};
  MC_FileInfo info = untouched;
  EXPECT_EQ(MC_fsFileAttribute("none.bin", &info, 0), M_E_NOTFOUND);
  WriteDataFile("locked.bin", "x");
  int32_t h = MC_fsOpen("locked.bin", MC_FILE_OPEN_WRTRUNC, 0);
  ASSERT_GE(h, 0);
  // The file exists but is held by a writer, so the code is the general error and not the one for
  // a missing file.
  EXPECT_EQ(MC_fsFileAttribute("locked.bin", &info, 0), M_E_ERROR);
  MC_fsClose(h);
  EXPECT_EQ(info.attributes, untouched.attributes);
  EXPECT_EQ(info.creationTimeLow, untouched.creationTimeLow);
  EXPECT_EQ(info.size, untouched.size);
}

// Free space of the first fixed drive, rounded down to whole mebibytes and kept positive.
struct AvailableCase {
  const char* label;
  // No value stands for a machine without a fixed drive, which is an error, unlike a full drive
  // with 0 bytes free.
  std::optional<uint64_t> free;
  int32_t expected;
};

class FileSystemAvailable : public FileSystemTest, public ::testing::WithParamInterface<AvailableCase> {};

TEST_P(FileSystemAvailable, ReportsWholeMebibytes) {
  os->fixedDriveFree = GetParam().free;
  EXPECT_EQ(MC_fsAvailable(), GetParam().expected);
}

// Held in 64 bits, so that shifting it by 11 or 12 for 2 and 4 GiB does not overflow.
constexpr uint64_t kMiB = 1 << 20;
// 3.5 MiB is cut to 3 x 1048576 = 3145728. The cap 0x7FF00000 is 2047 MiB, the largest whole
// number of mebibytes a signed 32-bit result can hold; 2 GiB would turn negative. The case of 4
// GiB and 5 MiB shows that the cap must come before narrowing, since its low 32 bits alone would
// read as 5 MiB.
INSTANTIATE_TEST_SUITE_P(
    Drives, FileSystemAvailable,
    ::testing::Values(AvailableCase{"ThreeAndAHalfMiB", kMiB * 7 / 2, 3145728},
                      AvailableCase{"UnderOneMiB", kMiB - 1, 0}, AvailableCase{"Empty", 0, 0},
                      AvailableCase{"JustUnder2GiB", (kMiB << 11) - 1, 0x7FF00000},
                      AvailableCase{"Exactly2GiB", kMiB << 11, 0x7FF00000},
                      AvailableCase{"FourGiBAndABit", (kMiB << 12) + 5 * kMiB, 0x7FF00000},
                      AvailableCase{"Huge", ~uint64_t{0}, 0x7FF00000},
                      AvailableCase{"NoFixedDrive", std::nullopt, M_E_ERROR}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
