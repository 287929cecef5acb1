/*
 * Checks the encrypted save container through real files in the test's data folder: its layout,
 * its refusal of damaged files and its care for the previous save. Most tests save a payload,
 * change the file or the conditions, and load again. Two kinds of damage are kept apart: a wrong
 * length word leaves the file in place, while changed scrambled bytes get it deleted. The
 * fixture's clock supplies the tick, so it is fixed before each test.
 */
#include "CEncryptFile.h"
#include "FrameworkFixture.h"
#include "KsRandom.h"
#include "MCFileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wipi {
namespace {

constexpr char kSlot[] = "Save1.dat";
constexpr uint32_t kRecordSize = 6268;  // the game's save record

// The salt tells one save's payload from another's, so a test can see which of two saves was
// loaded.
std::vector<uint8_t> Payload(size_t n, uint8_t salt = 0) {
  std::vector<uint8_t> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 31 + salt);
  return p;
}

// Reads a little-endian word; four bytes must exist from the given offset. Going through uint8_t
// keeps a signed char such as 0x94 from spreading its sign bit. The bytes 94 18 00 00 give 148 +
// 24 * 256 = 6292.
uint32_t Le32(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

class EncryptFileTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    os->SetClock(123456);
  }

  bool Save(const std::vector<uint8_t>& payload, const char* name = kSlot) {
    CEncryptFile file;
    file.SetIdentity("DROVANE");
    if (!file.SaveBegin(static_cast<uint32_t>(payload.size()))) return false;
    // The result is dropped because SaveEnd must itself refuse an incomplete payload.
    file.Write(payload.data(), static_cast<uint32_t>(payload.size()));
    return file.SaveEnd(name);
  }

  // The payload of a container that loads, or nothing.
  std::optional<std::vector<uint8_t>> Load(size_t n, const char* name = kSlot) {
    // The size asked for may be less than the payload but not more. With size 0 a good container
    // still gives a value, an empty vector, so Load(0) being false means that LoadBegin refused.
    CEncryptFile file;
    if (!file.LoadBegin(name)) return std::nullopt;
    std::vector<uint8_t> out(n);
    if (!file.Read(out.data(), static_cast<uint32_t>(n))) return std::nullopt;
    return out;
  }

  bool SlotExists() const { return std::filesystem::exists(DataDir() / kSlot); }
};

TEST_F(EncryptFileTest, RecordMakesA6292ByteFileWithReadableLengthAndTick) {
  const std::vector<uint8_t> payload = Payload(kRecordSize);
  ASSERT_TRUE(Save(payload));
  const std::string bytes = ReadDataFile(kSlot);
  ASSERT_EQ(bytes.size(), 6292u);
  // The length word counts the whole file: 6268 payload bytes and 24 of the container.
  EXPECT_EQ(Le32(bytes, 0), 6292u);
  EXPECT_EQ(Le32(bytes, 4), 123456u);
  // Everything from offset 8 on is scrambled: the identity is not readable.
  EXPECT_EQ(bytes.find("DROVANE"), std::string::npos);
  EXPECT_EQ(Load(kRecordSize), payload);
}

TEST_F(EncryptFileTest, LoadGivesTickAndIdentityAndStopsAtThePayloadEnd) {
  ASSERT_TRUE(Save(Payload(100)));
  CEncryptFile file;
  ASSERT_TRUE(file.LoadBegin(kSlot));
  EXPECT_EQ(file.Tick(), 123456u);
  EXPECT_STREQ(file.Identity(), "DROVANE");
  // A reader that expects the whole record from a shorter container gets nothing.
  std::vector<uint8_t> record(kRecordSize, 0xEE);
  EXPECT_FALSE(file.Read(record.data(), kRecordSize));
  // The 0xEE filling shows that a refused read writes nothing, not even the 100 bytes it could
  // have given.
  EXPECT_EQ(record, std::vector<uint8_t>(kRecordSize, 0xEE));
  std::vector<uint8_t> part(100);
  EXPECT_TRUE(file.Read(part.data(), 60));
  // After 60 of 100 bytes, 41 is one too many. The refusal must not move the read position, or the
  // next read of 40 would fail.
  EXPECT_FALSE(file.Read(part.data() + 60, 41));
  EXPECT_TRUE(file.Read(part.data() + 60, 40));
  EXPECT_EQ(part, Payload(100));
}

