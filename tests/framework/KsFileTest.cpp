/*
 * Covers reading whole resources and files, plain or inflated from a zt1 container, and the
 * helpers that write, read, test and delete a file by name. The whole-file readers return a buffer
 * that the caller must release with FreeFileBuffer, and null on failure; the length comes back
 * through a pointer. Resources have to be added before the platform starts, while data files can
 * be written at any time. Several tests also check that no file stays open, on success and on
 * failure.
 */
#include "FrameworkFixture.h"
#include "KsFile.h"
#include "MCFileSystem.h"
#include "Zt1Writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::MakeZt1;
using drovane::tools::MakeZt1Stored;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Repeatable bytes that vary along the way, each cut to 8 bits: index 40 gives 280 + 3 = 283,
// stored as 27.
std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 13);
  return data;
}

// Writes the low byte first, so 0x00100000 becomes 00 00 10 00. The four bytes from at must
// already exist in the vector.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The buffer's bytes, then the buffer released as the readers' callers release it. The size is
// taken by reference: it is read after the reader has set it.
std::string Take(uint8_t* buffer, const int32_t& size) {
  // A failed read turns into a text that no test expects, so it shows up as a mismatch instead of
  // a crash.
  if (!buffer) return "<null>";
  std::string bytes(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  FreeFileBuffer(buffer);
  return bytes;
}

class KsResourceTest : public FrameworkTest {
 protected:
  // Resources are read when the library loads, so the platform starts again after adding them.
  void AddAndRestart(const std::string& path, const std::vector<uint8_t>& bytes) {
    AddResource(path, Text(bytes));
    ResetPlatformForTest();
    Start();
  }
};

TEST_F(KsResourceTest, WholeResourceAndItsSize) {
  AddAndRestart("menu/Title.gui", Bytes("layout bytes"));
  int32_t size = -1;
  EXPECT_EQ(Take(LoadWholeResource("menu/Title.gui", &size), size), "layout bytes");
  EXPECT_EQ(size, 12);
  // A marker value: a missing resource must set the size to 0, not leave it as it was.
  size = 77;
  EXPECT_EQ(LoadWholeResource("menu/Missing.gui", &size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(LoadWholeResource("menu/Missing.gui", nullptr), nullptr);
}

TEST_F(KsResourceTest, EmptyResourceStillGivesABuffer) {
  AddAndRestart("data/empty.bin", {});
  int32_t size = -1;
  uint8_t* buffer = LoadWholeResource("data/empty.bin", &size);
  // An empty resource is a success with size 0, so callers can take null as failure alone. The
  // buffer still has to be released.
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 0);
  FreeFileBuffer(buffer);
}

TEST_F(KsResourceTest, ExistsReportsTheSizeAndReadsNothing) {
  AddAndRestart("script/001.mls", Bytes("12345"));
  int32_t size = -1;
  EXPECT_TRUE(KsResourceExists("script/001.mls", &size));
  EXPECT_EQ(size, 5);
  EXPECT_TRUE(KsResourceExists("script/001.mls", nullptr));
  // Unlike LoadWholeResource, the existence check leaves the size untouched when nothing is found.
  size = 9;
  EXPECT_FALSE(KsResourceExists("script/002.mls", &size));
  EXPECT_EQ(size, 9);
}

TEST_F(KsResourceTest, Zt1InflatesToTheUnpackedSize) {
  const std::vector<uint8_t> data = Sample(5000);
  AddAndRestart("data/XlsItem.zt1", MakeZt1(data));
  int32_t size = -1;
  EXPECT_EQ(Take(KsReadResource("data/XlsItem.zt1", true, &size), size), Text(data));
  EXPECT_EQ(size, 5000);
  // Without unpacking, the container as it is.
  EXPECT_EQ(Take(KsReadResource("data/XlsItem.zt1", false, &size), size), Text(MakeZt1(data)));
  // The automatic form decides by the name and gives the same bytes as asking for unpacking.
  EXPECT_EQ(Take(KsLoadResourceAuto("data/XlsItem.zt1", &size), size), Text(data));
}

TEST_F(KsResourceTest, StoredFormIsTakenWhenTheStreamDoesNotInflate) {
  const std::vector<uint8_t> data = Sample(300);
  std::vector<uint8_t> stored = MakeZt1Stored(data);
  // The 19 extra bytes are two size words (8), the zlib header (2), one stored block's header (5)
  // and the Adler-32 (4).
  ASSERT_EQ(stored.size(), data.size() + 19);
  // Only the checksum is damaged. The data itself is intact, so it can still be copied out from
  // behind the headers.
  stored.back() ^= 0xFF;  // a broken Adler-32: zlib refuses the stream
  AddAndRestart("data/XlsMap.zt1", stored);
  int32_t size = -1;
  EXPECT_EQ(Take(KsReadResource("data/XlsMap.zt1", true, &size), size), Text(data));
  EXPECT_EQ(size, 300);
}

TEST_F(KsResourceTest, BrokenContainersGiveNull) {
  const std::vector<uint8_t> good = MakeZt1(Sample(4000));
  struct Case {
    const char* path;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"data/half.zt1", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}});
  // Three bytes do not even hold the first size word.
  cases.push_back({"data/header.zt1", {good.begin(), good.begin() + 3}});
  std::vector<uint8_t> corrupt = good;
  // Starting at 12 keeps both size words and the zlib header intact, so the failure has to come
  // from inflating the data.
  for (size_t i = 12; i < corrupt.size(); i += 5) corrupt[i] ^= 0x5A;
  cases.push_back({"data/corrupt.zt1", corrupt});
  // The packed size claims more than the resource holds.
  std::vector<uint8_t> longer = good;
  // Claims 1,048,576 packed bytes; the reader must compare this with the real length before it
  // reads that far.
  PutLe32(longer, 0, 0x00100000);
  cases.push_back({"data/longer.zt1", longer});
  // A resource shorter than the stored-form headers whose size word would match a negative
  // length.
  std::vector<uint8_t> tiny(10, 0);
  // 10 - 19 is -9, stored as 0xFFFFFFF7. A test for the stored form that only compares this word
  // with the length less 19 would match and then copy with a negative length.
  PutLe32(tiny, 4, static_cast<uint32_t>(10 - 19));
  cases.push_back({"data/tiny.zt1", tiny});
  // One restart serves all the cases, because they are all added before it.
  for (const Case& c : cases) AddResource(c.path, Text(c.bytes));
  ResetPlatformForTest();
  Start();
  for (const Case& c : cases) {
    int32_t size = 77;
    EXPECT_EQ(KsReadResource(c.path, true, &size), nullptr) << c.path;
    // The size is cleared on each failure, whatever stage it came from.
    EXPECT_EQ(size, 0) << c.path;
  }
}

