// "output.dlg": the texts fetched into the shared buffer, and the files refused whose table or
// strings would be read outside the bytes.
#include "CScriptTexts.h"
#include "DlgWriter.h"
#include "DvScriptVariables.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::DlgWriter;

// Overwrites four bytes in place, low byte first; the vector must already reach at + 4.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

class ScriptTextsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Start();
  }
  bool Parse(const std::vector<uint8_t>& bytes) { return texts.Parse(bytes.data(), static_cast<int32_t>(bytes.size())); }
  bool Logged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  void ClearLog() { std::filesystem::remove(DataDir() / kKsAssertLogName); }
  std::string Log() const { return ReadDataFile(kKsAssertLogName).c_str(); }
  void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what) {
    // A file without texts is parsed first, which makes Loaded() true, so the false below is the
    // work of the refused file.
    ASSERT_TRUE(Parse(DlgWriter().Build()));
    ClearLog();
    EXPECT_FALSE(Parse(bytes)) << what;
    EXPECT_FALSE(texts.Loaded()) << what;
    EXPECT_EQ(texts.Count(), 0) << what;
    EXPECT_NE(Log().find("DvGameScript"), std::string::npos) << what;
    EXPECT_EQ(CountMessages(WM_CLET_DESTROYED), 0u) << what;
    // Asked last, because a fetch with a bad index can write a log line of its own.
    EXPECT_STREQ(texts.GetText(0), "") << what;
  }

  CScriptTexts texts;
};

TEST_F(ScriptTextsTest, TextsAreCopiedIntoTheSharedBuffer) {
  DlgWriter writer;
  EXPECT_EQ(writer.Add("A"), 0u);
  EXPECT_EQ(writer.Add("BC"), 1u);
  const std::vector<uint8_t> bytes = writer.Build();
  // Four bytes of count, two offsets of four, then "A" and "BC" with their final zeros: 4 + 8 + 2
  // + 3.
  ASSERT_EQ(bytes.size(), 17u);
  ASSERT_TRUE(Parse(bytes));
  EXPECT_EQ(texts.Count(), 2);
  const char* text = texts.GetText(1);
  // The result points into the shared buffer, so the next GetText overwrites it: once text 0 is
  // fetched below, this pointer reads "A" as well.
  EXPECT_EQ(text, ScriptVariables.text);
  EXPECT_STREQ(text, "BC");
  EXPECT_STREQ(texts.GetText(0), "A");
  EXPECT_FALSE(Logged());
}

TEST_F(ScriptTextsTest, AnIndexPastTheTextsGivesAnEmptyTextAndALogLine) {
  DlgWriter writer;
  writer.Add("A");
  writer.Add("BC");
  ASSERT_TRUE(Parse(writer.Build()));
  for (int32_t index : {2, 3, -1, INT32_MAX}) {
    ClearLog();
    // A leftover of an earlier fetch, which must not come back as the text of a bad index.
    std::strcpy(ScriptVariables.text, "stale");
    EXPECT_STREQ(texts.GetText(index), "") << index;
    EXPECT_NE(Log().find(kKsOutOfArrayIndex), std::string::npos) << index;
  }
  EXPECT_EQ(CountMessages(WM_CLET_DESTROYED), 0u);
}