TEST_F(EncryptFileTest, EmptyIdentityTakesThePhoneNumber) {
  CEncryptFile file;
  ASSERT_TRUE(file.SaveBegin(4));
  file.Write("abcd", 4);
  ASSERT_TRUE(file.SaveEnd(kSlot));
  CEncryptFile loaded;
  ASSERT_TRUE(loaded.LoadBegin(kSlot));
  // The 12-digit number, cut to the field's 11 characters.
  EXPECT_STREQ(loaded.Identity(), "01000000000");

  CEncryptFile named;
  named.SetIdentity("ABCDEFGHIJKLMNOP");
  // The cut happens in SetIdentity already, before any save: 16 letters become 11.
  EXPECT_STREQ(named.Identity(), "ABCDEFGHIJK");
}

TEST_F(EncryptFileTest, AnyFlippedByteFromOffset8IsRefusedAndDeleted) {
  ASSERT_TRUE(Save(Payload(40)));
  const std::string good = ReadDataFile(kSlot);
  // A payload of 40 makes a file of 64 bytes, so offsets 8 to 63 are each tried. The loop starts
  // behind the length word, whose damage is handled differently.
  for (size_t at = 8; at < good.size(); ++at) {
    SCOPED_TRACE(at);
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    // Written again each round, since the refused load deletes the file.
    WriteDataFile(kSlot, bad);
    EXPECT_FALSE(Load(40));
    EXPECT_FALSE(SlotExists());
  }
  EXPECT_NE(AssertLog().find("CEncryptFile::LoadEnd() 불법적인 세이브 파일 조작 적발!!!"), std::string::npos);
  // A damaged save is reported, not fatal.
  EXPECT_EQ(Shutdowns(), 0u);
}

TEST_F(EncryptFileTest, FlippedBytesAcrossTheRecordAreRefused) {
  ASSERT_TRUE(Save(Payload(kRecordSize)));
  const std::string good = ReadDataFile(kSlot);
  // Samples both ends and the middle of the 6292 bytes in place of every offset. The masks change
  // the lowest bit, the highest bit and the whole byte.
  for (size_t at : {size_t{8}, size_t{19}, size_t{20}, size_t{3000}, good.size() - 5, good.size() - 1}) {
    for (uint8_t mask : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << at << " " << int{mask});
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ mask);
      WriteDataFile(kSlot, bad);
      EXPECT_FALSE(Load(kRecordSize));
      EXPECT_FALSE(SlotExists());
    }
  }
}

TEST_F(EncryptFileTest, WrongLengthWordIsRefusedAndTheFileKept) {
  ASSERT_TRUE(Save(Payload(64)));
  std::string bad = ReadDataFile(kSlot);
  // The word claims 89 bytes for a file of 88.
  bad[0] = static_cast<char>(bad[0] + 1);
  WriteDataFile(kSlot, bad);
  EXPECT_FALSE(Load(64));
  // A file of the wrong length is kept, unlike one whose scrambled part was changed.
  EXPECT_TRUE(SlotExists());
  EXPECT_NE(AssertLog().find("CEncryptFile::LoadBegin() 실제 파일크기와 헤더에 저장된 파일크기 불일치!!!"),
            std::string::npos);
  EXPECT_EQ(Shutdowns(), 0u);
}

TEST_F(EncryptFileTest, FilesTooSmallForAContainerAreRefused) {
  // Each one's length word matches its size, so only the size check stands in the way.
  for (size_t n : {size_t{0}, size_t{4}, size_t{8}, size_t{23}}) {
    SCOPED_TRACE(n);
    std::string tiny(n, '\0');
    if (n >= 4) tiny[0] = static_cast<char>(n);
    WriteDataFile(kSlot, tiny);
    EXPECT_FALSE(Load(0));
  }
}

TEST_F(EncryptFileTest, ShortFilesThatClaimAnotherSizeAreReportedAndKept) {
  // The explicit lengths are needed because a zero byte would otherwise end the string early.
  const std::string files[] = {
      std::string(1, '\x01'),  // too short to hold the length word
      std::string("\x03\x00\x00", 3),
      std::string("\x05\x00\x00\x00", 4),  // one byte more than it has
      std::string(8, '\0'),
      std::string("\x18\x00\x00\x00", 4) + std::string(19, 'x'),  // a whole container's 24
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.size());
    // Removes the log so that the message found below comes from this file and not from an earlier
    // round.
    std::filesystem::remove(DataDir() / kKsAssertLogName);
    WriteDataFile(kSlot, bytes);
    EXPECT_FALSE(Load(0));
    EXPECT_NE(AssertLog().find("CEncryptFile::LoadBegin() 실제 파일크기와 헤더에 저장된 파일크기 불일치!!!"),
              std::string::npos);
    EXPECT_EQ(ReadDataFile(kSlot), bytes);
  }
  EXPECT_EQ(Shutdowns(), 0u);
}

