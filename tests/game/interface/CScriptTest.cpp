// ".mls" parsing: the commands as stored, and the files refused before a handler could read a
// parameter that is not there or an opcode could index past the handler table.
#include "CScript.h"
#include "DvScriptOpcode.h"
#include "DvScriptParamCount.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "MlsAssembler.h"
#include "MlsWriter.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::MlsCommand;
using drovane::tools::MlsWriter;

// Parse replaces what script holds, so a test can parse several files in turn. The platform is
// started first because refusals are read back from its log file and messages.
class ScriptParseTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Start();
  }
  bool Parse(const std::vector<uint8_t>& bytes) {
    return script.Parse(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  bool Logged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  void ClearLog() { std::filesystem::remove(DataDir() / kKsAssertLogName); }
  std::string Log() const { return ReadDataFile(kKsAssertLogName).c_str(); }
  // What a refused file leaves: no nodes, the log line of the interpreter, the game running.
  void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& what) {
    // Emptied first, so the lines found below come from this refusal and not from an earlier one.
    ClearLog();
    EXPECT_FALSE(Parse(bytes)) << what;
    EXPECT_EQ(script.firstNode, nullptr) << what;
    EXPECT_EQ(script.nodeCount, 0) << what;
    EXPECT_NE(Log().find("DvGameScript"), std::string::npos) << what;
    EXPECT_NE(Log().find(kKsWrongParameter), std::string::npos) << what;
    EXPECT_EQ(CountMessages(WM_CLET_DESTROYED), 0u) << what;
  }

  CScript script;
};

TEST_F(ScriptParseTest, CommandsBecomeNodesInFileOrderWithKindsAndSignedValues) {
  MlsWriter writer;
  // AddRaw sets the parameter's kind as well, here 7 with value 3; both have to survive parsing.
  writer.AddRaw(MlsCommand{SCRIPT_LABEL, {{7, 3}}, {}});
  // 0x80000000 is past the largest int32. Its bits are stored as they are and come back as
  // INT32_MIN.
  writer.Add(SCRIPT_SET_SWITCH, {-1, 0x80000000});
  writer.Add(SCRIPT_END);
  ASSERT_TRUE(Parse(writer.Build()));
  EXPECT_EQ(script.nodeCount, 3);
  const ScriptNode* label = script.firstNode;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->opcode, SCRIPT_LABEL);
  ASSERT_EQ(label->paramCount, 1u);
  EXPECT_EQ(label->params[0].kind, 7u);
  EXPECT_EQ(label->P(0), 3);
  EXPECT_EQ(label->params[0].reserved, 0u);
  const ScriptNode* set = label->next;
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->P(0), -1);
  EXPECT_EQ(set->P(1), INT32_MIN);
  const ScriptNode* end = set->next;
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->paramCount, 0u);
  // A command without parameters has a null params, so paramCount must be looked at before P.
  EXPECT_EQ(end->params, nullptr);
  EXPECT_EQ(end->next, nullptr);
  EXPECT_FALSE(Logged());
}

TEST_F(ScriptParseTest, ExtraParametersAreKept) {
  ASSERT_TRUE(Parse(MlsWriter().Add(SCRIPT_WAIT, {5, 6, 7}).Build()));
  ASSERT_NE(script.firstNode, nullptr);
  EXPECT_EQ(script.firstNode->paramCount, 3u);
  EXPECT_EQ(script.firstNode->P(2), 7);
}

TEST_F(ScriptParseTest, ACountOfZeroOrLessIsAnEmptyScript) {
  // The END command is still in the bytes but is not read: a count of 0 or less leaves the rest of
  // the file unchecked, whereas a count of 1 followed by two commands is refused.
  for (int32_t count : {0, -1, INT32_MIN}) {
    ASSERT_TRUE(Parse(MlsWriter().Add(SCRIPT_END).DeclareCount(count).Build())) << count;
    EXPECT_EQ(script.firstNode, nullptr) << count;
    EXPECT_EQ(script.nodeCount, 0) << count;
  }
  EXPECT_FALSE(Logged());
}

TEST_F(ScriptParseTest, EveryCutAndAByteMoreAreRefused) {
  const std::vector<uint8_t> whole = MlsWriter().Add(SCRIPT_LABEL, {3}).Add(SCRIPT_GOTO, {3}).Build();
  // Four bytes of command count, then 16 per command: opcode, parameter count and one pair of kind
  // and value, at four bytes a number.
  ASSERT_EQ(whole.size(), 36u);
  ASSERT_TRUE(Parse(whole));
  // n = 0 is the empty file. A cut at 20 ends exactly behind LABEL and is still refused, because
  // the count promises two commands.
  for (size_t n = 0; n < whole.size(); ++n)
    ExpectRefused(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)),
                  "cut at " + std::to_string(n));
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  ExpectRefused(longer, "a byte more");
}

