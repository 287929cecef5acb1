// The save container under every failure of the file operations a save makes, and stopped after
// each of them: the slot holds the old save or, once a save reported success, the new one.
#include "CEncryptFile.h"
#include "FileFaultOs.h"
#include "FrameworkFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {
namespace {

constexpr char kSlot[] = "Save1.dat";
constexpr char kTemp[] = "Save1.dat.tmp";
constexpr uint32_t kRecordSize = 6268;  // the game's save record

using Payload = std::vector<uint8_t>;

Payload MakePayload(uint8_t salt) {
  Payload p(kRecordSize);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 31 + salt);
  return p;
}

class EncryptFileSaveTest : public FrameworkTest {
 protected:
  static bool Save(const Payload& payload) {
    CEncryptFile file;
    file.SetIdentity("DROVANE");
    if (!file.SaveBegin(kRecordSize)) return false;
    file.Write(payload.data(), kRecordSize);
    return file.SaveEnd(kSlot);
  }

  static std::optional<Payload> Load() {
    CEncryptFile file;
    if (!file.LoadBegin(kSlot)) return std::nullopt;
    Payload out(kRecordSize);
    if (!file.Read(out.data(), kRecordSize)) return std::nullopt;
    return out;
  }

  const Payload old_ = MakePayload(1);
  const Payload new_ = MakePayload(2);
};

TEST_F(EncryptFileSaveTest, StaleTemporaryFileThatWillNotGoRefusesTheSave) {
  ASSERT_TRUE(Save(old_));
  // Left by a save cut short, longer than the new container: writes never truncate.
  WriteDataFile(kTemp, std::string(7000, 'Z'));
  FileFaultOs faults(DataDir());
  faults.FailAt(1);  // its delete, while another program holds it for a moment
  EXPECT_FALSE(Save(new_));
  ASSERT_FALSE(faults.Steps().empty());
  EXPECT_EQ(faults.Steps()[0].op, FileFaultOs::Op::Delete);
  EXPECT_EQ(faults.Steps()[0].name, kTemp);
  EXPECT_EQ(Load(), old_);
}

// What lies in the data folder before the save.
struct Start {
  const char* name;
  bool previousSave;
  size_t staleTempBytes;  // a temporary file left by an earlier save cut short; 0 none
};
void PrintTo(const Start& s, std::ostream* out) { *out << s.name; }

class EncryptFileFaultTest : public EncryptFileSaveTest, public ::testing::WithParamInterface<Start> {};

TEST_P(EncryptFileFaultTest, EveryFailedOrStoppedSaveLeavesALoadableSlot) {
  os->SetClock(5000);
  if (GetParam().previousSave) {
    ASSERT_TRUE(Save(old_));
  }
  if (GetParam().staleTempBytes) WriteDataFile(kTemp, std::string(GetParam().staleTempBytes, '\x5A'));
  os->SetClock(9000);
  ExpectEveryFaultKeepsOldOrNew(DataDir(), [&] { return Save(new_); }, [] { return Load(); });
}

INSTANTIATE_TEST_SUITE_P(Folders, EncryptFileFaultTest,
                         ::testing::Values(Start{"NoSaveYet", false, 0}, Start{"PreviousSave", true, 0},
                                           Start{"StaleLongerTemporaryFile", true, 7000},
                                           Start{"StaleShorterTemporaryFile", true, 100}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace wipi