TEST_F(EncryptFileTest, SamePayloadAtAnotherTickGivesOtherBytes) {
  const std::vector<uint8_t> payload = Payload(200);
  ASSERT_TRUE(Save(payload));
  const std::string first = ReadDataFile(kSlot);
  os->SetClock(123457);
  ASSERT_TRUE(Save(payload));
  const std::string second = ReadDataFile(kSlot);
  ASSERT_EQ(first.size(), second.size());
  // The first 8 bytes are left out because the tick stored there differs anyway; the scrambled
  // rest must differ too.
  EXPECT_NE(first.substr(8), second.substr(8));
  EXPECT_EQ(Load(200), payload);
}

// Both directions must end by seeding the shared generator from the clock of that moment. The
// clock moves between SaveBegin and SaveEnd to tell the two apart: the seed becomes 200000, while
// the stored tick stays 123456, the time of SaveBegin.
TEST_F(EncryptFileTest, SaveAndLoadLeaveTheSharedSeedAtTheClock) {
  CEncryptFile file;
  ASSERT_TRUE(file.SaveBegin(16));
  file.Write(Payload(16).data(), 16);
  os->SetClock(200000);
  ASSERT_TRUE(file.SaveEnd(kSlot));
  EXPECT_EQ(GetRandomSeed(), 200000u);

  os->SetClock(300000);
  // A seed of 7 makes the change visible: after the load it is neither 7 nor the container's tick.
  SetRandomSeed(7);
  CEncryptFile loaded;
  ASSERT_TRUE(loaded.LoadBegin(kSlot));
  EXPECT_EQ(loaded.Tick(), 123456u);
  EXPECT_EQ(GetRandomSeed(), 300000u);
}

TEST_F(EncryptFileTest, FailedWriteLeavesThePreviousSaveLoadable) {
  const std::vector<uint8_t> old = Payload(kRecordSize, 1);
  ASSERT_TRUE(Save(old));
  // The container needs 6292 bytes, so the limit is reached partway.
  faulty().writeLimit = 1000;  // the disk fills up in the middle of the next save
  EXPECT_FALSE(Save(Payload(kRecordSize, 2)));
  faulty().writeLimit = UINT32_MAX;
  EXPECT_EQ(Load(kRecordSize), old);
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "Save1.dat.tmp"));
}

TEST_F(EncryptFileTest, SaveOverAnOpenSlotFailsAndKeepsIt) {
  const std::vector<uint8_t> old = Payload(50, 1);
  ASSERT_TRUE(Save(old));
  const int32_t reader = MC_fsOpen(kSlot, MC_FILE_OPEN_RDONLY, 0);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(Save(Payload(50, 2)));
  // The reader kept the slot from being replaced; it is closed before the slot is loaded.
  MC_fsClose(reader);
  EXPECT_EQ(Load(50), old);
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "Save1.dat.tmp"));
}

TEST_F(EncryptFileTest, ReplacingALongerSaveLeavesNoOldBytes) {
  ASSERT_TRUE(Save(Payload(500, 1)));
  ASSERT_TRUE(Save(Payload(10, 2)));
  // 10 payload bytes and 24 of the container, against 524 for the save before it.
  EXPECT_EQ(ReadDataFile(kSlot).size(), 34u);
  EXPECT_EQ(Load(10), Payload(10, 2));
}

TEST_F(EncryptFileTest, IncompletePayloadIsAssertedAndNotWritten) {
  const std::vector<uint8_t> old = Payload(30, 1);
  ASSERT_TRUE(Save(old));
  CEncryptFile file;
  ASSERT_TRUE(file.SaveBegin(30));
  file.Write(Payload(20).data(), 20);
  // 20 of 30 bytes are in, so 11 more would make 31. The refused write adds nothing, and SaveEnd
  // then finds the payload short.
  EXPECT_FALSE(file.Write(Payload(11).data(), 11));  // past the payload
  EXPECT_FALSE(file.SaveEnd(kSlot));
  EXPECT_NE(AssertLog().find(kKsMissOfCalculate), std::string::npos);
  EXPECT_EQ(Load(30), old);
}

}  // namespace
}  // namespace wipi