TEST_F(KsResourceTest, Zt1IsFoundAnywhereInTheName) {
  const std::vector<uint8_t> data = Sample(100);
  AddResource("data/old.zt1.bak", Text(MakeZt1(data)));
  AddResource("data/plain.bin", Text(MakeZt1(data)));
  ResetPlatformForTest();
  Start();
  int32_t size = 0;
  EXPECT_EQ(Take(KsLoadResourceAuto("data/old.zt1.bak", &size), size), Text(data));
  // The contents are a valid container, but the name lacks zt1, so the bytes come back still
  // packed.
  EXPECT_EQ(Take(KsLoadResourceAuto("data/plain.bin", &size), size), Text(MakeZt1(data)));
}

// Without a resource library the lookups open loose files; every one must be closed again.
class KsLooseResourceTest : public FrameworkTest {
 protected:
  // The platform is reset before the library is replaced, and started again after it. The old
  // directory has to be removed first, since a plain file cannot be created over it; that file
  // cannot be loaded as a module, so the lookups fall back to loose files.
  void SetUp() override {
    FrameworkTest::SetUp();
    ResetPlatformForTest();
    std::filesystem::remove_all(LibraryDir());
    std::ofstream(LibraryDir()) << "not a module";
    std::filesystem::create_directories(temp_.path() / "data");
    std::ofstream(temp_.path() / "data" / "x.bin", std::ios::binary) << "loose";
    Start();
    // Without this check, the tests could pass by way of a loaded library and never open a loose
    // file.
    ASSERT_EQ(Platform().resourceLibrary, 0u);
  }
};