TEST_F(ScriptParseTest, OpcodesPastTheTableAndCountsPastTheBytesAreRefused) {
  ExpectRefused(MlsWriter().Add(60).Build(), "opcode 60");
  // Signed, this is -1, so a test of the upper end of the table alone would let it through.
  ExpectRefused(MlsWriter().Add(0xFFFFFFFFu).Build(), "opcode -1");
  // 0x20000000 pairs are 2^32 bytes: a 32-bit product would wrap to 0.
  ExpectRefused(MlsWriter().AddRaw(MlsCommand{SCRIPT_END, {}, 0x20000000u}).Build(), "P 0x20000000");
  ExpectRefused(MlsWriter().AddRaw(MlsCommand{SCRIPT_END, {}, 0xFFFFFFFFu}).Build(), "P -1");
  ExpectRefused(MlsWriter().Add(SCRIPT_END).DeclareCount(INT32_MAX).Build(), "N past the bytes");
  ExpectRefused(MlsWriter().Add(SCRIPT_END).Add(SCRIPT_END).DeclareCount(1).Build(), "N short of the commands");
}

TEST_F(ScriptParseTest, ACommandWithoutTheParametersItsHandlerReadsIsRefused) {
  for (int op = 0; op < kDvScriptCommandCount; ++op) {
    const int needed = DvScriptParamCount(op);
    if (needed == 0) continue;
    // One parameter fewer than the handler reads, the nearest miss. Commands that need none cannot
    // be short and are skipped.
    std::vector<int64_t> values(static_cast<size_t>(needed - 1), 1);
    ExpectRefused(MlsWriter().Add(static_cast<uint32_t>(op), values).Build(), "opcode " + std::to_string(op));
  }
  ExpectRefused(MlsWriter().Add(SCRIPT_SAY).Build(), "SAY with P 0");
}

TEST_F(ScriptParseTest, TheParameterCountsAreTheAssemblersCommands) {
  // Two tables written apart: the interpreter's checks and the writer's assembler must agree.
  for (int op = 0; op < kDvScriptCommandCount; ++op)
    EXPECT_EQ(DvScriptParamCount(op), drovane::tools::MlsAssembler::ParamCount(op)) << op;
  // -1 marks an opcode outside the table, at both ends; 0 is a real answer for a command without
  // parameters.
  EXPECT_EQ(DvScriptParamCount(-1), -1);
  EXPECT_EQ(DvScriptParamCount(kDvScriptCommandCount), -1);
}

TEST_F(ScriptParseTest, ARefusedFileDropsTheNodesHeldBefore) {
  ASSERT_TRUE(Parse(MlsWriter().Add(SCRIPT_END).Build()));
  // The first command is good and the second bad, so the null firstNode checked by the helper
  // means that neither the old node nor the half-read new ones stay.
  ExpectRefused(MlsWriter().Add(SCRIPT_END).Add(60).Build(), "second command bad");
}

// The resources are read when the platform starts.
class ScriptLoadTest : public PlatformTest {};

TEST_F(ScriptLoadTest, LoadFileReadsTheDataFolderFirstThenTheResources) {
  const std::vector<uint8_t> fromData = MlsWriter().Add(SCRIPT_LABEL, {1}).Build();
  const std::vector<uint8_t> fromPack = MlsWriter().Add(SCRIPT_LABEL, {2}).Add(SCRIPT_END).Build();
  AddResource("script/com/001.mls", std::string(fromPack.begin(), fromPack.end()));
  Start();
  CScript script;
  // The data folder has no such file yet, so the resource is found. The node count tells the
  // sources apart: 2 from the resource, 1 from the folder.
  ASSERT_TRUE(script.LoadFile("script/com/001.mls"));
  EXPECT_EQ(script.nodeCount, 2);
  std::filesystem::create_directories(DataDir() / "script/com");
  WriteDataFile("script/com/001.mls", std::string(fromData.begin(), fromData.end()));
  ASSERT_TRUE(script.LoadFile("script/com/001.mls"));
  EXPECT_EQ(script.nodeCount, 1);
  ASSERT_NE(script.firstNode, nullptr);
  EXPECT_EQ(script.firstNode->P(0), 1);
  EXPECT_FALSE(script.LoadFile("script/com/002.mls"));
  // A file found nowhere also drops the script loaded before.
  EXPECT_EQ(script.firstNode, nullptr);
}

}  // namespace
}  // namespace wipi
