// The container written as a pending file beside the slot and moved over it later, and the
// writer of the tests' save slots against the container's own bytes.
#include "CEncryptFile.h"
#include "FileFaultOs.h"
#include "FrameworkFixture.h"
#include "SaveSlotWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace wipi {
namespace {

constexpr char kSlot[] = "Save2.dat";
// The pending file is the slot's name with .tmp added.
constexpr char kPending[] = "Save2.dat.tmp";

// Another salt changes every byte, so an old and a new payload cannot be confused even in part:
// salts 1 and 2 start with 1, 8, 15 and 2, 9, 16.
std::vector<uint8_t> Payload(size_t n, uint8_t salt) {
  std::vector<uint8_t> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 7 + salt);
  return p;
}

class EncryptFilePendingTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The container stores the clock, so a fixed one makes its bytes repeatable.
    os->SetClock(987654);
  }
  // Leaves the container filled but unwritten; the test then chooses SaveEnd for the slot or
  // SavePending for the file beside it.
  bool Begin(CEncryptFile& file, const std::vector<uint8_t>& payload) {
    file.SetIdentity("DROVANE-SAV");
    return file.SaveBegin(static_cast<uint32_t>(payload.size())) &&
           file.Write(payload.data(), static_cast<uint32_t>(payload.size()));
  }
  // A failed load gives an empty vector, which never equals the payloads compared here, as none of
  // those is empty.
  std::vector<uint8_t> Loaded(const char* name, size_t n) {
    CEncryptFile file;
    if (!file.LoadBegin(name)) return {};
    std::vector<uint8_t> out(n);
    return file.Read(out.data(), static_cast<uint32_t>(n)) ? out : std::vector<uint8_t>{};
  }
  bool Exists(const char* name) const { return std::filesystem::exists(DataDir() / name); }
};

// Walks both halves of a two-step save: SavePending must leave the slot's bytes alone, and
// CommitPending must replace the slot and use up the pending file.
TEST_F(EncryptFilePendingTest, ThePendingFileWaitsBesideTheSlotUntilItIsMoved) {
  const std::vector<uint8_t> old = Payload(6268, 1), next = Payload(6268, 2);
  CEncryptFile file;
  ASSERT_TRUE(Begin(file, old));
  ASSERT_TRUE(file.SaveEnd(kSlot));
  const std::string slot = ReadDataFile(kSlot);
  // A longer stale pending file goes first.
  WriteDataFile(kPending, std::string(9000, 'x'));
  os->SetClock(987999);
  ASSERT_TRUE(Begin(file, next));
  ASSERT_TRUE(file.SavePending(kSlot));
  EXPECT_EQ(ReadDataFile(kSlot), slot) << "the slot is untouched";
  // The 6268 payload bytes plus 24 of the container. Had the stale file only been written over,
  // its 9000 bytes would still show.
  EXPECT_EQ(std::filesystem::file_size(DataDir() / kPending), 6292u);
  EXPECT_EQ(Loaded(kPending, next.size()), next);
  EXPECT_EQ(Loaded(kSlot, old.size()), old);

  ASSERT_TRUE(CEncryptFile::CommitPending(kSlot));
  EXPECT_FALSE(Exists(kPending));
  EXPECT_EQ(Loaded(kSlot, next.size()), next);
  // A repeated commit must fail without harming the slot that the first one put in place.
  EXPECT_FALSE(CEncryptFile::CommitPending(kSlot)) << "nothing is pending any more";
  EXPECT_EQ(Loaded(kSlot, next.size()), next);
}

TEST_F(EncryptFilePendingTest, AFailedPendingWriteLeavesNoPendingFileAndTheSlotAsItWas) {
  const std::vector<uint8_t> old = Payload(100, 3), next = Payload(100, 4);
  CEncryptFile file;
  ASSERT_TRUE(Begin(file, old));
  ASSERT_TRUE(file.SaveEnd(kSlot));
  const std::string slot = ReadDataFile(kSlot);
  for (FileFaultOs::Fault fault : {FileFaultOs::Fault::Refuse, FileFaultOs::Fault::ShortWrite}) {
    SCOPED_TRACE(ToString(fault));
    FileFaultOs faults(DataDir());
    // Hits the first write. The fault object is made anew for each kind of failure, and the save
    // before the loop runs without one.
    faults.FailAt(1, fault, false, FileFaultOs::Op::Write);
    ASSERT_TRUE(Begin(file, next));
    EXPECT_FALSE(file.SavePending(kSlot));
    EXPECT_FALSE(Exists(kPending));
    // Compares the raw bytes, which is stricter than loading the old payload again.
    EXPECT_EQ(ReadDataFile(kSlot), slot);
  }
  EXPECT_FALSE(CEncryptFile::PendingName(std::string(121, 'a').c_str(), nullptr, 0));
}

// Holds the separate slot writer to the container's format byte for byte, with an empty payload, a
// single byte and a full record. Both sides need the same tick and identity, or the bytes differ.
TEST_F(EncryptFilePendingTest, TheSlotWriterWritesTheContainersBytes) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{6268}}) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> payload = Payload(n, 9);
    CEncryptFile file;
    ASSERT_TRUE(Begin(file, payload));
    ASSERT_TRUE(file.SaveEnd(kSlot));
    const std::vector<uint8_t> written =
        drovane::tools::SaveSlotWriter::Wrap(payload, static_cast<uint32_t>(os->Clock()), "DROVANE-SAV");
    EXPECT_EQ(ReadDataFile(kSlot), std::string(written.begin(), written.end()));
  }
  drovane::tools::SaveSlotWriter slot;
  EXPECT_EQ(slot.BuildRecord().size(), 6268u);
  EXPECT_EQ(slot.BuildFile(5, "x").size(), 6292u);
  // The first summary byte is the XOR of the argument's four bytes, here 4.
  EXPECT_EQ(slot.BuildSummary(0x01020304)[0], 0x01 ^ 0x02 ^ 0x03 ^ 0x04);
  // 256 is the first value too large for a byte; the writer must throw, not cut it to 0.
  slot.player.level = 256;
  EXPECT_THROW(slot.BuildRecord(), std::invalid_argument);
}

}  // namespace
}  // namespace wipi