TEST_F(KsLooseResourceTest, ExistsAndReadsLeaveNoFileOpen) {
  int32_t size = 0;
  EXPECT_TRUE(KsResourceExists("data/x.bin", &size));
  EXPECT_EQ(size, 5);
  // Finding the size of a loose file means opening it, so the check has to close it again.
  EXPECT_EQ(os->OpenFileCount(), 0u);
  EXPECT_EQ(Take(LoadWholeResource("data/x.bin", &size), size), "loose");
  EXPECT_EQ(os->OpenFileCount(), 0u);
  EXPECT_FALSE(KsResourceExists("data/y.bin", &size));
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

using KsFileTest = FrameworkTest;

TEST_F(KsFileTest, ReadFileRawAndUnpacked) {
  const std::vector<uint8_t> data = Sample(2000);
  WriteDataFile("raw.bin", "file bytes");
  WriteDataFile("table.zt1", Text(MakeZt1(data)));
  int32_t size = 0;
  EXPECT_EQ(Take(KsReadFile("raw.bin", false, &size), size), "file bytes");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(Take(KsReadFile("table.zt1", true, &size), size), Text(data));
  EXPECT_EQ(size, 2000);
  // Here too the name alone chooses between unpacking and raw bytes.
  EXPECT_EQ(Take(KsLoadFileAuto("table.zt1", &size), size), Text(data));
  EXPECT_EQ(Take(KsLoadFileAuto("raw.bin", &size), size), "file bytes");
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

TEST_F(KsFileTest, MissingFileLeavesTheSizeAlone) {
  int32_t size = 77;
  EXPECT_EQ(KsReadFile("Save1.dat", false, &size), nullptr);
  // A file that cannot be opened leaves the size as it was, whereas a missing resource sets it to
  // 0. Callers must test the buffer, not the size.
  EXPECT_EQ(size, 77);
}

TEST_F(KsFileTest, FileHasNoStoredFormFallback) {
  std::vector<uint8_t> stored = MakeZt1Stored(Sample(50));
  // The same damage that a resource survives through its stored form. For a file it is a failure,
  // and since the file was opened, the size is set to 0.
  stored.back() ^= 0xFF;
  WriteDataFile("stored.zt1", Text(stored));
  int32_t size = 77;
  EXPECT_EQ(KsReadFile("stored.zt1", true, &size), nullptr);
  EXPECT_EQ(size, 0);
}

TEST_F(KsFileTest, WriteKeepsTheBytesBeyondItsLength) {
  WriteDataFile("Save0.dat", std::string(1000, 'o'));
  const std::string record(512, 'n');
  int32_t handle = -100;
  EXPECT_TRUE(KsFileWrite(&handle, record.data(), "Save0.dat", 512));
  // The handle only reports how the open went. The file is already closed on return, so it must
  // not be used for further access.
  EXPECT_GE(handle, 0);
  EXPECT_EQ(ReadDataFile("Save0.dat"), record + std::string(488, 'o'));
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

TEST_F(KsFileTest, WriteCreatesAMissingFile) {
  EXPECT_FALSE(KsFileExists("option.sav"));
  // The handle pointer may be null when the caller does not need the error.
  EXPECT_TRUE(KsFileWrite(nullptr, "abc", "option.sav", 3));
  EXPECT_TRUE(KsFileExists("option.sav"));
  EXPECT_EQ(KsFileSize("option.sav"), 3);
  EXPECT_EQ(ReadDataFile("option.sav"), "abc");
}

TEST_F(KsFileTest, PartialWriteIsAFailure) {
  // The platform now writes 100 of the 512 bytes and still reports success, so the helper has to
  // compare the count written with the length. It must close the file on this path as well.
  faulty().writeLimit = 100;
  const std::string record(512, 'r');
  EXPECT_FALSE(KsFileWrite(nullptr, record.data(), "Save2.dat", 512));
  EXPECT_EQ(os->OpenFileCount(), 0u);
  faulty().writeLimit = UINT32_MAX;
  EXPECT_TRUE(KsFileWrite(nullptr, record.data(), "Save2.dat", 512));
}

TEST_F(KsFileTest, WriteThatCannotOpenReportsTheError) {
  int32_t handle = 0;
  EXPECT_FALSE(KsFileWrite(&handle, "x", "nodir/x.bin", 1));  // sub-folders cannot be made
  EXPECT_LT(handle, 0);
}

TEST_F(KsFileTest, ReadMustFillTheWholeLength) {
  WriteDataFile("short.bin", "12345");
  char buffer[8] = {};
  int32_t handle = 0;
  // Eight bytes are asked of a five-byte file, so the read fails although some data was there. The
  // buffer's contents cannot be relied on after that.
  EXPECT_FALSE(KsFileRead(&handle, buffer, "short.bin", 8));
  EXPECT_TRUE(KsFileRead(&handle, buffer, "short.bin", 5));
  EXPECT_EQ(std::string(buffer, 5), "12345");
  EXPECT_FALSE(KsFileRead(&handle, buffer, "none.bin", 1));
  // The code for a file that does not exist, the same one KsFileOpen returns.
  EXPECT_EQ(handle, -12);
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

TEST_F(KsFileTest, ExistsSizeDeleteAndOpen) {
  WriteDataFile("Save1.dat", "0123456789");
  EXPECT_TRUE(KsFileExists("Save1.dat"));
  EXPECT_EQ(KsFileSize("Save1.dat"), 10);
  // A missing file has size 0, just as an empty one would, so only KsFileExists can tell them
  // apart.
  EXPECT_EQ(KsFileSize("none.dat"), 0);
  const int32_t handle = KsFileOpen("Save1.dat", 1, 0);
  ASSERT_GE(handle, 0);
  EXPECT_FALSE(KsFileDelete("Save1.dat"));  // still open
  // Once the handle is closed, the same delete succeeds.
  MC_fsClose(handle);
  EXPECT_TRUE(KsFileDelete("Save1.dat"));
  EXPECT_FALSE(KsFileExists("Save1.dat"));
  EXPECT_FALSE(KsFileDelete("Save1.dat"));
  EXPECT_EQ(KsFileOpen("Save1.dat", 1, 0), -12);
}

}  // namespace
}  // namespace wipi