TEST_F(ScriptTextsTest, ALongTextIsCutAt1023BytesOnACharacterBoundary) {
  // 1,500 bytes: more than the writer allows, as a damaged file could hold.
  auto fileOf = [](const std::string& text) {
    // Count 1 and offset 8, the first byte behind the table; offsets count from the start of the
    // file.
    std::vector<uint8_t> bytes(8);
    PutLe32(bytes, 0, 1);
    PutLe32(bytes, 4, 8);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
  };
  ASSERT_TRUE(Parse(fileOf(std::string(1500, 'x'))));
  EXPECT_EQ(std::strlen(texts.GetText(0)), 1023u);
  EXPECT_EQ(ScriptVariables.text[1023], 0);
  // A two-byte character at bytes 1022-1023 would not fit whole.
  std::string hangul = std::string(1022, 'x');
  // The first pair takes bytes 1022 and 1023, counted from 0. Keeping 1,023 bytes would leave half
  // a character at the end, so the cut goes back to 1,022.
  for (int i = 0; i < 10; ++i) hangul += "\xB0\xA1";
  ASSERT_TRUE(Parse(fileOf(hangul)));
  EXPECT_EQ(std::strlen(texts.GetText(0)), 1022u);
  // 1,023 bytes exactly are whole.
  ASSERT_TRUE(Parse(fileOf(std::string(1021, 'x') + "\xB0\xA1")));
  EXPECT_EQ(std::string(texts.GetText(0)), std::string(1021, 'x') + "\xB0\xA1");
}

TEST_F(ScriptTextsTest, TablesAndOffsetsOutsideTheFileAreRefused) {
  DlgWriter writer;
  writer.Add("A");
  writer.Add("BC");
  const std::vector<uint8_t> good = writer.Build();
  ASSERT_TRUE(Parse(good));

  std::vector<uint8_t> bytes = good;
  // Four offsets need 4 + 16 = 20 bytes, and the file has 17.
  PutLe32(bytes, 0, 4);
  ExpectRefused(bytes, "C past the end");
  bytes = good;
  // In 32 bits 4 + 4 x C wraps to 0 here, so a check on the wrapped size would accept the table.
  PutLe32(bytes, 0, 0xFFFFFFFFu);
  ExpectRefused(bytes, "C of 2^32 - 1");
  bytes = good;
  PutLe32(bytes, 4, 0);
  ExpectRefused(bytes, "offset 0");
  bytes = good;
  // The table ends at byte 12, so a text at 8 would start among the offsets.
  PutLe32(bytes, 8, 8);
  ExpectRefused(bytes, "offset inside the table");
  bytes = good;
  PutLe32(bytes, 8, static_cast<uint32_t>(good.size()));
  ExpectRefused(bytes, "offset = length");
  bytes = good;
  // Without its closing zero the last text would run on past the bytes.
  bytes.back() = 'D';
  ExpectRefused(bytes, "no final 0");
  ExpectRefused({1, 0, 0}, "cut count");
  ExpectRefused({}, "empty");
}

TEST_F(ScriptTextsTest, NoStringsAtAllIsAFileWithoutTexts) {
  ASSERT_TRUE(Parse(DlgWriter().Build()));
  // Loaded() tells a file without texts from a refused one; Count() is 0 for both.
  EXPECT_TRUE(texts.Loaded());
  EXPECT_EQ(texts.Count(), 0);
  EXPECT_STREQ(texts.GetText(0), "");
}

// The resources are read when the platform starts.
class ScriptTextsLoadTest : public PlatformTest {};

TEST_F(ScriptTextsLoadTest, LoadReadsTheFileOrElseTheResource) {
  DlgWriter packed;
  packed.Add("packed");
  const std::vector<uint8_t> bytes = packed.Build();
  AddResource("script/output.dlg", std::string(bytes.begin(), bytes.end()));
  Start();
  CScriptTexts texts;
  ASSERT_TRUE(texts.Load("script/output.dlg"));
  EXPECT_STREQ(texts.GetText(0), "packed");
  DlgWriter file;
  file.Add("file");
  const std::vector<uint8_t> fileBytes = file.Build();
  std::filesystem::create_directories(DataDir() / "script");
  WriteDataFile("script/output.dlg", std::string(fileBytes.begin(), fileBytes.end()));
  // The same path now finds the file in the data folder, which goes before the resource.
  ASSERT_TRUE(texts.Load("script/output.dlg"));
  EXPECT_STREQ(texts.GetText(0), "file");
  EXPECT_FALSE(texts.Load("script/none.dlg"));
  // A failed Load does not keep the texts of the file before.
  EXPECT_FALSE(texts.Loaded());
}

}  // namespace
}  // namespace wipi
