/*
 * Checks renaming inside the data folder: the source takes over an existing target or a new name,
 * and a rename that is refused leaves the files as they were. Sources are made through the layer,
 * so that they carry its hidden attribute, and the results are read back from the data folder.
 * Since a handle on either file blocks the rename, the helpers close what they open.
 */
#include "HeadlessOs.h"
#include "MCFileSystem.h"
#include "MCKernel.h"
#include "OsDriver.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

class FileRenameTest : public wipi::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Start();
  }

  // A file made through the layer, hidden as all of its files are.
  void Put(const char* name, const std::string& bytes) {
    const int32_t h = MC_fsOpen(name, MC_FILE_OPEN_RDWR, 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(MC_fsWrite(h, bytes.data(), static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(MC_fsClose(h), 0);
  }

  uint32_t Attributes(const char* name) {
    // Cleared first, so that a failed query yields no attributes and the check for hidden fails as
    // well.
    MC_FileInfo info = {};
    EXPECT_EQ(MC_fsFileAttribute(name, &info, 0), 0);
    return info.attributes;
  }

  bool Exists(const char* name) const { return std::filesystem::exists(DataDir() / name); }
};

TEST_F(FileRenameTest, ReplacesTheTargetAndKeepsTheMovedFilesAttributes) {
  Put("new.tmp", "fresh");
  // The old content is longer than the new one, so a tail left over from it would show in the
  // comparison.
  WriteDataFile("slot.dat", "an older and longer content");
  EXPECT_EQ(MC_fsRename("new.tmp", "slot.dat", 0), M_E_SUCCESS);
  EXPECT_FALSE(Exists("new.tmp"));
  EXPECT_EQ(ReadDataFile("slot.dat"), "fresh");
  EXPECT_TRUE(Attributes("slot.dat") & wipi::kAttrHidden);
}

TEST_F(FileRenameTest, MovesToANewName) {
  Put("a.tmp", "data");
  EXPECT_EQ(MC_fsRename("a.tmp", "b.dat", 0), M_E_SUCCESS);
  EXPECT_EQ(ReadDataFile("b.dat"), "data");
  EXPECT_TRUE(Attributes("b.dat") & wipi::kAttrHidden);
}

TEST_F(FileRenameTest, RefusedWhileEitherFileIsOpen) {
  Put("a.tmp", "new");
  Put("b.dat", "old");
  for (const char* open : {"a.tmp", "b.dat"}) {
    SCOPED_TRACE(open);
    // A handle for reading is enough to block the rename, on the source as well as on the target.
    const int32_t h = MC_fsOpen(open, MC_FILE_OPEN_RDONLY, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(MC_fsRename("a.tmp", "b.dat", 0), M_E_ERROR);
    // Closed before the next round, which must find no other file open and both files still in
    // place.
    MC_fsClose(h);
    EXPECT_EQ(ReadDataFile("a.tmp"), "new");
    EXPECT_EQ(ReadDataFile("b.dat"), "old");
  }
}

TEST_F(FileRenameTest, MissingSourceOrNullNamesFail) {
  Put("b.dat", "old");
  EXPECT_EQ(MC_fsRename("missing.tmp", "b.dat", 0), M_E_ERROR);
  // A missing source must be noticed before the target is removed, or the old content would be
  // lost.
  EXPECT_EQ(ReadDataFile("b.dat"), "old");
  EXPECT_EQ(MC_fsRename(nullptr, "b.dat", 0), M_E_ERROR);
  EXPECT_EQ(MC_fsRename("b.dat", nullptr, 0), M_E_ERROR);
}

}  // namespace
