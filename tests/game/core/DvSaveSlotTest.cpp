// The save slots' files: their names, whether they exist, and deleting them; slots outside 0-2
// are refused.
#include "DvSaveSlot.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace wipi {
namespace {

// Runs the slot functions on real files in the data folder; OnDisk looks at that folder directly,
// so a deletion is confirmed without relying on SaveExists.
class SaveSlotTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Start();
  }
  bool OnDisk(const char* name) const { return std::filesystem::exists(DataDir() / name); }
};

TEST(SaveSlotNameTest, NamesTheThreeSlotsAndRefusesOthers) {
  char name[16];
  for (int slot = 0; slot < kDvSaveSlots; ++slot) {
    ASSERT_TRUE(DvSaveSlotName(slot, name, sizeof name));
    EXPECT_EQ(std::string(name), "Save" + std::to_string(slot) + ".dat");
  }
  for (const int slot : {-1, 3, 10}) {
    // Junk goes in before each call, so the empty string shows that a refusal clears the buffer.
    std::strcpy(name, "junk");
    EXPECT_FALSE(DvSaveSlotName(slot, name, sizeof name)) << slot;
    EXPECT_STREQ(name, "") << slot;
  }
  // "Save0.dat" needs ten bytes.
  EXPECT_FALSE(DvSaveSlotName(0, name, 9));
  // One byte short for the terminator, the call leaves no truncated name behind.
  EXPECT_STREQ(name, "");
  EXPECT_TRUE(DvSaveSlotName(0, name, 10));
  EXPECT_FALSE(DvSaveSlotName(0, nullptr, 10));
}

TEST_F(SaveSlotTest, ExistsAndDeleteWorkOnTheSlotsFile) {
  WriteDataFile("Save1.dat", "data");
  // A neighbour that must survive the deletion of slot 1.
  WriteDataFile("Save2.dat", "data");
  EXPECT_FALSE(SaveExists(0));
  EXPECT_TRUE(SaveExists(1));
  EXPECT_TRUE(DeleteSaveSlot(1));
  EXPECT_FALSE(SaveExists(1));
  EXPECT_FALSE(OnDisk("Save1.dat"));
  EXPECT_TRUE(OnDisk("Save2.dat"));
  // Already gone counts as deleted.
  EXPECT_TRUE(DeleteSaveSlot(1));
  EXPECT_TRUE(DeleteSaveSlot(0));
}

TEST_F(SaveSlotTest, SlotsOutsideTheThreeAreRefused) {
  // These are the names slots 3 and -1 would form, so the refusals come from the slot number, not
  // from a missing file, which DeleteSaveSlot reports as success.
  WriteDataFile("Save3.dat", "data");
  WriteDataFile("Save-1.dat", "data");
  EXPECT_FALSE(SaveExists(3));
  EXPECT_FALSE(SaveExists(-1));
  EXPECT_FALSE(DeleteSaveSlot(3));
  EXPECT_FALSE(DeleteSaveSlot(-1));
  EXPECT_TRUE(OnDisk("Save3.dat"));
  EXPECT_TRUE(OnDisk("Save-1.dat"));
}

}  // namespace
}  // namespace wipi
